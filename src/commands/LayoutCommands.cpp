#include "commands/LayoutCommands.h"

#include "model/common/LocalText.h"
#include "model/document/Document.h"
#include "model/document/FinePositions.h"
#include "model/document/LayoutFile.h"
#include "model/document/PictureFill.h"
#include "model/pictures/PictureLoader.h"
#include "model/pictures/PictureOpener.h"
#include "model/pictures/WorkingCopy.h"
#include "model/settings/RememberedSettings.h"
#include "platform/BuiltinPicture.h"
#include "platform/FileDialogState.h"
#include "platform/FileDialogs.h"
#include "platform/Logging.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "widgets/PicturePane.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString kLayoutFilter = u"Configuration Files (*.cfg)|*.cfg"_s;
const QString kPictureFilter = u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files "
                               u"(*.bmp)|*.bmp|Gif Files (*.gif)|*.gif"_s;

// After the four usual entries, one that shows every picture a pane reads, so that a phone's
// .jpeg or .HEIC is one click away. The dialog matches names case by case, hence both cases.
QString pictureFilter()
{
    QStringList patterns;
    for (const QString &suffix : PictureLoader::fileSuffixes())
        patterns << u"*."_s + suffix << u"*."_s + suffix.toUpper();
    return kPictureFilter +
           u"|Picture Files (%1)|%2"_s.arg(patterns.join(u' '), patterns.join(u';'));
}
} // namespace

LayoutCommands::LayoutCommands(const CommandContext &context, Document &document,
                               const Fields &fields, const Panes &panes)
    : mContext(context), mDocument(document), mFields(fields), mPanes(panes)
{
    // Whatever changes a field's text (typing, a spin button, a test) changes the document;
    // whatever changes the document (a layout file, a preset) shows in the field.
    for (const LayoutField &f : LayoutFields::all()) {
        QLineEdit *field = mFields[std::size_t(f.line)];
        if (!field)
            continue;
        field->setText(mDocument.text(f.line));
        QObject::connect(
            field, &QLineEdit::textChanged, field,
            [this, line = f.line](const QString &text) { mDocument.setText(line, text); });
    }
    mFollow = QObject::connect(&mDocument, &Document::changed, &mDocument,
                               [this](Document::Part part, int index) {
                                   if (part != Document::Part::Field)
                                       return;
                                   QLineEdit *field = mFields[std::size_t(index)];
                                   const QString &text = mDocument.text(LayoutRecord::Line(index));
                                   if (field && field->text() != text)
                                       field->setText(text);
                               });
    // The panes start with the window's built-in pictures, which no working copy holds.
    for (int i = 0; i < paneCount; ++i) {
        const CoverPart part = *CoverParts::fromIndex(i);
        PartPicture picture = mDocument.picture(part);
        if (picture.source.isEmpty()) {
            picture.source = PaneFiles::builtinPicture(i);
            mDocument.setPicture(part, picture);
        }
    }
}

std::array<QString, LayoutCommands::paneCount> LayoutCommands::pictureOrigins() const
{
    std::array<QString, paneCount> origins;
    for (int i = 0; i < paneCount; ++i)
        origins[std::size_t(i)] = mDocument.picture(*CoverParts::fromIndex(i)).origin;
    return origins;
}

void LayoutCommands::showing(int pane, const QString &origin, const QString &source)
{
    const CoverPart part = *CoverParts::fromIndex(pane);
    // Another picture starts centred and upright; how it fills its box stays the pane's.
    PartPicture picture;
    picture.fill = mDocument.picture(part).fill;
    picture.origin = origin;
    picture.source = source;
    picture.workingCopy = PaneFiles::workingCopy(pane);
    picture.kept = mKeeper ? mKeeper(source) : QString();
    mDocument.setPicture(part, picture);
    // A placement of the picture shown before is not this one's, in orlenby.ini either; a
    // failure is logged there.
    if (mDocument.looksChanged())
        (void)mDocument.saveLooks();
}

LayoutCommands::~LayoutCommands()
{
    QObject::disconnect(mFollow);
}

LayoutFields::Texts LayoutCommands::texts() const
{
    return mDocument.texts();
}

