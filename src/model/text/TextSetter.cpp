#include "model/text/TextSetter.h"

#include <QFont>
#include <QPainter>
#include <QTextLayout>

using namespace Qt::StringLiterals;

// First version: straight words in a box at the style's size. The fitting, arcs and spines
// come next.
TextSetter::Result TextSetter::set(const PageDescription::Item &item)
{
    Result r;
    r.points = item.words.style.points;
    r.bounds = item.mm.normalized();
    return r;
}

TextSetter::Result TextSetter::paint(QPainter &painter, const PageDescription::Item &item)
{
    const Result r = set(item);
    painter.save();
    QFont font(item.words.style.family);
    font.setPointSizeF(item.words.style.points);
    painter.setFont(font);
    painter.setPen(item.words.style.colour);
    const QRectF box = item.mm.normalized();
    const double s = pointMm * 72.0 / 96.0;
    painter.translate(box.topLeft());
    painter.scale(s, s);
    painter.drawText(QRectF(0, 0, box.width() / s, box.height() / s),
                     Qt::AlignCenter | Qt::TextWordWrap, item.words.text);
    painter.restore();
    return r;
}

QString TextSetter::unfitWords(const PageDescription::Item &item, const Result &result)
{
    return u"The %1 does not fit at %2 pt: %3 lines left out."_s.arg(item.words.name)
        .arg(result.points)
        .arg(result.linesLeftOut);
}
