#pragma once

#include "model/document/CoverPart.h"
#include "model/document/DocumentHistory.h"
#include "model/document/PicturePlacement.h"
#include "model/page/DesignItem.h"
#include "model/page/DesignSnap.h"
#include "model/page/PageDescription.h"
#include "model/pictures/PictureCache.h"
#include "model/settings/DesignSettings.h"
#include "model/settings/DiscSettings.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Document;

// One part of the cover shown large, drawn by the page renderer from the part's own page so that
// what shows is what prints, with guides that never print (cut edge, bleed, safe margin, spine
// folds, the disc's hole and printable ring) and rulers in millimetres. Its items are taken by
// the hand: a click selects, a drag moves, handles resize, the picture pans inside its box (its
// box moves with Ctrl held) and zooms with Ctrl and the wheel. Each drag, nudge or typed value is
// one undo step named after the item.
//
// Zoom: the wheel zooms about the pointer; Ctrl++ and Ctrl+- step, Ctrl+0 fits the part,
// Ctrl+1 shows it at its real size (100 %: a millimetre on the glass is a millimetre). Arrow
// keys move the selection 0.1 mm, 1 mm with Shift (with Ctrl the picture in its box; with
// nothing selected they look round the part); Tab and Shift+Tab go through the items and,
// past the last, on to the next control. Alt held while dragging leaves snapping off; Esc while
// dragging puts the item back where it was.
class DesignCanvas : public QWidget
{
    Q_OBJECT

public:
    // A typed place: page millimetres (as the layout fields measure them) and degrees clockwise.
    struct Geometry
    {
        QRectF mm;
        double angle = 0.0;
        // Curved words: their distance from the label's edge (mm), start and span (degrees).
        struct Arc
        {
            double inset = 0;
            double start = 0;
            double span = 0;
            friend bool operator==(const Arc &, const Arc &) = default;
        };
        std::optional<Arc> arc{};
        friend bool operator==(const Geometry &, const Geometry &) = default;
    };

    static constexpr double smallestZoom = 10.0; // per cent of the real size
    static constexpr double largestZoom = 800.0;
    static constexpr double nudge = 0.1;    // mm an arrow key moves
    static constexpr double bigNudge = 1.0; // with Shift
    static constexpr int rulerPixels = 20;
    static constexpr int snapPixels = 6; // how near the pointer pulls an item onto a line

    // history may be null: the changes are then made without undo steps.
    DesignCanvas(Document &document, DocumentHistory *history, CoverPart part,
                 QWidget *parent = nullptr);
    ~DesignCanvas() override;

    [[nodiscard]] CoverPart part() const { return mPart; }
    [[nodiscard]] QList<DesignShape> items() const;
    [[nodiscard]] std::optional<DesignItem> selectedItem() const { return mSelected; }
    void select(const std::optional<DesignItem> &item);
    // The selected item's place and angle; none without a selection.
    [[nodiscard]] std::optional<Geometry> selectedGeometry() const;
    // Places the selected item as typed: one undo step ("Move Title", "Resize Title", "Turn
    // Title"; the picture's box: "Move Front Cover Box").
    void setSelectedGeometry(const Geometry &geometry);

    // The picture of the part, each one undo step.
    void turnPicture();
    void mirrorPicture();
    // Back to the centred crop at the fill's own size.
    void centrePicture();
    // 1 is the fill's own size, up to PicturePlacement::maximumZoom; about the box's centre.
    void setPictureZoom(double zoom);

    // Per cent of the real size.
    [[nodiscard]] double zoom() const;
    void setZoom(double percent);
    void zoomToFit();
    void zoomToRealSize();
    // The screen's physical resolution the real size is measured by; 0: the screen's own.
    void setPhysicalDpi(double dpi);
    [[nodiscard]] double pixelsPerMillimetre() const { return mScale; }
    [[nodiscard]] QPointF toWidget(const QPointF &mm) const;
    [[nodiscard]] QPointF toMillimetres(const QPointF &pixels) const;

    void setSettings(const DesignSettings &settings);
    [[nodiscard]] const DesignSettings &settings() const { return mSettings; }
    // The lines the item being dragged snapped to, as the view draws them; none when it did not.
    [[nodiscard]] std::optional<double> snappedX() const { return mSnap.x; }
    [[nodiscard]] std::optional<double> snappedY() const { return mSnap.y; }

