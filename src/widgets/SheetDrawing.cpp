/*
 * Paints a label sheet, scaled from millimetres to fit the widget, with a number on each label.
 * The setters store their values and ask for a repaint; paintEvent() then works out scale and
 * positions afresh, so a resize needs no extra step. A label's number is its position in the list
 * plus one, and the marked and used lists refer to labels by that number.
 */
#include "widgets/SheetDrawing.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

SheetDrawing::SheetDrawing(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"picSheet"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void SheetDrawing::setSheet(QSizeF paper, const QList<QRectF> &places, std::optional<double> hole)
{
    mPaper = paper;
    mPlaces = places;
    mHole = hole;
    update();
}

// Empties the paper, which makes paintEvent() draw nothing; the marked and used numbers stay for
// the next sheet.
void SheetDrawing::clear()
{
    setSheet({}, {}, std::nullopt);
}

void SheetDrawing::setMarked(const QList<int> &labels)
{
    mMarked = labels;
    update();
}

void SheetDrawing::setUsed(const QList<int> &labels)
{
    mUsed = labels;
    update();
}

void SheetDrawing::paintEvent(QPaintEvent *)
{
    if (mPaper.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    // The tighter side decides: for 210 x 297 paper in an area of 172 x 242, the ratios 0.819 and
    // 0.815 give 0.815, so the whole sheet fits.
    const double scale = std::min(area.width() / mPaper.width(), area.height() / mPaper.height());
    const QSizeF shown = mPaper * scale;
    painter.translate(area.center() - QPointF(shown.width() / 2, shown.height() / 2));
    const QPalette &pal = palette();
    painter.setPen(QPen(pal.color(QPalette::WindowText), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(QPointF(), shown));
    QFont small = font();
    for (qsizetype i = 0; i < mPlaces.size(); ++i) {
        const int number = int(i) + 1;
        const QRectF r(mPlaces[i].topLeft() * scale, mPlaces[i].size() * scale);
        QPainterPath label;
        // With odd-even filling the inner ellipse is left out of the fill, so the white paper
        // shows through as the hole.
        label.setFillRule(Qt::OddEvenFill);
        label.addEllipse(r);
        if (mHole && *mHole > 0) {
            const double h = *mHole * scale;
            label.addEllipse(QRectF(r.center() - QPointF(h / 2, h / 2), QSizeF(h, h)));
        }
        const bool used = mUsed.contains(number), marked = mMarked.contains(number);
        // Marked wins over used when a number is in both lists.
        painter.setBrush(marked ? pal.color(QPalette::Highlight)
                         : used ? QColor(0xc8, 0xc8, 0xc8)
                                : QColor(Qt::white));
        painter.setPen(QPen(pal.color(QPalette::WindowText), marked ? 2 : 1,
                            used && !marked ? Qt::DashLine : Qt::SolidLine));
        painter.drawPath(label);
        small.setPixelSize(std::max(9, int(r.height() / 6)));
        painter.setFont(small);
        painter.setPen(marked ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        // The number sits above the hole, where the label has room.
        painter.drawText(QRectF(r.left(), r.top() + r.height() * 0.08, r.width(), r.height() * 0.3),
                         Qt::AlignCenter, QString::number(number));
    }
}
