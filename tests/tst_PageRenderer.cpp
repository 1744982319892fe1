// Where the renderer's ink lands: on an image at a known pixels-per-millimetre, and in PDF files
// of A4 and Letter, both ways round, measured after rasterising at 600 dpi.
#include "TestFolder.h"
#include "model/page/PageRenderer.h"
#include "model/pictures/PictureCache.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One pixel is 0.1 mm, which makes positions in the image tests the millimetres times ten and the
// box's 0.2 mm line two whole pixels.
constexpr int kPxPerMm = 10;

// The image has to carry its resolution, as render() hands paint() no scale of its own. 10 pixels
// per mm are 10,000 per metre. A new QImage holds undefined pixels, hence the white fill.
QImage page(int widthMm, int heightMm)
{
    QImage image(widthMm * kPxPerMm, heightMm * kPxPerMm, QImage::Format_RGB32);
    image.setDotsPerMeterX(kPxPerMm * 1000);
    image.setDotsPerMeterY(kPxPerMm * 1000);
    image.fill(Qt::white);
    return image;
}

// The painter ends with this function, so the caller can read the pixels at once. The renderer is
// temporary, but the cache is the caller's and keeps its entries from one call to the next.
void render(QImage &image, const PageDescription &description, PictureCache &cache)
{
    QPainter painter(&image);
    PageRenderer(cache).paint(painter, description);
}

// A picture file without extension, as the working copies are.
QString writePicture(const TestFolder &folder, const QString &name, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // With no extension to go by, save() has to be told the format.
    picture.save(folder.file(name), "BMP");
    return folder.file(name);
}

// pixel() gives an opaque alpha of 0xff in the top byte; masking it off allows comparison with the
// plain constants below.
QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

constexpr QRgb kWhite = 0xffffff, kBlack = 0x000000, kRed = 0xff0000;

// A rasterised page: 255 white, 0 black.
struct Raster
{
    QImage image;
    // Must agree with the -r value given to pdftoppm in pdf(), or each measured distance is scaled
    // wrongly.
    double pxPerMm = 600 / 25.4;
    int value(int x, int y) const { return qGray(image.pixel(x, y)); }

    // The centre of the ink within 1 mm of mm along a line across the edge (darkness-weighted).
    double inkCentre(double mm, double acrossMm, bool vertical) const
    {
        // Reads a strip 2 mm long, about 47 pixels, without checking bounds: mm must be at least 1
        // mm inside the page, and no other ink may lie in the strip.
        const int from = int((mm - 1) * pxPerMm), to = int((mm + 1) * pxPerMm);
        const int across = int(acrossMm * pxPerMm);
        double sum = 0, weighted = 0;
        for (int i = from; i <= to; ++i) {
            // A vertical line is crossed by walking along x at a fixed height, a horizontal one by
            // walking along y.
            const int dark = 255 - (vertical ? value(i, across) : value(across, i));
            sum += dark;
            // The half is the pixel's centre. Pixels 401 and 402, equally dark, give 402.0, which
            // is 17.018 mm.
            weighted += dark * (i + 0.5);
        }
        // Without ink there is no centre; -1 is far from any expected place, so the comparison
        // fails instead of dividing by zero.
        return sum > 0 ? weighted / sum / pxPerMm : -1;
    }
    // Where a flat picture of grey level grey begins (direction +1) or ends (-1) near mm.
    double pictureEdge(double mm, double acrossMm, bool vertical, int direction, int grey) const
    {
        // The window is 40 pixels, about 1.7 mm, to each side. Apart from the picture it must show
        // only white, since other ink would be counted as picture.
        const int centre = int(mm * pxPerMm), across = int(acrossMm * pxPerMm);
        const int from = centre - 40, to = centre + 40;
        double covered = 0;
        for (int i = from; i < to; ++i) {
            const int v = vertical ? value(i, across) : value(across, i);
            // A pixel's share of the picture: 0 for white, 1 for the full grey, a fraction where
            // the edge crosses it. Grey must be below 255.
            covered += double(255 - v) / (255 - grey);
        }
        // The covered length is taken off the end the picture reaches. For an edge at 31 mm the
        // window is 692 to 772; 39.72 covered pixels put the edge at 732.28, which is 31.00 mm
        // again.
        const double edgePx = direction > 0 ? to - covered : from + covered;
        return edgePx / pxPerMm;
    }
};

} // namespace

// The image tests check single pixels exactly; pdf() sends the same kind of page through a file
// and an outside rasteriser and so needs a tolerance. The cache is tested here too, both through
// the renderer and directly.
class TestPageRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxAndPictureOnImage();
    void missingPicture();
    void mirroredPicture();
    void pictureCache();
    void reduction_data();
    void reduction();
    void picturePixels_data();
    void picturePixels();
    void pdf_data();
    void pdf();
};

