#include "widgets/PicturePane.h"

#include "model/PictureOpener.h"
#include "widgets/PixelFrame.h"

#include <QPainter>

PicturePane::PicturePane(QWidget *parent) : QWidget(parent) {}

QSize PicturePane::displaySize() const
{
    return size() * 2;
}

void PicturePane::setPicture(const QImage &picture)
{
    setDisplayCopy(PictureOpener::displayCopy(picture, displaySize()));
}

void PicturePane::setDisplayCopy(const QImage &copy)
{
    mCopy = copy;
    mShown = mLook ? mLook(mCopy) : QImage();
    update();
    Q_EMIT pictureChanged();
}

void PicturePane::setLook(Look look)
{
    mLook = std::move(look);
    mShown = mLook ? mLook(mCopy) : QImage();
    update();
}

void PicturePane::setFramed(bool framed)
{
    mFramed = framed;
    update();
}

void PicturePane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const QImage shown = shownImage(); !shown.isNull())
        p.drawImage(rect(), shown);
    if (mFramed)
        PixelFrame::draw(p, *this, palette().color(QPalette::WindowText));
}
