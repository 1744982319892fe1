#pragma once

#include "model/page/PrintJobs.h"
#include "model/settings/DiscSettings.h"

#include <QImage>
#include <QPointF>

class PictureCache;

// The "Print on Disc" page: the disc label's design (picture, fill, words) drawn by the label
// job itself, laid on the driver's square disc page with the disc's centre at the page's
// centre, its diameter the printable ring's, and everything clipped to the ring less the
// margin, so that no ink reaches the hub or the tray.
class DiscPage
{
public:
    // side: the disc page's side in mm; shift: how far the design moves (mm, right and down),
    // for a printer whose driver cannot move it itself.
    [[nodiscard]] static PrintJobs::Result
    make(const PrintFields &fields, const PrintJobs::Pictures &pictures, const LabelSettings &label,
         const CoverText &text, const DiscSettings &disc, double side, QPointF shift = {});
    // The square that the ring of diameter d centred on the page of this side is inscribed in.
    [[nodiscard]] static QRectF circle(double side, double diameter, QPointF shift = {});
    // The disc alignment: a cross through the page's centre and rings every 5 mm of diameter
    // across the ring and 1 mm marks along the cross, clipped to the ring like any disc page. Read
    // off a printed disc, the gap between the disc's edge and the outermost ring on each side tells
    // how far the print landed off centre.
    [[nodiscard]] static PageDescription alignment(const DiscSettings &disc, double side);
    // The page as the preview shows it, perMm pixels to the millimetre: the tray around the
    // disc, the disc, the page as it prints, then the guides that do not print: the disc's
    // edge, the printable ring's two edges and the hole.
    [[nodiscard]] static QImage preview(const PageDescription &page, const DiscSettings &disc,
                                        double side, PictureCache &cache, int perMm = 4);
};
