/*
 * Draws one part of a cover on a zoomable canvas with rulers and lets its items be selected,
 * moved, resized, turned and bent by mouse and keyboard. Positions are kept in millimetres; mScale
 * and mViewMm alone turn them into widget pixels and back. The handlers work out a new geometry
 * and write it to the document, whose changed signal comes back as a repaint, so shapes are read
 * afresh and only the selected item's key is kept. beginStep and endStep bracket the edits, making
 * one gesture one history step. Drawing keeps a cached layer beneath the words, then adds words,
 * outlines and rulers.
 */
#include "widgets/DesignCanvas.h"

#include "model/document/Document.h"
#include "model/page/DesignGuides.h"
#include "model/page/DesignItems.h"
#include "model/page/DiscLabel.h"
#include "model/page/PageRenderer.h"
#include "model/printer/PageGeometry.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The side of a drawn handle in widget pixels. handleAt takes the pointer up to this far from the
// handle's centre on either axis, so the place to grab is 14 pixels across, twice what is seen.
constexpr int handlePixels = 7;
constexpr int turnReach = 24; // the turn handle's distance above the item's top edge
// The room kept around the part when it is fitted: its bleed and a little desk.
constexpr double fitMarginMm = 6.0;

// Turns a point about the origin, clockwise on screen because y runs down: (1, 0) by 90 degrees
// becomes (0, 1), which is below. The negative angle undoes it, which is how hit tests and
// resizing get into an item's own frame.
QPointF rotated(const QPointF &p, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return {p.x() * std::cos(a) - p.y() * std::sin(a), p.x() * std::sin(a) + p.y() * std::cos(a)};
}

QRectF centredRect(const QPointF &centre, double width, double height)
{
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

// Brings an angle into one positive turn; fmod keeps the sign, so -30 needs the added 360 to
// become 330. With steps it goes to the nearest 15 degrees, and the second fmod is there for
// values such as 355, which round up to 360 and have to come out as 0.
double snapAngle(double degrees, bool steps)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    if (steps)
        a = std::fmod(std::round(a / 15.0) * 15.0, 360.0);
    return a;
}

// Angles clockwise from the top, as the arcs' start and span are given.
QPointF onCircle(const QPointF &centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

// The inverse of onCircle: straight up is 0 and right is 90, but left is -90, not 270, because
// atan2 answers from -180 to 180. Two such angles are therefore compared through turnBetween, not
// by plain subtraction.
double angleOf(const QPointF &centre, const QPointF &p)
{
    return qRadiansToDegrees(std::atan2(p.x() - centre.x(), -(p.y() - centre.y())));
}

// The difference b - a as the shortest turn, -180 to 180.
double turnBetween(double a, double b)
{
    // From 350 to 10 the plain difference is -340; the remainder takes off the nearest whole
    // number of turns and leaves 20.
    return std::remainder(b - a, 360.0);
}

// The arc's two ends: where it starts and where it stops, as it reads.
std::pair<double, double> arcEnds(const DesignShape &s)
{
    // Words along the bottom run anticlockwise so that they still read from left to right. A start
    // of 225 with a span of 90 stops at 135 there, and at 315 on a top arc. The stop may pass 360
    // or fall below 0; it is not wrapped, so that half the sum of both ends is the middle of the
    // words.
    return {s.arcStart, s.bottomArc ? s.arcStart - s.arcSpan : s.arcStart + s.arcSpan};
}

// How far in from their outer line curved words are taken by the hand, and how far out (mm).
constexpr double arcDepth = 9.0, arcSlack = 1.5;

// The shape's box is the whole circle, and the words' outer line lies arcInset inside its edge: a
// box 120 mm wide with an inset of 4 gives a radius of 56.
double arcRadius(const DesignShape &s)
{
    return s.mm.width() / 2 - s.arcInset;
}

} // namespace

DesignCanvas::DesignCanvas(Document &document, DocumentHistory *history, CoverPart part,
                           QWidget *parent)
    : QWidget(parent), mDocument(document), mHistory(history), mPart(part),
      mSettings(DesignSettings::inForce()), mDisc(DiscSettings::inForce()), mPictures(8)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the widget before a paint, so each frame has to cover it whole; render
    // does that with the cached image, before anything else is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // A run of wheel notches that zooms the picture is one history step. Each notch restarts this
    // timer, and the step closes once 600 ms pass without another.
    mWheelPause.setSingleShot(true);
    mWheelPause.setInterval(600);
    connect(&mWheelPause, &QTimer::timeout, this, &DesignCanvas::endStep);
    mFollow = connect(&mDocument, &Document::changed, this, &DesignCanvas::documentChanged);
}

DesignCanvas::~DesignCanvas()
{
    // No change of the document may reach documentChanged once the teardown has begun, so the
    // connection goes before the open step is closed.
    disconnect(mFollow);
    mStep.reset();
}

QList<DesignShape> DesignCanvas::items() const
{
    return DesignItems::of(mDocument, mPart);
}

std::optional<DesignShape> DesignCanvas::shape(const DesignItem &item) const
{
    return DesignItems::find(mDocument, mPart, item);
}

// An item the document does not have counts as no selection. The open step is closed before the
// selection moves, so that a step named after one item does not take in edits to the next;
// choosing the same item again returns early and leaves the step running.
void DesignCanvas::select(const std::optional<DesignItem> &item)
{
    std::optional<DesignItem> next = item;
    if (next && !shape(*next))
        next.reset();
    if (next == mSelected)
        return;
    endStep();
    mSelected = next;
    update();
    Q_EMIT selectionChanged();
}

// Empty when nothing is selected or the item is gone. The mouse and key handlers dereference the
// result directly, which holds only because they have just found the same item through shape. The
// arc is filled in for curved words alone, and its presence tells place which way to write.
std::optional<DesignCanvas::Geometry> DesignCanvas::selectedGeometry() const
{
    if (!mSelected)
        return std::nullopt;
    const std::optional<DesignShape> s = shape(*mSelected);
    if (!s)
        return std::nullopt;
    Geometry g{s->mm, s->angle, {}};
    if (s->arc)
        g.arc = Geometry::Arc{s->arcInset, s->arcStart, s->arcSpan};
    return g;
}

void DesignCanvas::setSelectedGeometry(const Geometry &geometry)
{
    if (!mSelected)
        return;
    const std::optional<DesignShape> s = shape(*mSelected);
    if (!s || !s->movable)
        return;
    const QRectF now = s->mm;
    // The step is named after the first difference that counts: a new angle is a turn whatever the
    // size does, and a new size is a resize only if the item can be resized. Curved words have
    // their own test below, where the span alone separates a resize from a move.
    QString verb = geometry.angle != s->angle                         ? u"Turn"_s
                   : geometry.mm.size() != now.size() && s->resizable ? u"Resize"_s
                                                                      : u"Move"_s;
    if (s->arc && geometry.arc)
        verb = geometry.arc->span != s->arcSpan ? u"Resize"_s : u"Move"_s;
    // Whatever step is still open is closed first; beginStep would otherwise join it, and this
    // change would end up under the older name.
    endStep();
    beginStep(verb, *s);
    place(*mSelected, geometry);
    endStep();
}

