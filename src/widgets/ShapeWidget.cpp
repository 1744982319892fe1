#include "widgets/ShapeWidget.h"

#include "widgets/PixelFrame.h"

#include <QPainter>

ShapeWidget::ShapeWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeWidget::setForm(Form form)
{
    mForm = form;
    update();
}

void ShapeWidget::setFilled(bool filled)
{
    mFilled = filled;
    update();
}

void ShapeWidget::setFillColor(const QColor &colour)
{
    mFillColor = colour;
    update();
}

void ShapeWidget::setBorderColor(const QColor &colour)
{
    mBorderColor = colour;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mForm == Rectangle) {
        if (mFilled)
            p.fillRect(rect(), mFillColor);
        PixelFrame::draw(p, *this, mBorderColor);
        return;
    }
    // An outline of whole device pixels, lying just inside the widget at any scale factor.
    const qreal dpr = PixelFrame::scale(p);
    const qreal half = PixelFrame::width(dpr) / (2 * dpr);
    QPen pen(mBorderColor, PixelFrame::width(dpr));
    pen.setCosmetic(true);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.setBrush(mFilled ? QBrush(mFillColor) : Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    if (mForm == RoundedRectangle) {
        // Corners rounded by a tenth of the shorter side, as the classic rounded shape draws.
        const qreal radius = qMin(r.width(), r.height()) / 10.0;
        p.drawRoundedRect(r, radius, radius);
    } else {
        const qreal d = qMin(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    }
}
