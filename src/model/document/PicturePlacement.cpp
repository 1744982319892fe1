/*
 * Computes where a picture lies in its box from a fill, a zoom, an offset, quarter turns and a
 * mirror, and turns gestures back into such choices. The constructor bounds the choice and fixes
 * the drawn rectangle once; the other methods only read it. transform() and source() link that
 * rectangle to the file's pixels. The gesture methods change nothing in the object: each returns a
 * new PartPicture, from which the caller builds the next placement. offsetFor() undoes the
 * constructor's arithmetic, so a change to one must be matched in the other.
 */
#include "model/document/PicturePlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// A quarter turn clockwise on a page, whose y runs down.
const QTransform kQuarterTurn(0, 1, -1, 0, 0, 0);

// NaN and infinity become 0, the centred position, because std::clamp would let a NaN through.
double boundedOffset(double v)
{
    return std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
}

// Where a point of the picture lies in it, as shares of its width and height.
QPointF share(QPointF point, const QRectF &picture)
{
    // An empty picture has no shares, so its middle is taken instead of dividing by zero.
    if (picture.isEmpty())
        return {0.5, 0.5};
    return {(point.x() - picture.left()) / picture.width(),
            (point.y() - picture.top()) / picture.height()};
}

} // namespace

// drawnSize() reads mBox and mPixels, so both must be set before the body runs. The offset is a
// share of half the overflow: with a box from 0 to 120 and a picture 240 wide, offset 1 gives a
// shift of 60, which puts the centre at 0 and the picture's right edge on the box's. Without
// overflow the shift is 0 and the picture stays centred.
PicturePlacement::PicturePlacement(const QRectF &box, QSize pixels, const PartPicture &picture)
    : mBox(box.normalized()), mPixels(pixels), mChoice(bounded(picture))
{
    const QSizeF size = drawnSize(mChoice);
    const QSizeF over(std::max(0.0, size.width() - mBox.width()),
                      std::max(0.0, size.height() - mBox.height()));
    const QPointF shift(mChoice.cropOffset.x() * over.width() / 2,
                        mChoice.cropOffset.y() * over.height() / 2);
    mPicture = QRectF(QPointF(0, 0), size);
    mPicture.moveCenter(mBox.center() - shift);
}

bool PicturePlacement::isDefault(const PartPicture &picture)
{
    // The fill is not looked at: a fitted or cropped picture counts as default too.
    return picture.cropOffset.isNull() && picture.zoom == 1.0 && picture.quarterTurns == 0 &&
           !picture.mirrored;
}

PartPicture PicturePlacement::bounded(const PartPicture &picture)
{
    PartPicture out = picture;
    out.cropOffset = {boundedOffset(picture.cropOffset.x()), boundedOffset(picture.cropOffset.y())};
    out.zoom = std::isfinite(picture.zoom) ? std::clamp(picture.zoom, 1.0, maximumZoom) : 1.0;
    // The remainder of a negative number is negative in C++, hence the added 4: -1 gives -1, then
    // 3, which is three turns clockwise.
    out.quarterTurns = ((picture.quarterTurns % 4) + 4) % 4;
    return out;
}

QSize PicturePlacement::turnedPixels() const
{
    return mChoice.quarterTurns % 2 ? mPixels.transposed() : mPixels;
}

// Takes the choice as an argument instead of reading mChoice, so that zoomedTo() and turned() can
// size a choice that is not yet in force.
QSizeF PicturePlacement::drawnSize(const PartPicture &picture) const
{
    const QSize pixels = picture.quarterTurns % 2 ? mPixels.transposed() : mPixels;
    QSizeF size = mBox.size();
    if (picture.fill != PictureFill::Mode::Stretch && !mBox.isEmpty() && !pixels.isEmpty()) {
        // As PictureFill::place scales, so that the default lands where it always did.
        const double across = mBox.width() / pixels.width();
        const double down = mBox.height() / pixels.height();
        const double scale = picture.fill == PictureFill::Mode::Fit ? std::min(across, down)
                                                                    : std::max(across, down);
        size = QSizeF(pixels.width() * scale, pixels.height() * scale);
    }
    return size * picture.zoom;
}

QSizeF PicturePlacement::overflow() const
{
    return {std::max(0.0, mPicture.width() - mBox.width()),
            std::max(0.0, mPicture.height() - mBox.height())};
}

