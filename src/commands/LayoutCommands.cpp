#include "commands/LayoutCommands.h"

#include "ui_frmMain.h"

#include "model/LayoutFile.h"
#include "model/LocalText.h"
#include "model/PictureLoader.h"
#include "model/PictureOpener.h"
#include "widgets/PicturePane.h"
#include "model/WorkingCopy.h"
#include "app/MainWindow.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString kLayoutFilter = u"Configuration Files (*.cfg)|*.cfg"_s;
const QString kPictureFilter = u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files "
                               u"(*.bmp)|*.bmp|Gif Files (*.gif)|*.gif"_s;
const std::array<QString, LayoutCommands::paneCount> kDefaultPictures = {
    u"front1.jpg"_s, u"back1.jpg"_s, u"label1.gif"_s};
} // namespace

// The panes start with the window's built-in pictures, which no working copy holds.
LayoutCommands::LayoutCommands(MainWindow &window)
    : mWindow(window), mPictureSource{u":/front1.jpg"_s, u":/back1.jpg"_s, u":/label1.gif"_s}
{}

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

std::array<PicturePane *, LayoutCommands::paneCount> LayoutCommands::panes() const
{
    Ui::frmMain &f = mWindow.form();
    return {f.Image1, f.Image2, f.Image3};
}

QString LayoutCommands::workingCopyPath(int pane)
{
    return ProgramFolder::file(u"tmp%1"_s.arg(pane + 1));
}

QString LayoutCommands::defaultPicturePath(int pane)
{
    return ProgramFolder::file(kDefaultPictures[std::size_t(pane)]);
}

void LayoutCommands::openFront()
{
    openPicture(0);
}

void LayoutCommands::openBack()
{
    openPicture(1);
}

void LayoutCommands::openLabel()
{
    openPicture(2);
}

void LayoutCommands::openPicture(int pane)
{
    FileDialogState &dialog = mWindow.commonDialog1();
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.fileName.clear();
    dialog.filter = kPictureFilter;
    dialog.filterIndex = 2;
    if (!mWindow.platform().files->showOpen(dialog, &mWindow))
        return;
    (void)openPictureFile(pane, dialog.fileName);
}

bool LayoutCommands::openPictureFile(int pane, const QString &path)
{
    if (pane < 0 || pane >= paneCount)
        return false;
    PicturePane *target = panes()[std::size_t(pane)];
    const PictureOpener::Result opened =
        PictureOpener::open(path, target->displaySize(), workingCopyPath(pane));
    if (!opened.loaded)
        return false;
    target->setDisplayCopy(opened.displayCopy);
    mPictureSource[std::size_t(pane)] = opened.written ? workingCopyPath(pane) : path;
    return true;
}

// Writes what a pane shows to its working copy when the working copy does not hold it yet.
void LayoutCommands::rewriteWorkingCopy(int pane)
{
    const QString &source = mPictureSource[std::size_t(pane)];
    if (source == workingCopyPath(pane))
        return;
    if (PictureOpener::open(source, QSize(1, 1), workingCopyPath(pane)).written)
        mPictureSource[std::size_t(pane)] = workingCopyPath(pane);
}

void LayoutCommands::resetAll()
{
    if (mWindow.platform().messages->confirm(&mWindow, u"                RESET ?"_s,
                                             u"Please Confirm "_s) != MessageBoxes::Answer::Ok)
        return;
    // All three panes first, then all three working copies. A default picture that cannot be
    // read leaves its pane as it is, and the working copy is made to hold what the pane shows.
    std::array<QImage, paneCount> pictures;
    const auto targets = panes();
    for (int i = 0; i < paneCount; ++i) {
        pictures[std::size_t(i)] = PictureLoader::load(defaultPicturePath(i)).picture;
        if (!pictures[std::size_t(i)].isNull())
            targets[std::size_t(i)]->setPicture(pictures[std::size_t(i)]);
    }
    for (int i = 0; i < paneCount; ++i) {
        const QImage &picture = pictures[std::size_t(i)];
        if (picture.isNull()) {
            rewriteWorkingCopy(i);
            continue;
        }
        mPictureSource[std::size_t(i)] = WorkingCopy::write(picture, workingCopyPath(i)).ok
                                             ? workingCopyPath(i)
                                             : defaultPicturePath(i);
    }
    pictures = {};
    loadDefaultSettings();
}

void LayoutCommands::restoreDefaultPictures()
{
    for (int i = 0; i < paneCount; ++i)
        if (!openPictureFile(i, defaultPicturePath(i)))
            rewriteWorkingCopy(i);
}
