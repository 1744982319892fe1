#include "model/page/DiscPage.h"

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
    PrintFields placed = fields;
    const auto set = [&placed](LayoutRecord::Line line, double mm) {
        const double whole = std::floor(mm);
        placed[line] = QString::number(qint64(whole));
        placed.fine[std::size_t(line)] = mm - whole;
    };
    set(LayoutRecord::Xcoord, ink.x());
    set(LayoutRecord::Ycoord, ink.y());
    set(LayoutRecord::Offset, ink.width());
    LabelSettings round = label;
    round.shape = LabelSettings::Shape::Disc;
    round.hole = disc.inkInner();
    round.bleed = 0;
    round.cutLines = false;
    PrintJobs::Result result = PrintJobs::page(PrintJobs::Job::CdLabel, placed, pictures,
                                               PageOrientation::Portrait, round, text);
    result.page.title = PrintJobs::title(PrintJobs::Job::CdLabel);
    result.page.fullPage = true;
    result.page.ring = ink;
    result.page.ringHole = circle(side, disc.inkInner(), shift);
    return result;
}

void DiscPage::addGuides(PageDescription &page, const DiscSettings &disc, double side)
{
    // Outside the ring's clip they would not show: the guides go on a page of their own.
    for (const double d : {disc.mini ? 80.0 : 120.0, disc.outerDiameter(), disc.inner, 15.0}) {
        PageDescription::Item guide;
        guide.kind = PageDescription::Item::Kind::CutCircle;
        guide.mm = circle(side, d);
        page.items.append(guide);
    }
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
        for (const double s : {-1.0, 1.0}) {
            add(PageDescription::Item::Kind::Box,
                QRectF(QPointF(c + s * r, c - tick), QPointF(c + s * r, c + tick)));
            add(PageDescription::Item::Kind::Box,
                QRectF(QPointF(c - tick, c + s * r), QPointF(c + tick, c + s * r)));
        }
    }
    return page;
}
