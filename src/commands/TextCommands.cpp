#include "commands/TextCommands.h"

#include "commands/FillCommands.h"
#include "model/document/Document.h"
#include "model/page/TextItems.h"
#include "model/settings/PaneFiles.h"
#include "platform/Platform.h"
#include "widgets/PicturePane.h"
#include "widgets/TextDialog.h"

TextCommands::TextCommands(const CommandContext &context, Document &document,
                           const LayoutCommands::Panes &panes, const FillCommands &fill)
    : mContext(context), mDocument(document), mPanes(panes), mFill(fill),
      mShow([](QDialog &dialog) { return dialog.exec() != 0; })
{
    // A part's words move with its box and, on the label, with its shape.
    mFollow = QObject::connect(&mDocument, &Document::changed, &mDocument,
                               [this](Document::Part part, int index) {
                                   if (part == Document::Part::Text)
                                       refresh(index);
                                   else if (part == Document::Part::Field)
                                       refresh();
                                   else if (part == Document::Part::Label)
                                       refresh(2);
                                   else if (part == Document::Part::Tracks)
                                       refresh(1);
                               });
}

TextCommands::~TextCommands()
{
    QObject::disconnect(mFollow);
}

void TextCommands::refresh(int part)
{
    const CoverText &text = mDocument.coverText();
    for (int p = 0; p < CoverText::partCount; ++p) {
        PicturePane *pane = mPanes[std::size_t(p)];
        if (!pane || (part >= 0 && part != p))
            continue;
        // Most covers carry no words: nothing to lay out then.
        PageDescription words;
        const QSizeF box = mFill.box(p);
        const QRectF area(QPointF(0, 0), box);
        if (text.hasWords(p))
            TextItems::add(words, text, p, area, mDocument.label());
        // The part that carries the track list shows it as it will print, between the spines.
        if (const std::optional<CoverPart> shown = CoverParts::fromIndex(p);
            shown && CoverParts::at(*shown).carriesTracks)
            TextItems::addTracks(words, mDocument.tracks(), text, area);
        pane->setWords(words, box);
    }
}

TextDialog::Views TextCommands::views() const
{
    TextDialog::Views views;
    for (int p = 0; p < CoverText::partCount; ++p)
        views[std::size_t(p)] = {PaneFiles::workingCopy(p), mFill.mode(p), mFill.box(p),
                                 mPanes[std::size_t(p)] ? mPanes[std::size_t(p)]->shownImage()
                                                        : QImage()};
    return views;
}

void TextCommands::makeReadable(CoverText &text) const
{
    TextDialog::makeReadable(text, views(), mDocument.label());
}

CommandResult TextCommands::editText(int part)
{
    TextDialog dialog(mDocument.coverText(), part, views(), mDocument.label(),
                      mContext.platform.colours, &mContext.dialogParent);
    dialog.setMessages(mContext.platform.messages);
    dialog.setTracks(mDocument.tracks());
    // Apply puts the words into the document at once, one step of undo each time; what OK
    // or Cancel then does starts from there.
    CommandResult applied = CommandResult::success();
    QObject::connect(&dialog, &TextDialog::applied, &dialog, [this, &applied](const CoverText &t) {
        if (t == mDocument.coverText())
            return;
        mDocument.setCoverText(t);
        applied = CommandResult::written(Document::settingsPath(), mDocument.saveText());
    });
    if (!mShow(dialog))
        return applied.done() ? CommandResult::cancelled() : applied;
    const CoverText before = mDocument.coverText();
    if (dialog.text() == before)
        return applied;
    mDocument.setCoverText(dialog.text());
    return CommandResult::written(Document::settingsPath(), mDocument.saveText());
}
