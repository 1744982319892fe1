#include "widgets/PicturePane.h"

#include "model/document/PicturePlacement.h"
#include "model/page/PageRenderer.h"
#include "model/pictures/PictureCache.h"
#include "model/pictures/PictureOpener.h"
#include "model/printer/PageGeometry.h"
#include "widgets/PixelFrame.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolTip>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The soft-print mark: a small amber triangle with an exclamation mark, in the pane's bottom
// right corner, where it hides the least of a cover.
void drawSoftMark(QPainter &p, const QRect &pane)
{
    constexpr int side = 14, inset = 3;
    const QRectF area(pane.right() - inset - side, pane.bottom() - inset - side, side, side);
    QPainterPath triangle;
    triangle.moveTo(area.center().x(), area.top());
    triangle.lineTo(area.bottomRight());
    triangle.lineTo(area.bottomLeft());
    triangle.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x00), 1.0));
    p.setBrush(QColor(0xff, 0xc1, 0x07));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    const double x = area.center().x();
    p.drawLine(QPointF(x, area.top() + 5), QPointF(x, area.bottom() - 5));
    p.drawPoint(QPointF(x, area.bottom() - 2.5));
    p.restore();
}

constexpr int kSqueezeSide = 16, kSqueezeInset = 3;

// The squeeze mark: a rounded amber tag, the soft-print mark's colours, with two arrows pressing
// in on a bar: side to side for a picture squeezed across, up and down for one squeezed top to
// bottom.
void drawSqueezeMark(QPainter &p, const QRectF &area, bool across)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x00), 1.0));
    p.setBrush(QColor(0xff, 0xc1, 0x07));
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.translate(area.center());
    if (!across)
        p.rotate(90);
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(0, -4.5), QPointF(0, 4.5));
    for (const double side : {-1.0, 1.0}) {
        p.drawLine(QPointF(side * 6, 0), QPointF(side * 2.5, 0));
        p.drawPolyline(
            QPolygonF{QPointF(side * 4.5, -2.2), QPointF(side * 2.3, 0), QPointF(side * 4.5, 2.2)});
    }
    p.restore();
}

} // namespace

PicturePane::PicturePane(QWidget *parent) : QWidget(parent)
{
    // The pointer changes over the squeeze mark, which is clicked.
    setMouseTracking(true);
}

bool PicturePane::warnsSqueezed() const
{
    return mRated && !mCopy.isNull() && resolution().squeezed();
}

QRect PicturePane::squeezeMark() const
{
    return {kSqueezeInset, height() - kSqueezeInset - kSqueezeSide, kSqueezeSide, kSqueezeSide};
}

QSize PicturePane::displaySize() const
{
    return size() * 2;
}

void PicturePane::setPicture(const QImage &picture)
{
    takeCopy(PictureOpener::displayCopy(picture, displaySize()), picture.size(), false);
}

void PicturePane::setDisplayCopy(const QImage &copy, QSize pictureSize)
{
    takeCopy(copy, pictureSize.isEmpty() ? copy.size() : pictureSize, !pictureSize.isEmpty());
}

void PicturePane::takeCopy(const QImage &copy, QSize pictureSize, bool rated)
{
    mCopy = copy;
    mPictureSize = pictureSize;
    mRated = rated;
    describe();
    mShown = mLook ? mLook(mCopy) : QImage();
    update();
    Q_EMIT pictureChanged();
}

void PicturePane::setFill(PictureFill::Mode mode, QSizeF boxMm)
{
    if (mode == mMode && boxMm == mBoxMm)
        return;
    mMode = mode;
    mBoxMm = boxMm;
    describe();
    update();
}

void PicturePane::setPlacement(const PartPicture &placed, const QColor &background)
{
    if (PicturePlacement::bounded(placed) == PicturePlacement::bounded(mPlaced) &&
        background == mBackground)
        return;
    mPlaced = placed;
    mBackground = background;
    describe();
    update();
}

PictureResolution PicturePane::resolution() const
{
    const PartPicture placed = PicturePlacement::bounded(mPlaced);
    return PictureResolution::of(mMode, mPictureSize, mBoxMm, placed.quarterTurns, placed.zoom);
}

void PicturePane::describe()
{
    QString tip = mRated && !mCopy.isNull()
                      ? PictureResolution::describe(mMode, mPictureSize, mBoxMm,
                                                    PicturePlacement::bounded(mPlaced).quarterTurns,
                                                    PicturePlacement::bounded(mPlaced).zoom)
                      : QString();
    if (warnsSqueezed())
        tip += u"\nRight-click for Fit Inside Box or Crop to Fill Box."_s;
    setToolTip(tip);
}

void PicturePane::setLook(Look look)
{
    mLook = std::move(look);
    mShown = mLook ? mLook(mCopy) : QImage();
    update();
}

void PicturePane::setWords(const PageDescription &words, QSizeF boxMm)
{
    if (words == mWords && boxMm == mWordsBox)
        return;
    mWords = words;
    mWordsBox = boxMm;
    update();
}

