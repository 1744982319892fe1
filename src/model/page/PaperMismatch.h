#pragma once

#include "model/page/PageDescription.h"
#include "model/page/PageFit.h"
#include "model/page/PrintJobs.h"
#include "model/printer/PaperFrame.h"

#include <QPageSize>
#include <QStringList>

// A page laid out for one paper and sent to a printer that holds another: what would fall past
// the edges of the paper that is really there. Nothing is said when the papers are the same or
// when everything still lands on the printer's paper.
class PaperMismatch
{
public:
    // One part that would fall past the right or bottom edge of the paper there is.
    struct Overrun
    {
        QString jobPaper; // the paper the page is laid out for; empty when it has no name
        QString printer;
        QString loaded;        // the paper the printer holds
        PageFit::Overrun part; // only right and bottom count: the top-left corner stays
        // "The page is laid out for A4 paper, but printer P holds Letter: the label would
        // run 3.0 mm past the bottom edge of the Letter sheet."
        [[nodiscard]] QString message() const;
        friend bool operator==(const Overrun &, const Overrun &) = default;
    };

    // frame: the job's paper and printable area, as the page lies; loaded: the paper the
    // printer holds. Each part that would fall off, in the order given.
    [[nodiscard]] static QList<Overrun> check(const QList<PageFit::Extent> &extents,
                                              const PaperFrame &frame, const QPageSize &loaded,
                                              const QString &printerName);
    // frame: the job's paper and printable area, as the page lies; loaded: the paper the
    // printer holds. One sentence per item that would fall off.
    [[nodiscard]] static QStringList messages(const PageDescription &page,
                                              const PrintJobs::Pictures &pictures,
                                              const PaperFrame &frame, const QPageSize &loaded,
                                              const QString &printerName);
    // The same for parts measured beforehand (see PageFit::extents).
    [[nodiscard]] static QStringList messages(const QList<PageFit::Extent> &extents,
                                              const PaperFrame &frame, const QPageSize &loaded,
                                              const QString &printerName);
};
