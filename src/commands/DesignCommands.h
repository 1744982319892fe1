#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/document/CoverPart.h"

#include <functional>

class Document;
class DocumentHistory;
class DesignWindow;

// The design window of one part. What the window does goes into the document as it is done;
// the whole visit is one undo step, "Design Front Cover", however many moves it held (the
// steps a gesture names for itself join it). OK and closing the window keep it and write back
// to orlenby.ini what it changed there; Cancel puts the document back and leaves no step.
class DesignCommands
{
public:
    // Shows the window and returns when it is closed; tests drive the window instead.
    using Show = std::function<void(DesignWindow &)>;
    // Opens the Text dialog at a part, from inside the window.
    using EditWords = std::function<void(CoverPart)>;

    DesignCommands(const CommandContext &context, Document &document, DocumentHistory &history);
    void setShow(Show show) { mShow = std::move(show); }
    void setEditWords(EditWords edit) { mEditWords = std::move(edit); }

    // Opens the window at a part. Cancelled when the window was cancelled or nothing changed;
    // failed when orlenby.ini could not take what changed (the document keeps it this run).
    [[nodiscard]] CommandResult design(CoverPart part);
    // The part the window last showed (the front cover at first): what Options > Design opens.
    [[nodiscard]] CoverPart lastPart() const { return mLast; }
    [[nodiscard]] static QString stepName(CoverPart part);

private:
    CommandContext mContext;
    Document &mDocument;
    DocumentHistory &mHistory;
    Show mShow;
    EditWords mEditWords;
    CoverPart mLast = CoverPart::Front;
};
