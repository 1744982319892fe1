// The design view driven by the mouse and the keys: a drag moves a block by the millimetres
// dragged, items snap to the part's centre line unless Alt is held, arrows nudge, Tab goes
// through the items, the picture pans in its box and its box follows its handles, and undo
// puts each back under the item's name.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/page/DesignItems.h"
#include "widgets/DesignCanvas.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// 4 pixels a millimetre at 100 %: whole pixels land on quarter millimetres.
constexpr double testDpi = 4 * 25.4;

struct Fixture
{
    TestFolder folder;
    Document document;
    DocumentHistory history{document};
    std::unique_ptr<DesignCanvas> canvas;

    explicit Fixture(CoverPart part = CoverPart::Front)
    {
        CoverText text = document.coverText();
        text.title = u"Night Drive"_s;
        text.artist = u"The Lamps"_s;
        document.setCoverText(text);
        history.reset();
        canvas = std::make_unique<DesignCanvas>(document, &history, part);
        DesignSettings settings;
        canvas->setSettings(settings);
        canvas->resize(900, 800);
        canvas->setPhysicalDpi(testDpi);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        canvas->zoomToRealSize();
    }

    // A picture of the given pixels as the part's working copy, filling its box as mode says.
    void usePicture(QSize pixels, PictureFill::Mode mode)
    {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = folder.file(u"photo.png"_s);
        QVERIFY(image.save(path, "PNG"));
        PartPicture picture = document.picture(canvas->part());
        picture.workingCopy = path;
        picture.fill = mode;
        document.setPicture(canvas->part(), picture);
        history.reset();
    }

    [[nodiscard]] DesignShape shape(DesignItem item) const
    {
        return DesignItems::find(document, canvas->part(), item).value();
    }
    [[nodiscard]] QPoint at(const QPointF &mm) const { return canvas->toWidget(mm).toPoint(); }
    [[nodiscard]] QPointF mm(const QPoint &pixels) const { return canvas->toMillimetres(pixels); }

    // Press, two steps on the way and release, the modifiers held throughout.
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(canvas.get(), Qt::LeftButton, modifiers, from);
        for (double f : {0.3, 1.0}) {
            const QPointF p = from + (to - from) * f;
            QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QApplication::sendEvent(canvas.get(), &move);
        }
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, modifiers, to);
    }
};

const DesignItem title{DesignItem::Kind::Words, 0};
const DesignItem picture{DesignItem::Kind::Picture, -1};

} // namespace

class tst_DesignCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realSizeIsMillimetresOnTheGlass();
    void dragMovesByTheMillimetresDragged_data();
    void dragMovesByTheMillimetresDragged();
    void snapsToTheCentreLineUnlessAltIsHeld_data();
    void snapsToTheCentreLineUnlessAltIsHeld();
    void arrowsNudge_data();
    void arrowsNudge();
    void tabGoesThroughTheItems();
    void panMovesTheCrop_data();
    void panMovesTheCrop();
    void boxHandlesChangeTheLayoutFields_data();
    void boxHandlesChangeTheLayoutFields();
    void typedGeometryIsOneStep();
    void zoomKeysAndWheel();
    void pictureActions();
};

void tst_DesignCanvas::realSizeIsMillimetresOnTheGlass()
{
    Fixture fx;
    QCOMPARE(fx.canvas->zoom(), 100.0);
    QCOMPARE(fx.canvas->pixelsPerMillimetre(), 4.0);
    const QPointF a = fx.canvas->toWidget({10, 10}), b = fx.canvas->toWidget({35, 10});
    QCOMPARE(b.x() - a.x(), 100.0);
    fx.canvas->setZoom(5000);
    QCOMPARE(fx.canvas->zoom(), DesignCanvas::largestZoom);
}

void tst_DesignCanvas::dragMovesByTheMillimetresDragged_data()
{
    QTest::addColumn<QPointF>("by");
    QTest::newRow("right") << QPointF(10, 0);
    QTest::newRow("up") << QPointF(0, -5.5);
    QTest::newRow("left and down") << QPointF(-7.3, 12.2);
}