// Writes an item's geometry to the document in the form its kind takes. The angle counts for
// straight words only; the picture's box and the track list take just the rectangle, and with an
// arc given the rectangle and angle are ignored.
void DesignCanvas::place(const DesignItem &item, const Geometry &geometry)
{
    switch (item.kind) {
    case DesignItem::Kind::Words:
        if (geometry.arc)
            DesignItems::placeArc(mDocument, mPart, item.index, geometry.arc->inset,
                                  geometry.arc->start, geometry.arc->span);
        else
            DesignItems::placeWords(mDocument, mPart, item.index, geometry.mm, geometry.angle);
        break;
    case DesignItem::Kind::Picture: DesignItems::placeBox(mDocument, mPart, geometry.mm); break;
    case DesignItem::Kind::Tracks: DesignItems::placeTracks(mDocument, geometry.mm); break;
    }
}

// Names the step from the verb and the item. Panning the picture passes its full name to the other
// overload instead, so its step keeps the word Picture where a move of the box says Box.
void DesignCanvas::beginStep(const QString &verb, const DesignShape &shape)
{
    const bool box = shape.item.kind == DesignItem::Kind::Picture;
    // The picture's box is the part's place on the page; the picture itself moves inside it.
    QString name = shape.name;
    if (box)
        name.replace(u" Picture"_s, u" Box"_s);
    beginStep(verb + u' ' + name);
}

// Does nothing while a step is open, so the repeated calls of one gesture, such as wheel notches
// or a held arrow key, share the first call's step and name. A caller that needs a step of its own
// calls endStep first. Without a history the edits are made all the same, with no step.
void DesignCanvas::beginStep(const QString &name)
{
    if (mHistory && !mStep)
        mStep.emplace(mHistory->step(name));
}

void DesignCanvas::endStep()
{
    // A pause still running from a wheel zoom would otherwise fire later and cut short a step
    // begun since, such as a drag.
    mWheelPause.stop();
    mStep.reset();
}

// The change is made on a copy that is written back once, so the document gets one new picture
// however many fields the callback touches. Any open step is closed first, which gives each call
// its own entry in the history.
void DesignCanvas::changePicture(const QString &verb,
                                 const std::function<void(PartPicture &)> &change)
{
    endStep();
    PartPicture picture = mDocument.picture(mPart);
    change(picture);
    beginStep(verb + u' ' + DocumentHistory::pictureName(CoverParts::index(mPart)));
    mDocument.setPicture(mPart, picture);
    endStep();
}

std::optional<PicturePlacement> DesignCanvas::placement() const
{
    // screenCopy fills its cache on first use, so this const method has to cast its constness
    // away. The placement is worked out on the same reduced copy that is drawn, which keeps the
    // hand and the image in agreement.
    auto *self = const_cast<DesignCanvas *>(this);
    return DesignItems::placement(mDocument, mPart,
                                  self->screenCopy(DesignItems::pictureFile(mDocument, mPart)));
}

// Lets the callback derive a new picture from the present placement, then stores it as one step.
// With no placement it returns before a step is opened. The callback's result replaces the
// document's picture as a whole, so a field of PartPicture that the placement does not speak for
// has to be copied back here, or it takes whatever value the callback returned.
void DesignCanvas::changePlacement(
    const QString &verb, const std::function<PartPicture(const PicturePlacement &)> &change)
{
    const std::optional<PicturePlacement> placed = placement();
    if (!placed)
        return;
    const PartPicture was = mDocument.picture(mPart);
    PartPicture next = change(*placed);
    // The placement speaks for where the picture lies; where it is held stays as it is.
    next.origin = was.origin;
    next.source = was.source;
    next.workingCopy = was.workingCopy;
    next.kept = was.kept;
    next.fill = was.fill;
    changePicture(verb, [&next](PartPicture &p) { p = next; });
}

void DesignCanvas::turnPicture()
{
    changePlacement(u"Turn"_s, [](const PicturePlacement &p) { return p.turned(); });
}

void DesignCanvas::mirrorPicture()
{
    changePlacement(u"Mirror"_s, [](const PicturePlacement &p) { return p.mirrored(); });
}

void DesignCanvas::centrePicture()
{
    changePlacement(u"Centre"_s, [](const PicturePlacement &p) { return p.centred(); });
}

// The fixed point of the zoom is the middle of the box, where the wheel uses the place under the
// pointer.
void DesignCanvas::setPictureZoom(double zoom)
{
    changePlacement(u"Zoom"_s, [zoom](const PicturePlacement &p) {
        return p.zoomedTo(zoom, p.box().center());
    });
}

void DesignCanvas::documentChanged()
{
    // The selection is only a key, and a change to the document can take its item away. It is
    // dropped here so that later calls do not work on an item that no longer exists. While the
    // item remains, itemChanged goes out for any change to the document, not just one to that
    // item.
    if (mSelected && !shape(*mSelected)) {
        mSelected.reset();
        Q_EMIT selectionChanged();
    } else if (mSelected) {
        Q_EMIT itemChanged();
    }
    update();
}

// The view.

QRectF DesignCanvas::contentArea() const
{
    // The rulers take the strips at the top and left. At least one pixel is kept each way, so a
    // very small widget still gives zoomToFit a positive size to work with.
    return QRectF(rulerPixels, rulerPixels, std::max(1, width() - rulerPixels),
                  std::max(1, height() - rulerPixels));
}

double DesignCanvas::realScale() const
{
    double dpi = mPhysicalDpi;
    if (dpi <= 0 && screen())
        dpi = screen()->physicalDotsPerInch();
    // Written as a negated comparison so that a NaN is caught along with zero and negative values.
    // The fallback of 96 dots per inch gives 96 / 25.4, about 3.78 pixels per millimetre, as the
    // scale that counts as 100 percent.
    if (!(dpi > 0) || !std::isfinite(dpi))
        dpi = 96.0;
    return dpi / 25.4;
}

double DesignCanvas::zoom() const
{
    return mScale / realScale() * 100.0;
}

void DesignCanvas::setScale(double pixelsPerMm, const QPointF &anchorPixels)
{
    const double lowest = realScale() * smallestZoom / 100.0;
    const double highest = realScale() * largestZoom / 100.0;
    const double scale = std::clamp(pixelsPerMm, lowest, highest);
    // Read before mScale changes, since the conversion uses the old scale. With the view starting
    // at 0 mm and a scale of 4, an anchor 80 pixels into the content is at 20 mm; at a scale of 8
    // those 80 pixels are 10 mm, so the view has to start at 10 mm to keep it there.
    const QPointF anchorMm = toMillimetres(anchorPixels);
    mScale = scale;
    // The millimetre under the anchor stays under it.
    mViewMm = anchorMm - (anchorPixels - contentArea().topLeft()) / mScale;
    update();
    Q_EMIT zoomChanged(zoom());
}

void DesignCanvas::setZoom(double percent)
{
    // Choosing a zoom ends the fitting; with the flag still set, the next resize would throw the
    // chosen zoom away.
    mFitting = false;
    setScale(realScale() * percent / 100.0, contentArea().center());
}

void DesignCanvas::zoomToRealSize()
{
    setZoom(100.0);
}

void DesignCanvas::zoomToFit()
{
    // Set even when the part has no box yet, so that a later resize tries the fit again.
    mFitting = true;
    const QRectF box = DesignItems::box(mDocument, mPart);
    const QRectF area = contentArea();
    if (box.isEmpty())
        return;
    const QRectF shown = box.adjusted(-fitMarginMm, -fitMarginMm, fitMarginMm, fitMarginMm);
    const double scale =
        std::clamp(std::min(area.width() / shown.width(), area.height() / shown.height()),
                   realScale() * smallestZoom / 100.0, realScale() * largestZoom / 100.0);
    // The tighter direction decides the scale and the other gets the spare room. A part 120 mm
    // square is shown as 132 mm with its margins; in an area of 660 by 528 pixels the ratios are 5
    // and 4, so the scale is 4. The view is then 165 mm wide and begins 16.5 mm left of the
    // margin, which centres the part.
    mScale = scale;
    mViewMm = shown.center() - QPointF(area.width(), area.height()) / (2 * mScale);
    update();
    Q_EMIT zoomChanged(zoom());
}

