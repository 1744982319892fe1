#pragma once

#include "model/PageDescription.h"
#include "model/PaperFrame.h"
#include "model/PrintJobs.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Whether a page fits the printable area, and if not which item runs off and by how much:
// said before printing, as the preview's note and as a warning of the command line.
class PageFit
{
public:
    struct Overrun
    {
        QString item; // "front cover", "back cover", "label"
        // How far the item runs past each edge of the printable area, mm; 0 where it does not.
        double left = 0, top = 0, right = 0, bottom = 0;
        [[nodiscard]] double worst() const { return std::max({left, top, right, bottom}); }
        // "The back cover runs 48 mm off the bottom of the printable area."
        [[nodiscard]] QString message() const;
    };

    // Less than this past an edge counts as touching it.
    static constexpr double tolerance = 0.005;

    // Each picture of the page is named by which of the job's pictures it draws; a label's
    // bleed counts, since a cut-off bleed leaves a white rim. area: the printable area's size
    // in mm as the page lies.
    [[nodiscard]] static QList<Overrun> check(const PageDescription &page,
                                              const PrintJobs::Pictures &pictures, QSizeF area);
    [[nodiscard]] static QList<Overrun> check(const PageDescription &page,
                                              const PrintJobs::Pictures &pictures,
                                              const PaperFrame &frame);
    // One sentence per item that runs off; empty when the page fits.
    [[nodiscard]] static QStringList messages(const QList<Overrun> &overruns);
};