void tst_DesignCanvas::dragMovesByTheMillimetresDragged()
{
    QFETCH(QPointF, by);
    Fixture fx;
    const QRectF before = fx.shape(title).mm;
    const QPoint from = fx.at(before.center() + QPointF(0.3, 0.2));
    const QPoint to = from + QPointF(by * fx.canvas->pixelsPerMillimetre()).toPoint();
    fx.drag(from, to, Qt::AltModifier);
    QCOMPARE(fx.canvas->selectedItem(), title);
    const QRectF after = fx.shape(title).mm;
    QVERIFY2(std::abs(after.left() - before.left() - by.x()) <= 0.1,
             qPrintable(u"moved %1 mm across"_s.arg(after.left() - before.left())));
    QVERIFY2(std::abs(after.top() - before.top() - by.y()) <= 0.1,
             qPrintable(u"moved %1 mm down"_s.arg(after.top() - before.top())));
    QCOMPARE(after.size(), before.size());
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), u"Move Title"_s);
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.shape(title).mm, before);
}

void tst_DesignCanvas::snapsToTheCentreLineUnlessAltIsHeld_data()
{
    QTest::addColumn<bool>("alt");
    QTest::newRow("snapping") << false;
    QTest::newRow("alt held") << true;
}

void tst_DesignCanvas::snapsToTheCentreLineUnlessAltIsHeld()
{
    QFETCH(bool, alt);
    Fixture fx;
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    // The title a little off the centre first, away from any line.
    fx.canvas->select(title);
    DesignCanvas::Geometry g = *fx.canvas->selectedGeometry();
    g.mm.moveCenter({box.center().x() + 9.0, g.mm.center().y() + 7.3});
    fx.canvas->setSelectedGeometry(g);
    // Then dragged to a millimetre short of it: within the pull of a few pixels.
    const QPoint from = fx.at(g.mm.center());
    const QPoint to = from - QPoint(int(8.0 * fx.canvas->pixelsPerMillimetre()), 0);
    const Qt::KeyboardModifiers held = alt ? Qt::AltModifier : Qt::NoModifier;
    QTest::mousePress(fx.canvas.get(), Qt::LeftButton, held, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), fx.canvas->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, held);
    QApplication::sendEvent(fx.canvas.get(), &move);
    // The guide it snapped to is drawn while dragging.
    QCOMPARE(fx.canvas->snappedX().has_value(), !alt);
    if (!alt)
        QCOMPARE(*fx.canvas->snappedX(), box.center().x());
    QTest::mouseRelease(fx.canvas.get(), Qt::LeftButton, held, to);
    const double centre = fx.shape(title).mm.center().x();
    if (alt)
        QVERIFY2(std::abs(centre - (box.center().x() + 1.0)) <= 0.1,
                 qPrintable(QString::number(centre)));
    else
        QCOMPARE(centre, box.center().x());
}

void tst_DesignCanvas::arrowsNudge_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("by");
    QTest::newRow("right") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPointF(0.1, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPointF(0, -0.1);
    QTest::newRow("shift left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << QPointF(-1, 0);
    QTest::newRow("shift down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << QPointF(0, 1);
}

void tst_DesignCanvas::arrowsNudge()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, by);
    Fixture fx;
    fx.canvas->select(title);
    fx.canvas->setFocus();
    const QRectF before = fx.shape(title).mm;
    QTest::keyClick(fx.canvas.get(), Qt::Key(key), modifiers);
    QTest::keyClick(fx.canvas.get(), Qt::Key(key), modifiers);
    const QRectF after = fx.shape(title).mm;
    QVERIFY(std::abs(after.left() - before.left() - 2 * by.x()) < 1e-6);
    QVERIFY(std::abs(after.top() - before.top() - 2 * by.y()) < 1e-6);
    // Each press is a step of its own: a held key (its repeats) would be one.
    QCOMPARE(fx.history.undoSteps(), 2);
    QCOMPARE(fx.history.undoName(), u"Move Title"_s);
    QVERIFY(fx.history.undo());
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.shape(title).mm, before);
}

