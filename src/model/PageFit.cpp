/*
 * Measures how far each picture of a page sticks out past the printable area and words the result
 * as sentences. check() keeps the pictures that exceed the tolerance, and messages() turns each of
 * them into one line. Boxes and guide lines are not measured.
 */
#include "model/PageFit.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// For example 48.0 gives "48", 12.34 gives "12.3" and 0.02 gives "0.02". The C locale keeps the
// decimal point a full stop, which the test for ".0" relies on.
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
        // Only the last separator becomes "and": three sides read "A, B and C".
        const qsizetype last = joined.lastIndexOf(u", "_s);
        joined.replace(last, 2, u" and "_s);
    }
    return u"The %1 runs %2 of the printable area."_s.arg(item, joined);
}

QList<PageFit::Overrun> PageFit::check(const PageDescription &page,
                                       const PrintJobs::Pictures &pictures, QSizeF area)
{
    QList<Overrun> out;
    // The first match wins, so one file used for both covers is reported as the front cover each
    // time.
    const auto nameOf = [&pictures](const QString &path) {
        if (path == pictures.front)
            return u"front cover"_s;
        if (path == pictures.back)
            return u"back cover"_s;
        if (path == pictures.label)
            return u"label"_s;
        return u"picture"_s;
    };
    for (const PageDescription::Item &item : page.items) {
        if (item.kind != PageDescription::Item::Kind::Picture)
            continue;
        // A mirrored picture has a negative width or height; normalizing puts its edges in order
        // before they are compared.
        const QRectF r = item.mm.normalized();
        // The area starts at 0,0, so a negative left or top is itself the overrun. A picture from
        // x = 150 to 210 on an area 200 wide gives right = 10 and left = 0.
        Overrun o{nameOf(item.path), std::max(0.0, -r.left()), std::max(0.0, -r.top()),
                  std::max(0.0, r.right() - area.width()),
                  std::max(0.0, r.bottom() - area.height())};
        if (o.worst() > tolerance)
            out << o;
    }
    return out;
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
