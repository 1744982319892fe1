/*
 * Settles what booklet the front cover is, brings its pages and the tray card's inside into the
 * panes, and prints it. A pane shows one row of the document: showPage and showTrayInside add what
 * rows are missing, make the wanted one the shown row, then have putShown load its picture, in
 * that order. Printing turns the shared printer to landscape, has the sheet sides made for it,
 * previews them and sends those same sides when the preview asks. Without a LayoutCommands the
 * shown row stays as it is.
 */
#include "commands/BookletCommands.h"

#include "model/page/TrayInside.h"

#include "BuildInfo.h"
#include "commands/LayoutCommands.h"
#include "model/document/Document.h"
#include "model/page/BookletImposition.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PaperFrame.h"
#include "platform/DisplayText.h"
#include "platform/FileDialogState.h"
#include "platform/Logging.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"
#include "widgets/BookletDialog.h"
#include "widgets/BookletPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

BookletCommands::BookletCommands(const CommandContext &context, Document &document,
                                 LayoutCommands *layout)
    : mContext(context), mDocument(document), mLayout(layout),
      mShow([](QDialog &dialog) { return dialog.exec() != 0; })
{}

CommandResult BookletCommands::chooseBooklet()
{
    BookletDialog dialog(mDocument.booklet(), mDocument.shown(CoverPart::Front),
                         &mContext.dialogParent);
    if (!mShow(dialog))
        return CommandResult::cancelled();
    // Goes in before showPage, which checks against the document's page count: after a change from
    // 4 pages to 8, page 6 would otherwise be refused.
    mDocument.setBooklet(dialog.settings());
    const CommandResult saved =
        CommandResult::written(Document::settingsPath(), mDocument.saveBooklet());
    const CommandResult shown = showPage(dialog.shownPage());
    // Only a failure ends the command here, in place of the save's result. A refused picture
    // passes, and a failed save is reported after the print.
    if (shown.failed())
        return shown;
    // What prints is the document, kept or not.
    if (dialog.printAsked())
        printBooklet();
    return saved;
}

CommandResult BookletCommands::showPage(int page)
{
    const CoverPart front = CoverPart::Front;
    const int count = mDocument.booklet().pageCount();
    if (page < 1 || page > count)
        return CommandResult::refused({}, u"the booklet has no page %1"_s.arg(page));
    if (!mLayout || page == mDocument.shown(front))
        return CommandResult::success();
    // Pages the document lacks are made blank: no picture of their own, no words.
    while (mDocument.numbers(front).size() < page) {
        // With one row present, page 4 adds three. The loop counts rows but show asks for a
        // number, so this relies on rows numbered from 1 without gaps.
        const PartId added = mDocument.addRow(front);
        PartPicture blank;
        Document::holdApart(blank, CoverParts::index(front));
        mDocument.setPicture(added, blank);
        mDocument.setWords(added, {});
    }
    // Must come before putShown, which reads whichever row is shown at that moment.
    mDocument.show(PartId(front, page));
    return putShown(front);
}

CommandResult BookletCommands::showTrayInside(bool inside)
{
    const CoverPart back = CoverPart::Back;
    const int number = inside ? TrayInside::number : 1;
    if (!mLayout || number == mDocument.shown(back))
        return CommandResult::success();
    // One new row is enough, as the inside directly follows the card's own row.
    if (!mDocument.content().row(PartId(back, number))) {
        const PartId added = mDocument.addRow(back);
        PartPicture blank;
        Document::holdApart(blank, CoverParts::index(back));
        mDocument.setPicture(added, blank);
        mDocument.setWords(added, {});
    }
    mDocument.show(PartId(back, number));
    return putShown(back);
}