void tst_DesignCanvas::tabGoesThroughTheItems()
{
    Fixture fx;
    fx.canvas->setFocus();
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(fx.canvas.get(), Qt::Key_Tab);
        const std::optional<DesignItem> item = fx.canvas->selectedItem();
        QVERIFY(item);
        seen << fx.shape(*item).name;
    }
    QCOMPARE(seen, QStringList({u"Front Cover Picture"_s, u"Title"_s, u"Artist"_s}));
    QTest::keyClick(fx.canvas.get(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(fx.shape(*fx.canvas->selectedItem()).name, u"Title"_s);
    // Past the last one the keyboard leaves the view.
    QTest::keyClick(fx.canvas.get(), Qt::Key_Tab);
    QTest::keyClick(fx.canvas.get(), Qt::Key_Tab);
    QVERIFY(!fx.canvas->selectedItem());
}

void tst_DesignCanvas::panMovesTheCrop_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QPointF>("by"); // shares of the box's side
    QTest::addColumn<QPointF>("offset");
    // A square front box with a picture twice as wide as tall (or as tall as wide): cropped,
    // one box's width runs past across and nothing down.
    QTest::newRow("wide, right") << QSize(800, 400) << QPointF(0.1, 0) << QPointF(-0.2, 0);
    QTest::newRow("wide, left and down")
        << QSize(800, 400) << QPointF(-0.2, 0.08) << QPointF(0.4, 0);
    QTest::newRow("tall, up") << QSize(400, 800) << QPointF(0.02, -0.5) << QPointF(0, 1);
    QTest::newRow("past the edge") << QSize(800, 400) << QPointF(2, 0) << QPointF(-1, 0);
}

void tst_DesignCanvas::panMovesTheCrop()
{
    QFETCH(QSize, pixels);
    QFETCH(QPointF, by);
    QFETCH(QPointF, offset);
    Fixture fx;
    fx.usePicture(pixels, PictureFill::Mode::Crop);
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    QCOMPARE(box.width(), box.height());
    // Below the words, inside the picture.
    const QPoint from = fx.at({box.center().x(), box.bottom() - 10});
    const QPoint to = from + QPointF(by * box.width() * fx.canvas->pixelsPerMillimetre()).toPoint();
    fx.drag(from, to);
    QCOMPARE(fx.canvas->selectedItem(), picture);
    const QPointF got = fx.document.picture(CoverPart::Front).cropOffset;
    const double over = box.width(); // what runs past on the long side
    QVERIFY2(std::abs(got.x() - offset.x()) * over / 2 <= 0.1 &&
                 std::abs(got.y() - offset.y()) * over / 2 <= 0.1,
             qPrintable(u"offset %1, %2"_s.arg(got.x()).arg(got.y())));
    QCOMPARE(fx.history.undoName(), u"Move Front Cover Picture"_s);
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.document.picture(CoverPart::Front).cropOffset, QPointF());
}

void tst_DesignCanvas::boxHandlesChangeTheLayoutFields_data()
{
    QTest::addColumn<QPointF>("grip"); // a share of the box: where the drag starts
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QRectF>("change"); // of left, top, width, height
    QTest::addColumn<QString>("step");
    QTest::newRow("right edge") << QPointF(1, 0.5) << false << QPointF(10, 3) << QRectF(0, 0, 10, 0)
                                << u"Resize Front Cover Box"_s;
    QTest::newRow("top left corner") << QPointF(0, 0) << false << QPointF(-4, 6)
                                     << QRectF(-4, 6, 4, -6) << u"Resize Front Cover Box"_s;
    QTest::newRow("ctrl inside") << QPointF(0.5, 0.9) << true << QPointF(7, -3)
                                 << QRectF(7, -3, 0, 0) << u"Move Front Cover Box"_s;
}

void tst_DesignCanvas::boxHandlesChangeTheLayoutFields()
{
    QFETCH(QPointF, grip);
    QFETCH(bool, ctrl);
    QFETCH(QPointF, by);
    QFETCH(QRectF, change);
    QFETCH(QString, step);
    Fixture fx;
    fx.canvas->setZoom(50); // the whole part and its edges in view
    fx.canvas->select(picture);
    const QRectF before = DesignItems::box(fx.document, CoverPart::Front);
    const QString fw = fx.document.text(LayoutRecord::Fw);
    const QPoint from =
        fx.at(before.topLeft() + QPointF(grip.x() * before.width(), grip.y() * before.height()));
    const QPoint to = from + QPointF(by * fx.canvas->pixelsPerMillimetre()).toPoint();
    fx.drag(from, to, Qt::AltModifier | (ctrl ? Qt::ControlModifier : Qt::NoModifier));
    const QRectF after = DesignItems::box(fx.document, CoverPart::Front);
    const QRectF got(after.left() - before.left(), after.top() - before.top(),
                     after.width() - before.width(), after.height() - before.height());
    for (double d : {got.x() - change.x(), got.y() - change.y(), got.width() - change.width(),
                     got.height() - change.height()})
        QVERIFY2(std::abs(d) <= 0.1, qPrintable(u"changed by %1 %2 %3 %4"_s.arg(got.x())
                                                    .arg(got.y())
                                                    .arg(got.width())
                                                    .arg(got.height())));
    // The main window's fields read the same lengths.
    QCOMPARE(fx.document.length(LayoutRecord::Fx)->toMm(), after.left());
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), step);
    QVERIFY(fx.history.undo());
    QCOMPARE(DesignItems::box(fx.document, CoverPart::Front), before);
    QCOMPARE(fx.document.text(LayoutRecord::Fw), fw);
}

