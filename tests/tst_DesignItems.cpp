// The design view's sums without a widget: where a moved item snaps, the items a part offers
// and the changes made to them, and the guides drawn over each part.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/page/DesignGuides.h"
#include "model/page/DesignItems.h"
#include "model/page/DesignSnap.h"
#include "model/pictures/PictureCache.h"
#include "model/settings/DesignSettings.h"
#include "model/settings/SettingsStore.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the geometry and stored state behind the design view using plain values. Qt Test runs the
// private slots in turn, and a slot ending in _data fills the table its namesake then works
// through row by row. The snap test hands fixed rectangles to DesignSnap, while the tests of
// items, boxes and guides build a fresh Document and ask DesignItems or DesignGuides about it. The
// settings test goes through the ini file in its folder, and the picture test tells a held copy
// from the file by colour. Fixtures are locals, so no slot passes an object to the next.
class tst_DesignItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapMove_data();
    void snapMove();
    void itemsOfEachPart();
    void placeBoxKeepsTheFraction();
    void guides();
    void settingsRoundTrip();
    void heldPictureIsCutFromMemory_data();
    void heldPictureIsCutFromMemory();
};

// The deltas are distances from (10, 10), not positions, and a snapped delta differs from the one
// asked only on an axis that found a line.
void tst_DesignItems::snapMove_data()
{
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QPointF>("snapped");
    QTest::addColumn<double>("lineX"); // NaN: none
    QTest::addColumn<double>("lineY");
    const double none = qQNaN();
    // A 20 x 10 block at (10, 10) in a 100 x 100 part at the origin, safe margin 3, another
    // item at (60, 70, 20, 10); tolerance 1.
    QTest::newRow("free") << QPointF(5, 5) << QPointF(5, 5) << none << none;
    // The centre goes from 20 to 50.6, 0.6 from the part's middle, so the delta loses 0.6. The
    // right edge at 60.6 is just as near the other item's left at 60; the line expected is still
    // 50.
    QTest::newRow("centre across") << QPointF(30.6, 5) << QPointF(30, 5) << 50.0 << none;
    QTest::newRow("left onto the safe margin")
        << QPointF(-6.5, 0.2) << QPointF(-7, 0.2) << 3.0 << none;
    // The right edge reaches 99.4 and is pulled to 100. The left edge, at 79.4, is equally near
    // the other item's right at 80, so this row also fixes which line is reported.
    QTest::newRow("right edge onto the part's")
        << QPointF(69.4, 5) << QPointF(70, 5) << 100.0 << none;
    QTest::newRow("top onto the other's bottom")
        << QPointF(5, 69.5) << QPointF(5, 70) << none << 80.0;
    // The axes snap independently: the left edge goes from 49.8 to 50, and the vertical centre
    // from 49.6 to 50.
    QTest::newRow("both") << QPointF(39.8, 34.6) << QPointF(40, 35) << 50.0 << 50.0;
    // The centre stops at 48.9 and the right edge at 58.9, both 1.1 short of a line and so beyond
    // the tolerance of 1.
    QTest::newRow("just out of reach") << QPointF(28.9, 0) << QPointF(28.9, 0) << none << none;
}

void tst_DesignItems::snapMove()
{
    QFETCH(QPointF, delta);
    QFETCH(QPointF, snapped);
    QFETCH(double, lineX);
    QFETCH(double, lineY);
    const DesignSnap::Lines lines =
        DesignSnap::lines(QRectF(0, 0, 100, 100), 3.0, {QRectF(60, 70, 20, 10)});
    const DesignSnap::Result r = DesignSnap::move(QRectF(10, 10, 20, 10), delta, lines, 1.0);
    QVERIFY2(std::abs(r.delta.x() - snapped.x()) < 1e-9 &&
                 std::abs(r.delta.y() - snapped.y()) < 1e-9,
             qPrintable(u"%1, %2"_s.arg(r.delta.x()).arg(r.delta.y())));
    // NaN equals nothing, itself included, so a missing line is checked through has_value() and
    // the number compared only when there is one.
    QCOMPARE(r.x.has_value(), !qIsNaN(lineX));
    if (r.x)
        QCOMPARE(*r.x, lineX);
    QCOMPARE(r.y.has_value(), !qIsNaN(lineY));
    if (r.y)
        QCOMPARE(*r.y, lineY);
}

