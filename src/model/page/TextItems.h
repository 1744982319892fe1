#pragma once

#include "model/document/LabelSettings.h"
#include "model/page/PageDescription.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackList.h"

#include <QRectF>

// The words of a part as page items, placed on the part as it prints: a straight block in its
// share of the part's box, a spine along its strip, an arc around the disc label. Parts with no
// words add nothing, so a page without text is drawn exactly as before.
class TextItems
{
public:
    // The spine strips are this wide on a tray card of referenceWidth; a wider or narrower back
    // cover has them in proportion.
    static constexpr double spineWidth = 6.5;
    static constexpr double referenceWidth = 150.0;

    // The width of each spine strip of a back cover box this wide (mm).
    [[nodiscard]] static double spineWidthFor(double backWidth);
    // The left (or right) spine strip of a back cover box.
    [[nodiscard]] static QRectF spineStrip(const QRectF &backBox, bool left);

    // part: 0 front cover, 1 back cover, 2 label. box: the part's box in mm as printed (the
    // label's square for the label; its sign is ignored, words are never mirrored).
    static void add(PageDescription &page, const CoverText &text, int part, const QRectF &box,
                    const LabelSettings &label);
    // Where the track list sits on a back cover box: its own box, or between the spines.
    [[nodiscard]] static QRectF trackArea(const TrackListStyle &style, const QRectF &backBox);
    // The track list on a back cover box, in its place and style (CoverText::trackStyle);
    // nothing for an empty list.
    static void addTracks(PageDescription &page, const TrackList &tracks, const CoverText &text,
                          const QRectF &backBox);
};
