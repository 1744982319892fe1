#pragma once

#include <QString>

class QPrinter;

// Nothing we print is scaled by someone else: print jobs ask the print system for actual size,
// PDF files ask their viewers for it.
class PrintScaling
{
public:
    // The printer engine's property that holds CUPS job options, name and value in turn (Qt
    // keeps it in a private header; 0xfe00 in Qt 6.4).
    static constexpr int cupsOptionsKey = 0xfe00;

    // Asks CUPS not to scale the job (print-scaling=none), keeping every other option already
    // set, e.g. by the print dialog. Only for jobs that go to a print queue.
    static void requestActualSize(QPrinter &printer);
    // The job options now set, name and value in turn.
    [[nodiscard]] static QStringList cupsOptions(QPrinter &printer);
};
