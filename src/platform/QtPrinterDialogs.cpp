/*
 * Lets the user change printer settings on a working printer and puts it into the state only on
 * acceptance. copy() makes that working printer setting by setting, since a QPrinter cannot be
 * copied directly.
 */
#include "platform/QtPrinterDialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

std::unique_ptr<QPrinter> QtPrinterDialogs::copy(const QPrinter &from)
{
    auto to = std::make_unique<QPrinter>(QPrinter::HighResolution);
    to->setOutputFormat(from.outputFormat());
    // Setting a valid printer name switches a QPrinter to native output, so the name is carried
    // over only when the source is native too.
    if (from.outputFormat() == QPrinter::NativeFormat)
        to->setPrinterName(from.printerName());
    to->setOutputFileName(from.outputFileName());
    to->setResolution(from.resolution());
    to->setFullPage(from.fullPage());
    to->setPageLayout(from.pageLayout());
    to->setCopyCount(from.copyCount());
    to->setCollateCopies(from.collateCopies());
    to->setColorMode(from.colorMode());
    to->setDuplex(from.duplex());
    to->setPageOrder(from.pageOrder());
    to->setDocName(from.docName());
    return to;
}

bool QtPrinterDialogs::showPrinter(PrinterDialogState &state, QWidget *parent)
{
    // With no printer in the state yet, the dialog starts from a new one with default settings.
    std::shared_ptr<QPrinter> working;
    if (state.printer)
        working = copy(*state.printer);
    else
        working = std::make_shared<QPrinter>(QPrinter::HighResolution);

    QPrintDialog dialog(working.get(), parent);
    if (state.flags & PrinterDialogState::PrintSetup) {
        dialog.setWindowTitle(QCoreApplication::translate("QtPrinterDialogs", "Print Setup"));
        // Nothing is printed from here: no pages to pick, no file to print to.
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        // Both lookups may find nothing, in which case the button keeps its own text.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QCoreApplication::translate("QtPrinterDialogs", "OK"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // The pointer is exchanged and the old printer is not altered, so anyone still sharing the old
    // one sees no change.
    state.printer = std::move(working);
    // Kept beside the printer because callers read the orientation from the state.
    state.orientation = state.printer->pageLayout().orientation() == QPageLayout::Landscape
                            ? PrinterDialogState::Landscape
                            : PrinterDialogState::Portrait;
    return true;
}
