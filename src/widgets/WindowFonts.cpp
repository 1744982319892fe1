#include "widgets/WindowFonts.h"

#include <QtMath>

using namespace Qt::StringLiterals;

namespace {
QFont liberationSans(qreal pixels, bool bold, bool italic)
{
    QFont f(u"Liberation Sans"_s);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qMax(1, qFloor(pixels + 0.5)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

constexpr qreal kPixelsPerPoint = 96.0 / 72.0;
// How much narrower the bitmap interface face runs than Arial at the same nominal size.
constexpr qreal kInterfaceFaceWidth = 0.91;
} // namespace

QFont WindowFonts::sansSerif(qreal pointSize, bool bold, bool italic)
{
    return liberationSans(pointSize * kPixelsPerPoint * kInterfaceFaceWidth, bold, italic);
}

QFont WindowFonts::arial(qreal pointSize, bool bold, bool italic)
{
    return liberationSans(pointSize * kPixelsPerPoint, bold, italic);
}
