// The calibration page: where its circles land, and what happens when a field or the device
// fails on the way.
#include "model/page/CalibrationPage.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the calibration page on images and a PDF writer instead of a printer: the centre worked
// out from two text fields, the place of the ink, and the result when something fails. print()
// takes a callback and asks it for the centre before each of its two circles, so a test decides by
// its answers how far the page gets. ink() finds the dark spots along one line of pixels, and
// compareInk() holds them against radii of 18 and 60 mm.
class TestCalibrationPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centre_data();
    void centre();
    void circlesLandOnTheirPixels_data();
    void circlesLandOnTheirPixels();
    void fieldFailingBeforeTheFirstCircleBeginsNothing();
    void fieldFailingAfterTheFirstCircleAborts();
    void deviceThatCannotBegin();
};

void TestCalibrationPage::centre_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QPointF>("centre");

    // The centre is the field plus 59 in both directions: 15 + 59 = 74, and in the next row -10 +
    // 59 = 49 and 100 + 59 = 159.
    QTest::newRow("design values") << u"15"_s << u"15"_s << true << QPointF(74, 74);
    QTest::newRow("spin button limits") << u"-10"_s << u"100"_s << true << QPointF(49, 159);
    QTest::newRow("fraction") << u"15.5"_s << u" 15 "_s << true << QPointF(74.5, 74);
    // 59.1 has no exact single-precision value: the centre keeps the nearest float.
    QTest::newRow("single precision")
        << u"0.1"_s << u"0"_s << true << QPointF(double(float(59.1)), 59);
    QTest::newRow("empty x") << QString() << u"15"_s << false << QPointF();
    QTest::newRow("empty y") << u"15"_s << QString() << false << QPointF();
    // The text begins with a digit but is refused as a whole, and one bad field is enough to give
    // no centre.
    QTest::newRow("letters") << u"15"_s << u"1x"_s << false << QPointF();
    // The largest float is about 3.4e38, so 1e39 is a good double that does not fit.
    QTest::newRow("beyond single precision") << u"1e39"_s << u"0"_s << false << QPointF();
}

void TestCalibrationPage::centre()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, ok);
    QFETCH(QPointF, centre);

    // The locale is fixed, so the point in 15.5 is the decimal sign whatever the machine is set
    // to.
    const std::optional<QPointF> c = CalibrationPage::centre(x, y, QLocale(QLocale::English));
    QCOMPARE(c.has_value(), ok);
    if (ok) {
        // QCOMPARE lets doubles differ by about one part in 1e12. The float nearest to 59.1 is off
        // by about 1.5e-6, so a centre kept in double precision would fail that row.
        QCOMPARE(c->x(), centre.x());
        QCOMPARE(c->y(), centre.y());
    }
}

namespace {
// Where dark pixels lie along one row (or one column), each run of neighbours counted once by
// its middle.
QList<double> ink(const QImage &image, int row, bool alongColumn = false)
{
    QList<double> at;
    const int length = alongColumn ? image.height() : image.width();
    int start = -1;
    // Goes one step past the last pixel, which counts as not dark, so a run that touches the edge
    // is closed too.
    for (int i = 0; i <= length; ++i) {
        const bool dark =
            i < length && qGray(alongColumn ? image.pixel(row, i) : image.pixel(i, row)) < 128;
        if (dark && start < 0)
            start = i;
        if (!dark && start >= 0) {
            // The run ended one pixel before i: dark pixels 139 to 141 give start 139 and i 142,
            // so (139 + 142 - 1) / 2 = 140.
            at << (start + i - 1) / 2.0;
            start = -1;
        }
    }
    return at;
}

void compareInk(const QList<double> &found, double centre, int size)
{
    // Left to right, as ink() finds them. Centre 74 gives 140, 560, 920 and 1340 px. Centre 49
    // gives -110 for the outer edge, which is off the page and left out.
    QList<double> expected;
    for (const double r : {-60.0, -18.0, 18.0, 60.0})
        if (const double px = (centre + r) * 10; px >= 0 && px < size)
            expected << px;
    // A mismatch returns from here, so the loop below cannot index past the end of found.
    QCOMPARE(found.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(found[i] - expected[i]) <= 1.0,
                 qPrintable(u"circle edge at %1 px, expected %2"_s.arg(found[i]).arg(expected[i])));
}
} // namespace

void TestCalibrationPage::circlesLandOnTheirPixels_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::newRow("design values") << QPointF(74, 74);
    QTest::newRow("spin button limits") << QPointF(49, 159);
}

void TestCalibrationPage::circlesLandOnTheirPixels()
{
    QFETCH(QPointF, centre);
    // 10 pixels a millimetre; the image is the printable area.
    QImage image(2200, 2400, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);

    int reads = 0;
    const auto result = CalibrationPage::print(image, [&] {
        ++reads;
        return std::optional<QPointF>(centre);
    });
    QCOMPARE(result, CalibrationPage::Result::Printed);
    // The second circle asks for the centre afresh and does not reuse the first answer.
    QCOMPARE(reads, 2);

    // Across and down through the centre: true circles, cut where they leave the page.
    compareInk(ink(image, int(std::lround(centre.y() * 10))), centre.x(), image.width());
    compareInk(ink(image, int(std::lround(centre.x() * 10)), true), centre.y(), image.height());
}

void TestCalibrationPage::fieldFailingBeforeTheFirstCircleBeginsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.pdf"_s);
    QPdfWriter pdf(path);
    const auto result = CalibrationPage::print(pdf, [] { return std::optional<QPointF>(); });
    QCOMPARE(result, CalibrationPage::Result::NotANumber);
    // The size is 0 for a missing file and for an empty one, so this holds as long as nothing was
    // written.
    QVERIFY(!QFileInfo(path).size());
}

void TestCalibrationPage::fieldFailingAfterTheFirstCircleAborts()
{
    // 150 mm square, so the outer circle, from 14 to 134 mm, fits whole. Row 740 runs through the
    // centre and crosses it twice; the inner circle would make four crossings.
    QImage image(1500, 1500, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    int reads = 0;
    const auto result = CalibrationPage::print(image, [&] {
        return ++reads == 1 ? std::optional<QPointF>(QPointF(74, 74)) : std::nullopt;
    });
    // Not NotANumber, as in the test before: by the second read the page has already begun.
    QCOMPARE(result, CalibrationPage::Result::Aborted);
    QCOMPARE(reads, 2);
    // The inner circle never came.
    QCOMPARE(ink(image, 740).size(), 2);
}

void TestCalibrationPage::deviceThatCannotBegin()
{
    // A QPainter cannot begin on a null image. The callback gives a good centre, so the device is
    // the one cause left.
    QImage none;
    const auto result =
        CalibrationPage::print(none, [] { return std::optional<QPointF>(QPointF(74, 74)); });
    QCOMPARE(result, CalibrationPage::Result::DeviceFailed);
}

QTEST_MAIN(TestCalibrationPage)
#include "tst_CalibrationPage.moc"