void PicturePane::paintWords(QPainter &painter, const PageDescription &words, QSizeF boxMm,
                             const QRectF &target)
{
    const QSizeF box(std::abs(boxMm.width()), std::abs(boxMm.height()));
    if (words.items.isEmpty() || box.isEmpty() || target.isEmpty())
        return;
    // The renderer works in the device's millimetres; undo its scale so that the box's
    // millimetres land on target.
    const double perMm = PageGeometry::unitsPerMillimetre(*painter.device());
    if (perMm <= 0)
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / box.width() / perMm, target.height() / box.height() / perMm);
    PictureCache cache(0);
    PageRenderer(cache).paint(painter, words);
    painter.restore();
}

void PicturePane::setFramed(bool framed)
{
    mFramed = framed;
    update();
}

QImage PicturePane::placedImage(QSizeF box) const
{
    // As the page places it: the box on the paper (or its colour), the part of the picture
    // that shows drawn turned and mirrored, then the look given to the whole box.
    QImage filled((QSizeF(size()) * devicePixelRatioF()).toSize(),
                  QImage::Format_ARGB32_Premultiplied);
    filled.fill(mBackground.isValid() ? mBackground : QColor(Qt::white));
    PartPicture byHand = mPlaced;
    byHand.fill = mMode;
    // The program's own pictures say no size: their copy has their proportions.
    const QSize pixels = mPictureSize.isEmpty() ? mCopy.size() : mPictureSize;
    const PicturePlacement placement(QRectF(QPointF(0, 0), box), pixels, byHand);
    if (placement.valid() && !mCopy.isNull()) {
        QPainter f(&filled);
        f.setRenderHint(QPainter::SmoothPixmapTransform);
        const QTransform toImage =
            QTransform::fromScale(filled.width() / box.width(), filled.height() / box.height());
        f.setClipRect(toImage.mapRect(placement.visible()));
        f.setTransform(QTransform::fromScale(double(pixels.width()) / mCopy.width(),
                                             double(pixels.height()) / mCopy.height()) *
                       placement.transform() * toImage);
        f.drawImage(QPointF(0, 0), mCopy);
    }
    return mLook ? mLook(filled) : filled;
}

void PicturePane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!mCopy.isNull()) {
        const QSizeF box(std::abs(mBoxMm.width()), std::abs(mBoxMm.height()));
        const PictureFill::Placement placed =
            PictureFill::place(mMode, QRectF(QPointF(0, 0), box), mPictureSize);
        PartPicture byHand = mPlaced;
        byHand.fill = mMode;
        if (!box.isEmpty() && (!PicturePlacement::isDefault(byHand) || mBackground.isValid())) {
            p.drawImage(rect(), placedImage(box));
        } else if (mMode == PictureFill::Mode::Stretch || box.isEmpty() ||
                   placed.picture == QRectF(QPointF(0, 0), box)) {
            p.drawImage(rect(), shownImage());
        } else {
            // The box maps onto the pane; the picture goes where it lands in the box, on the
            // white of the paper, and the look (the label's circle and hole) is then given to
            // the whole box, as the print clips it.
            QImage filled((QSizeF(size()) * devicePixelRatioF()).toSize(),
                          QImage::Format_ARGB32_Premultiplied);
            filled.fill(Qt::white);
            {
                QPainter f(&filled);
                f.setRenderHint(QPainter::SmoothPixmapTransform);
                const QTransform toImage = QTransform::fromScale(filled.width() / box.width(),
                                                                 filled.height() / box.height());
                f.drawImage(toImage.mapRect(placed.picture), mCopy);
            }
            p.drawImage(rect(), mLook ? mLook(filled) : filled);
        }
    }
    paintWords(p, mWords, mWordsBox, QRectF(rect()));
    if (mFramed)
        PixelFrame::draw(p, *this, palette().color(QPalette::WindowText));
    if (!mCopy.isNull() && warnsSoft())
        drawSoftMark(p, rect());
    if (warnsSqueezed()) {
        const PictureResolution r = resolution();
        drawSqueezeMark(p, squeezeMark(), r.squeezedAcross >= r.squeezedDown);
    }
}

bool PicturePane::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && warnsSqueezed()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (squeezeMark().contains(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               u"Stretched to its box, the picture is %1.\nClick here for Fit "
                               "Inside Box or Crop to Fill Box."_s.arg(resolution().squeezeText()),
                               this, squeezeMark());
            return true;
        }
    }
    return QWidget::event(event);
}

void PicturePane::mousePressEvent(QMouseEvent *event)
{
    // The mark leads to the choices that mend what it warns of: the pane's own menu.
    if (event->button() == Qt::LeftButton && warnsSqueezed() &&
        squeezeMark().contains(event->position().toPoint()) &&
        contextMenuPolicy() == Qt::CustomContextMenu) {
        event->accept();
        Q_EMIT customContextMenuRequested(event->position().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void PicturePane::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The mark's second click is the menu's, not a double click on the picture.
    if (event->button() == Qt::LeftButton &&
        !(warnsSqueezed() && squeezeMark().contains(event->position().toPoint()))) {
        event->accept();
        Q_EMIT doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PicturePane::mouseMoveEvent(QMouseEvent *event)
{
    if (warnsSqueezed() && squeezeMark().contains(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}