void DesignCanvas::setPhysicalDpi(double dpi)
{
    // The percentage is taken under the old density, because zoom depends on it. Applied again
    // under the new one it gives another pixel scale, so a view at 100 percent is still at 100
    // percent: from 96 to 192 dots per inch, 3.78 pixels per millimetre become 7.56.
    const double percent = zoom();
    mPhysicalDpi = dpi;
    if (mFitting)
        zoomToFit();
    else
        setScale(realScale() * percent / 100.0, contentArea().center());
}

// mViewMm is the millimetre at the corner where the rulers meet the content, not at the widget's
// own corner. toMillimetres is the exact reverse of this, and the two have to be changed together,
// or the hand takes items beside where they are drawn.
QPointF DesignCanvas::toWidget(const QPointF &mm) const
{
    return contentArea().topLeft() + (mm - mViewMm) * mScale;
}

QPointF DesignCanvas::toMillimetres(const QPointF &pixels) const
{
    return mViewMm + (pixels - contentArea().topLeft()) / mScale;
}

void DesignCanvas::setSettings(const DesignSettings &settings)
{
    mSettings = settings;
    update();
}

void DesignCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (mFitting)
        zoomToFit();
}

// Drawing.

QString DesignCanvas::screenCopy(const QString &path)
{
    // A path that is no file goes back unchanged and is not remembered, so a file that turns up
    // there later is still noticed.
    const QFileInfo info(path);
    if (!info.isFile())
        return path;
    // A remembered copy counts only while the file's size and modification time are what they
    // were, so a picture changed on disk under the same name is read and reduced again.
    const auto found = mScreenCopies.constFind(path);
    if (found != mScreenCopies.cend() && found->size == info.size() &&
        found->modified == info.lastModified())
        return found->file;
    // A copy as large as the screen is sharp at any zoom the screen can show whole, and cheap
    // to scale from on every frame.
    int longest = 2048;
    if (const QScreen *s = screen())
        longest =
            int(std::max(s->geometry().width(), s->geometry().height()) * s->devicePixelRatio());
    longest = std::clamp(longest, 1024, 4096);
    const QSize pixels = PictureFill::pixelSize(path);
    QString file = path;
    // Only a picture longer than the limit is reduced: 6000 by 3000 pixels with a limit of 3000
    // become 3000 by 1500. One that fits is remembered as its own copy, which saves measuring it
    // on each frame. If the reducing or the saving fails, the original is remembered too, and the
    // attempt is not repeated until the file changes.
    if (pixels.isValid() && std::max(pixels.width(), pixels.height()) > longest) {
        const QSize fitted = pixels.scaled(longest, longest, Qt::KeepAspectRatio);
        PictureCache once(1);
        const QImage reduced = once.scaled(path, fitted);
        if (!mCopies)
            mCopies = std::make_unique<QTemporaryDir>();
        const QString made = mCopies->filePath(u"%1.bmp"_s.arg(mScreenCopies.size()));
        if (!reduced.isNull() && mCopies->isValid() && reduced.save(made, "BMP"))
            file = made;
        else
            qCInfo(lcPictures) << "the design view draws the picture at full size:" << path;
    }
    mScreenCopies.insert(path, {file, info.size(), info.lastModified()});
    return file;
}

PageDescription DesignCanvas::shownPage() const
{
    // Placed from the copy's own size: the same place as the file's within a fraction of one
    // of the copy's pixels, and no full file read on every frame to learn its size.
    auto *self = const_cast<DesignCanvas *>(this);
    return DesignItems::page(mDocument, mPart,
                             [self](const QString &path) { return self->screenCopy(path); })
        .page;
}

// Gives mPictures the pixels the renderer is to draw, already brought to the size the view needs.
// mHeldCopy is the screen copy, read once for each change of file; the smaller image is made from
// it when the zoom calls for another. It has to run before the renderer paints.
void DesignCanvas::holdPicture(double devicePerMm)
{
    const QString file = screenCopy(DesignItems::pictureFile(mDocument, mPart));
    if (file != mHeldFile) {
        mHeldFile = file;
        mHeldCopy = QFileInfo(file).isFile() ? QImage(file) : QImage();
        // A scale of 0 means nothing is held yet, so the comparison further down cannot take the
        // previous file's pixels for this one's.
        mHeldScale = 0;
    }
    const std::optional<PicturePlacement> placed = DesignItems::placement(mDocument, mPart, file);
    if (mHeldCopy.isNull() || !placed) {
        mPictures.hold(file, {}, {});
        mHeldScale = 0;
        return;
    }
    const QSize turned = placed->turnedPixels();
    const QSizeF mm = placed->picture().size();
    // The copy's pixels the view shows in one of its own, never more than the copy holds.
    const double mmPerPixel = std::max(mm.width() / std::max(1, turned.width()),
                                       mm.height() / std::max(1, turned.height()));
    // A copy 2000 pixels wide shown over 100 mm has 0.05 mm to a pixel; at 10 device pixels per
    // millimetre the scale is 0.5, and half the pixels are enough. Closer in, the cap at 1 keeps
    // the copy as it is, since enlarging it would add no detail.
    const double scale = std::min(1.0, devicePerMm * mmPerPixel);
    // Within one percent the pixels already held will do, which spares a smooth scaling on most
    // small changes. The comparison is with the scale last made, not the last one asked for, so
    // small changes cannot add up unnoticed.
    if (mHeldScale > 0 && std::abs(scale / mHeldScale - 1.0) < 0.01)
        return;
    mHeldScale = scale;
    const QSize size(std::max(1, int(std::lround(mHeldCopy.width() * scale))),
                     std::max(1, int(std::lround(mHeldCopy.height() * scale))));
    mPictures.hold(file,
                   scale >= 1.0
                       ? mHeldCopy
                       : mHeldCopy.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   mHeldCopy.size());
}

void DesignCanvas::render(QImage &image)
{
    QPainter painter(&image);
    render(painter);
}

