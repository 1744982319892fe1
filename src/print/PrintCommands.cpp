#include "PrintCommands.h"

#include "PreviewEngine.h"
#include "app/MainWindow.h"

PrintCommands::PrintCommands(MainWindow &window) : mWindow(window) {}

void PrintCommands::printFront() {}
void PrintCommands::printBack() {}
void PrintCommands::printFrontAndBack() {}
void PrintCommands::printCdLabel() {}
void PrintCommands::printerSetup() {}
void PrintCommands::calibratePrinter() {}

void PrintCommands::closeEngine()
{
    if (mWindow.SWBPrintEngine)
        mWindow.SWBPrintEngine->closeEngine();
}
