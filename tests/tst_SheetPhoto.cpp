// Readings from photos of the alignment sheet that the test makes itself: the sheet as a printer
// with a known error prints it, seen tilted, turned and through a distorting lens, blurred, with
// noise and JPEG's losses. Each reading lands within 0.1 mm of the truth and a print corrected
// from them within 0.15 mm; photos that cannot be read are refused with what to do. The scanner
// path runs against SANE's virtual test scanner.
#include "SheetPhotoMaker.h"
#include "TestFolder.h"
#include "model/page/AlignmentSheet.h"
#include "model/page/SheetPhoto.h"
#include "model/page/SheetScanner.h"

#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SheetPhotoRecipe)

namespace {

SheetPhotoRecipe printer(double dx, double dy, double sx, double sy, double skew)
{
    SheetPhotoRecipe recipe;
    recipe.dx = dx;
    recipe.dy = dy;
    recipe.sx = sx;
    recipe.sy = sy;
    recipe.skew = skew;
    return recipe;
}

// Writes the photo as the row asks: "jpeg", "jpeg exif 6" (stored turned, EXIF turns it back),
// "png" or "heic" (through libheif's encoder).
QString write(const TestFolder &folder, const SheetPhotoRecipe &recipe, const QString &format)
{
    const QImage photo = SheetPhotoMaker::make(recipe);
    if (format == u"heic"_s) {
        const QString png = folder.file(u"made.png"_s), path = folder.file(u"sheet.heic"_s);
        if (!photo.save(png, "PNG", 10) ||
            QProcess::execute(u"heif-enc"_s, {u"-q"_s, u"85"_s, png, u"-o"_s, path}) != 0)
            return {};
        return path;
    }
    if (format == u"png"_s) {
        const QString path = folder.file(u"sheet.png"_s);
        return photo.save(path, "PNG", 90) ? path : QString();
    }
    const QString path = folder.file(u"sheet.jpg"_s);
    const int orientation = format == u"jpeg exif 6"_s ? 6 : 1;
    // "jpeg 27 MP": a larger camera's photo, which the reader reduces before measuring.
    const QImage written =
        format == u"jpeg 27 MP"_s
            ? photo.scaled(photo.size() * 1.5, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : photo;
    return SheetPhotoMaker::writeJpeg(written, path, 88, orientation) ? path : QString();
}

} // namespace

class TestSheetPhoto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void sheetWithoutPattern();
    void scanner_data();
    void scanner();
};

void TestSheetPhoto::initTestCase()
{
    SheetPhoto::setModuleFolder(qEnvironmentVariable("ORLENBY_PROGRAM_DIR"));
    QCOMPARE(SheetPhoto::moduleProblem(), QString());
}

void TestSheetPhoto::reads_data()
{
    QTest::addColumn<SheetPhotoRecipe>("recipe");
    QTest::addColumn<QString>("format");

    SheetPhotoRecipe s = printer(1.3, -0.8, 1.004, 0.997, 0.0002);
    s.tilt = 8;
    s.distortion = -0.008;
    QTest::newRow("phone from above") << s << u"jpeg"_s;
    s.seed = 8;
    QTest::newRow("27 megapixels, reduced to measure") << s << u"jpeg 27 MP"_s;

    s = printer(2.5, 1.8, 0.99, 1.01, -0.0002);
    s.tilt = 25;
    s.tiltAxis = 60;
    s.fill = 0.7;
    s.turn = 4;
    s.distortion = -0.02;
    s.blur = 1.5;
    s.noise = 4;
    s.seed = 2;
    QTest::newRow("tilted 25 degrees, barrel 2 %") << s << u"jpeg"_s;

    // Held sideways: the camera stores the pixels turned and says so in EXIF.
    s = printer(-1.6, 2.2, 1.007, 0.994, 0.0001);
    s.photo = QSize(4000, 3000);
    s.turn = 90;
    s.tilt = 18;
    s.tiltAxis = 150;
    s.fill = 0.75;
    s.distortion = 0.02;
    s.seed = 3;
    QTest::newRow("sideways, pincushion 2 %, EXIF") << s << u"jpeg exif 6"_s;

    s = printer(-4.0, 4.0, 1.01, 0.988, 0);
    s.turn = 181;
    s.tilt = 12;
    s.tiltAxis = 200;
    s.distortion = -0.012;
    s.seed = 4;
    QTest::newRow("upside down, 4 mm off, PNG") << s << u"png"_s;

    s = printer(0.9, 1.1, 0.996, 1.004, 0);
    s.photo = QSize(2250, 3000);
    s.tilt = 10;
    s.tiltAxis = 100;
    s.distortion = 0.01;
    s.seed = 6;
    QTest::newRow("HEIC, 7 megapixels") << s << u"heic"_s;

    // Taken from further off in a dim room: the sheet small in the frame, grey and noisy.
    s = printer(-0.6, 1.5, 1.003, 1.006, 0.0001);
    s.fill = 0.55;
    s.tilt = 6;
    s.light = 0.55;
    s.noise = 4;
    s.seed = 7;
    QTest::newRow("far off, dim light") << s << u"jpeg"_s;

    // A flatbed at 300 dpi: 230 by 310 mm of dark lid, the paper laid a little askew.
    s = printer(0.7, -1.2, 1.002, 1.003, 0);
    s.photo = QSize(2717, 3661);
    s.fill = 297.0 / 310.0;
    s.turn = -0.8;
    s.blur = 0.7;
    s.noise = 1.5;
    s.seed = 5;
    QTest::newRow("flatbed scan") << s << u"png"_s;
}

