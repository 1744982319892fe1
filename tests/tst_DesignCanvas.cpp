// The design view driven by the mouse and the keys: a drag moves a block by the millimetres
// dragged, items snap to the part's centre line unless Alt is held, arrows nudge, Tab goes
// through the items, the picture pans in its box and its box follows its handles, and undo
// puts each back under the item's name.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/page/DesignItems.h"
#include "model/page/PageRenderer.h"
#include "model/pictures/PictureCache.h"
#include "widgets/DesignCanvas.h"

#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtMath>
#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// 4 pixels a millimetre at 100 %: whole pixels land on quarter millimetres.
constexpr double testDpi = 4 * 25.4;

// The folder, document, history and canvas one test works on. The order of the members matters:
// the canvas is handed the document and the history, so it stands last and is destroyed first,
// while both are still there.
struct Fixture
{
    TestFolder folder;
    Document document;
    // Built from the document, so it has to be declared after it: members are constructed in the
    // order they are declared.
    DocumentHistory history{document};
    std::unique_ptr<DesignCanvas> canvas;

    explicit Fixture(CoverPart part = CoverPart::Front)
    {
        CoverText text = document.coverText();
        text.title = u"Night Drive"_s;
        text.artist = u"The Lamps"_s;
        document.setCoverText(text);
        // The title and artist set above would otherwise count as undoable; the tests compare
        // undoSteps() with plain numbers such as 1, so counting starts from here.
        history.reset();
        canvas = std::make_unique<DesignCanvas>(document, &history, part);
        DesignSettings settings;
        canvas->setSettings(settings);
        // At real size 900 by 800 pixels hold 225 by 200 mm, less what the rulers take.
        canvas->resize(900, 800);
        // Fixes the scale whatever screen the test runs on. It has to come before
        // zoomToRealSize(), after which 101.6 dots an inch make 4 pixels a millimetre.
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
        // Starts from the picture settings the part already has and changes just the file and the
        // fill, so zoom, turns and offset stay as they were.
        PartPicture picture = document.picture(canvas->part());
        picture.workingCopy = path;
        picture.fill = mode;
        document.setPicture(canvas->part(), picture);
        // Undo counts start after the picture is in place, so the first undo in a test takes back
        // the test's own act and not the picture.
        history.reset();
    }

    // Looks the item up afresh in the document and returns a copy, so a shape kept as "before"
    // does not change while the test drags. The item must exist on the part.
    [[nodiscard]] DesignShape shape(DesignItem item) const
    {
        return DesignItems::find(document, canvas->part(), item).value();
    }
    // Rounds to a whole pixel, at real size up to an eighth of a millimetre off on each axis.
    // Drags are therefore measured from one rounded point to another, never from the millimetres
    // asked for here.
    [[nodiscard]] QPoint at(const QPointF &mm) const { return canvas->toWidget(mm).toPoint(); }
    [[nodiscard]] QPointF mm(const QPoint &pixels) const { return canvas->toMillimetres(pixels); }

    // Press, two steps on the way and release, the modifiers held throughout.
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(canvas.get(), Qt::LeftButton, modifiers, from);
        // A first move part of the way, then one at the very end. For a drag of 40 pixels the
        // moves come at 12 and at 40, so the release adds no distance of its own and a result that
        // piled up the moves would show.
        for (double f : {0.3, 1.0}) {
            const QPointF p = from + (to - from) * f;
            // Built by hand because QTest::mouseMove takes no modifiers. A move has no button of
            // its own, so the left one is given as held in the buttons argument instead.
            QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QApplication::sendEvent(canvas.get(), &move);
        }
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, modifiers, to);
    }
};

// The first block of words on a part. With the fixture's texts this is the block named Title; on
// the label the same index is used for its curved title.
const DesignItem title{DesignItem::Kind::Words, 0};
// A part has one picture, so there is nothing to count and the index is -1, as it is for the track
// list further down.
const DesignItem picture{DesignItem::Kind::Picture, -1};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data at its end. The
// class holds no state: every test builds its own document and canvas, so rows and tests can run
// in any order or alone.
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
    void resizeHandles_data();
    void resizeHandles();
    void turnHandleSetsTheAngle_data();
    void turnHandleSetsTheAngle();
    void trackListMovesInItsOwnBox();
    void curvedWordsDragOnTheArc_data();
    void curvedWordsDragOnTheArc();
    void zoomKeysAndWheel();
    void pictureActions();
    void movedWordsPrintWhereDragged();
    void showsWhatPrints_data();
    void showsWhatPrints();
};

void tst_DesignCanvas::realSizeIsMillimetresOnTheGlass()
{
    Fixture fx;
    QCOMPARE(fx.canvas->zoom(), 100.0);
    QCOMPARE(fx.canvas->pixelsPerMillimetre(), 4.0);
    // 25 mm apart at 4 pixels a millimetre gives 100 pixels. The difference is compared rather
    // than the places, since where the part lies in the widget depends on rulers and scrolling.
    const QPointF a = fx.canvas->toWidget({10, 10}), b = fx.canvas->toWidget({35, 10});
    QCOMPARE(b.x() - a.x(), 100.0);
    // A zoom beyond the range is not refused but brought down to the largest one.
    fx.canvas->setZoom(5000);
    QCOMPARE(fx.canvas->zoom(), DesignCanvas::largestZoom);
}

