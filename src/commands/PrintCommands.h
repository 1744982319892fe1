#pragma once

#include "model/PrintJobs.h"

#include <QtGlobal>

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

    // A screen size in twips (single precision) times a factor, to the nearest whole twip,
    // halves to the even neighbour: the preview window's size.
    [[nodiscard]] static qint32 previewTwips(float screenTwips, double factor);

private:
    void runPrintJob(PrintJobs::Job job);
    [[nodiscard]] PrintFields fieldsNow() const;

    MainWindow &mWindow;
};
