#include "commands/ProjectCommands.h"

#include "commands/LayoutCommands.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/project/ProjectFile.h"
#include "model/settings/PaneFiles.h"
#include "model/settings/RecentProjects.h"
#include "model/settings/RememberedSettings.h"
#include "platform/DisplayText.h"
#include "platform/FileDialogState.h"
#include "platform/FileDialogs.h"
#include "platform/Logging.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/ScratchFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
const QString kFilter = u"Orlenby Projects (*.orlenby)|*.orlenby|All Files (*.*)|*.*"_s;
} // namespace

ProjectCommands::ProjectCommands(const CommandContext &context, Document &document,
                                 DocumentHistory &history, LayoutCommands &layout)
    : QObject(nullptr), mContext(context), mDocument(document), mHistory(history), mLayout(layout),
      mRecent(RecentProjects::inForce())
{
    connect(&mHistory, &DocumentHistory::modifiedChanged, this, [this] {
        if (mActive)
            Q_EMIT titleChanged();
    });
}

ProjectCommands::~ProjectCommands() = default;

bool ProjectCommands::hasUnsavedChanges() const
{
    return mActive && mHistory.isModified();
}

QString ProjectCommands::title() const
{
    if (!mActive)
        return {};
    const QString name = mPath.isEmpty() ? u"Untitled"_s : QFileInfo(mPath).completeBaseName();
    return name + (mHistory.isModified() ? u"*"_s : QString());
}

bool ProjectCommands::settleChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QString name = mPath.isEmpty() ? u"Untitled"_s : QFileInfo(mPath).fileName();
    switch (mContext.platform.messages->askToSave(
        &mContext.dialogParent,
        u"The project %1 has changes that are not saved.\n\nSave them?"_s.arg(
            DisplayText::of(name)),
        u"Please Confirm "_s)) {
    case MessageBoxes::SaveAnswer::Save: {
        const CommandResult saved = saveProject();
        if (saved.failed())
            mContext.platform.messages->inform(
                &mContext.dialogParent,
                u"The project was not saved.\n\n%1 could not be written: %2"_s.arg(
                    DisplayText::of(QDir::toNativeSeparators(saved.file)), saved.error),
                u"Orlenby"_s, MessageBoxes::Icon::Exclamation);
        return saved.done();
    }
    case MessageBoxes::SaveAnswer::Discard: return true;
    case MessageBoxes::SaveAnswer::Cancel: break;
    }
    return false;
}

CommandResult ProjectCommands::newProject()
{
    if (!settleChanges())
        return CommandResult::cancelled();
    // The start-up layout and the panes' default pictures.
    {
        const Document fresh;
        take(fresh.content());
    }
    for (int pane = 0; pane < PaneFiles::count; ++pane)
        (void)mLayout.putPicture(pane, PaneFiles::defaultPicture(pane), QString());
    mHistory.reset();
    keepSettings();
    mActive = true;
    mPacked = false;
    mPath.clear();
    Q_EMIT titleChanged();
    return CommandResult::success();
}

CommandResult ProjectCommands::openProject()
{
    if (!settleChanges())
        return CommandResult::cancelled();
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly;
    dialog.filter = kFilter;
    dialog.filterIndex = 0;
    dialog.fileName.clear();
    if (!mContext.platform.files->showOpen(dialog, &mContext.dialogParent))
        return CommandResult::cancelled();
    RememberedSettings::rememberFolder(dialog);
    return openProjectFile(dialog.fileName);
}

QString ProjectCommands::unpackFolder()
{
    // A packed project's pictures stay where the panes and a later save can read them: in
    // the program folder, where the next start clears what a killed window left.
    if (!mUnpacked)
        mUnpacked = ScratchFolder::make(ProgramFolder::path(), ScratchFolder::project);
    return mUnpacked->isValid() ? mUnpacked->filePath(QString::number(++mOpened)) : QString();
}