void tst_DesignCanvas::dragMovesByTheMillimetresDragged_data()
{
    QTest::addColumn<QPointF>("by");
    QTest::newRow("right") << QPointF(10, 0);
    QTest::newRow("up") << QPointF(0, -5.5);
    // Not whole pixels: -7.3 mm is 29.2 pixels and becomes 29, which is 7.25 mm; 12.2 mm is 48.8
    // and becomes 49, which is 12.25 mm. Both stay inside the 0.1 mm the test allows.
    QTest::newRow("left and down") << QPointF(-7.3, 12.2);
}

void tst_DesignCanvas::dragMovesByTheMillimetresDragged()
{
    QFETCH(QPointF, by);
    Fixture fx;
    const QRectF before = fx.shape(title).mm;
    // Held a little off its centre: the block has to move by the distance dragged, not jump so
    // that its centre lies under the pointer.
    const QPoint from = fx.at(before.center() + QPointF(0.3, 0.2));
    const QPoint to = from + QPointF(by * fx.canvas->pixelsPerMillimetre()).toPoint();
    // Alt keeps the guides from pulling the block, which would add to or take from the distance
    // measured below.
    fx.drag(from, to, Qt::AltModifier);
    // Nothing was selected before, so the press itself has to pick the item under it.
    QCOMPARE(fx.canvas->selectedItem(), title);
    const QRectF after = fx.shape(title).mm;
    QVERIFY2(std::abs(after.left() - before.left() - by.x()) <= 0.1,
             qPrintable(u"moved %1 mm across"_s.arg(after.left() - before.left())));
    QVERIFY2(std::abs(after.top() - before.top() - by.y()) <= 0.1,
             qPrintable(u"moved %1 mm down"_s.arg(after.top() - before.top())));
    QCOMPARE(after.size(), before.size());
    // The press, both moves and the release together make one step, so a single undo is enough to
    // bring the old rectangle back exactly.
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), u"Move Title"_s);
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.shape(title).mm, before);

    // Esc while dragging calls the drag off: back where it was, and no step.
    QTest::mousePress(fx.canvas.get(), Qt::LeftButton, Qt::AltModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), fx.canvas->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(fx.canvas.get(), &move);
    // Makes sure the drag had really begun to move the block. Without this the check after Esc
    // would also pass if the move had done nothing.
    QVERIFY(fx.shape(title).mm != before);
    QTest::keyClick(fx.canvas.get(), Qt::Key_Escape);
    // The button comes up after the drag was called off, as it does with a real mouse. This
    // release must neither move the block nor record a step.
    QTest::mouseRelease(fx.canvas.get(), Qt::LeftButton, Qt::AltModifier, to);
    QCOMPARE(fx.shape(title).mm, before);
    // The step made by the first drag was undone above, so zero here means the drag that was
    // called off added nothing.
    QCOMPARE(fx.history.undoSteps(), 0);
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
    // Puts the title's centre 9 mm right of the centre line. The drag below goes 8 mm to the left,
    // which leaves 1 mm, or 4 pixels, between them.
    g.mm.moveCenter({box.center().x() + 9.0, g.mm.center().y() + 7.3});
    fx.canvas->setSelectedGeometry(g);
    // Then dragged to a millimetre short of it: within the pull of a few pixels.
    const QPoint from = fx.at(g.mm.center());
    const QPoint to = from - QPoint(int(8.0 * fx.canvas->pixelsPerMillimetre()), 0);
    const Qt::KeyboardModifiers held = alt ? Qt::AltModifier : Qt::NoModifier;
    // Not done with drag(), because the guide has to be looked at while the button is still down,
    // between the move and the release.
    QTest::mousePress(fx.canvas.get(), Qt::LeftButton, held, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), fx.canvas->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, held);
    QApplication::sendEvent(fx.canvas.get(), &move);
    // The guide it snapped to is drawn while dragging.
    QCOMPARE(fx.canvas->snappedX().has_value(), !alt);
    if (!alt)
        QCOMPARE(*fx.canvas->snappedX(), box.center().x());
    // Released where the last move ended, so the place found while dragging is the one that stays.
    QTest::mouseRelease(fx.canvas.get(), Qt::LeftButton, held, to);
    const double centre = fx.shape(title).mm.center().x();
    // With Alt the millimetre left over remains, give or take the rounding. Without it the centre
    // has to lie on the line exactly, hence the plain comparison in the other branch.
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
    // A plain arrow goes a tenth of a millimetre and one with Shift a whole one. Up is negative,
    // as y grows down the page.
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
    // The arrows need a selected item to move; with none they scroll the view instead, as
    // zoomKeysAndWheel() checks.
    fx.canvas->select(title);
    fx.canvas->setFocus();
    const QRectF before = fx.shape(title).mm;
    QTest::keyClick(fx.canvas.get(), Qt::Key(key), modifiers);
    QTest::keyClick(fx.canvas.get(), Qt::Key(key), modifiers);
    const QRectF after = fx.shape(title).mm;
    // Two presses, so twice the step: 0.2 mm, or 2 mm with Shift. Keys involve no rounding to
    // pixels, so the limit can be far tighter than for a drag.
    QVERIFY(std::abs(after.left() - before.left() - 2 * by.x()) < 1e-6);
    QVERIFY(std::abs(after.top() - before.top() - 2 * by.y()) < 1e-6);
    // Each press is a step of its own: a held key (its repeats) would be one.
    QCOMPARE(fx.history.undoSteps(), 2);
    QCOMPARE(fx.history.undoName(), u"Move Title"_s);
    // Two presses made two steps, so it takes two undos to come back to the start.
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
        // Leaves the test before the item is used when Tab selected nothing.
        QVERIFY(item);
        seen << fx.shape(*item).name;
    }
    // The picture comes first and then the words in their order. It has its turn although no file
    // was given to it, so an empty picture box can be reached from the keyboard too.
    QCOMPARE(seen, QStringList({u"Front Cover Picture"_s, u"Title"_s, u"Artist"_s}));
    // Back from Artist to Title. Of the two Tabs that follow, the first reaches Artist again and
    // the second goes past it, which clears the selection.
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
    QTest::addColumn<QPointF>("by");    // shares of the box's side
    QTest::addColumn<QPointF>("moved"); // how far the picture followed, the same way
    // A square front box with a picture twice as wide as tall (or as tall as wide): cropped,
    // one box's width runs past across and nothing down, so it follows half a box at most.
    QTest::newRow("wide, right") << QSize(800, 400) << QPointF(0.1, 0) << QPointF(0.1, 0);
    // The picture is as tall as the box here, so the 0.08 down is dropped while the 0.2 to the
    // left is followed in full.
    QTest::newRow("wide, left and down")
        << QSize(800, 400) << QPointF(-0.2, 0.08) << QPointF(-0.2, 0);
    QTest::newRow("tall, up") << QSize(400, 800) << QPointF(0.02, -0.4) << QPointF(0, -0.4);
    // The picture is two boxes wide and lies centred, so half a box is hidden on each side. A drag
    // of two boxes stops after that half, with the picture's left edge on the box's.
    QTest::newRow("past the edge") << QSize(800, 400) << QPointF(2, 0) << QPointF(0.5, 0);
}

