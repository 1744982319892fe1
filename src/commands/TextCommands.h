#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "commands/LayoutCommands.h"
#include "widgets/TextDialog.h"

#include <QMetaObject>
#include <functional>

class Document;
class FillCommands;
class QDialog;

// The words on the covers: the Text dialog, opened at one part, puts what it holds into the
// document on OK and keeps it in orlenby.ini; and each pane shows its part's words (the back
// pane also the track list) over its picture as they will print, following the document.
class TextCommands
{
public:
    // Shows a dialog and says whether it was accepted; tests drive the dialog instead.
    using Show = std::function<bool(QDialog &)>;

    TextCommands(const CommandContext &context, Document &document,
                 const LayoutCommands::Panes &panes, const FillCommands &fill);
    ~TextCommands();
    TextCommands(const TextCommands &) = delete;
    TextCommands &operator=(const TextCommands &) = delete;
    void setShow(Show show) { mShow = std::move(show); }

    // part: 0 front cover, 1 back cover, 2 label. Failed when orlenby.ini could not be
    // written: the document keeps the words for this run.
    [[nodiscard]] CommandResult editText(int part);
    // A new album's words: every block and the track list in black or white, whichever reads
    // on the panes' pictures under them.
    void makeReadable(CoverText &text) const;
    // The panes' words drawn again from the document; -1 for every pane.
    void refresh(int part = -1);

private:
    [[nodiscard]] TextDialog::Views views() const;

    CommandContext mContext;
    Document &mDocument;
    LayoutCommands::Panes mPanes;
    const FillCommands &mFill;
    Show mShow;
    QMetaObject::Connection mFollow;
};
