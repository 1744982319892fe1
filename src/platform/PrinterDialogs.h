#pragma once

#include "platform/PrinterDialogState.h"

class QWidget;

// The printer dialog: the set-up form (printer, paper, orientation) when flags hold PrintSetup,
// the print form otherwise. Returns false when the user cancels; on OK the state's printer and
// orientation hold what the user confirmed.
class PrinterDialogs
{
public:
    virtual ~PrinterDialogs() = default;
    [[nodiscard]] virtual bool showPrinter(PrinterDialogState &state, QWidget *parent) = 0;
};
