#include "commands/FillCommands.h"

#include "model/common/LenientNumber.h"
#include "widgets/PicturePane.h"

#include <QLineEdit>

FillCommands::FillCommands(const LayoutCommands::Fields &fields, const LayoutCommands::Panes &panes)
    : mFields(fields), mPanes(panes)
{
    // The resolution a pane tells depends on its box: keep it current as the sizes are typed.
    for (const LayoutRecord::Line line : {LayoutRecord::Fw, LayoutRecord::Fh, LayoutRecord::Rw,
                                          LayoutRecord::Rh, LayoutRecord::Offset})
        if (QLineEdit *field = mFields[std::size_t(line)])
            QObject::connect(field, &QLineEdit::textChanged, field, [this] { refresh(); });
}

void FillCommands::load()
{
    mFill = PictureFill::inForce();
    refresh();
}

CommandResult FillCommands::setMode(int pane, PictureFill::Mode mode)
{
    mFill.setMode(pane, mode);
    refresh();
    const QString path = PictureFill::filePath();
    return CommandResult::written(path, mFill.save(path));
}

QSizeF FillCommands::box(int pane) const
{
    const auto value = [this](LayoutRecord::Line line) -> double {
        const QLineEdit *field = mFields[std::size_t(line)];
        if (!field)
            return 0;
        const LenientNumber n = LenientNumber::convert(field->text());
        return n.ok() ? n.value : 0;
    };
    switch (pane) {
    case 0: return {value(LayoutRecord::Fw), value(LayoutRecord::Fh)};
    case 1: return {value(LayoutRecord::Rw), value(LayoutRecord::Rh)};
    case 2: return {value(LayoutRecord::Offset), value(LayoutRecord::Offset)};
    default: return {};
    }
}

void FillCommands::refresh()
{
    for (int pane = 0; pane < PictureFill::paneCount; ++pane)
        if (PicturePane *target = mPanes[std::size_t(pane)])
            target->setFill(mFill.mode(pane), box(pane));
}
