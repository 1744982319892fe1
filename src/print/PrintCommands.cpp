/*
 * Carries out the printer commands of the main window. Setup and calibration work on the same
 * dialog state, commonDialog2(), so a printer confirmed in one is where the other starts.
 */
#include "PrintCommands.h"

#include "CalibrationPage.h"
#include "PreviewEngine.h"
#include "app/MainWindow.h"
#include "platform/PrinterDialogs.h"
#include "ui_frmMain.h"

#include <QPrinter>

PrintCommands::PrintCommands(MainWindow &window) : mWindow(window) {}

void PrintCommands::printFront() {}
void PrintCommands::printBack() {}
void PrintCommands::printFrontAndBack() {}
void PrintCommands::printCdLabel() {}
void PrintCommands::printerSetup()
{
    PrinterDialogState &dialog = mWindow.commonDialog2();
    dialog.cancelError = true;
    // Set on every call, because calibration leaves its own flags in the shared state.
    dialog.flags = PrinterDialogState::PrintSetup;
    // What the user confirms is kept in the dialog's state: nothing more to do here.
    mWindow.platform().printers->showPrinter(dialog, &mWindow);
}

void PrintCommands::calibratePrinter()
{
    PrinterDialogState &dialog = mWindow.commonDialog2();
    dialog.cancelError = true;
    dialog.flags = PrinterDialogState::ReturnDeviceContext;
    // A cancel ends the command before anything is printed.
    if (!mWindow.platform().printers->showPrinter(dialog, &mWindow))
        return;
    // An accepted dialog need not have filled in a printer; the new one is stored in the state, so
    // later commands find it.
    if (!dialog.printer)
        dialog.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *dialog.printer;
    // The state's orientation is applied to the printer here, so it decides even if the printer
    // was set otherwise.
    printer.setPageOrientation(dialog.orientation == PrinterDialogState::Portrait
                                   ? QPageLayout::Portrait
                                   : QPageLayout::Landscape);
    // Both fields are read again before each circle; failures end the command silently.
    const auto readCentre = [this] {
        return CalibrationPage::centre(mWindow.form().txtXcoord->text(),
                                       mWindow.form().txtYcoord->text());
    };
    (void)CalibrationPage::print(printer, readCentre);
}

void PrintCommands::closeEngine()
{
    // The engine pointer may be null, and then there is nothing to close.
    if (mWindow.SWBPrintEngine)
        mWindow.SWBPrintEngine->closeEngine();
}
