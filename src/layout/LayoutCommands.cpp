#include "LayoutCommands.h"

#include "ui_frmMain.h"

#include "LayoutFile.h"
#include "LocalText.h"
#include "app/MainWindow.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolder.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString kLayoutFilter = u"Configuration Files (*.cfg)|*.cfg"_s;
} // namespace

LayoutCommands::LayoutCommands(MainWindow &window) : mWindow(window) {}

std::array<QLineEdit *, LayoutRecord::size> LayoutCommands::fields() const
{
    Ui::frmMain &f = mWindow.form();
    return {f.txtXcoord, f.txtYcoord, f.txtFx, f.txtFy, f.txtRx,    f.txtRy,
            f.txtFh,     f.txtFw,     f.txtRh, f.txtRw, f.txtOffset};
}

LayoutRecord LayoutCommands::fieldsRecord() const
{
    LayoutRecord record;
    const auto edits = fields();
    for (int i = 0; i < LayoutRecord::size; ++i)
        record[i] = LocalText::encode(edits[std::size_t(i)]->text());
    return record;
}

void LayoutCommands::setFields(const LayoutRecord &record)
{
    const auto edits = fields();
    for (int i = 0; i < LayoutRecord::size; ++i)
        edits[std::size_t(i)]->setText(LocalText::decode(record[i]));
}

void LayoutCommands::loadCurrentSettings()
{
    // Lines that are missing or empty give their field its initial value.
    const LayoutFile::ReadResult read =
        LayoutFile::read(ProgramFolder::file(u"currentconfig.ini"_s));
    const auto edits = fields();
    for (int i = 0; i < LayoutRecord::size; ++i) {
        QString text = LocalText::decode(read.record[i]);
        if (text.isEmpty())
            text = LayoutRecord::defaultText(i);
        edits[std::size_t(i)]->setText(text);
    }
}

void LayoutCommands::saveCurrentSettings()
{
    (void)LayoutFile::write(ProgramFolder::file(u"currentconfig.ini"_s), fieldsRecord());
}

void LayoutCommands::loadSettings()
{
    FileDialogState &dialog = mWindow.commonDialog1();
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.filter = kLayoutFilter;
    dialog.filterIndex = 0;
    dialog.fileName.clear();
    if (!mWindow.platform().files->showOpen(dialog, &mWindow))
        return;
    // Every line is read before a field changes: a short file changes nothing.
    const LayoutFile::ReadResult read = LayoutFile::read(dialog.fileName);
    if (read.complete())
        setFields(read.record);
}

void LayoutCommands::saveSettings()
{
    FileDialogState &dialog = mWindow.commonDialog1();
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly | FileDialogState::OverwritePrompt;
    dialog.filter = kLayoutFilter;
    dialog.filterIndex = 0;
    dialog.fileName.clear();
    if (!mWindow.platform().files->showSave(dialog, &mWindow))
        return;
    // The name is used as typed: no extension is added.
    (void)LayoutFile::write(dialog.fileName, fieldsRecord());
}

void LayoutCommands::loadDefaultSettings()
{
    // A missing or short default.cfg leaves the fields as they are rather than half-filled.
    const LayoutFile::ReadResult read = LayoutFile::read(ProgramFolder::file(u"default.cfg"_s));
    if (read.complete())
        setFields(read.record);
}

void LayoutCommands::openFront() {}
void LayoutCommands::openBack() {}
void LayoutCommands::openLabel() {}
void LayoutCommands::resetAll() {}
void LayoutCommands::restoreDefaultPictures() {}

bool LayoutCommands::openPictureFile(int, const QString &)
{
    return false;
}

void LayoutCommands::openPicture(int) {}