LayoutRecord LayoutCommands::fieldsRecord() const
{
    return mDocument.record();
}

void LayoutCommands::setTexts(const LayoutFields::Texts &texts)
{
    mDocument.setTexts(texts);
}

void LayoutCommands::setFields(const LayoutRecord &record)
{
    LayoutFields::Texts texts;
    for (int i = 0; i < LayoutRecord::size; ++i)
        texts[std::size_t(i)] = LocalText::decode(record[i]);
    setTexts(texts);
}

void LayoutCommands::loadCurrentSettings()
{
    // Lines that are missing or empty give their field its initial value; the label's and the
    // panes' settings come with them, read once here.
    mDocument.load();
    // A placement kept for a picture the window no longer shows is forgotten in the file too,
    // so that a print of the folder's pictures does not take it for theirs.
    if (mDocument.looksChanged())
        (void)mDocument.saveLooks();
}

CommandResult LayoutCommands::saveCurrentSettings()
{
    // A preset's fractions go with the texts they belong to; only a change is written, and a
    // failure is logged: the layout itself is what the user is asked about.
    if (mDocument.finePositionsChanged())
        (void)mDocument.saveFinePositions();
    const QString path = LayoutFields::currentConfigPath();
    return CommandResult::written(path, mDocument.saveLayout(path));
}

void LayoutCommands::loadSettings()
{
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.filter = kLayoutFilter;
    dialog.filterIndex = 0;
    dialog.fileName.clear();
    if (!mContext.platform.files->showOpen(dialog, &mContext.dialogParent))
        return;
    RememberedSettings::rememberFolder(dialog);
    // Every line is read before a field changes: a short file changes nothing.
    const LayoutFile::ReadResult read = LayoutFile::read(dialog.fileName);
    if (read.complete())
        setFields(read.record);
}

CommandResult LayoutCommands::saveSettings()
{
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly | FileDialogState::OverwritePrompt;
    dialog.filter = kLayoutFilter;
    dialog.filterIndex = 0;
    dialog.fileName.clear();
    if (!mContext.platform.files->showSave(dialog, &mContext.dialogParent))
        return CommandResult::cancelled();
    RememberedSettings::rememberFolder(dialog);
    // The name is used as typed: no extension is added.
    return CommandResult::written(dialog.fileName, mDocument.saveLayout(dialog.fileName));
}

void LayoutCommands::loadDefaultSettings()
{
    // A missing or short default.cfg leaves the fields as they are rather than half-filled.
    const LayoutFile::ReadResult read = LayoutFile::read(LayoutFields::defaultConfigPath());
    if (read.complete())
        setFields(read.record);
}

CommandResult LayoutCommands::openFront()
{
    return openPicture(0);
}

CommandResult LayoutCommands::openBack()
{
    return openPicture(1);
}

CommandResult LayoutCommands::openLabel()
{
    return openPicture(2);
}

CommandResult LayoutCommands::openPicture(int pane)
{
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.fileName.clear();
    static const QString filter = pictureFilter();
    dialog.filter = filter;
    dialog.filterIndex = 2;
    if (!mContext.platform.files->showOpen(dialog, &mContext.dialogParent))
        return CommandResult::cancelled();
    RememberedSettings::rememberFolder(dialog);
    return putPicture(pane, dialog.fileName);
}

CommandResult LayoutCommands::putPicture(int pane, const QString &path, const QString &origin)
{
    if (pane < 0 || pane >= paneCount)
        return CommandResult::refused(path, u"there is no such pane"_s);
    PicturePane *target = mPanes[std::size_t(pane)];
    const PictureOpener::Result opened =
        PictureOpener::open(path, target->displaySize(), PaneFiles::workingCopy(pane));
    if (!opened.loaded)
        return CommandResult::refused(path, opened.error);
    // The print reads the working copy, so the pane shows a new picture only once its working
    // copy holds it: what is seen is what is printed.
    if (!opened.written) {
        qCWarning(lcPictures) << "pane" << pane + 1
                              << "keeps its picture:" << PaneFiles::workingCopy(pane)
                              << "could not be written:" << opened.error;
        return CommandResult::failure(PaneFiles::workingCopy(pane), opened.error);
    }
    // The pane keeps a small copy; the working copy's header tells the picture's true size.
    target->setDisplayCopy(opened.displayCopy,
                           PictureFill::pixelSize(PaneFiles::workingCopy(pane)));
    showing(pane, origin, PaneFiles::workingCopy(pane));
    return CommandResult::success();
}

