#include "commands/EditCommands.h"

#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
enum class Key { None, Undo, Redo };

Key editKey(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Undo))
        return Key::Undo;
    if (event.matches(QKeySequence::Redo) ||
        event.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
        return Key::Redo;
    return Key::None;
}
} // namespace

EditCommands::EditCommands(const CommandContext &context, Document &document,
                           DocumentHistory &history, LayoutCommands &layout)
    : mContext(context), mDocument(document), mHistory(history), mLayout(layout),
      mKept(ProgramFolder::path())
{
    mHistory.setPictureRestorer([this](CoverPart part, const PartPicture &picture) {
        // No kept copy: the pane's built-in picture, as at start.
        CommandResult put = mLayout.restorePicture(part, picture);
        if (!put.done() && mPictureProblem.done())
            mPictureProblem = CommandResult::failure(put.file, put.error);
        return put.done();
    });
    mLayout.setPictureKeeper([this](const QString &shown) {
        const QString kept = mKept.keep(shown);
        // Without a copy, undo can only read the file again.
        return kept.isEmpty() ? shown : kept;
    });
    // A step that keeps another picture may take the kept pictures past their budget; the
    // history has taken the step by now, as it follows the document first.
    // Not while undo puts a step back: that would drop steps from under it.
    connect(&mDocument, &Document::changed, this, [this](Document::Part part, int) {
        if (part == Document::Part::Picture && !mGoing)
            keepWithinBudget();
    });
    connect(&mHistory, &DocumentHistory::stepsChanged, this, &EditCommands::showActions);
    // How the pictures are placed and the parts' colours are remembered once a step is made
    // (a whole drag, not each move of it), undone or redone; a failure is logged.
    connect(&mHistory, &DocumentHistory::stepsChanged, this, [this] {
        if (mDocument.looksChanged())
            (void)mDocument.saveLooks();
    });
    connect(&mHistory, &DocumentHistory::stepsDropped, this,
            [this] { mKept.release(mHistory.keptFiles()); });
    // Typing in a field is one step until the focus leaves it; the keys of undo are the
    // document's there.
    for (QLineEdit *field : mLayout.fields()) {
        if (!field)
            continue;
        connect(field, &QLineEdit::editingFinished, this, [this] { mHistory.seal(); });
        field->installEventFilter(this);
    }
}

EditCommands::~EditCommands()
{
    mLayout.setPictureKeeper({});
    mHistory.setPictureRestorer({});
}

void EditCommands::setActions(QAction *undo, QAction *redo)
{
    mUndo = undo;
    mRedo = redo;
    showActions();
}

void EditCommands::showActions()
{
    if (mUndo) {
        const QString name = mHistory.undoName();
        mUndo->setText(name.isEmpty() ? u"&Undo"_s : u"&Undo "_s + name);
        mUndo->setEnabled(mHistory.canUndo());
    }
    if (mRedo) {
        const QString name = mHistory.redoName();
        mRedo->setText(name.isEmpty() ? u"&Redo"_s : u"&Redo "_s + name);
        mRedo->setEnabled(mHistory.canRedo());
    }
}

bool EditCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const Key key = editKey(*static_cast<QKeyEvent *>(event));
    if (key == Key::None)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The press comes to the field, and so here, rather than to the window's entry.
        event->accept();
        return true;
    }
    QAction *action = key == Key::Undo ? mUndo : mRedo;
    if (action && action->isEnabled())
        action->trigger();
    return true;
}

CommandResult EditCommands::undo()
{
    return go(false);
}

CommandResult EditCommands::redo()
{
    return go(true);
}

CommandResult EditCommands::go(bool forward)
{
    if (!(forward ? mHistory.canRedo() : mHistory.canUndo()))
        return CommandResult::cancelled();
    const Document::Content before = mDocument.content();
    mPictureProblem = CommandResult::success();
    mGoing = true;
    (void)(forward ? mHistory.redo() : mHistory.undo());
    mGoing = false;
    // What orlenby.ini remembers follows, as when the change was made; the layout itself is
    // written at exit.
    CommandResult written;
    const auto keep = [&written](const QString &file, const FileResult &result) {
        if (written.done())
            written = CommandResult::written(file, result);
    };
    const Document::Content &after = mDocument.content();
    if (after.label != before.label)
        keep(Document::settingsPath(), mDocument.saveLabel());
    if (after.fill() != before.fill())
        keep(Document::settingsPath(), mDocument.saveFill());
    if (after.text != before.text)
        keep(Document::settingsPath(), mDocument.saveText());
    if (after.booklet != before.booklet)
        keep(Document::settingsPath(), mDocument.saveBooklet());
    if (mDocument.looksChanged())
        keep(Document::settingsPath(), mDocument.saveLooks());
    return mPictureProblem.failed() ? std::exchange(mPictureProblem, {}) : written;
}

void EditCommands::setPictureBudget(qint64 bytes)
{
    mBudget = bytes;
    keepWithinBudget();
}

void EditCommands::keepWithinBudget()
{
    const qint64 budget = mBudget ? *mBudget : mKept.limit();
    while (mKept.bytes() > budget && mHistory.dropOldest())
        mKept.release(mHistory.keptFiles());
}
