/*
 * Derives the guides from the part's box: the cut is that box, and the others are grown, shrunk or
 * centred from it. An empty box returns early, leaving the other guides at their null defaults.
 */
#include "model/page/DesignGuides.h"

#include "model/page/DesignItems.h"
#include "model/page/DiscLabel.h"
#include "model/page/TextItems.h"

#include <algorithm>

DesignGuides DesignGuides::of(const Document &document, CoverPart part, double safeMargin,
                              const DiscSettings &disc)
{
    DesignGuides g;
    g.cut = DesignItems::box(document, part);
    if (g.cut.isEmpty())
        return g;
    const LabelSettings &label = document.label();
    g.round = part == CoverPart::Label && label.isDisc();
    const double margin = std::max(0.0, safeMargin);
    // A 118 mm cut with a margin of 3 leaves 112 mm; a margin of 59 would leave nothing, so safe
    // stays null.
    if (2 * margin < std::min(g.cut.width(), g.cut.height()))
        g.safe = g.cut.adjusted(margin, margin, -margin, -margin);
    if (g.round) {
        const double bleed = std::clamp(label.bleed, 0.0, LabelSettings::maximumBleed);
        if (bleed > 0)
            g.bleed = g.cut.adjusted(-bleed, -bleed, bleed, bleed);
        if (label.hole && *label.hole > 0 && *label.hole < g.cut.width()) {
            g.hole = DiscLabel::centred(g.cut, *label.hole);
            // A 36 mm hole with a margin of 3 gives a 42 mm circle, dropped once it would reach
            // the cut.
            if (*label.hole + 2 * margin < g.cut.width())
                g.safeHole = DiscLabel::centred(g.cut, *label.hole + 2 * margin);
        }
        g.ringOuter = DiscLabel::centred(g.cut, disc.inkOuter());
        g.ringInner = DiscLabel::centred(g.cut, disc.inkInner());
    }
    if (part == CoverPart::Back) {
        for (bool left : {true, false}) {
            const QRectF strip = TextItems::spineStrip(g.cut, left);
            // The fold is the strip's inner edge, where the spine meets the panel.
            const double x = left ? strip.right() : strip.left();
            g.folds << QLineF(x, g.cut.top(), x, g.cut.bottom());
        }
    }
    return g;
}