void tst_DesignCanvas::panMovesTheCrop()
{
    QFETCH(QSize, pixels);
    QFETCH(QPointF, by);
    QFETCH(QPointF, moved);
    Fixture fx;
    fx.usePicture(pixels, PictureFill::Mode::Crop);
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    // The rows give one share for both axes and all lengths below are taken from the width, which
    // holds as long as the box is square.
    QCOMPARE(box.width(), box.height());
    const QString file = DesignItems::pictureFile(fx.document, CoverPart::Front);
    // The rectangle of the whole picture, with what the box hides. Its centre moves when the crop
    // is panned, although the box itself stays.
    const QRectF before = DesignItems::placement(fx.document, CoverPart::Front, file)->picture();
    // Below the words, inside the picture.
    const QPoint from = fx.at({box.center().x(), box.bottom() - 10});
    const QPoint to = from + QPointF(by * box.width() * fx.canvas->pixelsPerMillimetre()).toPoint();
    fx.drag(from, to);
    QCOMPARE(fx.canvas->selectedItem(), picture);
    const QRectF after = DesignItems::placement(fx.document, CoverPart::Front, file)->picture();
    const QPointF got = (after.center() - before.center()) / box.width();
    // The shares are turned back into millimetres, so the limit is 0.1 mm whatever the size of the
    // box.
    QVERIFY2(std::abs(got.x() - moved.x()) * box.width() <= 0.1 &&
                 std::abs(got.y() - moved.y()) * box.width() <= 0.1,
             qPrintable(u"moved %1, %2 of the box"_s.arg(got.x()).arg(got.y())));
    // The page prints it where the view showed it: the part of the file drawn moved with it.
    const PageDescription page = DesignItems::page(fx.document, CoverPart::Front).page;
    const auto item = std::find_if(page.items.cbegin(), page.items.cend(), [](const auto &i) {
        return i.kind == PageDescription::Item::Kind::Picture;
    });
    // Guards the use of the iterator on the next line.
    QVERIFY(item != page.items.cend());
    // Each row moves the picture along one axis at least, so moved is never null here and the page
    // has to name a real part of the file to draw.
    QCOMPARE(item->source.isNull(), moved.isNull());
    QCOMPARE(fx.history.undoName(), u"Move Front Cover Picture"_s);
    // The whole drag is one step, and undoing it leaves the crop offset at zero, where it began.
    // The keyboard check below starts from there.
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.document.picture(CoverPart::Front).cropOffset, QPointF());
    // Ctrl and the arrows move it the same way from the keyboard, a millimetre with Shift.
    QTest::keyClick(fx.canvas.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    const QRectF nudged = DesignItems::placement(fx.document, CoverPart::Front, file)->picture();
    const double across = nudged.center().x() - before.center().x();
    QVERIFY2(std::abs(across - (pixels.width() > pixels.height() ? 1.0 : 0.0)) < 1e-6,
             qPrintable(QString::number(across)));
    // Ctrl and the arrows move the picture inside its box, not the box.
    QCOMPARE(DesignItems::box(fx.document, CoverPart::Front), box);
    // Nothing runs past across a tall picture: no move, no step.
    QCOMPARE(fx.history.undoName(),
             pixels.width() > pixels.height() ? u"Move Front Cover Picture"_s : QString());
}

