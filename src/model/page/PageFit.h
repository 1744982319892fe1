#pragma once

#include "model/page/PageDescription.h"
#include "model/page/PrintJobs.h"
#include "model/printer/PaperFrame.h"

#include <QList>
#include <QRectF>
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
        friend bool operator==(const Overrun &, const Overrun &) = default;
    };

    // One part of a page (a cover, the label, the calibration circles) and the rectangle its
    // ink can reach, mm from the printable area's corner.
    struct Extent
    {
        QString item;
        QRectF mm;
        friend bool operator==(const Extent &, const Extent &) = default;
    };

    // Less than this past an edge counts as touching it.
    static constexpr double tolerance = 0.005;

    // Where an item can put ink, normalised: a box, cut circle or fold line as drawn; a
    // picture only inside its crop and its round clip, since what those cut off never reaches
    // the paper. Null for an item that prints nothing.
    [[nodiscard]] static QRectF printedExtent(const PageDescription::Item &item);
    // The page's parts in the order they are first drawn, each with the extent of all its
    // items: a cover's box and picture, the back cover's fold lines, the label's picture (its
    // bleed counts, since a cut-off bleed leaves a white rim) and cut circles. A picture is
    // named by which of the job's pictures it draws, a box after the picture drawn into it.
    [[nodiscard]] static QList<Extent> extents(const PageDescription &page,
                                               const PrintJobs::Pictures &pictures);

    // For each picture of the page in the order drawn, the pane whose picture it draws (0
    // front cover, 1 back cover, 2 label), found by its file; -1 for none. A file that stands
    // for two panes (the same file for both covers) gives its first picture the first pane,
    // the next the other.
    [[nodiscard]] static QList<int> picturePanes(const PageDescription &page,
                                                 const PrintJobs::Pictures &pictures);

    // area: the printable area's size in mm as the page lies.
    [[nodiscard]] static QList<Overrun> check(const QList<Extent> &extents, QSizeF area);
    [[nodiscard]] static QList<Overrun> check(const PageDescription &page,
                                              const PrintJobs::Pictures &pictures, QSizeF area);
    [[nodiscard]] static QList<Overrun> check(const PageDescription &page,
                                              const PrintJobs::Pictures &pictures,
                                              const PaperFrame &frame);
    // One sentence per item that runs off; empty when the page fits.
    [[nodiscard]] static QStringList messages(const QList<Overrun> &overruns);
};