void DesignCanvas::render(QPainter &painter)
{
    const double dpr = painter.device()->devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * dpr).toSize();
    const QRectF area = contentArea();
    const QRectF cut = DesignItems::box(mDocument, mPart);
    const bool round = mPart == CoverPart::Label && mDocument.label().isDisc();
    const PageDescription page = shownPage();
    // The words are drawn last; what lies under them is kept while only they change (a block
    // dragged), so a frame then costs the words alone.
    PageDescription under = page, over = page;
    // Both halves start as copies of the page and so keep its other properties; only the items are
    // shared out, in their order.
    under.items.clear();
    over.items.clear();
    bool above = false;
    for (const PageDescription::Item &item : page.items) {
        const bool words = item.kind == PageDescription::Item::Kind::Text ||
                           item.kind == PageDescription::Item::Kind::TrackList;
        // Once the first words are met, whatever follows goes above too, even if it is no text.
        // With a picture, words and another picture, only the first picture is cached; putting
        // both there would move the second beneath the words.
        above = above || words;
        (above ? over : under).items << item;
    }

    // The renderer scales millimetres by the image's whole dots per metre; what that rounds
    // off is put back here.
    const double perPixel = mScale * dpr;
    // At 3.7796 device pixels per millimetre the image is given 3780 dots per metre, and the later
    // scaling by 3.7796 / 3.78 takes off the extra hundredth of a percent. Left in, it would set
    // the cached layer slightly apart from the words and outlines drawn over it.
    const int dotsPerMetre = std::max(1, int(std::lround(perPixel * 1000)));
    const double perMm = dotsPerMetre / 1000.0;
    holdPicture(std::min(perMm, PageRenderer::maximumPictureDpi / 25.4));
    PageRenderer renderer(mPictures);
    // What shows in the cached layer has to be part of this key, or changing it leaves the old
    // image on screen. Something new that is drawn under the words, or a new setting for the
    // guides, belongs here as well.
    const Layer key{under,
                    size,
                    dpr,
                    mScale,
                    mViewMm,
                    cut,
                    round,
                    mDocument.label().hole,
                    mSettings.safeMargin};
    if (!(mUnder.key == key) || mUnder.image.isNull()) {
        mUnder.key = key;
        QImage &base = mUnder.image;
        // The image is made anew only when its size changes. Otherwise the same one is used again,
        // and the fill below has to wipe out the former frame.
        if (base.size() != size)
            base = QImage(size, QImage::Format_RGB32);
        base.setDevicePixelRatio(dpr);
        base.setDotsPerMeterX(dotsPerMetre);
        base.setDotsPerMeterY(dotsPerMetre);
        base.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&base);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1 / dpr, 1 / dpr); // the painter of a high-dpi image works in its points
        // The shift is in device pixels and so comes before the correcting scale. It puts the
        // millimetre mViewMm at the inner corner of the rulers, as toWidget does.
        p.translate(area.topLeft() * dpr - mViewMm * perPixel);
        p.scale(perPixel / perMm, perPixel / perMm);
        // The paper the part is cut from.
        if (!cut.isEmpty()) {
            p.save();
            // This scale serves the paper alone and is undone before the renderer runs, as the
            // renderer scales millimetres by the image's resolution itself.
            p.scale(perMm, perMm);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            QPainterPath paper;
            if (round) {
                // A painter path fills by the odd-even rule unless told otherwise, so a second
                // ellipse inside this one takes paper away instead of adding it. A hole as wide as
                // the part or wider is left out.
                paper.addEllipse(cut);
                // The hole is cut out: the desk shows through it.
                if (const std::optional<double> hole = mDocument.label().hole;
                    hole && *hole > 0 && *hole < cut.width())
                    paper.addEllipse(DiscLabel::centred(cut, *hole));
            } else {
                paper.addRect(cut);
            }
            p.drawPath(paper);
            p.restore();
        }
        (void)renderer.paint(p, under);
        // An image takes one painter at a time, so this one has to end before the guides begin.
        // They need a fresh one, because toWidget gives plain widget coordinates, which the shift
        // and scales set above would displace.
        p.end();
        // The guides lie on the picture, under the words, and change with it alone.
        QPainter guides(&base);
        paintGuides(guides);
    }
    painter.save();
    // The cached image replaces what is there without blending. The usual mode has to come back
    // before the words, whose smoothed edges are blended into the layer beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), mUnder.image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The words straight onto the device, in the view's millimetres whatever its own are.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft() - mViewMm * mScale);
    // The renderer multiplies by the device's own units per millimetre, so that factor is divided
    // out beforehand. With a view scale of 8 on a device with 4 units per millimetre the painter
    // is scaled by 2, and 2 times 4 is the 8 wanted.
    const double devicePerMm = PageGeometry::unitsPerMillimetre(*painter.device());
    painter.scale(mScale / devicePerMm, mScale / devicePerMm);
    (void)renderer.paint(painter, over);
    painter.restore();
    // The rulers come last because the lines and outlines are not clipped to the content area; the
    // ruler strips cover whatever runs into them.
    paintSnapped(painter);
    paintItems(painter);
    paintRulers(painter);
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(painter);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Draws in widget pixels through toWidget rather than in scaled millimetres, so the lines stay as
// thin at a high zoom as at a low one. A null rectangle is passed over, and without a cut line
// nothing is drawn.
void DesignCanvas::paintGuides(QPainter &painter) const
{
    const DesignGuides g = DesignGuides::of(mDocument, mPart, mSettings.safeMargin, mDisc);
    if (g.cut.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto onScreen = [this](const QRectF &mm) {
        return QRectF(toWidget(mm.topLeft()), toWidget(mm.bottomRight()));
    };
    // Each line on a pale halo, so that it shows on a dark photo as on a light one.
    QPen halo(QColor(255, 255, 255, 150), 3);
    const auto shape = [&](const QRectF &mm, const QPen &pen, bool round) {
        if (mm.isNull())
            return;
        // Straight lines on whole pixels need no smoothing, and cost far less without it.
        painter.setRenderHint(QPainter::Antialiasing, round);
        for (const QPen &p : {halo, pen}) {
            painter.setPen(p);
            if (round)
                painter.drawEllipse(onScreen(mm));
            else
                painter.drawRect(onScreen(mm));
        }
    };
    QPen cut(QColor(0xd0, 0x00, 0xd0), 1);
    QPen bleed(QColor(0xe0, 0x30, 0x30), 1, Qt::DashLine);
    QPen safe(QColor(0x20, 0x70, 0xe0), 1, Qt::DashLine);
    QPen fold(QColor(0x10, 0xa0, 0x40), 1, Qt::DashDotLine);
    QPen ring(QColor(0xe0, 0x90, 0x00), 1, Qt::DotLine);
    // Where lines meet, the later one lies on top: the cut covers the bleed, and the safe line
    // covers the cut.
    shape(g.bleed, bleed, g.round);
    shape(g.cut, cut, g.round);
    shape(g.safe, safe, g.round);
    shape(g.hole, cut, true);
    shape(g.safeHole, safe, true);
    shape(g.ringOuter, ring, true);
    shape(g.ringInner, ring, true);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QPen &p : {halo, fold}) {
        painter.setPen(p);
        for (const QLineF &line : g.folds)
            painter.drawLine(toWidget(line.p1()), toWidget(line.p2()));
    }
    painter.restore();
}

void DesignCanvas::paintSnapped(QPainter &painter) const
{
    // mSnap is filled by dragTo and cleared on release, so these lines are there only while a drag
    // holds the item to them. Either direction can be set without the other.
    if (mPress.drag == Drag::None || (!mSnap.x && !mSnap.y))
        return;
    const QRectF cut = DesignItems::box(mDocument, mPart);
    // The line an item snapped to, across the whole part.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0xff, 0x30, 0x90), 1));
    if (mSnap.x)
        painter.drawLine(toWidget({*mSnap.x, cut.top() - fitMarginMm}),
                         toWidget({*mSnap.x, cut.bottom() + fitMarginMm}));
    if (mSnap.y)
        painter.drawLine(toWidget({cut.left() - fitMarginMm, *mSnap.y}),
                         toWidget({cut.right() + fitMarginMm, *mSnap.y}));
    painter.restore();
}