void tst_DesignCanvas::boxHandlesChangeTheLayoutFields_data()
{
    QTest::addColumn<QPointF>("grip"); // a share of the box: where the drag starts
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QRectF>("change"); // of left, top, width, height
    QTest::addColumn<QString>("step");
    // An edge takes the drag along its own axis alone: 10 mm across widen the box and the 3 mm
    // down are ignored.
    QTest::newRow("right edge") << QPointF(1, 0.5) << false << QPointF(10, 3) << QRectF(0, 0, 10, 0)
                                << u"Resize Front Cover Box"_s;
    // The corner opposite stays where it is. Going 4 mm left adds 4 to the width, and going 6 mm
    // down takes 6 from the height.
    QTest::newRow("top left corner") << QPointF(0, 0) << false << QPointF(-4, 6)
                                     << QRectF(-4, 6, 4, -6) << u"Resize Front Cover Box"_s;
    // Without Ctrl a drag inside the box pans the picture; with it the box moves and keeps its
    // size.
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
    // The field's text and not just its length, so that undo is seen to restore what stood in the
    // field character for character.
    const QString fw = fx.document.text(LayoutRecord::Fw);
    const QPoint from =
        fx.at(before.topLeft() + QPointF(grip.x() * before.width(), grip.y() * before.height()));
    // At 50 % a millimetre is 2 pixels, so the rows' whole millimetres all fall on whole pixels.
    const QPoint to = from + QPointF(by * fx.canvas->pixelsPerMillimetre()).toPoint();
    fx.drag(from, to, Qt::AltModifier | (ctrl ? Qt::ControlModifier : Qt::NoModifier));
    const QRectF after = DesignItems::box(fx.document, CoverPart::Front);
    // Not a rectangle but four differences held in one, so a negative height is meant: the box got
    // lower.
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
    // Listens before the geometry is set, since a spy records nothing that was sent earlier.
    QSignalSpy changed(fx.canvas.get(), &DesignCanvas::itemChanged);
    fx.canvas->select(title);
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    // Place and size change in one call. This has to become a single step, and as the size is
    // among the changes the step is called Resize and not Move.
    fx.canvas->setSelectedGeometry({QRectF(box.left() + 7.2, box.top() + 6.0, 105.6, 20), 0, {}});
    const QRectF got = fx.canvas->selectedGeometry()->mm;
    QVERIFY(std::abs(got.left() - box.left() - 7.2) < 1e-6);
    QVERIFY(std::abs(got.width() - 105.6) < 1e-6);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), u"Resize Title"_s);
}

void tst_DesignCanvas::resizeHandles_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>(
        "grip");                     // in the block's own frame: -1 left or top, 1 right or bottom
    QTest::addColumn<QPointF>("by"); // mm on the page
    QTest::addColumn<QSizeF>("grown");  // the block's own width and height
    QTest::addColumn<QPointF>("moved"); // its centre, on the page
    // The opposite edge stays put, so the centre goes half as far as the edge: 10 mm wider moves
    // it 5 mm. The 3 mm down do not count for this handle.
    QTest::newRow("right edge") << 0.0 << QPointF(1, 0) << QPointF(10, 3) << QSizeF(10, 0)
                                << QPointF(5, 0);
    QTest::newRow("bottom left corner")
        << 0.0 << QPointF(-1, 1) << QPointF(-5, 4) << QSizeF(5, 4) << QPointF(-2.5, 2);
    // Turned a quarter clockwise its own right edge faces down the page.
    QTest::newRow("turned, its right edge")
        << 90.0 << QPointF(1, 0) << QPointF(2, 10) << QSizeF(10, 0) << QPointF(0, 5);
    // After a quarter turn clockwise the block's own top edge faces right. Dragging it 6 mm right
    // adds 6 to the height, not the width, and moves the centre 3 mm right.
    QTest::newRow("turned, its top edge")
        << 90.0 << QPointF(0, -1) << QPointF(6, 1) << QSizeF(0, 6) << QPointF(3, 0);
}

void tst_DesignCanvas::resizeHandles()
{
    QFETCH(double, angle);
    QFETCH(QPointF, grip);
    QFETCH(QPointF, by);
    QFETCH(QSizeF, grown);
    QFETCH(QPointF, moved);
    Fixture fx;
    fx.canvas->select(title);
    DesignCanvas::Geometry g = *fx.canvas->selectedGeometry();
    // Gives the block a known size of 50 by 14 mm and a place away from where it started, so the
    // handles lie at the same points in it for each row.
    g.mm = QRectF(g.mm.left() + 20, g.mm.top() + 30, 50, 14);
    g.angle = angle;
    fx.canvas->setSelectedGeometry(g);
    const DesignShape before = fx.shape(title);
    const double a = qDegreesToRadians(angle);
    // From the centre to the handle in the block's own frame, half a side each way. For the right
    // edge of the 50 mm block this is (25, 0).
    const QPointF local(grip.x() * before.mm.width() / 2, grip.y() * before.mm.height() / 2);
    // Turns that point about the centre, clockwise because y grows downwards. At 90 degrees (25,
    // 0) becomes (0, 25), so the right edge's handle lies below the centre.
    const QPointF handle =
        before.mm.center() + QPointF(local.x() * std::cos(a) - local.y() * std::sin(a),
                                     local.x() * std::sin(a) + local.y() * std::cos(a));
    const QPoint from = fx.at(handle);
    fx.drag(from, from + QPointF(by * fx.canvas->pixelsPerMillimetre()).toPoint(), Qt::AltModifier);
    const DesignShape after = fx.shape(title);
    const QString got = u"size %1 x %2, centre %3, %4"_s.arg(after.mm.width())
                            .arg(after.mm.height())
                            .arg(after.mm.center().x() - before.mm.center().x())
                            .arg(after.mm.center().y() - before.mm.center().y());
    QVERIFY2(std::abs(after.mm.width() - before.mm.width() - grown.width()) <= 0.1 &&
                 std::abs(after.mm.height() - before.mm.height() - grown.height()) <= 0.1,
             qPrintable(got));
    QVERIFY2(std::abs(after.mm.center().x() - before.mm.center().x() - moved.x()) <= 0.1 &&
                 std::abs(after.mm.center().y() - before.mm.center().y() - moved.y()) <= 0.1,
             qPrintable(got));
    // Resizing a turned block must not touch its angle, not even by rounding.
    QCOMPARE(after.angle, angle);
    // Setting the geometry above made a step as well; this is the name of the latest one, the
    // drag.
    QCOMPARE(fx.history.undoName(), u"Resize Title"_s);
}