void TestPageRenderer::boxAndPictureOnImage()
{
    TestFolder folder(false);
    PictureCache cache;
    PageDescription description;
    // A box is given by two corners, a picture by a corner and a size: 15 + 120 = 135, so the two
    // coincide. The 4:3 picture is stretched to the square.
    description.addBox(15, 15, 135, 135);
    description.addPicture(writePicture(folder, u"tmp1"_s, {4000, 3000}, Qt::red), 15, 15, 120,
                           120);
    QImage image = page(160, 160);
    render(image, description, cache);

    // The box's line (0.2 mm, 2 px) is centred on 15 mm = pixel boundary 150; the picture,
    // drawn after it, covers its inner half and fills 150..1349.
    const int mid = 700;
    QCOMPARE(at(image, 148, mid), kWhite);
    QCOMPARE(at(image, 149, mid), kBlack);
    QCOMPARE(at(image, 150, mid), kRed);
    QCOMPARE(at(image, 1349, mid), kRed);
    QCOMPARE(at(image, 1350, mid), kBlack);
    QCOMPARE(at(image, 1351, mid), kWhite);
    QCOMPARE(at(image, mid, 148), kWhite);
    QCOMPARE(at(image, mid, 149), kBlack);
    QCOMPARE(at(image, mid, 150), kRed);
    QCOMPARE(at(image, mid, 1349), kRed);
    QCOMPARE(at(image, mid, 1350), kBlack);
    QCOMPARE(at(image, mid, 1351), kWhite);
    // Corners are closed.
    QCOMPARE(at(image, 149, 149), kBlack);
    // These pixels lie outside the corner point on both axes, where lines ending flat at the
    // corner would leave a white notch.
    QCOMPARE(at(image, 1350, 1350), kBlack);
}

// Neither a file that isn't a picture nor one that doesn't exist may stop the page: both are
// passed over and the box still prints.
void TestPageRenderer::missingPicture()
{
    TestFolder folder(false);
    folder.write(u"tmp2"_s, "not a picture");
    PictureCache cache;
    PageDescription description;
    description.addBox(10, 20, 50, 40);
    description.addPicture(folder.file(u"tmp2"_s), 10, 20, 40, 20);
    description.addPicture(folder.file(u"nothing"_s), 10, 20, 40, 20);
    QImage image = page(60, 60);
    render(image, description, cache);
    QCOMPARE(at(image, 99, 300), kBlack);
    // Black here, where boxAndPictureOnImage() finds the picture's red: with nothing drawn over
    // it, the line's inner half stays visible.
    QCOMPARE(at(image, 100, 300), kBlack);
    QCOMPARE(at(image, 300, 300), kWhite);
    QCOMPARE(at(image, 500, 300), kBlack);
}

// A negative width runs leftwards from x and turns the picture over, so its left column ends up on
// the right.
void TestPageRenderer::mirroredPicture()
{
    TestFolder folder(false);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        picture.setPixel(0, y, qRgb(0, 0, 255)); // a blue left column
    picture.save(folder.file(u"tmp1"_s), "BMP");
    PictureCache cache;
    PageDescription description;
    description.addPicture(folder.file(u"tmp1"_s), 30, 5, -20, 10); // spans 10..30 mm, mirrored
    QImage image = page(40, 20);
    render(image, description, cache);
    QCOMPARE(at(image, 99, 100), kWhite);
    QCOMPARE(at(image, 100, 100), kRed);
    // The blue column is one of 20 across 20 mm, so it takes the last 10 pixels, 290 to 299.
    // qRgb() sets the alpha that at() removes.
    QCOMPARE(at(image, 299, 100), qRgb(0, 0, 255) & 0xffffff);
    QCOMPARE(at(image, 300, 100), kWhite);
}

void TestPageRenderer::pictureCache()
{
    TestFolder folder(false);
    const QString path = writePicture(folder, u"tmp1"_s, {3000, 2000}, Qt::red);
    PictureCache cache;
    PageDescription description;
    // 50 by 40 mm at 10 pixels per mm is 500 by 400 pixels, the size asked for directly further
    // down.
    description.addPicture(path, 0, 0, 50, 40);
    QImage image = page(60, 60);
    render(image, description, cache);
    render(image, description, cache);
    QCOMPARE(cache.misses(), 1);
    QCOMPARE(cache.hits(), 1);
    QCOMPARE(cache.scaled(path, {500, 400}).size(), QSize(500, 400));

    // Another size is another entry; a rewritten file is read again.
    (void)cache.scaled(path, {250, 200});
    // Two more calls but one more miss: the 500 by 400 request was answered from the entry the
    // painting had made.
    QCOMPARE(cache.misses(), 2);
    QFile::remove(path);
    // Same name, but another size and colour, so a stale entry would show in the checks below.
    writePicture(folder, u"tmp1"_s, {300, 100}, Qt::blue);
    const QImage rewritten = cache.scaled(path, {500, 400});
    QCOMPARE(cache.misses(), 3);
    // Never enlarged: an axis with fewer pixels keeps them.
    QCOMPARE(rewritten.size(), QSize(300, 100));
    QCOMPARE(rewritten.pixel(0, 0), QColor(Qt::blue).rgb());
}

