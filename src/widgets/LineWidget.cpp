#include "widgets/LineWidget.h"

#include <QPainter>

LineWidget::LineWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineWidget::setLineColor(const QColor &colour)
{
    mColor = colour;
    update();
}

void LineWidget::setLineWidth(int width)
{
    mWidth = width;
    update();
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), qMin(mWidth, height())), mColor);
}