QTransform PicturePlacement::transform() const
{
    if (mPixels.isEmpty())
        return {};
    QTransform orient;
    for (int i = 0; i < mChoice.quarterTurns; ++i)
        orient *= kQuarterTurn;
    if (mChoice.mirrored)
        orient *= QTransform::fromScale(-1, 1);
    // Turning about the origin leaves the picture at negative coordinates: 400 x 200 pixels turned
    // once span -200 to 0 across and 0 to 400 down. It is moved back to the origin before scaling,
    // since scaling first would stretch that displacement too. QTransform products apply from left
    // to right.
    const QRectF turned = orient.mapRect(QRectF(QPointF(0, 0), QSizeF(mPixels)));
    return orient * QTransform::fromTranslate(-turned.left(), -turned.top()) *
           QTransform::fromScale(mPicture.width() / turned.width(),
                                 mPicture.height() / turned.height()) *
           QTransform::fromTranslate(mPicture.left(), mPicture.top());
}

QRectF PicturePlacement::source() const
{
    if (!valid())
        return {};
    bool invertible = false;
    const QTransform back = transform().inverted(&invertible);
    if (!invertible)
        return {};
    // Edges a rounding away from a whole pixel are taken as on it, so that a reader of
    // whole pixels takes none too many.
    const auto snap = [](double v) {
        const double whole = std::round(v);
        return std::abs(v - whole) < 1e-6 ? whole : v;
    };
    const QRectF mapped = back.mapRect(visible());
    const QRectF snapped(QPointF(snap(mapped.left()), snap(mapped.top())),
                         QPointF(snap(mapped.right()), snap(mapped.bottom())));
    // Rounding in the inverse can put an edge just outside the file, so the result is cut to the
    // file's pixels.
    return snapped & QRectF(QPointF(0, 0), QSizeF(mPixels));
}

// The offset that the constructor would turn into this centre. With a box from 0 to 120, a size of
// 240 and a centre at 30, the shift is 30 of a possible 60, so 0.5. An axis without overflow gives
// 0, which also avoids dividing by zero.
QPointF PicturePlacement::offsetFor(QPointF centre, const QRectF &box, QSizeF size)
{
    const double overAcross = size.width() - box.width();
    const double overDown = size.height() - box.height();
    const QPointF shift = box.center() - centre;
    return {overAcross > 0 ? boundedOffset(shift.x() / (overAcross / 2)) : 0.0,
            overDown > 0 ? boundedOffset(shift.y() / (overDown / 2)) : 0.0};
}

PartPicture PicturePlacement::panned(QPointF by) const
{
    PartPicture out = mChoice;
    // A drag beyond the overflow is held at -1 or 1 by offsetFor(), so the picture's edge stops at
    // the box's.
    out.cropOffset = offsetFor(mPicture.center() + by, mBox, mPicture.size());
    return out;
}

PartPicture PicturePlacement::zoomed(double factor, QPointF about) const
{
    return zoomedTo(mChoice.zoom * factor, about);
}

PartPicture PicturePlacement::zoomedTo(double zoom, QPointF about) const
{
    PartPicture out = mChoice;
    // A zoom that is not finite leaves the current one in force, unlike bounded(), which falls
    // back to 1.
    out.zoom = std::isfinite(zoom) ? std::clamp(zoom, 1.0, maximumZoom) : mChoice.zoom;
    const QPointF at = share(about, mPicture);
    const QSizeF size = drawnSize(out);
    // The point under about keeps its share of the picture: at a share of 0.25, a picture 200 wide
    // starts 50 to the left of it, and one 400 wide starts 100 to the left.
    const QPointF topLeft(about.x() - at.x() * size.width(), about.y() - at.y() * size.height());
    out.cropOffset = offsetFor(QRectF(topLeft, size).center(), mBox, size);
    return out;
}

PartPicture PicturePlacement::turned(int quarters) const
{
    PartPicture out = mChoice;
    const int q = ((quarters % 4) + 4) % 4;
    // The mirror comes after the turn: a turn seen clockwise is one the other way beneath it.
    out.quarterTurns = (out.quarterTurns + (mChoice.mirrored ? 4 - q : q)) % 4;
    QPointF at = share(mBox.center(), mPicture);
    // One clockwise turn in shares: the top-left corner (0, 0) goes to (1, 0), the top-right.
    // These are shares as seen, so the mirror needs no case of its own.
    for (int i = 0; i < q; ++i)
        at = QPointF(1 - at.y(), at.x());
    const QSizeF size = drawnSize(out);
    const QPointF topLeft(mBox.center().x() - at.x() * size.width(),
                          mBox.center().y() - at.y() * size.height());
    out.cropOffset = offsetFor(QRectF(topLeft, size).center(), mBox, size);
    return out;
}

PartPicture PicturePlacement::mirrored() const
{
    PartPicture out = mChoice;
    out.mirrored = !out.mirrored;
    // The part in view stays the same only if the offset changes sides along with the picture.
    out.cropOffset.setX(-out.cropOffset.x());
    return out;
}

PartPicture PicturePlacement::centred() const
{
    PartPicture out = mChoice;
    out.cropOffset = {};
    out.zoom = 1.0;
    return out;
}
