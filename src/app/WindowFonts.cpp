#include "WindowFonts.h"

using namespace Qt::StringLiterals;

QFont WindowFonts::sansSerif(qreal pointSize, bool bold, bool italic)
{
    QFont f(u"Liberation Sans"_s);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