void TestSheetPhoto::reads()
{
    QFETCH(SheetPhotoRecipe, recipe);
    QFETCH(QString, format);
    if (format == u"heic"_s && QStandardPaths::findExecutable(u"heif-enc"_s).isEmpty())
        QSKIP("needs heif-enc (libheif-examples)");
    TestFolder folder(false);
    const QString path = write(folder, recipe, format);
    QVERIFY(!path.isEmpty());

    const SheetPhoto::Result result = SheetPhoto::read(path, recipe.paper);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QSize written = format == u"jpeg 27 MP"_s ? recipe.photo * 1.5 : recipe.photo;
    const int longest = SheetPhoto::largestSide;
    QCOMPARE(result.picture.size(), std::max(written.width(), written.height()) > longest
                                        ? written.scaled(longest, longest, Qt::KeepAspectRatio)
                                        : written);
    QCOMPARE(result.edges.size(), 4);

    const QPointF a = SheetPhotoMaker::lands(recipe, AlignmentSheet::markA(recipe.paper));
    const QPointF b = SheetPhotoMaker::lands(recipe, AlignmentSheet::markB(recipe.paper));
    const double errors[] = {result.readings.aLeft - a.x(), result.readings.aTop - a.y(),
                             result.readings.bLeft - b.x(), result.readings.bTop - b.y()};
    double worst = 0;
    for (double e : errors)
        worst = std::max(worst, std::abs(e));
    qInfo("readings off by %.3f %.3f %.3f %.3f mm (k1 %.4f, k2 %.4f, fit %.3f mm)", errors[0],
          errors[1], errors[2], errors[3], result.k1, result.k2, result.fitMm);
    QCOMPARE_LT(worst, 0.1);

    // A print corrected from these readings lands where it is meant to, across the paper.
    const std::optional<PrinterAlignment> alignment =
        PrinterAlignment::fromReadings(result.readings, recipe.paper);
    QVERIFY(alignment);
    double farthest = 0;
    for (double x = 20; x <= recipe.paper.width() - 20; x += 17)
        for (double y = 20; y <= recipe.paper.height() - 20; y += 25.7) {
            const QPointF landed = SheetPhotoMaker::lands(recipe, alignment->correct({x, y}));
            farthest = std::max(farthest, QLineF(landed, QPointF(x, y)).length());
        }
    qInfo("a corrected print lands within %.3f mm", farthest);
    QCOMPARE_LT(farthest, 0.15);

    // The crosses as found lie where the photo shows the marks: drawn over it, they are dark.
    const auto darkAt = [&](QPointF p) { return qGray(result.picture.pixel(p.toPoint())) < 128; };
    QVERIFY(darkAt(result.markA) || darkAt(result.markA + QPointF(1, 0)));
    QVERIFY(darkAt(result.markB) || darkAt(result.markB + QPointF(1, 0)));
    QVERIFY(!SheetPhoto::annotated(result, QSize(600, 600)).isNull());
}

