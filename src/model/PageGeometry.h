#pragma once

#include <QMarginsF>
#include <QTransform>

class QPaintDevice;
class QPrinter;

// Millimetres on the page are measured from the top-left corner of the printer's printable
// area. This is the one place that turns them into device units.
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
    // Millimetres to device units, for a painter begun on the device.
    [[nodiscard]] static QTransform millimetres(const QPaintDevice &device);
};