// Gives each handle with its centre in widget pixels. Curved words have three, at both ends and
// the middle of their outer line; straight items get eight for resizing and one for turning, as
// far as they allow either. handleAt takes the first match, so where the handles of a tiny item
// overlap, the order of this list decides.
QList<std::pair<DesignCanvas::Handle, QPointF>> DesignCanvas::handles(const DesignShape &s) const
{
    QList<std::pair<Handle, QPointF>> out;
    if (s.arc) {
        const auto [from, to] = arcEnds(s);
        const QPointF c = s.mm.center();
        out << std::pair{Handle::ArcStart, toWidget(onCircle(c, arcRadius(s), from))}
            << std::pair{Handle::ArcEnd, toWidget(onCircle(c, arcRadius(s), to))}
            << std::pair{Handle::ArcMiddle, toWidget(onCircle(c, arcRadius(s), (from + to) / 2))};
        return out;
    }
    if (!s.resizable && !s.turnable)
        return out;
    const QPointF c = s.mm.center();
    const double w = s.mm.width() / 2, h = s.mm.height() / 2;
    // Each handle is an offset from the centre that is turned with the item, so the handles stay
    // on the edges of a tilted block.
    const auto at = [&](double x, double y) { return toWidget(c + rotated({x, y}, s.angle)); };
    if (s.resizable) {
        out << std::pair{Handle::TopLeft, at(-w, -h)} << std::pair{Handle::Top, at(0, -h)}
            << std::pair{Handle::TopRight, at(w, -h)} << std::pair{Handle::Right, at(w, 0)}
            << std::pair{Handle::BottomRight, at(w, h)} << std::pair{Handle::Bottom, at(0, h)}
            << std::pair{Handle::BottomLeft, at(-w, h)} << std::pair{Handle::Left, at(-w, 0)};
    }
    // turnReach is in pixels; divided by the scale it becomes millimetres that toWidget turns back
    // into 24 pixels, so the handle keeps its distance at any zoom.
    if (s.turnable)
        out << std::pair{Handle::Turn, at(0, -h - turnReach / mScale)};
    return out;
}

void DesignCanvas::paintItems(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<DesignShape> shapes = items();
    const auto outline = [this](const DesignShape &s) {
        QPolygonF polygon;
        const QPointF c = s.mm.center();
        if (s.arc) {
            // The band the curved words run in, along their span.
            const auto [from, to] = arcEnds(s);
            // The band goes forward along the outer edge and back along the inner one, 49 points
            // each, which closes into one polygon. The inner radius stops at 0, as a negative one
            // would come out on the far side of the centre.
            constexpr int steps = 48;
            for (int i = 0; i <= steps; ++i)
                polygon << toWidget(
                    onCircle(c, arcRadius(s) + arcSlack, from + (to - from) * i / steps));
            for (int i = steps; i >= 0; --i)
                polygon << toWidget(onCircle(c, std::max(0.0, arcRadius(s) - arcDepth),
                                             from + (to - from) * i / steps));
            return polygon;
        }
        const double w = s.mm.width() / 2, h = s.mm.height() / 2;
        for (const QPointF &corner :
             {QPointF(-w, -h), QPointF(w, -h), QPointF(w, h), QPointF(-w, h)})
            polygon << toWidget(c + rotated(corner, s.angle));
        return polygon;
    };
    // Each item's place, faintly, so that a block with nothing to print yet can be found.
    QPen faint(QColor(0x60, 0x60, 0x60, 0x90), 1, Qt::DotLine);
    for (const DesignShape &s : shapes) {
        if (s.item.kind == DesignItem::Kind::Picture)
            continue;
        painter.setPen(faint);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, s.arc || s.angle != 0);
        painter.drawPolygon(outline(s));
        if (s.empty) {
            painter.setPen(QColor(0x60, 0x60, 0x60));
            painter.drawText(outline(s).boundingRect(), Qt::AlignCenter, s.name);
        }
    }
    if (mSelected) {
        // A second pass, so that the selected outline and its handles lie over the faint outlines
        // of the neighbours, whatever the order of the items.
        for (const DesignShape &s : shapes) {
            if (!(s.item == *mSelected))
                continue;
            const QColor blue(0x20, 0x60, 0xff);
            QPen pen(blue, 1);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.setRenderHint(QPainter::Antialiasing, s.arc || s.angle != 0);
            painter.drawPolygon(outline(s));
            painter.setRenderHint(QPainter::Antialiasing);
            const auto hs = handles(s);
            for (const auto &[handle, at] : hs) {
                if (handle == Handle::Turn) {
                    // The middle of the item's top edge, turned with it, from which a stalk leads
                    // to the turn handle.
                    const QPointF top =
                        toWidget(s.mm.center() + rotated({0, -s.mm.height() / 2}, s.angle));
                    painter.drawLine(top, at);
                    painter.setBrush(Qt::white);
                    painter.drawEllipse(at, handlePixels / 2.0 + 1, handlePixels / 2.0 + 1);
                } else {
                    painter.setBrush(Qt::white);
                    painter.drawRect(QRectF(at.x() - handlePixels / 2.0,
                                            at.y() - handlePixels / 2.0, handlePixels,
                                            handlePixels));
                }
            }
        }
    }
    painter.restore();
}

void DesignCanvas::paintRulers(QPainter &painter) const
{
    painter.save();
    const QColor back(0xf0, 0xf0, 0xf0), ink(0x30, 0x30, 0x30);
    painter.fillRect(QRectF(0, 0, width(), rulerPixels), back);
    painter.fillRect(QRectF(0, 0, rulerPixels, height()), back);
    painter.setPen(ink);
    painter.drawLine(QPointF(rulerPixels, rulerPixels - 0.5), QPointF(width(), rulerPixels - 0.5));
    painter.drawLine(QPointF(rulerPixels - 0.5, rulerPixels), QPointF(rulerPixels - 0.5, height()));
    // Ticks at least 4 pixels apart, numbers at least 40.
    const double steps[] = {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500};
    // The largest step stands if no smaller one is wide enough. At 3.78 pixels per millimetre a
    // tick each 1 mm would be too close, so minor is 2; 10 mm make 37.8 pixels, too few for a
    // number, so major is 20. It has to be a multiple of minor for the numbers to fall on ticks.
    double minor = steps[std::size(steps) - 1], major = minor;
    for (double s : steps)
        if (s * mScale >= 4) {
            minor = s;
            break;
        }
    for (double s : steps)
        if (s * mScale >= 40 && std::fmod(s, minor) < 1e-9) {
            major = s;
            break;
        }
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    const QPointF first = toMillimetres(contentArea().topLeft());
    const QPointF last = toMillimetres(QPointF(width(), height()));
    painter.setClipRect(QRectF(rulerPixels, 0, width(), rulerPixels));
    // Starts at the tick on or before the edge: with the view beginning at 3.3 mm and ticks each 2
    // mm, at 2 mm. The clip keeps what lies before the edge out of the corner.
    for (double mm = std::floor(first.x() / minor) * minor; mm <= last.x(); mm += minor) {
        const double x = toWidget({mm, 0}).x();
        // remainder gives a value near 0 on both sides of a multiple, where fmod would give almost
        // the whole of major just below one.
        const bool big = std::abs(std::remainder(mm, major)) < 1e-6;
        painter.drawLine(QPointF(x, rulerPixels), QPointF(x, big ? 4 : rulerPixels - 5));
        if (big)
            painter.drawText(QPointF(x + 2, 10), QString::number(std::lround(mm)));
    }
    painter.setClipRect(QRectF(0, rulerPixels, rulerPixels, height()));
    for (double mm = std::floor(first.y() / minor) * minor; mm <= last.y(); mm += minor) {
        const double y = toWidget({0, mm}).y();
        const bool big = std::abs(std::remainder(mm, major)) < 1e-6;
        painter.drawLine(QPointF(rulerPixels, y), QPointF(big ? 4 : rulerPixels - 5, y));
        if (big) {
            // The numbers of the upright ruler are turned to read downwards, since the strip is
            // too narrow for them to lie flat beside the ticks. The painter is put back after each
            // one, or the turns would add up.
            painter.save();
            painter.translate(10, y + 2);
            painter.rotate(90);
            painter.drawText(QPointF(0, 0), QString::number(std::lround(mm)));
            painter.restore();
        }
    }
    painter.restore();
}

