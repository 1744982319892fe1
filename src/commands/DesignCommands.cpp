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
    {
        // Everything the window changes, and each gesture's own step in it, is this one step.
        const DocumentHistory::Step step = mHistory.step(stepName(part));
        DesignWindow window(mDocument, &mHistory, part, *mContext.platform.messages,
                            mContext.platform.colours, &mContext.dialogParent);
        window.setEditWords(mEditWords);
        mShow(window);
    }
    const Document::Content &after = mDocument.content();
    if (after == before)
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
    if (after.text != before.text)
        keep(mDocument.saveText());
    if (mDocument.looksChanged())
        keep(mDocument.saveLooks());
    if (mDocument.finePositionsChanged())
        keep(mDocument.saveFinePositions());
    return written;
}
