#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "commands/LayoutCommands.h"
#include "model/pictures/KeptPictures.h"

#include <QObject>
#include <optional>

class Document;
class DocumentHistory;
class QAction;

// Undo and redo: the Edit menu's two entries, named after the step they undo or redo, and the
// same keys inside a layout field, so that Ctrl+Z there undoes the document's last step (the
// typing in that field, as one step) rather than the field's own typing alone, which would
// leave the two histories out of step. Each picture a pane shows is kept (see KeptPictures)
// while a step refers to it, within KeptPictures' limit in bytes: past it the oldest steps go,
// so that undo stops where its pictures still are.
class EditCommands : public QObject
{
    Q_OBJECT

public:
    EditCommands(const CommandContext &context, Document &document, DocumentHistory &history,
                 LayoutCommands &layout);
    ~EditCommands() override;

    // The menu entries to name and grey; triggered by the keys of a field too.
    void setActions(QAction *undo, QAction *redo);

    // Each writes the settings it changed back to orlenby.ini and says what could not be
    // written or put back.
    [[nodiscard]] CommandResult undo();
    [[nodiscard]] CommandResult redo();

    // A bound of the caller's own in place of KeptPictures::limit().
    void setPictureBudget(qint64 bytes);
    [[nodiscard]] const KeptPictures &keptPictures() const { return mKept; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandResult go(bool forward);
    void showActions();
    void keepWithinBudget();

    CommandContext mContext;
    Document &mDocument;
    DocumentHistory &mHistory;
    LayoutCommands &mLayout;
    KeptPictures mKept;
    std::optional<qint64> mBudget;
    QAction *mUndo = nullptr;
    QAction *mRedo = nullptr;
    CommandResult mPictureProblem;
    bool mGoing = false; // an undo or redo is putting a step back
};