void tst_DesignCanvas::typedGeometryIsOneStep()
{
    Fixture fx;
    QSignalSpy changed(fx.canvas.get(), &DesignCanvas::itemChanged);
    fx.canvas->select(title);
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    fx.canvas->setSelectedGeometry({QRectF(box.left() + 7.2, box.top() + 6.0, 105.6, 20), 0});
    const QRectF got = fx.canvas->selectedGeometry()->mm;
    QVERIFY(std::abs(got.left() - box.left() - 7.2) < 1e-6);
    QVERIFY(std::abs(got.width() - 105.6) < 1e-6);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), u"Resize Title"_s);
}

void tst_DesignCanvas::zoomKeysAndWheel()
{
    Fixture fx;
    fx.canvas->setFocus();
    QTest::keyClick(fx.canvas.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(fx.canvas->zoom(), 125.0);
    QTest::keyClick(fx.canvas.get(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(fx.canvas->zoom(), 100.0);
    QTest::keyClick(fx.canvas.get(), Qt::Key_0, Qt::ControlModifier);
    // Fitted: the whole box and a little room inside the view.
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    const QRectF view(fx.canvas->toWidget(box.topLeft()), fx.canvas->toWidget(box.bottomRight()));
    QVERIFY(QRectF(fx.canvas->rect()).contains(view));
    QVERIFY(view.width() > 0.8 * (fx.canvas->width() - DesignCanvas::rulerPixels) ||
            view.height() > 0.8 * (fx.canvas->height() - DesignCanvas::rulerPixels));
    // The wheel zooms about the pointer: the millimetre under it stays under it.
    const QPoint pointer(400, 300);
    const QPointF under = fx.canvas->toMillimetres(pointer);
    QWheelEvent wheel(pointer, fx.canvas->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fx.canvas.get(), &wheel);
    QVERIFY(std::abs(fx.canvas->toWidget(under).x() - pointer.x()) < 1e-6);
    const double wheeled = fx.canvas->zoom();
    QTest::keyClick(fx.canvas.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(fx.canvas->zoom(), wheeled / 1.25);
}

void tst_DesignCanvas::pictureActions()
{
    Fixture fx;
    fx.usePicture({800, 400}, PictureFill::Mode::Crop);
    fx.canvas->turnPicture();
    QCOMPARE(fx.history.undoName(), u"Turn Front Cover Picture"_s);
    fx.canvas->mirrorPicture();
    QCOMPARE(fx.history.undoName(), u"Mirror Front Cover Picture"_s);
    fx.canvas->setPictureZoom(2.5);
    // Ctrl and the wheel over the picture zoom it further, one step while wheeling.
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    const QPoint over = fx.at({box.center().x(), box.bottom() - 5});
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(over, fx.canvas->mapToGlobal(over), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fx.canvas.get(), &wheel);
    }
    QVERIFY(std::abs(fx.document.picture(CoverPart::Front).zoom - 2.5 * std::pow(1.2, 3)) < 1e-9);
    QCOMPARE(fx.canvas->zoom(), 100.0);
    const PartPicture &p = fx.document.picture(CoverPart::Front);
    QCOMPARE(p.quarterTurns, 1);
    QVERIFY(p.mirrored);
    QTest::mouseClick(fx.canvas.get(), Qt::LeftButton, {}, over); // the pause, by another act
    QCOMPARE(fx.history.undoName(), u"Zoom Front Cover Picture"_s);
    const int steps = fx.history.undoSteps();
    fx.canvas->centrePicture();
    QCOMPARE(fx.document.picture(CoverPart::Front).zoom, 1.0);
    QCOMPARE(fx.document.picture(CoverPart::Front).cropOffset, QPointF());
    QCOMPARE(fx.history.undoSteps(), steps + 1);
    QVERIFY(fx.history.undo());
    QVERIFY(std::abs(fx.document.picture(CoverPart::Front).zoom - 2.5 * std::pow(1.2, 3)) < 1e-9);
}

QTEST_MAIN(tst_DesignCanvas)
#include "tst_DesignCanvas.moc"
