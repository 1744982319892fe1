#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"

#include "model/document/Document.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Document;
class DocumentHistory;
class LayoutCommands;

// The Project menu: a project file holds the document and the panes' pictures (linked by their
// paths, or packed into the file). The window without a project is the designed one; once a
// project is new, opened or saved, the window's title names it, with an asterisk while it has
// changes its file does not hold (undo back to the saved step clears it), and the exit offers
// to save them. The recent list lives in orlenby.ini.
class ProjectCommands : public QObject
{
    Q_OBJECT

public:
    ProjectCommands(const CommandContext &context, Document &document, DocumentHistory &history,
                    LayoutCommands &layout);
    ~ProjectCommands() override;

    // Each asks first what becomes of unsaved changes of the project in the window; what
    // failed says why (a message is the window's to show).
    [[nodiscard]] CommandResult newProject();
    [[nodiscard]] CommandResult openProject();
    [[nodiscard]] CommandResult openProjectFile(const QString &path);
    [[nodiscard]] CommandResult saveProject();
    [[nodiscard]] CommandResult saveProjectAs();
    // Saves the project with its pictures inside the file, under a name asked for.
    [[nodiscard]] CommandResult packProject();
    void clearRecent();
    [[nodiscard]] QStringList recent() const { return mRecent; }

    // Unsaved changes of a project: save (true when saved), discard (true) or cancel (false).
    // True at once when there is no project or nothing unsaved.
    [[nodiscard]] bool settleChanges();
    [[nodiscard]] bool hasProject() const { return mActive; }
    [[nodiscard]] bool hasUnsavedChanges() const;
    [[nodiscard]] QString path() const { return mPath; }
    // "Name*" while unsaved changes exist; empty without a project.
    [[nodiscard]] QString title() const;
    // What the last open could not find, one message's worth; empty when all was found.
    [[nodiscard]] QString lastMissing() const { return mMissing; }

Q_SIGNALS:
    void titleChanged();
    void recentChanged();

private:
    CommandResult save(const QString &path, bool packed);
    CommandResult askAndSave(bool packed);
    void remember(const QString &path);
    void keepSettings();
    // The document takes content, each part's picture but its fill staying what the pane
    // shows until the pane is given another.
    void take(Document::Content content);
    QString unpackFolder();

    CommandContext mContext;
    Document &mDocument;
    DocumentHistory &mHistory;
    LayoutCommands &mLayout;
    bool mActive = false;
    bool mPacked = false;
    QString mPath;
    QString mMissing;
    QStringList mRecent;
    std::unique_ptr<QTemporaryDir> mUnpacked;
    int mOpened = 0;
};