CommandResult BookletCommands::putShown(CoverPart kind)
{
    // As a disc's label comes into its pane: undo's copy or the built-in picture as undo puts
    // one back, else the file the row came from.
    const PartPicture picture = mDocument.picture(kind);
    if (!picture.kept.isEmpty() || picture.origin.isEmpty())
        return mLayout->restorePicture(kind, picture);
    const CommandResult put =
        mLayout->putPicture(CoverParts::index(kind), picture.origin, picture.origin);
    // A refused or failed load skips the merge below, though the row is already the shown one.
    if (!put.done())
        return put;
    // The copy taken before the load brings back the row's other fields. Only source, workingCopy
    // and kept come from what the document holds after putPicture; writing the old copy back whole
    // would undo those three.
    PartPicture placed = picture;
    const PartPicture &now = mDocument.picture(kind);
    placed.source = now.source;
    placed.workingCopy = now.workingCopy;
    placed.kept = now.kept;
    mDocument.setPicture(kind, placed);
    return put;
}

CommandResult BookletCommands::nextPage()
{
    // The ends are left to showPage: on page 4 of 4 this asks for page 5 and is refused, as
    // previousPage is when it asks for page 0.
    return showPage(shownPage() + 1);
}

CommandResult BookletCommands::previousPage()
{
    return showPage(shownPage() - 1);
}

int BookletCommands::pages() const
{
    return mDocument.booklet().pageCount();
}

int BookletCommands::shownPage() const
{
    return mDocument.shown(CoverPart::Front);
}

bool BookletCommands::printsTwoSided(const QPrinter &printer)
{
    // The tests run in this order so that a PDF printer or one without a name is not looked up.
    // The answer is what the printer reports it can do, not the duplex mode now set on it.
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           QPrinterInfo::printerInfo(printer.printerName())
               .supportedDuplexModes()
               .contains(BookletImposition::duplex);
}

BookletSheets::Result BookletCommands::sheets(const QPrinter &printer, bool manual) const
{
    const Document::Content &content = mDocument.content();
    BookletSheets::Request request;
    request.booklet = content.booklet;
    request.pageMm = mDocument.boxSize(CoverPart::Front);
    // Read from the printer as it is set now, so the caller turns it to landscape first;
    // printBooklet does so before it calls this.
    request.paperMm = PaperFrame::of(printer).paper;
    request.pages = BookletSheets::pagesOf(content, PrintJobs::Pictures::of(content).front);
    request.text = content.text;
    request.tracks = content.tracks;
    request.manual = manual;
    return BookletSheets::make(request);
}

void BookletCommands::printBooklet()
{
    const QString title = QString::fromLatin1(BuildInfo::applicationTitle);
    if (!mDocument.booklet().isImposed()) {
        mContext.platform.messages->inform(
            &mContext.dialogParent,
            u"The front cover is a single leaf: Print Front prints it. Choose a folded leaf or a "
            u"stapled booklet first."_s,
            title, MessageBoxes::Icon::Exclamation);
        return;
    }
    PrinterDialogState &state = mContext.printerDialog;
    if (!state.printer)
        state.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *state.printer;
    // The spread lies across the sheet; the printer in force gets its own orientation back.
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    printer.setPageOrientation(QPageLayout::Landscape);
    const bool twoSided = printsTwoSided(printer);
    // Manual is a printer of the print system that cannot turn the sheet itself. A PDF printer is
    // neither two-sided nor manual and gets its sides in one run.
    const bool manual = !twoSided && printer.outputFormat() == QPrinter::NativeFormat;
    const BookletSheets::Result made = sheets(printer, manual);

    QStringList note = made.unfitted;
    if (twoSided)
        note << u"Prints on both sides of each sheet, turned on its short edge."_s;
    else if (!manual)
        note << u"Every side of every sheet in order, one page a side."_s;
    else
        note << u"This printer prints one side at a time: the fronts come first, then you put "
                u"the sheets back in for the backs."_s;
    BookletPreview preview(made.pages(), state.printer, note.join(u'\n'));
    const std::unique_ptr<QPrintPreviewDialog> dialog =
        preview.createDialog(&mContext.dialogParent);
    // The lambda borrows the locals here by reference. That holds because mShow returns only once
    // the dialog is closed, and the connection ends with preview.
    QObject::connect(&preview, &BookletPreview::printRequested, &preview, [&] {
        // A file printer writes the booklet's own file beside the last PDF, never over the
        // last job's, and the preview says where it went.
        if (printer.outputFormat() != QPrinter::PdfFormat) {
            // The preview closes first, so that the question before the backs does not come up
            // behind it. The result is dropped because print has itself told the user of a
            // failure.
            dialog->accept();
            (void)print(printer, made, manual);
            return;
        }
        const QString file = proposedPdf(mContext.fileDialog);
        printer.setOutputFileName(file);
        // lastPdf moves on only after a successful write, so a failed one leaves the next
        // proposal's folder unchanged.
        if (print(printer, made, manual)) {
            mContext.fileDialog.lastPdf = file;
            preview.say(u"The booklet is written to %1."_s.arg(
                DisplayText::of(QDir::toNativeSeparators(file))));
        }
    });
    (void)mShow(*dialog);
    // Has to stay after mShow, since the printing happens while the dialog runs.
    printer.setPageOrientation(before);
}