// The hand.

std::optional<DesignItem> DesignCanvas::itemAt(const QPointF &pixels) const
{
    // Empty means the pointer is on no item at all, which a press takes as a wish to deselect and
    // drag the view.
    const QPointF mm = toMillimetres(pixels);
    const QList<DesignShape> shapes = items();
    // The one drawn last is on top; the picture lies under all.
    for (auto s = shapes.crbegin(); s != shapes.crend(); ++s) {
        if (s->arc) {
            if (onArc(*s, mm))
                return s->item;
            continue;
        }
        // The pointer is turned back into the item's own frame, where a tilted block is a plain
        // rectangle about 0. For a block 40 by 10 mm turned by 90 degrees, a point 10 mm below the
        // centre becomes 10 mm along its width and hits; against the unturned box it would miss.
        const QPointF local = rotated(mm - s->mm.center(), -s->angle);
        if (std::abs(local.x()) <= s->mm.width() / 2 && std::abs(local.y()) <= s->mm.height() / 2)
            return s->item;
    }
    return std::nullopt;
}

// Looks at the selected item alone, whatever else lies over it, and tries the handles before the
// inside because they overlap the item's edge. Inside therefore does not say that this item is the
// topmost; mousePressEvent asks itemAt for that.
DesignCanvas::Handle DesignCanvas::handleAt(const QPointF &pixels) const
{
    if (!mSelected)
        return Handle::None;
    const std::optional<DesignShape> s = shape(*mSelected);
    if (!s)
        return Handle::None;
    for (const auto &[handle, at] : handles(*s))
        if (std::abs(at.x() - pixels.x()) <= handlePixels &&
            std::abs(at.y() - pixels.y()) <= handlePixels)
            return handle;
    if (s->arc)
        return onArc(*s, toMillimetres(pixels)) ? Handle::Inside : Handle::None;
    const QPointF local = rotated(toMillimetres(pixels) - s->mm.center(), -s->angle);
    if (std::abs(local.x()) <= s->mm.width() / 2 && std::abs(local.y()) <= s->mm.height() / 2)
        return Handle::Inside;
    return Handle::None;
}

