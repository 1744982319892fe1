#pragma once

#include "model/document/LabelSettings.h"
#include "model/page/PageDescription.h"

#include <QImage>
#include <QPainterPath>

// The round label and the tray card's fold lines as page items. With the default settings
// nothing here adds or changes anything, so the designed pages stay as they were.
class DiscLabel
{
public:
    // Thin enough not to show past a die-cut edge, thick enough to cut along.
    static constexpr double guidePenMillimetres = 0.1;
    // The tray card's spines fold this far in from each side.
    static constexpr double spineWidth = 6.5;

    // The label picture whose square has its top-left corner at (x, y) and the diameter as its
    // side: as designed for the square shape; for the disc, clipped to the outer circle and
    // the hole, both moved out by the bleed (the picture grows with the outer circle), then
    // the cut circles at the real edge and hole when they are on.
    static void addLabel(PageDescription &page, const QString &path, double x, double y,
                         double diameter, const LabelSettings &settings);
    // The two dashed spine fold lines of a back cover box, when they are on.
    static void addFoldLines(PageDescription &page, const QRectF &backBox,
                             const LabelSettings &settings);

    // The area a picture item may paint: the outer circle less the hole (even-odd). Empty
    // for a picture without a clip.
    [[nodiscard]] static QPainterPath clipPath(const PageDescription::Item &item);
    // The label picture as the label pane shows it: for the disc, what lies outside the label
    // or in its hole made transparent, as the label will look once cut out. The square shape
    // gives the picture unchanged.
    [[nodiscard]] static QImage paneImage(const QImage &picture, double diameter,
                                          const LabelSettings &settings);
    // The circle of this diameter (mm) centred on the centre of rect.
    [[nodiscard]] static QRectF centred(const QRectF &rect, double diameter);
};
