#include "model/page/DiscLabel.h"

#include <QPainter>
#include <cmath>

namespace {

PageDescription::Item item(PageDescription::Item::Kind kind, const QRectF &mm)
{
    PageDescription::Item i;
    i.kind = kind;
    i.mm = mm;
    return i;
}

} // namespace

QRectF DiscLabel::centred(const QRectF &rect, double diameter)
{
    const QPointF c = rect.center();
    return {c.x() - diameter / 2, c.y() - diameter / 2, diameter, diameter};
}

void DiscLabel::addLabel(PageDescription &page, const QString &path, double x, double y,
                         double diameter, const LabelSettings &settings)
{
    if (!settings.isDisc()) {
        page.addPicture(path, x, y, diameter, diameter);
        return;
    }
    const QRectF square = QRectF(x, y, diameter, diameter).normalized();
    const double size = square.width();
    const double bleed = std::clamp(settings.bleed, 0.0, LabelSettings::maximumBleed);
    // A hole as large as the label leaves nothing to print: no hole then.
    const bool hasHole = settings.hole && *settings.hole > 0 && *settings.hole < size;

    // The picture grows by the bleed on every side, keeping its direction when mirrored.
    const double out = diameter < 0 ? -bleed : bleed;
    PageDescription::Item picture =
        item(PageDescription::Item::Kind::Picture,
             QRectF(x - out, y - out, diameter + 2 * out, diameter + 2 * out));
    picture.path = path;
    picture.clip = square.adjusted(-bleed, -bleed, bleed, bleed);
    // A bleed that closes the hole leaves the picture whole there.
    if (hasHole && *settings.hole - 2 * bleed > 0)
        picture.hole = centred(square, *settings.hole - 2 * bleed);
    page.items.append(picture);

    if (settings.cutLines && size > 0) {
        page.items.append(item(PageDescription::Item::Kind::CutCircle, square));
        if (hasHole)
            page.items.append(
                item(PageDescription::Item::Kind::CutCircle, centred(square, *settings.hole)));
    }
}

void DiscLabel::addFoldLines(PageDescription &page, const QRectF &backBox,
                             const LabelSettings &settings)
{
    if (!settings.foldLines)
        return;
    const QRectF box = backBox.normalized();
    if (box.width() <= 2 * spineWidth)
        return; // no spines on a box this narrow
    for (const double x : {box.left() + spineWidth, box.right() - spineWidth})
        page.items.append(item(PageDescription::Item::Kind::FoldLine,
                               QRectF(QPointF(x, box.top()), QPointF(x, box.bottom()))));
}

QPainterPath DiscLabel::clipPath(const PageDescription::Item &item)
{
    QPainterPath path;
    if (item.clip.isNull())
        return path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(item.clip);
    if (!item.hole.isNull())
        path.addEllipse(item.hole);
    return path;
}

QImage DiscLabel::paneImage(const QImage &picture, double diameter, const LabelSettings &settings)
{
    if (!settings.isDisc() || picture.isNull() || diameter == 0)
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double size = std::abs(diameter);
    PageDescription::Item ring = item(PageDescription::Item::Kind::Picture, {0, 0, size, size});
    ring.clip = ring.mm;
    if (settings.hole && *settings.hole < size)
        ring.hole = centred(ring.mm, *settings.hole);
    // A mask of the ring, then the picture kept only where the mask is: composition touches
    // only what is drawn, so the mask covers the whole picture.
    QImage mask(out.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(out.width() / size, out.height() / size);
        painter.fillPath(clipPath(ring), Qt::black);
    }
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    painter.end();
    return out;
}