void TestPageRenderer::reduction_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    // Whole ratios (3 and 4) and uneven ones; rows padded or not; the bitmap variants a
    // working copy can be.
    QTest::newRow("24-bit, 3:1 and 4:1") << u"24"_s << QSize(600, 400) << QSize(200, 100);
    // 601 pixels of 3 bytes are 1803, padded to 1804, while 600 need no padding. The ratios are
    // about 2.4, so source pixels are shared between neighbouring target pixels.
    QTest::newRow("24-bit, uneven") << u"24"_s << QSize(601, 403) << QSize(250, 170);
    QTest::newRow("24-bit top-down") << u"24 top-down"_s << QSize(601, 403) << QSize(250, 170);
    QTest::newRow("8-bit palette") << u"8"_s << QSize(600, 400) << QSize(250, 170);
    QTest::newRow("one axis kept") << u"24"_s << QSize(600, 400) << QSize(250, 400);
}

// Quadrants of four colours, the bottom-right one a checkerboard of single pixels: reduced by
// averaging areas, the colours stay and the checkerboard becomes an even grey, where picking
// pixels would give black or white.
void TestPageRenderer::reduction()
{
    QFETCH(QString, kind);
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    TestFolder folder(false);
    QImage picture(source, QImage::Format_RGB32);
    const int midX = source.width() / 2, midY = source.height() / 2;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            QRgb c = x < midX ? (y < midY ? qRgb(200, 0, 0) : qRgb(0, 0, 200)) : qRgb(0, 150, 0);
            if (x >= midX && y >= midY)
                c = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            picture.setPixel(x, y, c);
        }
    const QString path = folder.file(u"tmp1"_s);
    // The picture has five colours, so a palette of 256 can hold them.
    if (kind == "8"_L1) {
        QVERIFY(picture.convertToFormat(QImage::Format_Indexed8).save(path, "BMP"));
    } else {
        QVERIFY(picture.convertToFormat(QImage::Format_RGB888).save(path, "BMP"));
        if (kind == "24 top-down"_L1) {
            // The same rows stored the other way round, as some writers do.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // Bitmap rows are padded to a multiple of four bytes: 1803 becomes 1804.
            const qsizetype stride = (source.width() * 3 + 3) / 4 * 4;
            QByteArray rows;
            for (int i = source.height() - 1; i >= 0; --i)
                rows += bytes.mid(54 + i * stride, stride);
            // Pixels start at byte 54, after the headers of 14 and 40 bytes, as a 24-bit bitmap
            // has no palette. The replacement is equally long, so nothing else moves.
            bytes.replace(54, rows.size(), rows);
            // A negative height marks rows stored from the top. It goes together with the reversed
            // rows; one without the other would turn the picture upside down.
            qToLittleEndian<qint32>(-source.height(), bytes.data() + 22);
            // readAll() left the position at the end, and the write must replace the file, not
            // extend it. The file closes with this block, before the cache reads it.
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
        }
    }

    PictureCache cache;
    const QImage reduced = cache.scaled(path, target);
    QCOMPARE(reduced.size(), target);
    // One step per channel is allowed for rounding.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
               std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    const int w = target.width(), h = target.height();
    // The samples are the middles of the quadrants, away from the borders where averaging mixes
    // two colours.
    QVERIFY(near(reduced.pixel(w / 4, h / 4), qRgb(200, 0, 0)));
    QVERIFY(near(reduced.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 200)));
    QVERIFY(near(reduced.pixel(3 * w / 4, h / 4), qRgb(0, 150, 0)));
    // Left out when the height is kept, as averaging then works along one axis only and leaves
    // uneven greys.
    if (target.height() < source.height()) {
        const QColor grey = reduced.pixelColor(3 * w / 4, 3 * h / 4);
        // A block of 3 by 4 pixels holds 6 white and 6 black, 127.5 on average. Uneven ratios
        // weigh the two colours unequally, hence the wider margin of 12.
        QVERIFY2(std::abs(grey.red() - 128) <= 12 && grey.red() == grey.blue(),
                 qPrintable(grey.name()));
    }
}

void TestPageRenderer::picturePixels_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("pixels");
    // 120 by 118 mm at 300 dpi is 1417.3 by 1393.7, rounded to the nearest pixel.
    QTest::newRow("300 dpi") << 300.0 << QSize(1417, 1394);
    QTest::newRow("600 dpi") << 600.0 << QSize(2835, 2787);
    QTest::newRow("1200 dpi, capped at 600") << 1200.0 << QSize(2835, 2787);
    QTest::newRow("screen") << 96.0 << QSize(454, 446);
}