void tst_DesignCanvas::turnHandleSetsTheAngle_data()
{
    QTest::addColumn<double>("towards"); // degrees clockwise from straight up, about the centre
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("angle");
    QTest::newRow("a little right") << 20.0 << false << 20.0;
    QTest::newRow("upside down") << 180.0 << false << 180.0;
    QTest::newRow("left") << -37.0 << false << 323.0;
    // Multiples of 15 degrees, and the nearest one wins: 37 is 7 from 30 and 8 from 45.
    QTest::newRow("steps of 15") << 37.0 << true << 30.0;
    // 53 is 7 from 60 and 8 from 45, so rounding goes up here. Together with the row above this
    // tells rounding from cutting off.
    QTest::newRow("steps, near the next") << 53.0 << true << 60.0;
}

void tst_DesignCanvas::turnHandleSetsTheAngle()
{
    QFETCH(double, towards);
    QFETCH(bool, shift);
    QFETCH(double, angle);
    Fixture fx;
    fx.canvas->select(title);
    const DesignShape before = fx.shape(title);
    const QPointF c = before.mm.center();
    // The handle stands above the block's top edge.
    QPoint handle = fx.at({c.x(), before.mm.top()});
    // Counted in pixels and not in millimetres, so it is taken off after the change to widget
    // coordinates.
    handle.ry() -= 24;
    // 40 mm are 160 pixels, where one pixel across is about 0.36 degrees. Rounding the end point
    // stays within the half degree allowed below.
    const double reach = 40; // mm from the centre: far enough that a pixel is a small angle
    const double a = qDegreesToRadians(towards);
    // Sine for x and minus cosine for y make 0 degrees point straight up and let angles grow
    // clockwise on a page whose y goes down.
    const QPoint to = fx.at(c + QPointF(reach * std::sin(a), -reach * std::cos(a)));
    fx.drag(handle, to, shift ? Qt::ShiftModifier : Qt::NoModifier);
    const DesignShape after = fx.shape(title);
    // The remainder compares the angles round the circle, so 359.9 and 0.1 count as 0.2 apart.
    // With Shift the angle has to be an exact step, hence the far smaller limit.
    QVERIFY2(std::abs(std::remainder(after.angle - angle, 360.0)) < (shift ? 1e-9 : 0.5),
             qPrintable(QString::number(after.angle)));
    QCOMPARE(after.mm, before.mm); // turned about its centre, not moved
    QCOMPARE(fx.document.words(CoverPart::Front).at(0).angle, after.angle);
    QCOMPARE(fx.history.undoName(), u"Turn Title"_s);
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.shape(title).angle, 0.0);
}

void tst_DesignCanvas::trackListMovesInItsOwnBox()
{
    Fixture fx(CoverPart::Back);
    // One track, so that there is a list on the back to find and to select.
    Track one;
    one.title = u"Opening"_s;
    fx.document.setTracks(TrackList::fromTracks({one}));
    fx.history.reset();
    const DesignItem list{DesignItem::Kind::Tracks, -1};
    const QRectF before = fx.shape(list).mm;
    fx.canvas->select(list);
    QTest::keyClick(fx.canvas.get(), Qt::Key_Down, Qt::ShiftModifier);
    const QRectF after = fx.shape(list).mm;
    QVERIFY(std::abs(after.top() - before.top() - 1.0) < 1e-9);
    QVERIFY(std::abs(after.left() - before.left()) < 1e-9);
    // The list had a place before although its box was null. The first move writes a box of its
    // own into the text, and undoing it has to leave null again, not a copy of the old place.
    QVERIFY(!fx.document.coverText().tracks.box.isNull());
    QCOMPARE(fx.history.undoName(), u"Move Track List"_s);
    QVERIFY(fx.history.undo());
    QVERIFY(fx.document.coverText().tracks.box.isNull());
}

