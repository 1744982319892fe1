#include "QtPrinterDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

bool QtPrinterDialogs::showPrinter(PrinterDialogState &state, QWidget *parent)
{
    if (!state.printer)
        state.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(state.printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    state.orientation = state.printer->pageLayout().orientation() == QPageLayout::Landscape
                            ? PrinterDialogState::Landscape
                            : PrinterDialogState::Portrait;
    return true;
}
