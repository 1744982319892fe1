#pragma once

#include "model/printer/PrinterAlignment.h"

#include <QMarginsF>
#include <QTransform>
#include <optional>

class QPaintDevice;
class QPrinter;

// Millimetres on the page are measured from the top-left corner of the printer's printable
// area. This is the one place that turns them into device units, and the one place that
// corrects a real printer's own error (its alignment) so that millimetres land on the paper.
// The alignment comes in as a value, read once per job by whoever starts the job
// (AlignmentStore::forDevice): nothing here reads a file while a page is painted.
class PageGeometry
{
public:
    // Sets the page margins to the printer's own minimum margins, so that a painter begun on
    // the printer starts at (or, in landscape, next to) the printable area's corner; Qt's
    // default margins are wider. Returns false when the printer refuses them.
    [[nodiscard]] static bool usePrintableArea(QPrinter &printer);
    // The printable area's margins on the paper as the printer's orientation turns it, in mm.
    [[nodiscard]] static QMarginsF printableMargins(const QPrinter &printer);
    // Device units per millimetre, exact for printers, PDF writers and images.
    [[nodiscard]] static qreal unitsPerMillimetre(const QPaintDevice &device);
    // Millimetres to device units, for a painter begun on the device, with this alignment
    // applied in the paper's frame (none: as designed). Only a printer is ever corrected.
    [[nodiscard]] static QTransform
    millimetres(const QPaintDevice &device,
                const std::optional<PrinterAlignment> &alignment = std::nullopt);

    // A job going to a printer of the print system: not a PDF or PostScript file, not a print
    // to file, and not the preview painting the page on screen.
    [[nodiscard]] static bool isRealPrinter(const QPaintDevice &device);
};
