#include "ShapeWidget.h"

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
    p.setRenderHint(QPainter::Antialiasing, mForm != Rectangle);
    p.setPen(QPen(mBorderColor, 1));
    p.setBrush(mFilled ? QBrush(mFillColor) : Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (mForm) {
    case Rectangle: p.drawRect(r); break;
    case RoundedRectangle: {
        // Corners rounded by a tenth of the shorter side, as the classic rounded shape draws.
        const qreal radius = qMin(r.width(), r.height()) / 10.0;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case Circle: {
        const qreal d = qMin(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
}