void tst_DesignCanvas::curvedWordsDragOnTheArc_data()
{
    QTest::addColumn<QString>("grip"); // "middle", "start" or "end"
    QTest::addColumn<double>("turn");  // degrees the pointer goes round the centre
    QTest::addColumn<double>("in");    // mm it goes towards the centre
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("inset");
    QTest::addColumn<QString>("step");
    // The label's title: its 150 degrees centred on the top (from -75), 3 mm in.
    QTest::newRow("round") << u"middle"_s << 30.0 << 0.0 << -45.0 << 150.0 << 3.0
                           << u"Move Title"_s;
    // Straight towards the centre the angles stay and just the inset grows: 3 mm and 4 more make
    // 7.
    QTest::newRow("in from the edge")
        << u"middle"_s << 0.0 << 4.0 << -75.0 << 150.0 << 7.0 << u"Move Title"_s;
    // The end stays at 75 degrees. A start going from -75 to -50 therefore takes 25 from the span,
    // which leaves 125.
    QTest::newRow("start later") << u"start"_s << 25.0 << 0.0 << -50.0 << 125.0 << 3.0
                                 << u"Resize Title"_s;
    // Here the start stays at -75 and the end goes from 75 to 95, so the span grows from 150 to
    // 170.
    QTest::newRow("end further") << u"end"_s << 20.0 << 0.0 << -75.0 << 170.0 << 3.0
                                 << u"Resize Title"_s;
}

void tst_DesignCanvas::curvedWordsDragOnTheArc()
{
    QFETCH(QString, grip);
    QFETCH(double, turn);
    QFETCH(double, in);
    QFETCH(double, start);
    QFETCH(double, span);
    QFETCH(double, inset);
    QFETCH(QString, step);
    Fixture fx(CoverPart::Label);
    LabelSettings label = fx.document.label();
    // The words run on an arc on a disc, which is checked below before the arc's values are used.
    label.shape = LabelSettings::Shape::Disc;
    fx.document.setLabel(label);
    fx.history.reset();
    fx.canvas->setZoom(200); // a pixel is an eighth of a millimetre
    const DesignShape arc = fx.shape(title);
    QVERIFY(arc.arc);
    fx.canvas->select(title);
    const QPointF c = arc.mm.center();
    // The shape's rectangle encloses the whole circle, so half its width is the full radius; less
    // the inset it is the radius the words are held at.
    const double r = arc.mm.width() / 2 - arc.arcInset;
    // The angle at which the arc is gripped. For the 150 degrees from -75 this is -75 at the
    // start, 75 at the end and 0 in the middle.
    const double at = grip == u"start"_s ? arc.arcStart
                      : grip == u"end"_s ? arc.arcStart + arc.arcSpan
                                         : arc.arcStart + arc.arcSpan / 2;
    // A point on the part from an angle clockwise from the top and a distance from the centre, the
    // way the arc's own angles are counted.
    const auto point = [&](double degrees, double radius) {
        const double a = qDegreesToRadians(degrees);
        return c + QPointF(radius * std::sin(a), -radius * std::cos(a));
    };
    fx.drag(fx.at(point(at, r)), fx.at(point(at + turn, r - in)));
    const DesignShape after = fx.shape(title);
    const QString got =
        u"start %1, span %2, inset %3"_s.arg(after.arcStart).arg(after.arcSpan).arg(after.arcInset);
    QVERIFY2(std::abs(std::remainder(after.arcStart - start, 360.0)) < 0.5, qPrintable(got));
    QVERIFY2(std::abs(after.arcSpan - span) < 0.5, qPrintable(got));
    // A little over one pixel, which is 0.125 mm at this zoom.
    QVERIFY2(std::abs(after.arcInset - inset) < 0.15, qPrintable(got));
    QCOMPARE(fx.history.undoName(), step);
    QVERIFY(fx.history.undo());
    // Undo leaves the words with no arcStart set, rather than with the -75 the drag began from
    // written into them.
    QVERIFY(!fx.document.words(CoverPart::Label).at(0).arcStart);
}

