#pragma once

class MainWindow;

// The four print jobs, Printer Setup and Calibrate Printer.
class PrintCommands
{
public:
    explicit PrintCommands(MainWindow &window);

    void printFront();
    void printBack();
    void printFrontAndBack();
    void printCdLabel();
    void printerSetup();
    void calibratePrinter();
    void closeEngine();

private:
    MainWindow &mWindow;
};