void tst_DesignItems::itemsOfEachPart()
{
    TestFolder folder;
    Document document;
    const auto names = [&document](CoverPart part) {
        QStringList out;
        for (const DesignShape &s : DesignItems::of(document, part))
            out << s.name;
        return out;
    };
    QCOMPARE(names(CoverPart::Front),
             QStringList({u"Front Cover Picture"_s, u"Title"_s, u"Artist"_s}));
    QCOMPARE(names(CoverPart::Back),
             QStringList({u"Back Cover Picture"_s, u"Left Spine"_s, u"Right Spine"_s}));
    // The spines sit in their strips, where the hand cannot move them.
    for (const DesignShape &s : DesignItems::of(document, CoverPart::Back))
        if (s.item.kind == DesignItem::Kind::Words)
            QVERIFY(!s.movable);
    // A block put at a place reads back from there.
    const QRectF box = DesignItems::box(document, CoverPart::Front);
    const QRectF to(box.left() + 12.5, box.top() + 40.25, 50, 12);
    // The index counts the words alone, without the picture: 0 is the title, so 1 is the artist.
    DesignItems::placeWords(document, CoverPart::Front, 1, to);
    const QRectF got =
        DesignItems::find(document, CoverPart::Front, {DesignItem::Kind::Words, 1})->mm;
    // A block's place is kept as a share of the part's box, so millimetres come back through a
    // division and a multiplication and may differ in the last digits.
    QVERIFY(std::abs(got.left() - to.left()) < 1e-9 && std::abs(got.bottom() - to.bottom()) < 1e-9);
    // The page the view draws is the front job's own.
    const PrintJobs::Result page = DesignItems::page(document, CoverPart::Front);
    QVERIFY(page.ok());
    QCOMPARE(page.page.title, PrintJobs::title(PrintJobs::Job::Front));
}

// The field's text shows whole millimetres while the length keeps the fraction: 15.25 reads as 15
// and 119.75 as 120, yet the box comes back exact.
void tst_DesignItems::placeBoxKeepsTheFraction()
{
    TestFolder folder;
    Document document;
    DesignItems::placeBox(document, CoverPart::Front, QRectF(15.25, 20.5, 119.75, 121));
    QCOMPARE(document.text(LayoutRecord::Fx), u"15"_s);
    QCOMPARE(document.length(LayoutRecord::Fx)->toMm(), 15.25);
    QCOMPARE(document.text(LayoutRecord::Fw), u"120"_s);
    QCOMPARE(DesignItems::box(document, CoverPart::Front), QRectF(15.25, 20.5, 119.75, 121));
    // A label stays round: the width is its diameter.
    DesignItems::placeBox(document, CoverPart::Label, QRectF(30, 40, 118, 90));
    // The height of 90 is dropped in favour of the width of 118, and the top left corner stays at
    // (30, 40).
    QCOMPARE(DesignItems::box(document, CoverPart::Label), QRectF(30, 40, 118, 118));
}