CommandResult ProjectCommands::openProjectFile(const QString &path)
{
    mMissing.clear();
    const ProjectFile::Opened opened = ProjectFile::open(path, unpackFolder());
    if (opened.problem)
        return CommandResult::failure(path, opened.problem->reason);
    QStringList missing = opened.missing;
    // The fill and the rest come with the document; each pane then shows the picture its part
    // names, or its default one.
    take(opened.project);
    for (int pane = 0; pane < PaneFiles::count; ++pane) {
        const QString &picture = opened.project.parts.at(pane).picture.origin;
        const CommandResult put =
            picture.isEmpty() ? mLayout.putPicture(pane, PaneFiles::defaultPicture(pane), {})
                              : mLayout.putPicture(pane, picture, picture);
        if (!put.done() && !picture.isEmpty())
            missing << picture;
        // The picture is placed as the project placed it; one that is missing is not.
        if (put.done()) {
            const CoverPart part = opened.project.parts.at(pane).part;
            PartPicture placed = mDocument.picture(part);
            PartLook::of(opened.project.parts.at(pane).picture, {}).placeOnto(placed);
            mDocument.setPicture(part, placed);
        }
    }
    mHistory.reset();
    keepSettings();
    mActive = true;
    mPacked = opened.mode == ProjectFile::Mode::Packed;
    mPath = QFileInfo(path).absoluteFilePath();
    for (QString &m : missing)
        m = DisplayText::of(QDir::toNativeSeparators(m));
    mMissing = missing.join(u'\n');
    remember(mPath);
    Q_EMIT titleChanged();
    return CommandResult::success();
}

CommandResult ProjectCommands::saveProject()
{
    if (!mActive || mPath.isEmpty())
        return askAndSave(mPacked);
    return save(mPath, mPacked);
}

CommandResult ProjectCommands::saveProjectAs()
{
    return askAndSave(mPacked);
}

CommandResult ProjectCommands::packProject()
{
    return askAndSave(true);
}

CommandResult ProjectCommands::askAndSave(bool packed)
{
    FileDialogState &dialog = mContext.fileDialog;
    dialog.cancelError = true;
    dialog.flags = FileDialogState::HideReadOnly | FileDialogState::OverwritePrompt;
    dialog.filter = kFilter;
    dialog.filterIndex = 0;
    dialog.fileName = mPath.isEmpty() ? QString() : QFileInfo(mPath).fileName();
    if (!mContext.platform.files->showSave(dialog, &mContext.dialogParent))
        return CommandResult::cancelled();
    RememberedSettings::rememberFolder(dialog);
    QString path = dialog.fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + QString(ProjectFile::suffix);
    return save(path, packed);
}

CommandResult ProjectCommands::save(const QString &path, bool packed)
{
    const Project &project = mDocument.content();
    const FileResult written = ProjectFile::save(
        project, path, packed ? ProjectFile::Mode::Packed : ProjectFile::Mode::Linked);
    if (!written.ok)
        return CommandResult::failure(path, written.error);
    mActive = true;
    mPacked = packed;
    mPath = QFileInfo(path).absoluteFilePath();
    mHistory.markSaved();
    remember(mPath);
    Q_EMIT titleChanged();
    return CommandResult::success();
}

void ProjectCommands::take(Document::Content content)
{
    for (qsizetype i = 0; i < CoverParts::count; ++i) {
        Document::PartContent &part = content.parts[i];
        PartPicture shown = mDocument.picture(part.part);
        shown.fill = part.picture.fill;
        part.picture = shown;
    }
    // The rows no pane shows print from the files the project names.
    for (qsizetype i = CoverParts::count; i < content.parts.size(); ++i)
        Document::holdApart(content.parts[i].picture, CoverParts::index(content.parts[i].part));
    mDocument.setContent(content);
}

void ProjectCommands::keepSettings()
{
    // The label, fill and words in force are what orlenby.ini remembers for the next start, as
    // when they are chosen one by one; a failure is logged there.
    (void)mDocument.saveLabel();
    (void)mDocument.saveFill();
    (void)mDocument.saveText();
    (void)mDocument.saveLooks();
}

void ProjectCommands::remember(const QString &path)
{
    mRecent = RecentProjects::with(mRecent, path);
    if (const FileResult kept = RecentProjects::save(mRecent); !kept.ok)
        qCWarning(lcFiles) << "the recent projects were not kept:" << kept.error;
    Q_EMIT recentChanged();
}

void ProjectCommands::clearRecent()
{
    mRecent.clear();
    if (const FileResult kept = RecentProjects::save(mRecent); !kept.ok)
        qCWarning(lcFiles) << "the recent projects were not kept:" << kept.error;
    Q_EMIT recentChanged();
}
