#pragma once

#include "model/page/PageDescription.h"
#include "model/page/PageFit.h"
#include "model/page/PaperFrame.h"
#include "model/page/PrintJobs.h"

#include <QPageSize>
#include <QStringList>

// A page laid out for one paper and sent to a printer that holds another: what would fall past
// the edges of the paper that is really there. Nothing is said when the papers are the same or
// when everything still lands on the printer's paper.
class PaperMismatch
{
public:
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