void tst_DesignCanvas::zoomKeysAndWheel()
{
    Fixture fx;
    fx.canvas->setFocus();
    // One press multiplies by 1.25, and Ctrl with Minus at the end of the test divides by the same
    // number, so the two cancel out.
    QTest::keyClick(fx.canvas.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(fx.canvas->zoom(), 125.0);
    QTest::keyClick(fx.canvas.get(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(fx.canvas->zoom(), 100.0);
    QTest::keyClick(fx.canvas.get(), Qt::Key_0, Qt::ControlModifier);
    // Fitted: the whole box and a little room inside the view.
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    const QRectF view(fx.canvas->toWidget(box.topLeft()), fx.canvas->toWidget(box.bottomRight()));
    QVERIFY(QRectF(fx.canvas->rect()).contains(view));
    // One direction is enough, because the box and the view have different proportions and just
    // the tighter one limits the fit. This keeps a fit that is far too small from passing.
    QVERIFY(view.width() > 0.8 * (fx.canvas->width() - DesignCanvas::rulerPixels) ||
            view.height() > 0.8 * (fx.canvas->height() - DesignCanvas::rulerPixels));
    // The wheel zooms about the pointer: the millimetre under it stays under it.
    const QPoint pointer(400, 300);
    const QPointF under = fx.canvas->toMillimetres(pointer);
    // 120 is one notch of an ordinary wheel, turned away from the user.
    QWheelEvent wheel(pointer, fx.canvas->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fx.canvas.get(), &wheel);
    QVERIFY(std::abs(fx.canvas->toWidget(under).x() - pointer.x()) < 1e-6);
    // With nothing selected the arrows look round the part and move nothing.
    const QRectF title0 = fx.shape(title).mm;
    const QPointF left = fx.canvas->toMillimetres(pointer);
    QTest::keyClick(fx.canvas.get(), Qt::Key_Right);
    // The same pixel now shows a point further right on the part, so the view went right and the
    // page slid left under it.
    QVERIFY(fx.canvas->toMillimetres(pointer).x() > left.x());
    QCOMPARE(fx.shape(title).mm, title0);
    QCOMPARE(fx.history.undoSteps(), 0);
    // Read from the canvas because the fitted zoom depends on the sizes of the box and the window
    // and is no round number.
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
    // Set to a known value first, so the wheel's factor can be checked from it.
    fx.canvas->setPictureZoom(2.5);
    // Ctrl and the wheel over the picture zoom it further, one step while wheeling.
    const QRectF box = DesignItems::box(fx.document, CoverPart::Front);
    const QPoint over = fx.at({box.center().x(), box.bottom() - 5});
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(over, fx.canvas->mapToGlobal(over), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fx.canvas.get(), &wheel);
    }
    // Each notch multiplies by 1.2, so three make 2.5 × 1.728 = 4.32.
    QVERIFY(std::abs(fx.document.picture(CoverPart::Front).zoom - 2.5 * std::pow(1.2, 3)) < 1e-9);
    // With Ctrl the wheel went to the picture; the zoom of the view is untouched.
    QCOMPARE(fx.canvas->zoom(), 100.0);
    const PartPicture &p = fx.document.picture(CoverPart::Front);
    QCOMPARE(p.quarterTurns, 1);
    QVERIFY(p.mirrored);
    QTest::mouseClick(fx.canvas.get(), Qt::LeftButton, {}, over); // the pause, by another act
    QCOMPARE(fx.history.undoName(), u"Zoom Front Cover Picture"_s);
    // Taken after the click has closed the wheel's step, so the difference below belongs to
    // centrePicture() alone.
    const int steps = fx.history.undoSteps();
    // Puts both the zoom and the offset back, in one step, which is why a single undo brings 4.32
    // back.
    fx.canvas->centrePicture();
    QCOMPARE(fx.document.picture(CoverPart::Front).zoom, 1.0);
    QCOMPARE(fx.document.picture(CoverPart::Front).cropOffset, QPointF());
    QCOMPARE(fx.history.undoSteps(), steps + 1);
    QVERIFY(fx.history.undo());
    QVERIFY(std::abs(fx.document.picture(CoverPart::Front).zoom - 2.5 * std::pow(1.2, 3)) < 1e-9);
}

namespace {

// Where a word's box lies on a PDF's page, in mm from its top-left corner, as pdftotext reads
// it; null when it is not there.
QRectF wordInPdf(const QString &pdf, const QString &word)
{
    QProcess run;
    // The last argument makes pdftotext write to its standard output, so no second file is needed.
    // The arguments go as a list, so a path with spaces needs no quotes.
    run.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-bbox"_s, pdf, u"-"_s});
    if (!run.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    // The first four groups are the left, top, right and bottom of the word's box in points, the
    // fifth is the word itself.
    static const QRegularExpression found(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    for (auto m = found.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        // Whole words are compared, and the first one that matches is taken, so the word looked
        // for should stand on the page once.
        if (w.captured(5) != word)
            continue;
        // A point is 1/72 inch: 72 of them make 25.4 mm.
        const double pt = 25.4 / 72.0;
        return QRectF(QPointF(w.captured(1).toDouble() * pt, w.captured(2).toDouble() * pt),
                      QPointF(w.captured(3).toDouble() * pt, w.captured(4).toDouble() * pt));
    }
    return {};
}

} // namespace

// A block dragged in the view prints as far from where it printed as it was dragged.
void tst_DesignCanvas::movedWordsPrintWhereDragged()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    Fixture fx;
    // Writes the part as it is now to a PDF and finds the title's first word there. A null
    // rectangle means that either the writing or the search failed, which the callers check before
    // they measure.
    const auto print = [&fx](const QString &name) {
        const QString pdf = fx.folder.file(name);
        PictureCache cache;
        PageRenderer renderer(cache);
        const QString error = renderer.writePdf(
            pdf, QPageSize(QPageSize::A4), DesignItems::page(fx.document, CoverPart::Front).page);
        return error.isEmpty() ? wordInPdf(pdf, u"Night"_s) : QRectF();
    };
    const QRectF before = print(u"before.pdf"_s);
    QVERIFY(!before.isNull());
    // 50 and 125 pixels, so no rounding enters and the whole 0.1 mm allowed is left for the
    // printing.
    const QPointF by(12.5, 31.25); // whole pixels at four a millimetre
    const QPoint from = fx.at(fx.shape(title).mm.center() + QPointF(0.3, 0.2));
    fx.drag(from, from + QPointF(by * fx.canvas->pixelsPerMillimetre()).toPoint(), Qt::AltModifier);
    const QRectF after = print(u"after.pdf"_s);
    QVERIFY(!after.isNull());
    // The word stands in the same place within its block in both files, so its corner moved as far
    // as the block did.
    const QPointF moved = after.topLeft() - before.topLeft();
    QVERIFY2(std::abs(moved.x() - by.x()) <= 0.1 && std::abs(moved.y() - by.y()) <= 0.1,
             qPrintable(u"printed %1, %2 mm further"_s.arg(moved.x()).arg(moved.y())));
}

void tst_DesignCanvas::showsWhatPrints_data()
{
    QTest::addColumn<PictureFill::Mode>("mode");
    QTest::addColumn<QPointF>("pan"); // shares of the box, before the comparison
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("turns");
    QTest::newRow("stretched") << PictureFill::Mode::Stretch << QPointF() << 1.0 << 0;
    QTest::newRow("cropped, panned") << PictureFill::Mode::Crop << QPointF(0.15, 0) << 1.0 << 0;
    QTest::newRow("fitted, zoomed, turned, panned")
        << PictureFill::Mode::Fit << QPointF(0.1, -0.2) << 2.5 << 1;
}

// The view draws its picture from a copy of screen size; where the picture lies and what it
// shows there is what the renderer prints from the file itself.
void tst_DesignCanvas::showsWhatPrints()
{
    QFETCH(PictureFill::Mode, mode);
    QFETCH(QPointF, pan);
    QFETCH(double, zoom);
    QFETCH(int, turns);
    TestFolder folder;
    Document document;
    // Works without a history, as nothing is undone here. The document has no title or artist set,
    // and the canvas is never shown, just rendered.
    DesignCanvas canvas(document, nullptr, CoverPart::Front);
    canvas.resize(700, 700);
    canvas.setPhysicalDpi(testDpi);
    // Needs the size and the resolution set above, as the fit is worked out from them.
    canvas.zoomToFit();
    // A photo larger than any screen copy, its red rising and falling every 200 pixels across
    // (about ten levels a pixel of the view), so that a picture a pixel out of place shows.
    QImage photo(5000, 2500, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        // Red is 255 where x is a multiple of 200 and 0 halfway between, so it changes by about
        // 2.5 a pixel of the photo. Green rises from top to bottom and shows a shift up or down.
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(std::abs(x % 200 - 100) * 255 / 100, y * 255 / photo.height(), 128);
    }
    // BMP keeps the pixels exactly; a lossy format would add differences of its own to those
    // measured below.
    const QString path = folder.file(u"photo.bmp"_s);
    QVERIFY(photo.save(path, "BMP"));
    PartPicture picture = document.picture(CoverPart::Front);
    picture.workingCopy = path;
    picture.fill = mode;
    document.setPicture(CoverPart::Front, picture);
    const QRectF box = DesignItems::box(document, CoverPart::Front);
    picture.zoom = zoom;
    picture.quarterTurns = turns;
    // Zoom and turns have to be in the document before the pan, because placement() reads them
    // from there and they decide how far the picture can move.
    document.setPicture(CoverPart::Front, picture);
    if (!pan.isNull()) {
        // Both shares are taken of the box's width. The panned copy gives its offset alone; the
        // rest of the picture stays as set above.
        const PartPicture panned =
            DesignItems::placement(document, CoverPart::Front, path)->panned(pan * box.width());
        picture.cropOffset = panned.cropOffset;
        document.setPicture(CoverPart::Front, picture);
    }

    QImage shown(canvas.size(), QImage::Format_RGB32);
    // Makes one pixel of the image one pixel of the widget, so both images can be read at the same
    // point.
    shown.setDevicePixelRatio(1);
    canvas.render(shown);
    // The page as printed, at the view's scale, the box's corner where the view has it.
    const double perMm = canvas.pixelsPerMillimetre();
    QImage printed(canvas.size(), QImage::Format_RGB32);
    printed.fill(Qt::white);
    // An image holds whole dots a metre, so the scale is rounded here and the remainder made up
    // for when painting.
    const int dotsPerMetre = int(std::lround(perMm * 1000));
    printed.setDotsPerMeterX(dotsPerMetre);
    printed.setDotsPerMeterY(dotsPerMetre);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the pixels are read.
        QPainter painter(&printed);
        const QPointF origin = canvas.toWidget({0, 0});
        painter.translate(origin);
        // Makes up for the rounding: a scale of 4.1234 pixels a millimetre is stored as 4123 dots
        // a metre, and the factor of about 1.0001 brings it back.
        painter.scale(perMm / (dotsPerMetre / 1000.0), perMm / (dotsPerMetre / 1000.0));
        PictureCache cache;
        PageRenderer renderer(cache);
        // paint() returns the error as text, so empty means the page was drawn.
        QVERIFY(
            renderer.paint(painter, DesignItems::page(document, CoverPart::Front).page).isEmpty());
    }
    // Inside the box's lower half, off the words' places and the guides.
    int compared = 0;
    double off = 0;
    // Eight rows of 47 points, from the middle of the box to 85 % of its height and from 20 % to
    // about 80 % of its width.
    for (double fy = 0.5; fy < 0.86; fy += 0.05)
        for (double fx = 0.2; fx < 0.81; fx += 0.013) {
            const QPoint p =
                canvas.toWidget(box.topLeft() + QPointF(fx * box.width(), fy * box.height()))
                    .toPoint();
            const QColor a = shown.pixelColor(p), b = printed.pixelColor(p);
            // Red may differ by a little more than one pixel's worth at a single point, as the two
            // pictures are scaled in different ways.
            QVERIFY2(std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 6,
                     qPrintable(u"at %1, %2: shown %3, printed %4"_s.arg(fx).arg(fy).arg(
                         a.name(), b.name())));
            off += std::abs(a.red() - b.red());
            ++compared;
        }
    // This is the stricter check: a picture one pixel out of place across would differ by about
    // ten nearly everywhere, which the limit for single points lets through but an average of 3
    // does not.
    QVERIFY2(off / compared <= 3.0,
             qPrintable(u"red differs by %1 on average"_s.arg(off / compared)));
}

// Provides main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_DesignCanvas)
#include "tst_DesignCanvas.moc"