bool DesignCanvas::onArc(const DesignShape &s, const QPointF &mm) const
{
    // The band the words take: from their outer line a little way in, over their span.
    const QPointF c = s.mm.center();
    const double r = std::hypot(mm.x() - c.x(), mm.y() - c.y());
    const double outer = arcRadius(s);
    if (r > outer + arcSlack || r < outer - arcDepth)
        return false;
    const auto [from, to] = arcEnds(s);
    const double middle = (from + to) / 2;
    // Measured from the middle by the shortest turn, so a span across the top needs no case of its
    // own. Words from 330 to 390 have their middle at 360; a pointer at 10 degrees is 10 away,
    // within half the span of 60 plus the 3 degrees of slack.
    return std::abs(turnBetween(middle, angleOf(c, mm))) <= s.arcSpan / 2 + 3;
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    // Closes a step that an arrow key or the wheel may have left open, so that the drag gets its
    // own.
    endStep();
    setFocus(Qt::MouseFocusReason);
    const QPointF at = event->position();
    mPress = {};
    mPress.pixels = at;
    mPress.mm = toMillimetres(at);
    // The view's origin is kept with the pointer's place, as a drag is always reckoned from the
    // press and not from the previous move.
    mPress.viewMm = mViewMm;
    if (event->button() == Qt::MiddleButton) {
        mPress.drag = Drag::View;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A handle of the selected item wins over anything else under the pointer. Only its inside, or
    // no handle at all, leads to itemAt, which may select another item, so that one press both
    // selects an item and starts to move it.
    Handle handle = handleAt(at);
    // A word block over the picture is taken before the picture's inside.
    if (handle == Handle::Inside || handle == Handle::None) {
        const std::optional<DesignItem> hit = itemAt(at);
        if (!hit) {
            select(std::nullopt);
            mPress.drag = Drag::View;
            return;
        }
        if (!mSelected || !(*hit == *mSelected))
            select(hit);
        handle = Handle::Inside;
    }
    // Something is selected by now: either the pointer took one of its handles, or the item hit
    // was selected just above.
    const std::optional<DesignShape> s = shape(*mSelected);
    if (!s)
        return;
    mPress.handle = handle;
    mPress.start = *selectedGeometry();
    const bool picture = s->item.kind == DesignItem::Kind::Picture;
    if (s->arc) {
        mPress.drag = Drag::Arc;
        beginStep(handle == Handle::ArcStart || handle == Handle::ArcEnd ? u"Resize"_s : u"Move"_s,
                  *s);
    } else if (handle == Handle::Turn) {
        mPress.drag = Drag::Turn;
        beginStep(u"Turn"_s, *s);
    } else if (handle != Handle::Inside) {
        mPress.drag = Drag::Resize;
        beginStep(u"Resize"_s, *s);
    } else if (picture && !(event->modifiers() & Qt::ControlModifier)) {
        mPress.drag = Drag::Pan;
        // The placement at the press is what the drag pans from, and the whole picture is kept
        // beside it so that Escape can put it back.
        mPress.placement = placement();
        mPress.picture = mDocument.picture(mPart);
        beginStep(u"Move "_s + s->name);
    } else if (s->movable) {
        mPress.drag = picture ? Drag::MoveBox : Drag::Move;
        beginStep(u"Move"_s, *s);
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // While no drag runs, a move only chooses the cursor, in the order a press decides by: the
    // selected item's handles first, then whatever item is under the pointer.
    if (mPress.drag == Drag::None) {
        const Handle h = handleAt(event->position());
        switch (h) {
        case Handle::Left:
        case Handle::Right: setCursor(Qt::SizeHorCursor); break;
        case Handle::Top:
        case Handle::Bottom: setCursor(Qt::SizeVerCursor); break;
        case Handle::TopLeft:
        case Handle::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
        case Handle::TopRight:
        case Handle::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
        case Handle::Turn:
        case Handle::ArcStart:
        case Handle::ArcEnd:
        case Handle::ArcMiddle: setCursor(Qt::CrossCursor); break;
        default: {
            // The picture is taken by the hand inside its box; anything else moves whole.
            const std::optional<DesignItem> over = itemAt(event->position());
            if (!over)
                unsetCursor();
            else if (over->kind == DesignItem::Kind::Picture)
                setCursor(event->modifiers() & Qt::ControlModifier ? Qt::SizeAllCursor
                                                                   : Qt::OpenHandCursor);
            else
                setCursor(Qt::SizeAllCursor);
            break;
        }
        }
        return;
    }
    dragTo(event->position(), event->modifiers());
}

// Applies a running drag for the pointer's present place. Each call starts again from the geometry
// kept at the press and adds the whole movement since, so snapping and rounding do not build up,
// and bringing the pointer back brings the item back.
void DesignCanvas::dragTo(const QPointF &pixels, Qt::KeyboardModifiers modifiers)
{
    const QPointF mm = toMillimetres(pixels);
    const QPointF delta = mm - mPress.mm;
    const bool snapping = mSettings.snap && !(modifiers & Qt::AltModifier);
    // Given in pixels and turned into millimetres, so the pull of a line feels the same on screen
    // at any zoom.
    const double tolerance = snapPixels / mScale;
    mSnap = {};
    if (mPress.drag == Drag::View) {
        // Reckoned in pixels because the view itself moves here: a millimetre position read now
        // would be measured from an origin that the drag has already shifted.
        mViewMm = mPress.viewMm - (pixels - mPress.pixels) / mScale;
        mFitting = false;
        update();
        return;
    }
    // The item can vanish during a drag if the document changes, as documentChanged then drops the
    // selection.
    if (!mSelected)
        return;
    const DesignItem item = *mSelected;
    QList<QRectF> others;
    for (const DesignShape &s : items())
        if (!(s.item == item) && s.item.kind != DesignItem::Kind::Picture)
            others << s.mm;
    const QRectF box = DesignItems::box(mDocument, mPart);
    // The words ride on the part's box as shares of it: the box has nothing of its own to
    // snap to.
    const DesignSnap::Lines lines = item.kind == DesignItem::Kind::Picture
                                        ? DesignSnap::Lines()
                                        : DesignSnap::lines(box, mSettings.safeMargin, others);
    const Geometry start = mPress.start;
    switch (mPress.drag) {
    case Drag::Move:
    case Drag::MoveBox: {
        QPointF by = delta;
        if (snapping) {
            // The snap is worked out from the box at the press and the full movement, and it
            // answers with the movement to use instead. It stays in mSnap so that paintSnapped can
            // show the line.
            mSnap = DesignSnap::move(start.mm, delta, lines, tolerance);
            by = mSnap.delta;
        }
        place(item, {start.mm.translated(by), start.angle, {}});
        break;
    }
    case Drag::Pan: {
        if (!mPress.placement)
            break;
        PartPicture picture = mDocument.picture(mPart);
        // Only the offset is replaced in the document's present picture. It comes from the
        // placement at the press and the total movement, not from the offset the last call wrote.
        picture.cropOffset = mPress.placement->panned(delta).cropOffset;
        mDocument.setPicture(mPart, picture);
        break;
    }
    case Drag::Arc: {
        const std::optional<DesignShape> was = shape(item);
        if (!start.arc || !was)
            break;
        const QPointF c = start.mm.center();
        Geometry::Arc arc = *start.arc;
        // Taken as the shortest turn, so a drag across the top does not jump: from 350 to 20
        // degrees it is 30, not -330.
        const double turned = turnBetween(angleOf(c, mPress.mm), angleOf(c, mm));
        if (mPress.handle == Handle::ArcStart || mPress.handle == Handle::ArcEnd) {
            // One end follows the pointer, the other stays where it was at the press.
            DesignShape before = *was;
            // The shape read from the document already carries the earlier moves of this drag, so
            // its start and span are set back to those of the press before the ends are worked
            // out.
            before.arcStart = start.arc->start;
            before.arcSpan = start.arc->span;
            const auto [a, b] = arcEnds(before);
            const bool first = mPress.handle == Handle::ArcStart;
            // Take a top arc from 300 to 420 with its start dragged on by 30. The moved end is
            // 330, the kept one 420, the span 90 and the new start 330. On a bottom arc the stop
            // lies at the smaller angle, and the sign turns the differences round to match.
            const double moved = (first ? a : b) + turned;
            const double kept = first ? b : a;
            const double sign = was->bottomArc ? -1.0 : 1.0;
            // The span as read from start to stop, never turned inside out.
            const double span =
                std::clamp(first ? sign * (kept - moved) : sign * (moved - kept), 10.0, 360.0);
            // The start is worked back from the limited span, so the kept end stays in place even
            // when the moved one runs into the limit of 10 or 360 degrees.
            arc.span = span;
            arc.start = first ? kept - sign * span : kept;
        } else {
            // The middle, or the words themselves: round the label, and in or out from its edge.
            const double r0 = std::hypot(mPress.mm.x() - c.x(), mPress.mm.y() - c.y());
            const double r = std::hypot(mm.x() - c.x(), mm.y() - c.y());
            // The inset grows towards the centre, so a pointer 2 mm farther out than at the press
            // takes 2 mm off it.
            arc.inset = start.arc->inset - (r - r0);
            double by = turned;
            if (modifiers & Qt::ShiftModifier)
                by = std::round(by / 15.0) * 15.0;
            arc.start = start.arc->start + by;
        }
        Geometry g = start;
        g.arc = arc;
        place(item, g);
        break;
    }
    case Drag::Turn: {
        // The angle is the pointer's own direction from the centre, not a change since the press.
        // That fits because the turn handle stands straight above the centre of an unturned item.
        const QPointF c = start.mm.center();
        // Straight up from the centre is no turn.
        const double a = qRadiansToDegrees(std::atan2(mm.x() - c.x(), -(mm.y() - c.y())));
        place(item, {start.mm, snapAngle(a, modifiers & Qt::ShiftModifier), {}});
        break;
    }
    case Drag::Resize: {
        // In the item's own frame, about its centre at the press: the edge taken follows the
        // pointer, the opposite one stays.
        const QPointF c = start.mm.center();
        QPointF local = rotated(mm - c, -start.angle);
        const double w = start.mm.width() / 2, h = start.mm.height() / 2;
        double l = -w, r = w, t = -h, b = h;
        const Handle hd = mPress.handle;
        const bool left = hd == Handle::Left || hd == Handle::TopLeft || hd == Handle::BottomLeft;
        const bool right =
            hd == Handle::Right || hd == Handle::TopRight || hd == Handle::BottomRight;
        const bool top = hd == Handle::Top || hd == Handle::TopLeft || hd == Handle::TopRight;
        const bool bottom =
            hd == Handle::Bottom || hd == Handle::BottomLeft || hd == Handle::BottomRight;
        // The lines to snap to are upright and level, and only the edges of an unturned item run
        // along them.
        if (snapping && start.angle == 0) {
            if (left || right)
                if (const auto x = DesignSnap::nearest(c.x() + local.x(), lines.xs, tolerance)) {
                    local.setX(*x - c.x());
                    mSnap.x = x;
                }
            if (top || bottom)
                if (const auto y = DesignSnap::nearest(c.y() + local.y(), lines.ys, tolerance)) {
                    local.setY(*y - c.y());
                    mSnap.y = y;
                }
        }
        constexpr double smallest = 1.0; // mm: an item never turns inside out
        if (left)
            l = std::min(local.x(), r - smallest);
        if (right)
            r = std::max(local.x(), l + smallest);
        if (top)
            t = std::min(local.y(), b - smallest);
        if (bottom)
            b = std::max(local.y(), t + smallest);
        double width = r - l, height = b - t;
        if (item.kind == DesignItem::Kind::Picture && mPart == CoverPart::Label) {
            // A label is round: the side taken sets its diameter.
            const double d = (left || right) ? width : height;
            if (left && !(top || bottom))
                l = r - d;
            // The bottom and right edges are worked back from the top and left ones. With the top
            // of a 120 mm label pulled up by 4, the edges are -64 and 60, the diameter is 124, and
            // the right edge moves from 60 to 64.
            width = height = d;
            if (top && !(left || right))
                t = b - d;
            b = t + d;
            r = l + d;
        }
        // The box is stored by its centre, which moves by half of what an edge moves. With the
        // right edge of a 40 mm wide item drawn out by 10, l is -20 and r is 30, so the centre
        // shifts by 5 and the left edge stays. The shift is turned with the item, or a tilted one
        // would slide away.
        const QPointF centre = c + rotated({(l + r) / 2, (t + b) / 2}, start.angle);
        place(item, {centredRect(centre, width, height), start.angle, {}});
        break;
    }
    default: break;
    }
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // The release may be farther on than the last move reported, so its position is applied too,
    // while the step is still open.
    if (mPress.drag != Drag::None && mPress.drag != Drag::View)
        dragTo(event->position(), event->modifiers());
    mPress = {};
    mSnap = {};
    endStep();
    update();
}

void DesignCanvas::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // A wheel or touchpad that reports only sideways movement counts as well; with both present,
    // the upright one is used.
    const int notches = angle.y() != 0 ? angle.y() : angle.x();
    if (notches == 0)
        return;
    // Qt counts 120 to a usual notch, and each one multiplies by 1.2, so two give 1.44 and one
    // back undoes one forward. Finer wheels send smaller values and get a matching part of the
    // factor.
    const double factor = std::pow(1.2, notches / 120.0);
    if (event->modifiers() & Qt::ControlModifier) {
        const std::optional<DesignItem> hit = itemAt(event->position());
        const DesignItem picture{DesignItem::Kind::Picture, -1};
        // Over the picture, or anywhere with it selected: the picture zooms in its box.
        if ((hit && *hit == picture) || (mSelected && *mSelected == picture)) {
            PartPicture p = mDocument.picture(mPart);
            if (const std::optional<PicturePlacement> placed = placement()) {
                // The point of the picture under the pointer stays under it.
                const PartPicture zoomed = placed->zoomed(factor, toMillimetres(event->position()));
                // When the zoom changes nothing, for instance because a limit is reached, no step
                // is opened and the document is not written.
                if (zoomed.zoom != p.zoom || zoomed.cropOffset != p.cropOffset) {
                    beginStep(u"Zoom "_s + DocumentHistory::pictureName(CoverParts::index(mPart)));
                    p.zoom = zoomed.zoom;
                    p.cropOffset = zoomed.cropOffset;
                    mDocument.setPicture(mPart, p);
                }
                mWheelPause.start();
            }
            // Accepted even if there was no placement to zoom, so the wheel over the picture
            // neither zooms the view nor scrolls something around the canvas.
            event->accept();
            return;
        }
    }
    mFitting = false;
    setScale(mScale * factor, event->position());
    event->accept();
}

// Tab is caught here because QWidget::event uses it to move the focus before keyPressEvent would
// see it. Both Backtab and Tab with Shift count as backwards. When cycle passes the key on, the
// base class moves the focus as usual.
bool DesignCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlOrAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (!ctrlOrAlt && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            bool passOn = false;
            cycle(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier), &passOn);
            if (!passOn) {
                key->accept();
                return true;
            }
        }
    }
    return QWidget::event(event);
}

