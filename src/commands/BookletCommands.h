#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/page/BookletSheets.h"

#include <functional>

class Document;
class LayoutCommands;
class QDialog;
class QPrinter;
struct FileDialogState;

// Options > Booklet...: what the front cover booklet is, kept in orlenby.ini, and its print:
// every sheet side in a preview, then printed two-sided on the short edge where the printer in
// force can, else the fronts and the page that says how to turn the stack, and, once the user
// says the stack is back in, the backs.
class BookletCommands
{
public:
    // Shows a dialog and says whether it was accepted; tests drive the dialog instead.
    using Show = std::function<bool(QDialog &)>;

    // layout: where a page shown in the front pane goes; none, and the pane keeps the cover.
    BookletCommands(const CommandContext &context, Document &document,
                    LayoutCommands *layout = nullptr);
    void setShow(Show show) { mShow = std::move(show); }

    [[nodiscard]] CommandResult chooseBooklet();
    // Page n into the front pane: its row (made, blank, with the booklet's other missing
    // pages, when there is none) in the front cover's place, so that Open Front, Text and the
    // fill work on that page. Refused past the booklet's last page.
    CommandResult showPage(int page);
    // The page after or before the one in the front pane; refused past either end.
    CommandResult nextPage();
    CommandResult previousPage();
    // The tray card's inside (the back cover's row 2, made blank when there is none) into the
    // back pane, or the card itself back, so that Open Back, Text and the fill work on it.
    CommandResult showTrayInside(bool inside);
    // How many pages the booklet has, and which of them the front pane shows.
    [[nodiscard]] int pages() const;
    [[nodiscard]] int shownPage() const;
    // The preview of the sheets as they print on the printer in force, and the print.
    void printBooklet();

    // The sheet sides for printer, its paper laid landscape; manual: one side at a time.
    [[nodiscard]] BookletSheets::Result sheets(const QPrinter &printer, bool manual) const;
    // Whether printer prints both sides itself, turning on the short edge.
    [[nodiscard]] static bool printsTwoSided(const QPrinter &printer);
    // The file a file printer writes the booklet to: cover-booklet.pdf beside the last PDF.
    [[nodiscard]] static QString proposedPdf(const FileDialogState &state);

private:
    // The row of kind now in its place into its pane, from the file it is held in.
    CommandResult putShown(CoverPart kind);
    // Every side; false when the printer failed or the user stopped before the backs.
    bool print(QPrinter &printer, const BookletSheets::Result &made, bool manual);

    CommandContext mContext;
    Document &mDocument;
    LayoutCommands *mLayout;
    Show mShow;
};
