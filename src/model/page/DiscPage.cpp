/*
 * Lays a label design on a square disc page, draws that page for the screen, and builds the test
 * page for alignment. All three place their circles through circle(), so they share one centre.
 * make() hands the drawing to the label job and then adds the clipping ring; preview() paints a
 * finished page between a drawn disc and its guides.
 */
#include "model/page/DiscPage.h"

#include "model/page/PageRenderer.h"

#include <QPainter>

#include <cmath>

QRectF DiscPage::circle(double side, double diameter, QPointF shift)
{
    const QPointF c = QPointF(side / 2, side / 2) + shift;
    return {c.x() - diameter / 2, c.y() - diameter / 2, diameter, diameter};
}

PrintJobs::Result DiscPage::make(const PrintFields &fields, const PrintJobs::Pictures &pictures,
                                 const LabelSettings &label, const CoverText &text,
                                 const DiscSettings &disc, double side, QPointF shift)
{
    // The label job draws the design: its position fields are set so that the label fills the
    // ink ring, whole millimetres in the fields and the rest in their fine parts.
    const QRectF ink = circle(side, disc.inkOuter(), shift);
    // A copy, so the caller's fields keep the positions of the ordinary label job.
    PrintFields placed = fields;
    const auto set = [&placed](LayoutRecord::Line line, double mm) {
        // Rounding down keeps the fine part from 0 up to 1 even when a shift makes the position
        // negative: 2.25 gives "2" and 0.25, -0.25 gives "-1" and 0.75.
        const double whole = std::floor(mm);
        placed[line] = QString::number(qint64(whole));
        placed.fine[std::size_t(line)] = mm - whole;
    };
    set(LayoutRecord::Xcoord, ink.x());
    set(LayoutRecord::Ycoord, ink.y());
    set(LayoutRecord::Offset, ink.width());
    // The disc settings overrule the label's own shape and hole here; bleed and cut lines are for
    // paper that is cut afterwards and would only add ink at the ring's edges.
    LabelSettings round = label;
    round.shape = LabelSettings::Shape::Disc;
    round.hole = disc.inkInner();
    round.bleed = 0;
    round.cutLines = false;
    PrintJobs::Result result = PrintJobs::page(PrintJobs::Job::CdLabel, placed, pictures,
                                               PageOrientation::Portrait, round, text);
    result.page.title = PrintJobs::title(PrintJobs::Job::CdLabel);
    result.page.fullPage = true;
    // The clip moves by the same shift as the design, so a corrected page loses nothing at one
    // side.
    result.page.ring = ink;
    result.page.ringHole = circle(side, disc.inkInner(), shift);
    return result;
}

QImage DiscPage::preview(const PageDescription &page, const DiscSettings &disc, double side,
                         PictureCache &cache, int perMm)
{
    // The tray shows a little beyond the disc page, the whole disc on it.
    const double discSize = disc.mini ? 80.0 : 120.0;
    // The larger of page and disc counts: a 100 mm page under a 120 mm disc gives a view of 130 mm
    // and an inset of 15 mm.
    const double view = std::max(side, discSize) + 10;
    const double inset = (view - side) / 2;
    QImage image(qRound(view * perMm), qRound(view * perMm), QImage::Format_RGB32);
    // The resolution is stated so that the image's own millimetre is perMm pixels.
    image.setDotsPerMeterX(perMm * 1000);
    image.setDotsPerMeterY(perMm * 1000);
    image.fill(QColor(0x40, 0x40, 0x44)); // the tray
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(perMm, perMm);
    painter.translate(inset, inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf4, 0xf4, 0xf0)); // a white printable disc
    painter.drawEllipse(circle(side, discSize));
    painter.setBrush(QColor(0x40, 0x40, 0x44)); // the hole, the tray showing through
    painter.drawEllipse(circle(side, 15));
    // The page is painted with the inset alone in the transform, now in pixels: 15 mm at 4 pixels
    // is 60. The millimetre scale comes back afterwards for the guides, which must lie over the
    // page.
    painter.resetTransform();
    painter.translate(inset * perMm, inset * perMm);
    PageRenderer(cache).paint(painter, page);
    painter.resetTransform();
    painter.scale(perMm, perMm);
    painter.translate(inset, inset);
    painter.setBrush(Qt::NoBrush);
    QPen guide(QColor(0x20, 0x90, 0xff), 0.3);
    painter.setPen(guide);
    for (const double d : {disc.outerDiameter(), disc.inner})
        painter.drawEllipse(circle(side, d));
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.3));
    painter.drawEllipse(circle(side, discSize));
    painter.drawEllipse(circle(side, 15));
    return image;
}

PageDescription DiscPage::alignment(const DiscSettings &disc, double side)
{
    PageDescription page;
    page.title = PrintJobs::title(PrintJobs::Job::CdLabel);
    page.fullPage = true;
    page.ring = circle(side, disc.inkOuter());
    page.ringHole = circle(side, disc.inkInner());
    const auto add = [&page](PageDescription::Item::Kind kind, const QRectF &mm) {
        PageDescription::Item item;
        item.kind = kind;
        item.mm = mm;
        page.items.append(item);
    };
    // Rings every 5 mm of diameter across the ring.
    for (double d = std::ceil(disc.inkInner() / 5) * 5; d < disc.inkOuter(); d += 5)
        add(PageDescription::Item::Kind::CutCircle, circle(side, d));
    const double c = side / 2, reach = disc.inkOuter() / 2;
    add(PageDescription::Item::Kind::Box, QRectF(QPointF(c - reach, c), QPointF(c + reach, c)));
    add(PageDescription::Item::Kind::Box, QRectF(QPointF(c, c - reach), QPointF(c, c + reach)));
    // Thin marks 1 mm apart along the cross's arms, to read small offsets by eye.
    for (double r = std::ceil(disc.inkInner() / 2); r <= reach; r += 1) {
        const double tick = std::fmod(r, 5) == 0 ? 1.5 : 0.75;
        // Both signs on both arms: four marks for each radius.
        for (const double s : {-1.0, 1.0}) {
            add(PageDescription::Item::Kind::Box,
                QRectF(QPointF(c + s * r, c - tick), QPointF(c + s * r, c + tick)));
            add(PageDescription::Item::Kind::Box,
                QRectF(QPointF(c - tick, c + s * r), QPointF(c + tick, c + s * r)));
        }
    }
    return page;
}
