#include "model/page/PageFit.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString amount(double value)
{
    // Tenths of a millimetre without a trailing ".0"; hundredths for less than a tenth.
    QString text = QLocale::c().toString(value, 'f', value < 0.05 ? 2 : 1);
    if (text.endsWith(u".0"_s))
        text.chop(2);
    return text;
}

} // namespace

QString PageFit::Overrun::message() const
{
    QStringList sides;
    const std::pair<double, const char *> edges[] = {
        {left, "left"}, {top, "top"}, {right, "right"}, {bottom, "bottom"}};
    for (const auto &[mm, edge] : edges)
        if (mm > tolerance)
            sides << u"%1 mm off the %2"_s.arg(amount(mm), QString::fromLatin1(edge));
    QString joined = sides.join(u", "_s);
    if (sides.size() > 1) {
        const qsizetype last = joined.lastIndexOf(u", "_s);
        joined.replace(last, 2, u" and "_s);
    }
    return u"The %1 runs %2 of the printable area."_s.arg(item, joined);
}

QRectF PageFit::printedExtent(const PageDescription::Item &item)
{
    using Kind = PageDescription::Item::Kind;
    QRectF r = item.mm.normalized();
    if (item.kind != Kind::Picture && item.kind != Kind::Colour)
        return r;
    if (r.isEmpty())
        return {}; // the renderer draws no picture there
    if (!item.crop.isNull())
        r &= item.crop.normalized();
    // The circle inscribed in the clip reaches each side of it.
    if (!r.isNull() && !item.clip.isNull())
        r &= item.clip.normalized();
    return r;
}

QList<int> PageFit::picturePanes(const PageDescription &page, const PrintJobs::Pictures &pictures)
{
    QList<int> panes;
    const QString *paths[] = {&pictures.front, &pictures.back, &pictures.label};
    for (const PageDescription::Item &item : page.items) {
        if (item.kind != PageDescription::Item::Kind::Picture)
            continue;
        int found = -1;
        for (int pane = 0; pane < PictureFill::paneCount && found < 0; ++pane)
            if (item.path == *paths[pane] && !panes.contains(pane))
                found = pane;
        panes << found;
    }
    return panes;
}

QList<PageFit::Extent> PageFit::extents(const PageDescription &page,
                                        const PrintJobs::Pictures &pictures)
{
    using Kind = PageDescription::Item::Kind;
    static const QString names[] = {u"front cover"_s, u"back cover"_s, u"label"_s};
    QStringList pictureNames;
    for (const int pane : picturePanes(page, pictures))
        pictureNames << (pane < 0 ? u"picture"_s : names[pane]);

    QList<Extent> out;
    const auto add = [&out](const QString &name, const QRectF &mm) {
        if (mm.isNull())
            return;
        for (Extent &e : out)
            if (e.item == name) {
                e.mm |= mm;
                return;
            }
        out.append({name, mm});
    };
    // A job draws its boxes in the order of the pictures that go into them.
    qsizetype box = 0, picture = 0;
    for (const PageDescription::Item &item : page.items) {
        QString name;
        switch (item.kind) {
        case Kind::Box: name = pictureNames.value(box++, u"box"_s); break;
        case Kind::Picture: name = pictureNames.value(picture++); break;
        case Kind::Colour: name = pictureNames.value(picture); break; // under the next picture
        case Kind::FoldLine: name = u"back cover"_s; break;
        case Kind::CropMark: name = u"booklet marks"_s; break;
        case Kind::CutCircle: name = u"label"_s; break;
        case Kind::Text:
        case Kind::TrackList: name = names[std::clamp(item.words.part, 0, 2)]; break;
        }
        add(name, printedExtent(item));
    }
    return out;
}

QList<PageFit::Overrun> PageFit::check(const QList<Extent> &extents, QSizeF area)
{
    QList<Overrun> out;
    for (const Extent &e : extents) {
        const QRectF &r = e.mm;
        Overrun o{e.item, std::max(0.0, -r.left()), std::max(0.0, -r.top()),
                  std::max(0.0, r.right() - area.width()),
                  std::max(0.0, r.bottom() - area.height())};
        if (o.worst() > tolerance)
            out << o;
    }
    return out;
}

QList<PageFit::Overrun> PageFit::check(const PageDescription &page,
                                       const PrintJobs::Pictures &pictures, QSizeF area)
{
    return check(extents(page, pictures), area);
}

QList<PageFit::Overrun> PageFit::check(const PageDescription &page,
                                       const PrintJobs::Pictures &pictures, const PaperFrame &frame)
{
    return check(page, pictures, frame.printableRect().size());
}

QStringList PageFit::messages(const QList<Overrun> &overruns)
{
    QStringList lines;
    for (const Overrun &o : overruns)
        lines << o.message();
    return lines;
}