void TestPageRenderer::picturePixels()
{
    QFETCH(double, dpi);
    QFETCH(QSize, pixels);
    // The function takes pixels per millimetre, hence the division; the expected sizes follow from
    // the width and height, not from the position.
    QCOMPARE(PageRenderer::picturePixels(QRectF(15, 140, 120, 118), dpi / 25.4), pixels);
}

void TestPageRenderer::pdf_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("A4 portrait") << QPageSize::A4 << QPageLayout::Portrait;
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape;
    QTest::newRow("Letter portrait") << QPageSize::Letter << QPageLayout::Portrait;
    QTest::newRow("Letter landscape") << QPageSize::Letter << QPageLayout::Landscape;
}

void TestPageRenderer::pdf()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    // The measuring depends on an outside program; without it the row is skipped, not failed.
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");

    // A box without its picture, and a flat grey picture on its own, at uneven places.
    TestFolder folder(false);
    constexpr int grey = 128;
    PageDescription description;
    description.orientation = PageOrientations::fromPageLayout(orientation);
    // The box and the picture below it end at 138 and 190 mm, so the same page fits both papers
    // either way round.
    description.addBox(17, 23, 17 + 121, 23 + 97);
    // The file is missing on purpose: a picture would cover the line's inner half and shift the
    // centre of its ink by 0.05 mm, the whole tolerance.
    description.addPicture(folder.file(u"missing"_s), 17, 23, 121, 97);
    description.addPicture(writePicture(folder, u"tmp3"_s, {3000, 3000}, QColor(grey, grey, grey)),
                           31, 131, 59, 59);
    PictureCache cache;
    const QString pdf = folder.file(u"page.pdf"_s);
    // writePdf() returns an error text, and an empty one means success.
    QCOMPARE(PageRenderer(cache).writePdf(pdf, QPageSize(paper), description), QString());

    QProcess pdftoppm;
    pdftoppm.start(u"pdftoppm"_s,
                   {u"-r"_s, u"600"_s, u"-gray"_s, u"-singlefile"_s, pdf, folder.file(u"page"_s)});
    // Up to two minutes; it also returns false when the program failed to start.
    QVERIFY(pdftoppm.waitForFinished(120000));
    QCOMPARE(pdftoppm.exitCode(), 0);
    // Must precede the loading below. A4 at 600 dpi is about 4961 by 7016 pixels, some 139 MB at
    // four bytes each.
    QImageReader::setAllocationLimit(512); // a whole page at 600 dpi
    Raster raster{QImage(folder.file(u"page.pgm"_s))};
    QVERIFY(!raster.image.isNull());
    const QSizeF paperMm = QPageSize(paper).size(QPageSize::Millimeter);
    // QPageSize gives the upright size, so landscape swaps the sides.
    const QSizeF pageMm = orientation == QPageLayout::Portrait ? paperMm : paperMm.transposed();
    // Catches a page that came out the wrong way round or at another scale before single edges are
    // measured.
    QCOMPARE(qRound(raster.image.width() / raster.pxPerMm), qRound(pageMm.width()));

    // In millimetres, a little over one pixel at 600 dpi.
    constexpr double tolerance = 0.05;
    // QFAIL returns from the lambda only, so the remaining edges are still measured after a miss.
    const auto near = [&](double measured, double expected, const char *what) {
        if (std::abs(measured - expected) > tolerance)
            QFAIL(qPrintable(u"%1: %2 mm instead of %3 mm"_s.arg(QString::fromLatin1(what))
                                 .arg(measured, 0, 'f', 3)
                                 .arg(expected)));
    };
    // Crossed at height 70 and, for top and bottom, at 80 across: well inside the box's sides,
    // away from its corners and from the grey picture.
    near(raster.inkCentre(17, 70, true), 17, "box left");
    near(raster.inkCentre(138, 70, true), 138, "box right");
    near(raster.inkCentre(23, 80, false), 23, "box top");
    near(raster.inkCentre(120, 80, false), 120, "box bottom");
    // The picture spans 31 to 90 and 131 to 190 mm; the lines at 160 and 60 cross it near the
    // middle.
    near(raster.pictureEdge(31, 160, true, +1, grey), 31, "picture left");
    near(raster.pictureEdge(90, 160, true, -1, grey), 90, "picture right");
    near(raster.pictureEdge(131, 60, false, +1, grey), 131, "picture top");
    near(raster.pictureEdge(190, 60, false, -1, grey), 190, "picture bottom");
}

QTEST_MAIN(TestPageRenderer)
#include "tst_PageRenderer.moc"
