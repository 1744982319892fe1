#include "commands/AppearanceCommands.h"

#include "model/ColourValue.h"
#include "model/OneLineFile.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialogState.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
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
    return ProgramFolder::file(u"col.ini"_s);
}

void AppearanceCommands::loadBackgroundColour()
{
    if (const std::optional<int> colour =
            ColourValue::fromText(OneLineFile::readFirstLine(colourFile())))
        applyBackgroundColour(*colour);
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

void AppearanceCommands::chooseSkin()
{
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.filter = u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|"
                    u"Gif Files (*.gif)|*.gif"_s;
    dialog.filterIndex = 2;
    // The file name is left as the last command set it: the dialog opens on that file.
    if (!mContext.platform.files->showOpen(dialog, &mContext.dialogParent))
        return;
    const QString chosen = dialog.fileName;
    if (!Skin::show(mSurface, chosen, mContext.dialogParent.size()))
        return;
    // When skin.ini cannot be written the new skin still shows for this run.
    (void)OneLineFile::write(Skin::file(), chosen);
}

void AppearanceCommands::removeSkin()
{
    mSurface.clearBackgroundPicture();
    // A skin.ini that cannot be written keeps its old content; the window stays plain this run.
    (void)OneLineFile::write(Skin::file(), Skin::noSkin());
}

void AppearanceCommands::chooseBackgroundColour()
{
    const std::optional<QColor> chosen = mContext.platform.colours->choose(&mContext.dialogParent);
    if (!chosen)
        return;
    // One value, turned into text once: what shows and what is stored are the same.
    const QString text = ColourValue::toText(ColourValue::fromColor(*chosen));
    applyBackgroundColour(text.toInt());
    (void)OneLineFile::write(colourFile(), text);
}