QString BookletCommands::proposedPdf(const FileDialogState &state)
{
    // The last PDF's folder wins, then the dialog's folder, then home: a last PDF /a/b/disc.pdf
    // gives /a/b/cover-booklet.pdf.
    const QString folder = !state.lastPdf.isEmpty()     ? QFileInfo(state.lastPdf).absolutePath()
                           : !state.directory.isEmpty() ? state.directory
                                                        : QDir::homePath();
    return QDir(folder).filePath(u"cover-booklet.pdf"_s);
}

bool BookletCommands::print(QPrinter &printer, const BookletSheets::Result &made, bool manual)
{
    PictureCache cache;
    PageRenderer renderer(cache);
    // Looked up once, so the fronts and backs of one stack get the same correction.
    const std::optional<PrinterAlignment> alignment = AlignmentStore().forDevice(printer);
    const QList<PageDescription> pages = made.pages();
    const QString title = QString::fromLatin1(BuildInfo::applicationTitle);
    const auto send = [&](const QList<PageDescription> &part) {
        if (const std::optional<Problem> problem = renderer.print(
                printer, part, PageRenderer::MissingPicture::LeaveEmpty, alignment)) {
            qCWarning(lcPrint) << "booklet not printed:" << problem->reason;
            mContext.platform.messages->inform(
                &mContext.dialogParent, u"The booklet was not printed: %1."_s.arg(problem->reason),
                title, MessageBoxes::Icon::Exclamation);
            return false;
        }
        return true;
    };
    if (!manual) {
        // Set for each print, as the shared printer may still carry another duplex mode.
        printer.setDuplex(printsTwoSided(printer) ? BookletImposition::duplex
                                                  : QPrinter::DuplexNone);
        return send(pages);
    }
    printer.setDuplex(QPrinter::DuplexNone);
    qsizetype turn = 0;
    // Finds the page that carries sheet number 0, which parts fronts from backs. With two fronts
    // it is at index 2: the first run sends pages 0 to 2, the second starts at 3. The index comes
    // from made.sheets but cuts pages, so both must keep the same order.
    while (turn < made.sheets.size() && made.sheets[turn].side.sheet != 0)
        ++turn;
    if (!send(pages.mid(0, turn + 1)))
        return false;
    // Nothing follows the turning page, or there is none and the first run sent everything, so the
    // user is not asked to turn the stack.
    if (turn + 1 >= pages.size())
        return true;
    if (mContext.platform.messages->confirm(
            &mContext.dialogParent,
            u"When the fronts are printed, put the sheets back in the paper tray as they came "
            u"out, in the same order, turned over on their short edge.\n\nOK prints the backs."_s,
            title) != MessageBoxes::Answer::Ok)
        return false;
    return send(pages.mid(turn + 1));
}
