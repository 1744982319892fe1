#pragma once

#include <memory>

class QPrinter;

// What the shared printer dialog keeps between uses: its flags, its cancel setting, and the
// printer settings in force (printer, paper, orientation) that the user last confirmed.
struct PrinterDialogState
{
    enum Flag { PrintSetup = 64, ReturnDeviceContext = 256 };
    enum Orientation { Portrait = 1, Landscape = 2 };

    bool cancelError = false;
    int flags = 0;
    int orientation = Portrait;
    std::shared_ptr<QPrinter> printer;
};
