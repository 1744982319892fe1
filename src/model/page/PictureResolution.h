#pragma once

#include "model/document/PictureFill.h"
#include "model/page/PageDescription.h"
#include "model/page/PrintJobs.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>

// How sharp a picture prints in its box, and how a stretch bends it: what a pane's tool tip
// and warning mark tell the user before printing.
struct PictureResolution
{
    // Below this a print looks soft at reading distance.
    static constexpr double softBelow = 150.0;
    // A stretch that changes the picture's proportions by more than this is worth a word.
    static constexpr double noticeableDistortion = 0.02;

    // Pixels per inch along each axis of the page, as the picture is drawn for the mode:
    // equal for fit and crop, which keep proportions.
    double across = 0;
    double down = 0;
    // How much a stretch squeezes the picture across (or down): 0.33 is a third narrower (or
    // lower) than its proportions; 0 for fit and crop.
    double squeezedAcross = 0;
    double squeezedDown = 0;
    bool known = false; // false without a picture size or a box

    // pixels as the file holds them; quarterTurns and zoom as the picture was placed by hand
    // (a turned picture fills its box the other way round, a zoomed one spreads fewer pixels
    // over it).
    [[nodiscard]] static PictureResolution of(PictureFill::Mode mode, QSize pixels, QSizeF boxMm,
                                              int quarterTurns = 0, double zoom = 1.0);
    [[nodiscard]] double lowest() const { return std::min(across, down); }
    [[nodiscard]] bool soft() const { return known && lowest() < softBelow; }
    // A stretch that bends the picture's proportions by more than noticeableDistortion.
    [[nodiscard]] bool squeezed() const
    {
        // A hair of slack, so that exactly 2 % (which reads as 0.0200000001) stays unsaid.
        return known && std::max(squeezedAcross, squeezedDown) > noticeableDistortion + 1e-9;
    }
    // "squeezed 25 % across", "squeezed 41 % top to bottom".
    [[nodiscard]] QString squeezeText() const;

    // Plain sentences for a tool tip, one a line: the pixel size and the resolution at the
    // box's size, then a soft print or a distortion where there is one.
    [[nodiscard]] static QString describe(PictureFill::Mode mode, QSize pixels, QSizeF boxMm,
                                          int quarterTurns = 0, double zoom = 1.0);

    // One sentence for each stretched picture of a page that a stretch bends noticeably, as
    // "The CD label's picture is squeezed 25 % across: " followed by remedy, which says where
    // Fit and Crop are chosen. Read before printing, from the pictures' headers. Only the
    // panes (0 front cover, 1 back cover, 2 label) that counts says yes to, when given.
    // A stretched picture of a page that a stretch bends noticeably.
    struct Squeeze
    {
        int pane = 0;     // 0 front cover, 1 back cover, 2 label
        QString squeezed; // "squeezed 25 % across"
        // "The CD label's picture is squeezed 25 % across: " followed by remedy.
        [[nodiscard]] QString message(const QString &remedy) const;
        friend bool operator==(const Squeeze &, const Squeeze &) = default;
    };
    [[nodiscard]] static QList<Squeeze> squeezes(const PageDescription &page,
                                                 const PrintJobs::Pictures &pictures,
                                                 const std::function<bool(int pane)> &counts = {});
    [[nodiscard]] static QStringList
    squeezeWarnings(const PageDescription &page, const PrintJobs::Pictures &pictures,
                    const QString &remedy, const std::function<bool(int pane)> &counts = {});
};
