#pragma once

#include "model/document/Document.h"
#include "model/settings/DiscSettings.h"

#include <QLineF>
#include <QList>
#include <QRectF>

// The lines the design view draws over a part and never prints, in page millimetres: where it
// is cut, how far its picture bleeds past that, the safe margin inside it, the tray card's spine
// folds, and on a disc label its hole and the ring a disc printer can print.
struct DesignGuides
{
    QRectF cut;   // the part's box; a disc label's is the square of its circle
    QRectF bleed; // null when the picture stops at the cut
    QRectF safe;  // null when the margin leaves nothing
    QList<QLineF> folds;
    bool round = false;          // a disc label: cut, bleed and safe are circles in their squares
    QRectF hole;                 // null for none
    QRectF safeHole;             // the hole grown by the safe margin; null for none
    QRectF ringOuter, ringInner; // the printable disc's ring, centred on the label; round only

    [[nodiscard]] static DesignGuides of(const Document &document, CoverPart part,
                                         double safeMargin, const DiscSettings &disc);
};