CommandResult LayoutCommands::restorePicture(CoverPart part, const PartPicture &picture)
{
    const int pane = CoverParts::index(part);
    if (pane < 0 || pane >= paneCount)
        return CommandResult::refused({}, u"there is no such pane"_s);
    PartPicture shown = picture;
    if (picture.kept.isEmpty()) {
        // The built-in picture the pane showed at start, shown as the window shows it then.
        mPanes[std::size_t(pane)]->setPicture(
            BuiltinPicture::load(PaneFiles::builtinPicture(pane), PaneFiles::builtinFormat(pane)));
        shown.source = PaneFiles::builtinPicture(pane);
        mDocument.setPicture(part, shown);
        return CommandResult::success();
    }
    PictureKeeper keeper = std::exchange(mKeeper, {});
    CommandResult put = putPicture(pane, picture.kept, picture.origin);
    mKeeper = std::move(keeper);
    if (put.done()) {
        // The copy undo keeps stays the one the step names.
        shown.source = mDocument.picture(part).source;
        shown.workingCopy = mDocument.picture(part).workingCopy;
        mDocument.setPicture(part, shown);
    }
    return put;
}

// Writes what a pane shows to its working copy when the working copy does not hold it yet.
CommandResult LayoutCommands::rewriteWorkingCopy(int pane)
{
    const CoverPart part = *CoverParts::fromIndex(pane);
    const QString source = mDocument.picture(part).source;
    const QString path = PaneFiles::workingCopy(pane);
    if (source == path)
        return CommandResult::success();
    const PictureOpener::Result opened = PictureOpener::open(source, QSize(1, 1), path);
    if (!opened.loaded)
        return CommandResult::failure(source, opened.error);
    if (!opened.written)
        return CommandResult::failure(path, opened.error);
    PartPicture picture = mDocument.picture(part);
    picture.source = path;
    mDocument.setPicture(part, picture);
    return CommandResult::success();
}

void LayoutCommands::resetAll()
{
    if (mContext.platform.messages->confirm(&mContext.dialogParent, u"                RESET ?"_s,
                                            u"Please Confirm "_s) != MessageBoxes::Answer::Ok)
        return;
    // All three panes first, then all three working copies. A default picture that cannot be
    // read leaves its pane as it is, and the working copy is made to hold what the pane shows.
    std::array<QImage, paneCount> pictures;
    for (int i = 0; i < paneCount; ++i) {
        pictures[std::size_t(i)] = PictureLoader::load(PaneFiles::defaultPicture(i)).picture;
        if (!pictures[std::size_t(i)].isNull())
            mPanes[std::size_t(i)]->setPicture(pictures[std::size_t(i)]);
    }
    for (int i = 0; i < paneCount; ++i) {
        const QImage &picture = pictures[std::size_t(i)];
        if (picture.isNull()) {
            (void)rewriteWorkingCopy(i);
            continue;
        }
        showing(i, {},
                WorkingCopy::write(picture, PaneFiles::workingCopy(i)).ok
                    ? PaneFiles::workingCopy(i)
                    : PaneFiles::defaultPicture(i));
    }
    pictures = {};
    loadDefaultSettings();
}

CommandResult LayoutCommands::restoreDefaultPictures()
{
    // The program is ending: what the panes show now is no change to undo.
    PictureKeeper keeper = std::exchange(mKeeper, {});
    CommandResult first;
    for (int i = 0; i < paneCount; ++i) {
        CommandResult step = putPicture(i, PaneFiles::defaultPicture(i));
        if (!step.done()) {
            // The pane keeps its picture; make sure its working copy holds it.
            CommandResult kept = rewriteWorkingCopy(i);
            if (!step.failed())
                step = std::move(kept);
        }
        if (step.failed() && first.done())
            first = step;
    }
    mKeeper = std::move(keeper);
    return first;
}
