#include "commands/AppearanceCommands.h"

#include "model/settings/ColourValue.h"
#include "model/settings/OneLineFile.h"
#include "model/settings/ProgramFiles.h"
#include "model/settings/RememberedSettings.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialogState.h"
#include "platform/FileDialogs.h"
#include "platform/Logging.h"
#include "platform/Platform.h"
#include "widgets/ShapeWidget.h"
#include "widgets/Skin.h"
#include "widgets/SkinSurface.h"

using namespace Qt::StringLiterals;

AppearanceCommands::AppearanceCommands(const CommandContext &context, SkinSurface &surface,
                                       Plates plates)
    : mContext(context), mSurface(surface), mPlates(std::move(plates))
{}

QString AppearanceCommands::colourFile()
{
    return ProgramFiles::path(ProgramFiles::File::Colour);
}

void AppearanceCommands::loadBackgroundColour()
{
    const QString text = OneLineFile::readFirstLine(colourFile());
    if (const std::optional<int> colour = ColourValue::fromText(text))
        applyBackgroundColour(*colour);
    else if (!text.isEmpty())
        qCInfo(lcAppearance) << "col.ini holds no colour:" << text.left(80);
}

void AppearanceCommands::applyBackgroundColour(int colour)
{
    const std::optional<QColor> c = ColourValue::toColor(colour);
    if (!c)
        return;
    for (ShapeWidget *plate : mPlates.filled)
        plate->setFillColor(*c);
    for (ShapeWidget *plate : mPlates.outlined)
        plate->setBorderColor(*c);
}

CommandResult AppearanceCommands::chooseSkin()
{
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.filter = u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|"
                    u"Gif Files (*.gif)|*.gif"_s;
    dialog.filterIndex = 2;
    // The file name is left as the last command set it: the dialog opens on that file.
    if (!mContext.platform.files->showOpen(dialog, &mContext.dialogParent))
        return CommandResult::cancelled();
    RememberedSettings::rememberFolder(dialog);
    const QString chosen = dialog.fileName;
    // The same load, with the same limits, as at every later start: a skin refused there is
    // refused here, before skin.ini names it.
    if (const QString problem = Skin::show(mSurface, chosen, mContext.dialogParent.size());
        !problem.isEmpty())
        return CommandResult::refused(chosen, problem);
    // When skin.ini cannot be written the new skin still shows for this run.
    return CommandResult::written(Skin::file(), OneLineFile::write(Skin::file(), chosen));
}

CommandResult AppearanceCommands::removeSkin()
{
    mSurface.clearBackgroundPicture();
    // A skin.ini that cannot be written keeps its old content; the window stays plain this run.
    return CommandResult::written(Skin::file(), OneLineFile::write(Skin::file(), Skin::noSkin()));
}

CommandResult AppearanceCommands::chooseBackgroundColour()
{
    const std::optional<QColor> chosen = mContext.platform.colours->choose(&mContext.dialogParent);
    if (!chosen)
        return CommandResult::cancelled();
    // One value, turned into text once: what shows and what is stored are the same.
    const QString text = ColourValue::toText(ColourValue::fromColor(*chosen));
    applyBackgroundColour(text.toInt());
    return CommandResult::written(colourFile(), OneLineFile::write(colourFile(), text));
}
