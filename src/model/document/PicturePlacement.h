#pragma once

#include "model/document/PartPicture.h"
#include "model/document/PictureFill.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

// Where a part's picture lies in its box: the fill's own size (stretched, fitted or cropped),
// grown by the zoom, shifted by the crop offset, turned and mirrored. Everything is in the
// box's units (millimetres on a page, whatever a canvas uses), with the box's top-left corner
// where the box says.
//
// The offset moves the picture only where it runs past the box, so it always covers what its
// fill covers: a fitted picture stays centred on an axis where it is smaller than the box.
// The default choice (no offset, zoom 1, upright) places the picture as PictureFill::place.
class PicturePlacement
{
public:
    static constexpr double maximumZoom = 8.0;

    // The changes a person makes to a placed picture; each is an undo step of its own name.
    enum class Change { Move, Zoom, Turn, Mirror, Centre };

    // box: where the fill puts the picture, in either direction (a box drawn from its right or
    // bottom edge is taken as its normalised rectangle). pixels: the file's size, upright as
    // it reads.
    PicturePlacement(const QRectF &box, QSize pixels, const PartPicture &picture);

    // Offset 0, zoom 1, upright, not mirrored: as pictures were always placed.
    [[nodiscard]] static bool isDefault(const PartPicture &picture);
    // The placement's values brought into range: offset -1..1, zoom 1..maximumZoom, turns 0..3.
    [[nodiscard]] static PartPicture bounded(const PartPicture &picture);

    [[nodiscard]] const QRectF &box() const { return mBox; }
    // The picture can be placed: a box with an area and a picture whose size is known.
    [[nodiscard]] bool valid() const { return !mBox.isEmpty() && !mPixels.isEmpty(); }
    // The file's pixel size once turned: across and down as drawn.
    [[nodiscard]] QSize turnedPixels() const;
    // The whole picture as drawn, turned; it may run past the box.
    [[nodiscard]] const QRectF &picture() const { return mPicture; }
    // What of the box the picture covers.
    [[nodiscard]] QRectF visible() const { return mPicture & mBox; }
    // Maps the file's pixels (upright, as stored) onto the box's units: turn, mirror, scale.
    [[nodiscard]] QTransform transform() const;
    // The part of the file, in its pixels, that visible() shows.
    [[nodiscard]] QRectF source() const;
    // How far the picture runs past the box along each axis; zero where it does not.
    [[nodiscard]] QSizeF overflow() const;
    // The point of the box where the picture's centre lies.
    [[nodiscard]] QPointF pictureCentre() const { return mPicture.center(); }

    // What a canvas makes of a person's gesture, as the picture's new choice (the rest of it,
    // origin, fill and files, as given).
    // A drag of by (box units) moves the picture with the pointer, as far as it runs past.
    [[nodiscard]] PartPicture panned(QPointF by) const;
    // The zoom multiplied by factor (kept within 1..maximumZoom), the picture's point under
    // about staying there where the picture still covers the box.
    [[nodiscard]] PartPicture zoomed(double factor, QPointF about) const;
    [[nodiscard]] PartPicture zoomedTo(double zoom, QPointF about) const;
    // Turned a quarter clockwise as seen (quarters: how many), what was at the box's centre
    // staying there as far as the new placement allows.
    [[nodiscard]] PartPicture turned(int quarters = 1) const;
    // Mirrored left to right as seen.
    [[nodiscard]] PartPicture mirrored() const;
    // Back to the fill's centred picture at zoom 1; the turn and the mirror stay.
    [[nodiscard]] PartPicture centred() const;

private:
    // The offset that puts the picture's centre at centre, in a placement of this size.
    [[nodiscard]] static QPointF offsetFor(QPointF centre, const QRectF &box, QSizeF size);
    [[nodiscard]] QSizeF drawnSize(const PartPicture &picture) const;

    QRectF mBox;
    QSize mPixels;
    PartPicture mChoice;
    QRectF mPicture;
};