void TestSheetPhoto::refuses_data()
{
    QTest::addColumn<SheetPhotoRecipe>("recipe");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QString>("says");

    const QSizeF a4(210, 297);
    SheetPhotoRecipe s = printer(1, 1, 1, 1, 0);
    s.tilt = 10;
    s.offset = QPointF(45, 0);
    QTest::newRow("an edge cut off") << s << a4 << u"All four edges of the paper must be in"_s;

    s = printer(1, 1, 1, 1, 0);
    s.blot = true;
    QTest::newRow("a hand over the pattern")
        << s << a4 << u"chessboard fields were not all found"_s;

    s = printer(1, 1, 1, 1, 0);
    s.blur = 25;
    QTest::newRow("heavy blur") << s << a4 << u"too blurred"_s;

    s = printer(0, 0, 1, 1, 0);
    s.blank = true;
    QTest::newRow("a page of something else")
        << s << a4 << u"chessboard fields were not all found"_s;

    s = printer(0.5, 0.5, 1, 1, 0);
    s.paper = QPageSize(QPageSize::Letter).size(QPageSize::Millimeter);
    QTest::newRow("printed on Letter, read for A4")
        << s << a4 << u"not the 210.0 by 297.0 mm of the paper"_s;

    s = printer(0, 0, 1, 1, 0);
    s.photo = QSize(1200, 900);
    s.fill = 0.3;
    s.blank = true;
    s.turn = 30;
    s.tilt = 70;
    QTest::newRow("a dark room") << s << a4 << u"No sheet of paper was found"_s;
}

void TestSheetPhoto::refuses()
{
    QFETCH(SheetPhotoRecipe, recipe);
    QFETCH(QSizeF, paper);
    QFETCH(QString, says);
    TestFolder folder(false);
    const QString path = write(folder, recipe, u"jpeg"_s);
    QVERIFY(!path.isEmpty());
    const SheetPhoto::Result result = SheetPhoto::read(path, paper);
    QVERIFY2(result.error.contains(says), qPrintable(result.error));
    QVERIFY(!SheetPhoto::annotated(result, QSize(400, 400)).isNull());
}

void TestSheetPhoto::sheetWithoutPattern()
{
    // Paper too small for the pattern, and a file that is no picture: refused before measuring.
    QVERIFY(!AlignmentSheet::hasPattern(QSizeF(148, 210)));
    const SheetPhoto::Result small =
        SheetPhoto::readPicture(QImage(800, 600, QImage::Format_RGB32), QSizeF(148, 210));
    QVERIFY2(small.error.contains(u"measure it with a ruler"_s), qPrintable(small.error));

    TestFolder folder(false);
    folder.write(u"photo.jpg"_s, "not a picture");
    const SheetPhoto::Result broken = SheetPhoto::read(folder.file(u"photo.jpg"_s), {210, 297});
    QVERIFY2(broken.error.startsWith(u"The photo cannot be read: "_s), qPrintable(broken.error));
}

void TestSheetPhoto::scanner_data()
{
    QTest::addColumn<QByteArray>("backends");
    QTest::addColumn<QString>("says");
    // SANE's own virtual scanner: it scans, but its picture is no sheet.
    QTest::newRow("the test scanner") << QByteArray("test\n") << u"No sheet of paper"_s;
    QTest::newRow("no scanner") << QByteArray("\n") << u"No scanner was found"_s;
}

void TestSheetPhoto::scanner()
{
    QFETCH(QByteArray, backends);
    QFETCH(QString, says);
    if (!QFile::exists(u"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1"_s) &&
        backends.startsWith("test"))
        QSKIP("needs SANE's test backend (libsane1)");
    // SANE reads which backends to try from its configuration folder: one of the test's own.
    TestFolder folder(false);
    folder.write(u"dll.conf"_s, backends);
    qputenv("SANE_CONFIG_DIR", folder.path().toUtf8());
    const SheetScanner::Result scan = SheetScanner::scan({}, 75);
    qunsetenv("SANE_CONFIG_DIR");
    QString error = scan.error;
    if (scan.ok()) {
        QCOMPARE(scan.picture.format(), QImage::Format_Grayscale8);
        QVERIFY(scan.device.startsWith(u"test"_s));
        error = SheetPhoto::readPicture(scan.picture, {210, 297}).error;
    }
    QVERIFY2(error.contains(says), qPrintable(error));
}

QTEST_MAIN(TestSheetPhoto)
#include "tst_SheetPhoto.moc"
