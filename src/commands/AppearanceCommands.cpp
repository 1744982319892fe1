#include "commands/AppearanceCommands.h"

#include "ui_frmMain.h"

#include "app/MainWindow.h"
#include "model/ColourValue.h"
#include "model/OneLineFile.h"
#include "model/RememberedSettings.h"
#include "model/SkinPicture.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolder.h"
#include "widgets/SkinSurface.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto kNoSkin = "noskin"_L1;

void setSkin(SkinSurface &window, const QString &path)
{
    const SkinPicture::Result loaded =
        SkinPicture::load(path, SkinPicture::boundFor(window.window()->size()));
    if (!loaded.picture.isNull())
        window.setBackgroundPicture(QPixmap::fromImage(loaded.picture));
}
} // namespace

AppearanceCommands::AppearanceCommands(MainWindow &window) : mWindow(window) {}

QString AppearanceCommands::skinFile()
{
    return ProgramFolder::file(u"skin.ini"_s);
}

QString AppearanceCommands::colourFile()
{
    return ProgramFolder::file(u"col.ini"_s);
}

void AppearanceCommands::loadSkin(SkinSurface &window)
{
    const QString line = OneLineFile::readFirstLine(skinFile());
    // The word is exact: "NoSkin" is tried as a path like any other text.
    // An empty line names no picture, so the window ends up with none.
    if (line == kNoSkin || line.isEmpty()) {
        window.clearBackgroundPicture();
        return;
    }
    // A missing or unreadable picture leaves the window as it was; skin.ini is kept and
    // tried again at the next load.
    setSkin(window, line);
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
    Ui::frmMain &ui = mWindow.form();
    for (ShapeWidget *plate : {ui.Shape1, ui.Shape2, ui.Shape3, ui.Shape4})
        plate->setFillColor(*c);
    ui.Shape4->setBorderColor(*c);
    // Shape10 is the outline circle around the label pane. It keeps the colour as its fill but
    // stays unfilled, so the label picture under it is never covered.
    for (ShapeWidget *plate : {ui.Shape5, ui.Shape7, ui.Shape8, ui.Shape9, ui.Shape10})
        plate->setFillColor(*c);
}

void AppearanceCommands::chooseSkin()
{
    FileDialogState &dialog = mWindow.commonDialog1();
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.filter = u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|"
                    u"Gif Files (*.gif)|*.gif"_s;
    dialog.filterIndex = 2;
    // The file name is left as the last command set it: the dialog opens on that file.
    if (!mWindow.platform().files->showOpen(dialog, &mWindow))
        return;
    RememberedSettings::rememberFolder(dialog);
    const QString chosen = dialog.fileName;
    const SkinPicture::Result loaded =
        SkinPicture::load(chosen, SkinPicture::boundFor(mWindow.size()));
    if (loaded.picture.isNull())
        return;
    mWindow.surface().setBackgroundPicture(QPixmap::fromImage(loaded.picture));
    // When skin.ini cannot be written the new skin still shows for this run.
    OneLineFile::write(skinFile(), chosen);
}

void AppearanceCommands::removeSkin()
{
    mWindow.surface().clearBackgroundPicture();
    // A skin.ini that cannot be written keeps its old content; the window stays plain this run.
    OneLineFile::write(skinFile(), QString(kNoSkin));
}

void AppearanceCommands::chooseBackgroundColour()
{
    const std::optional<QColor> chosen = mWindow.platform().colours->choose(&mWindow);
    if (!chosen)
        return;
    // One value, turned into text once: what shows and what is stored are the same.
    const QString text = ColourValue::toText(ColourValue::fromColor(*chosen));
    applyBackgroundColour(text.toInt());
    OneLineFile::write(colourFile(), text);
}
