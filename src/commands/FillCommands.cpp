#include "commands/FillCommands.h"

#include "model/document/Document.h"
#include "widgets/PicturePane.h"

FillCommands::FillCommands(Document &document, const LayoutCommands::Panes &panes)
    : mDocument(document), mPanes(panes)
{
    // The resolution a pane tells depends on its box: keep it current as the sizes are typed.
    mFollow = QObject::connect(
        &mDocument, &Document::changed, &mDocument, [this](Document::Part part, int index) {
            using L = LayoutRecord::Line;
            if (part == Document::Part::Fill || part == Document::Part::Picture ||
                part == Document::Part::Colour ||
                (part == Document::Part::Field &&
                 (index == L::Fw || index == L::Fh || index == L::Rw || index == L::Rh ||
                  index == L::Offset)))
                refresh();
        });
}

FillCommands::~FillCommands()
{
    QObject::disconnect(mFollow);
}

void FillCommands::load()
{
    refresh();
}

PictureFill::Mode FillCommands::mode(int pane) const
{
    return mDocument.fillMode(pane);
}

PictureFill FillCommands::fill() const
{
    return mDocument.fill();
}

CommandResult FillCommands::setMode(int pane, PictureFill::Mode mode)
{
    mDocument.setFillMode(pane, mode);
    refresh();
    return CommandResult::written(Document::settingsPath(), mDocument.saveFill());
}

QSizeF FillCommands::box(int pane) const
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    return part ? mDocument.boxSize(*part) : QSizeF();
}

void FillCommands::refresh()
{
    for (int pane = 0; pane < PictureFill::paneCount; ++pane)
        if (PicturePane *target = mPanes[std::size_t(pane)]) {
            target->setFill(mDocument.fillMode(pane), box(pane));
            if (const std::optional<CoverPart> part = CoverParts::fromIndex(pane))
                target->setPlacement(mDocument.picture(*part), mDocument.background(*part));
        }
}
