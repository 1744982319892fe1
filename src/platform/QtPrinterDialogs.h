#pragma once

#include "PrinterDialogs.h"

class QtPrinterDialogs : public PrinterDialogs
{
public:
    bool showPrinter(PrinterDialogState &state, QWidget *parent) override;
};
