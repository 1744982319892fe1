/*
 * Fills the widget with its background colour, then draws the stored picture over it; a null
 * picture leaves just the colour.
 */
#include "widgets/SkinSurface.h"

#include <QPainter>

SkinSurface::SkinSurface(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void SkinSurface::setBackgroundPicture(const QPixmap &picture)
{
    mPicture = picture;
    update();
}

void SkinSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    if (!mPicture.isNull())
        p.drawPixmap(0, 0, mPicture);
}
