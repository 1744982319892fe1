#include "commands/DesignCommands.h"

#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "platform/Platform.h"
#include "widgets/DesignWindow.h"

using namespace Qt::StringLiterals;

DesignCommands::DesignCommands(const CommandContext &context, Document &document,
                               DocumentHistory &history)
    : mContext(context), mDocument(document), mHistory(history),
      mShow([](DesignWindow &window) { window.exec(); })
{}

QString DesignCommands::stepName(CoverPart part)
{
    return u"Design "_s + DesignWindow::partTitle(part);
}

CommandResult DesignCommands::design(CoverPart part)
{
    mLast = part;
    const Document::Content before = mDocument.content();
    bool wordsEdited = false;
    {
        // Everything the window changes, and each gesture's own step in it, is this one step.
        const DocumentHistory::Step step = mHistory.step(stepName(part));
        DesignWindow window(mDocument, &mHistory, part, *mContext.platform.messages,
                            mContext.platform.colours, &mContext.dialogParent);
        // The Text dialog keeps its words in orlenby.ini as it closes; a visit cancelled later
        // writes them back as they were.
        window.setEditWords([this, &wordsEdited](CoverPart at) {
            wordsEdited = true;
            if (mEditWords)
                mEditWords(at);
        });
        mShow(window);
    }
    const Document::Content &after = mDocument.content();
    if (after == before && !wordsEdited)
        return CommandResult::cancelled();
    // What orlenby.ini remembers follows, as when each change is made in the main window; the
    // layout itself is written at exit.
    CommandResult written;
    const auto keep = [&written](const FileResult &result) {
        if (written.done())
            written = CommandResult::written(Document::settingsPath(), result);
    };
    if (after.label != before.label)
        keep(mDocument.saveLabel());
    if (after.fill() != before.fill())
        keep(mDocument.saveFill());
    if (after.text != before.text || wordsEdited)
        keep(mDocument.saveText());
    if (mDocument.looksChanged())
        keep(mDocument.saveLooks());
    if (mDocument.finePositionsChanged())
        keep(mDocument.saveFinePositions());
    return after == before && written.done() ? CommandResult::cancelled() : written;
}