    // The page as the view draws it: the part's own page with each picture read from its copy of
    // screen size.
    [[nodiscard]] PageDescription shownPage() const;
    // Draws the view into image, as a paint event would (the benchmark times it); or on a
    // painter begun on the view or on an image of its size.
    void render(QImage &image);
    void render(QPainter &painter);

Q_SIGNALS:
    void selectionChanged();
    // The selected item's place, size, angle or crop changed (by the hand, a typed value, undo).
    void itemChanged();
    void zoomChanged(double percent);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    enum class Handle {
        None,
        Inside,
        Left,
        Right,
        Top,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
        Turn,
        ArcStart, // curved words: the end they start from, the other end, and their middle
        ArcEnd,
        ArcMiddle
    };
    enum class Drag { None, Move, Resize, Turn, Pan, MoveBox, View, Arc };

    struct Press
    {
        Drag drag = Drag::None;
        Handle handle = Handle::None;
        QPointF pixels;
        QPointF mm;
        Geometry start;
        QPointF viewMm;
        std::optional<PicturePlacement> placement; // the picture as placed at the press
        PartPicture picture;
    };

    void documentChanged();
    [[nodiscard]] std::optional<DesignShape> shape(const DesignItem &item) const;
    [[nodiscard]] std::optional<DesignItem> itemAt(const QPointF &pixels) const;
    [[nodiscard]] Handle handleAt(const QPointF &pixels) const;
    [[nodiscard]] QList<std::pair<Handle, QPointF>> handles(const DesignShape &shape) const;
    [[nodiscard]] QRectF contentArea() const;
    [[nodiscard]] double realScale() const;
    void setScale(double pixelsPerMm, const QPointF &anchorPixels);
    void place(const DesignItem &item, const Geometry &geometry);
    void beginStep(const QString &verb, const DesignShape &shape);
    void beginStep(const QString &name);
    void endStep();
    void changePicture(const QString &verb, const std::function<void(PartPicture &)> &change);
    void cycle(bool forward, bool *passOn);
    void dragTo(const QPointF &pixels, Qt::KeyboardModifiers modifiers);
    [[nodiscard]] QString screenCopy(const QString &path);
    // Where the picture lies now, from its screen copy's size; none when it is not known.
    [[nodiscard]] std::optional<PicturePlacement> placement() const;
    void changePlacement(const QString &verb,
                         const std::function<PartPicture(const PicturePlacement &)> &change);
    [[nodiscard]] bool onArc(const DesignShape &shape, const QPointF &mm) const;
    // Keeps the part's picture in memory at the scale the view draws it at (devicePerMm device
    // pixels a millimetre), so that a frame cuts it rather than reads and reduces it.
    void holdPicture(double devicePerMm);
    void paintGuides(QPainter &painter) const;
    void paintSnapped(QPainter &painter) const;
    void paintItems(QPainter &painter) const;
    void paintRulers(QPainter &painter) const;

    Document &mDocument;
    DocumentHistory *mHistory;
    CoverPart mPart;
    DesignSettings mSettings;
    DiscSettings mDisc; // the printable ring drawn on a disc label
    std::optional<DesignItem> mSelected;
    std::optional<DocumentHistory::Step> mStep;
    // While the wheel zooms the picture one step stays open; a pause closes it.
    QTimer mWheelPause;
    Press mPress;
    DesignSnap::Result mSnap;
    bool mFitting = true; // follows the window's size until zoomed by hand
    double mScale = 4.0;  // widget pixels a millimetre
    QPointF mViewMm;      // the page millimetre at the content area's top-left corner
    double mPhysicalDpi = 0;
    // Pictures reduced once to the screen's size, and what the renderer scales from them.
    std::unique_ptr<QTemporaryDir> mCopies;
    struct Copy
    {
        QString file;
        qint64 size = 0;
        QDateTime modified;
    };
    QHash<QString, Copy> mScreenCopies;
    mutable PictureCache mPictures;
    QString mHeldFile;
    QImage mHeldCopy;      // the screen copy as read
    double mHeldScale = 0; // what it was reduced by for the renderer
    // What lies under the words (the guides with it), as last drawn, and what it was drawn
    // from.
    struct Layer
    {
        PageDescription page;
        QSize size;
        double dpr = 0;
        double scale = 0;
        QPointF viewMm;
        QRectF cut;
        bool round = false;
        std::optional<double> hole;
        double safeMargin = 0;
        friend bool operator==(const Layer &, const Layer &) = default;
    };
    struct
    {
        Layer key;
        QImage image;
    } mUnder;
    QMetaObject::Connection mFollow;
};