// Steps through the items in their drawing order without wrapping round. With nothing selected it
// enters at the first item, or at the last when going backwards; an empty list passes the key on
// at once either way. passOn is written only in that case, so the caller has to set it to false
// beforehand.
void DesignCanvas::cycle(bool forward, bool *passOn)
{
    const QList<DesignShape> shapes = items();
    qsizetype at = -1;
    if (mSelected)
        for (qsizetype i = 0; i < shapes.size(); ++i)
            if (shapes[i].item == *mSelected)
                at = i;
    const qsizetype next = at < 0 ? (forward ? 0 : shapes.size() - 1) : at + (forward ? 1 : -1);
    if (next < 0 || next >= shapes.size()) {
        // Past the last item: the keyboard goes on to the window's next control.
        select(std::nullopt);
        *passOn = true;
        return;
    }
    select(shapes[next].item);
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Other keys with Ctrl leave this switch and go on below, where Ctrl with an arrow moves the
    // picture in its box.
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            mFitting = false;
            setScale(mScale * 1.25, contentArea().center());
            return;
        case Qt::Key_Minus:
            mFitting = false;
            setScale(mScale / 1.25, contentArea().center());
            return;
        case Qt::Key_0: zoomToFit(); return;
        case Qt::Key_1: zoomToRealSize(); return;
        default: break;
        }
    }
    if (event->key() == Qt::Key_Escape && mPress.drag != Drag::None && mPress.drag != Drag::View &&
        mSelected) {
        // The drag is called off: the item goes back, and the step, now empty, is none.
        if (mPress.drag == Drag::Pan)
            mDocument.setPicture(mPart, mPress.picture);
        else
            place(*mSelected, mPress.start);
        // Cleared while the button may still be down, so that further moves only choose a cursor
        // and the release applies nothing.
        mPress = {};
        mSnap = {};
        endStep();
        update();
        return;
    }
    QPointF by;
    const double step = event->modifiers() & Qt::ShiftModifier ? bigNudge : nudge;
    switch (event->key()) {
    case Qt::Key_Left: by = {-step, 0}; break;
    case Qt::Key_Right: by = {step, 0}; break;
    case Qt::Key_Up: by = {0, -step}; break;
    case Qt::Key_Down: by = {0, step}; break;
    default: QWidget::keyPressEvent(event); return;
    }
    if (!mSelected) {
        // Nothing to move: the arrows look round the part, a tenth of the view at a time.
        const QRectF area = contentArea();
        // Dividing by step leaves just the direction, so Shift makes no difference here. An area
        // 800 pixels wide at a scale of 4 moves by 800 / 40, which is 20 mm.
        mViewMm +=
            QPointF(by.x() / step * area.width(), by.y() / step * area.height()) / (10 * mScale);
        mFitting = false;
        update();
        return;
    }
    const std::optional<DesignShape> s = shape(*mSelected);
    if (!s || !s->movable)
        return;
    // A key held down moves the item as one step, closed when the key comes up.
    if (!event->isAutoRepeat())
        endStep();
    if (ctrl && s->item.kind == DesignItem::Kind::Picture) {
        // The picture in its box, as a drag inside it would.
        if (const std::optional<PicturePlacement> placed = placement()) {
            beginStep(u"Move "_s + s->name);
            PartPicture picture = mDocument.picture(mPart);
            picture.cropOffset = placed->panned(by).cropOffset;
            mDocument.setPicture(mPart, picture);
        }
        return;
    }
    // On the repeats of a held key the step is still open and this call changes nothing, so the
    // whole run stays one step.
    beginStep(u"Move"_s, *s);
    if (s->arc) {
        // Curved words go round the label across, and in or out from its edge up and down.
        const double degrees = event->modifiers() & Qt::ShiftModifier ? 15.0 : 1.0;
        Geometry g = *selectedGeometry();
        // by.x() / step is -1, 0 or 1, which makes the turn one degree, or 15 with Shift, whatever
        // the length of a nudge.
        g.arc->start += by.x() / step * degrees;
        // Down leads towards the centre from the top of the label and so adds to the inset; at the
        // bottom it leads towards the edge and takes from it.
        g.arc->inset += (s->bottomArc ? -by.y() : by.y());
        place(s->item, g);
        return;
    }
    place(s->item, {s->mm.translated(by), s->angle, {}});
}

void DesignCanvas::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can send releases marked as repeats, and these must not split the step. During a
    // drag the open step belongs to the mouse, so an arrow key coming up leaves it alone.
    if (!event->isAutoRepeat() && mPress.drag == Drag::None &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
         event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        endStep();
    QWidget::keyReleaseEvent(event);
}