void tst_DesignItems::guides()
{
    TestFolder folder;
    Document document;
    const DesignGuides front = DesignGuides::of(document, CoverPart::Front, 3, DiscSettings());
    QCOMPARE(front.safe, front.cut.adjusted(3, 3, -3, -3));
    QVERIFY(front.folds.isEmpty() && front.hole.isNull() && front.bleed.isNull());
    const DesignGuides back = DesignGuides::of(document, CoverPart::Back, 3, DiscSettings());
    QCOMPARE(back.folds.size(), 2);
    // The folds come left one first, and both lie strictly inside the cut.
    QVERIFY(back.folds[0].x1() > back.cut.left() && back.folds[1].x1() < back.cut.right());
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    label.bleed = 1.5;
    document.setLabel(label);
    const DesignGuides disc = DesignGuides::of(document, CoverPart::Label, 3, DiscSettings());
    QVERIFY(disc.round);
    QCOMPARE(disc.hole.width(), LabelSettings::defaultHole);
    // The margin of 3 applies on both sides of the hole, so the diameter grows by 6.
    QCOMPARE(disc.safeHole.width(), LabelSettings::defaultHole + 6);
    // Bleed runs outwards, the opposite way to the safe margin: 1.5 a side makes the rectangle 3
    // wider and higher than the cut.
    QCOMPARE(disc.bleed, disc.cut.adjusted(-1.5, -1.5, 1.5, 1.5));
    QCOMPARE(disc.ringOuter.width(), DiscSettings().inkOuter());
    QCOMPARE(disc.ringOuter.center(), disc.cut.center());
}

void tst_DesignItems::settingsRoundTrip()
{
    TestFolder folder;
    QCOMPARE(DesignSettings::inForce().safeMargin, 3.0);
    DesignSettings s;
    s.safeMargin = 4.5;
    s.snap = false;
    QVERIFY(s.save().ok);
    // Read back through inForce() rather than from s, so the values must have survived the saving.
    QCOMPARE(DesignSettings::inForce(), s);
    // A margin that cannot be keeps the default.
    folder.write(u"orlenby.ini"_s, "[design]\nsafeMargin=-2\n");
    // The fallback is the default of 3.0, not the 4.5 saved before, and the rewritten file counts
    // without any call to reload it.
    QCOMPARE(DesignSettings::inForce().safeMargin, 3.0);
}

void tst_DesignItems::heldPictureIsCutFromMemory_data()
{
    QTest::addColumn<QRect>("region"); // of the 400 x 200 file
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("size");
    // Held at half size: a region comes from it at its own size, or smaller when asked.
    QTest::newRow("whole, as held") << QRect() << QSize(200, 100) << QSize(200, 100);
    // Regions are in the file's pixels. The held copy is half as large, so (100, 50, 200, 100) is
    // cut from it as (50, 25, 100, 50).
    QTest::newRow("region, as held")
        << QRect(100, 50, 200, 100) << QSize(100, 50) << QSize(100, 50);
    // Asking for 400 x 200 still yields 100 x 50: the held pixels are not enlarged.
    QTest::newRow("region, more asked")
        << QRect(100, 50, 200, 100) << QSize(400, 200) << QSize(100, 50);
    QTest::newRow("region, fewer asked") << QRect(0, 0, 200, 200) << QSize(25, 25) << QSize(25, 25);
}

// The file is blue and the held copy red, so the colour of the result shows which of them it was
// made from.
void tst_DesignItems::heldPictureIsCutFromMemory()
{
    QFETCH(QRect, region);
    QFETCH(QSize, pixels);
    QFETCH(QSize, size);
    TestFolder folder(false);
    QImage file(400, 200, QImage::Format_RGB32);
    file.fill(Qt::blue);
    const QString path = folder.file(u"copy.bmp"_s);
    QVERIFY(file.save(path, "BMP"));
    QImage held(200, 100, QImage::Format_RGB32);
    held.fill(Qt::red);
    PictureCache cache;
    // The file's own size goes along with the smaller image, as the regions are measured against
    // it.
    cache.hold(path, held, file.size());
    const QImage got = cache.scaled(path, pixels, region);
    QCOMPARE(got.size(), size);
    QCOMPARE(got.pixelColor(got.width() / 2, got.height() / 2), QColor(Qt::red));
    // Let go, the file is read again.
    cache.hold(path, {}, {});
    QCOMPARE(cache.scaled(path, pixels, region).pixelColor(0, 0), QColor(Qt::blue));
}

// Runs on a QCoreApplication, with no display needed. Tests added here must therefore keep to
// QImage and plain geometry; widgets and QPixmap need a GUI application.
QTEST_GUILESS_MAIN(tst_DesignItems)
#include "tst_DesignItems.moc"
