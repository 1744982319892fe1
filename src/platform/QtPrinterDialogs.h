#pragma once

#include "platform/PrinterDialogs.h"

#include <memory>

class QPrinter;

// The printer dialog over Qt's print dialog. Both forms work on a copy of the printer settings
// in force, which replaces them only when the user confirms: a cancel changes nothing.
//
// The set-up form is a QPrintDialog too, reduced to choosing the printer and, through its
// properties, the paper and the orientation, with an OK button instead of Print. Qt's page
// set-up dialog cannot choose the printer, and the set-up form must.
class QtPrinterDialogs : public PrinterDialogs
{
public:
    [[nodiscard]] bool showPrinter(PrinterDialogState &state, QWidget *parent) override;

    // A new printer with the settings of another: printer, paper, orientation, margins, output.
    [[nodiscard]] static std::unique_ptr<QPrinter> copy(const QPrinter &printer);
};
