// A picture placed by hand in its box: where its pixels land on the page for each fill, turn,
// mirror, offset and zoom (drawn by the one renderer into an image at 10 px/mm), the colour
// under a fitted picture, and what a canvas's gestures make of the placement.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/document/PicturePlacement.h"
#include "model/page/CoverThumbnail.h"
#include "model/page/PageRenderer.h"
#include "model/page/PictureResolution.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPxPerMm = 10;
// The front cover's box on the page: 20 mm square, 10 mm from the corner.
constexpr double kBoxX = 10, kBoxY = 10, kBoxSize = 20;

constexpr QRgb kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kYellow = 0xffff00,
               kWhite = 0xffffff, kMagenta = 0xff00ff;

// 400 x 200 pixels, twice as wide as high: red top left, green top right, blue bottom left,
// yellow bottom right.
QString writeQuadrants(const TestFolder &folder, const QString &name, const char *format)
{
    QImage picture(400, 200, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(0, 0, 200, 100, QColor(kRed));
    p.fillRect(200, 0, 200, 100, QColor(kGreen));
    p.fillRect(0, 100, 200, 100, QColor(kBlue));
    p.fillRect(200, 100, 200, 100, QColor(kYellow));
    p.end();
    const QString path = folder.file(name);
    if (!picture.save(path, format))
        return {};
    return path;
}

PrintFields frontBox()
{
    PrintFields fields = PrintFields::defaults();
    fields[LayoutRecord::Fx] = u"10"_s;
    fields[LayoutRecord::Fy] = u"10"_s;
    fields[LayoutRecord::Fw] = u"20"_s;
    fields[LayoutRecord::Fh] = u"20"_s;
    return fields;
}

PageDescription frontPage(const QString &path, const PartPicture &placed, QColor colour = {})
{
    PrintJobs::Pictures pictures(path, {}, {});
    pictures.fill.setMode(0, placed.fill);
    pictures.placed[0] = placed;
    pictures.colours[0] = colour;
    return PrintJobs::page(PrintJobs::Job::Front, frontBox(), pictures, PageOrientation::Portrait)
        .page;
}

QImage render(const PageDescription &page)
{
    QImage image(40 * kPxPerMm, 40 * kPxPerMm, QImage::Format_RGB32);
    image.setDotsPerMeterX(kPxPerMm * 1000);
    image.setDotsPerMeterY(kPxPerMm * 1000);
    image.fill(Qt::white);
    PictureCache cache;
    QPainter painter(&image);
    PageRenderer(cache).paint(painter, page);
    return image;
}

// The colour at a point of the box, in mm from its top-left corner.
QRgb inBox(const QImage &image, QPointF mm)
{
    return image.pixel(int((kBoxX + mm.x()) * kPxPerMm), int((kBoxY + mm.y()) * kPxPerMm)) &
           0xffffff;
}

PartPicture choice(PictureFill::Mode fill, int turns = 0, bool mirrored = false,
                   QPointF offset = {}, double zoom = 1)
{
    PartPicture p;
    p.fill = fill;
    p.quarterTurns = turns;
    p.mirrored = mirrored;
    p.cropOffset = offset;
    p.zoom = zoom;
    return p;
}

using Colours = std::array<QRgb, 4>; // at (5, 5), (15, 5), (5, 15), (15, 15) mm of the box

} // namespace

Q_DECLARE_METATYPE(PartPicture)
Q_DECLARE_METATYPE(PictureFill::Mode)
Q_DECLARE_METATYPE(Colours)

class TestPicturePlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawn_data();
    void drawn();
    void colourUnderFit();
    void colourOnARoundLabel();
    void defaultIsTheFillsOwn();
    void gestures_data();
    void gestures();
    void zoomKeepsThePointUnderThePointer();
    void turnAndMirrorComeBack();
    void regionOfALargePicture();
    void pdfHoldsWhatShows();
    void thumbnailAsPlaced();
    void resolutionAsPlaced_data();
    void resolutionAsPlaced();
};

void TestPicturePlacement::drawn_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<PartPicture>("placed");
    QTest::addColumn<Colours>("expected");
    using M = PictureFill::Mode;
    const struct
    {
        const char *name;
        PartPicture placed;
        Colours expected;
    } cases[] = {
        // Crop: a 40 x 20 mm picture in a 20 mm box runs 20 mm past it across.
        {"crop centred", choice(M::Crop), {kRed, kGreen, kBlue, kYellow}},
        {"crop at the left", choice(M::Crop, 0, false, {-1, 0}), {kRed, kRed, kBlue, kBlue}},
        {"crop at the right",
         choice(M::Crop, 0, false, {1, 0}),
         {kGreen, kGreen, kYellow, kYellow}},
        {"crop down is no move", choice(M::Crop, 0, false, {0, 1}), {kRed, kGreen, kBlue, kYellow}},
        {"crop turned", choice(M::Crop, 1), {kBlue, kRed, kYellow, kGreen}},
        {"crop turned twice", choice(M::Crop, 2), {kYellow, kBlue, kGreen, kRed}},
        {"crop turned three times", choice(M::Crop, 3), {kGreen, kYellow, kRed, kBlue}},
        {"crop turned to the top", choice(M::Crop, 1, false, {0, -1}), {kBlue, kRed, kBlue, kRed}},
        {"crop mirrored", choice(M::Crop, 0, true), {kGreen, kRed, kYellow, kBlue}},
        {"crop mirrored at the left",
         choice(M::Crop, 0, true, {-1, 0}),
         {kGreen, kGreen, kYellow, kYellow}},
        {"crop turned and mirrored", choice(M::Crop, 1, true), {kRed, kBlue, kGreen, kYellow}},
        // Zoomed twice: 80 x 40 mm, its top-left corner at the box's.
        {"crop zoomed into the corner",
         choice(M::Crop, 0, false, {-1, -1}, 2),
         {kRed, kRed, kRed, kRed}},
        {"crop zoomed into the far corner",
         choice(M::Crop, 0, false, {1, 1}, 2),
         {kYellow, kYellow, kYellow, kYellow}},
        // Fit: 20 x 10 mm, from 5 to 15 mm down; the points at 5 and 15 are its edges, so
        // the points below are inside it.
        {"fit zoomed", choice(M::Fit, 0, false, {}, 2), {kRed, kGreen, kBlue, kYellow}},
        {"fit zoomed to the right",
         choice(M::Fit, 0, false, {1, 0}, 2),
         {kGreen, kGreen, kYellow, kYellow}},
        {"fit turned", choice(M::Fit, 1), {kBlue, kRed, kYellow, kGreen}},
        // Stretched to the box, then zoomed twice into its bottom-right quarter.
        {"stretch turned", choice(M::Stretch, 1), {kBlue, kRed, kYellow, kGreen}},
        {"stretch zoomed",
         choice(M::Stretch, 0, false, {1, 1}, 2),
         {kYellow, kYellow, kYellow, kYellow}},
        {"stretch mirrored", choice(M::Stretch, 0, true), {kGreen, kRed, kYellow, kBlue}},
    };
    for (const char *format : {"BMP", "PNG"})
        for (const auto &c : cases)
            QTest::addRow("%s %s", format, c.name)
                << QString::fromLatin1(format) << c.placed << c.expected;
}

void TestPicturePlacement::drawn()
{
    QFETCH(QString, format);
    QFETCH(PartPicture, placed);
    QFETCH(Colours, expected);
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, format.toLatin1().constData());
    QVERIFY(!path.isEmpty());
    const QImage image = render(frontPage(path, placed));
    // A fitted picture turned upright stands from 5 to 15 mm across: look inside it.
    const bool narrow = placed.fill == PictureFill::Mode::Fit && placed.zoom == 1;
    const double near = narrow ? 7 : 5, far = narrow ? 13 : 15;
    const QPointF points[] = {{near, near}, {far, near}, {near, far}, {far, far}};
    for (std::size_t i = 0; i < 4; ++i)
        QCOMPARE(QString::number(inBox(image, points[i]), 16), QString::number(expected[i], 16));
}

void TestPicturePlacement::colourUnderFit()
{
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, "BMP");
    const QImage plain = render(frontPage(path, choice(PictureFill::Mode::Fit)));
    const QImage coloured =
        render(frontPage(path, choice(PictureFill::Mode::Fit), QColor(kMagenta)));
    // The bands Fit leaves above and below the picture take the colour; the picture stays
    // over it, and outside the box the paper stays white.
    QCOMPARE(inBox(plain, {10, 2}), kWhite);
    QCOMPARE(inBox(coloured, {10, 2}), kMagenta);
    QCOMPARE(inBox(coloured, {10, 18}), kMagenta);
    QCOMPARE(inBox(coloured, {5, 7}), kRed);
    QCOMPARE(inBox(coloured, {15, 13}), kYellow);
    QCOMPARE(coloured.pixel(5 * kPxPerMm, 5 * kPxPerMm) & 0xffffff, kWhite);
    QCOMPARE(coloured.pixel(35 * kPxPerMm, 35 * kPxPerMm) & 0xffffff, kWhite);
    // Turned, the bands are beside it.
    const QImage turned =
        render(frontPage(path, choice(PictureFill::Mode::Fit, 1), QColor(kMagenta)));
    QCOMPARE(inBox(turned, {2, 10}), kMagenta);
    QCOMPARE(inBox(turned, {7, 2}), kBlue);
}

void TestPicturePlacement::colourOnARoundLabel()
{
    // A disc label of 40 mm with a 10 mm hole, 10 mm from the corner, its picture fitted and
    // turned: the colour fills the ring where the picture leaves it, never the hole nor
    // outside the circle.
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, "BMP");
    PrintFields fields = PrintFields::defaults();
    fields[LayoutRecord::Xcoord] = u"10"_s;
    fields[LayoutRecord::Ycoord] = u"10"_s;
    fields[LayoutRecord::Offset] = u"40"_s;
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    label.hole = 10;
    label.bleed = 0;
    PrintJobs::Pictures pictures({}, {}, path);
    pictures.fill.setMode(2, PictureFill::Mode::Fit);
    pictures.placed[2].quarterTurns = 1;
    pictures.colours[2] = QColor(kMagenta);
    const PageDescription page =
        PrintJobs::page(PrintJobs::Job::CdLabel, fields, pictures, PageOrientation::Portrait, label)
            .page;
    QImage image(60 * kPxPerMm, 60 * kPxPerMm, QImage::Format_RGB32);
    image.setDotsPerMeterX(kPxPerMm * 1000);
    image.setDotsPerMeterY(kPxPerMm * 1000);
    image.fill(Qt::white);
    {
        PictureCache cache;
        QPainter painter(&image);
        PageRenderer(cache).paint(painter, page);
    }
    const auto at = [&image](double x, double y) {
        return image.pixel(int(x * kPxPerMm), int(y * kPxPerMm)) & 0xffffff;
    };
    QCOMPARE(at(14, 30), kMagenta); // left of the fitted, turned picture, inside the ring
    QCOMPARE(at(30, 30), kWhite);   // the hole
    QCOMPARE(at(11, 11), kWhite);   // the square's corner, outside the circle
    QCOMPARE(at(25, 15), kBlue);    // the picture's top left once turned
    QCOMPARE(at(45, 30), kMagenta); // right of it
}

void TestPicturePlacement::defaultIsTheFillsOwn()
{
    // Untouched, a part prints the page it always printed: no item of the placement's own.
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, "BMP");
    for (const PictureFill::Mode mode :
         {PictureFill::Mode::Stretch, PictureFill::Mode::Fit, PictureFill::Mode::Crop}) {
        PrintJobs::Pictures pictures(path, {}, {});
        pictures.fill.setMode(0, mode);
        const PageDescription before =
            PrintJobs::page(PrintJobs::Job::Front, frontBox(), pictures, PageOrientation::Portrait)
                .page;
        QCOMPARE(frontPage(path, choice(mode)), before);
        for (const PageDescription::Item &item : before.items)
            QVERIFY(item.source.isNull());
        // And the placement's own numbers agree with the fill's.
        const PictureFill::Placement fill =
            PictureFill::place(mode, QRectF(kBoxX, kBoxY, kBoxSize, kBoxSize), QSize(400, 200));
        const PicturePlacement placement(QRectF(kBoxX, kBoxY, kBoxSize, kBoxSize), QSize(400, 200),
                                         choice(mode));
        QCOMPARE(placement.picture(), fill.picture);
    }
}

void TestPicturePlacement::gestures_data()
{
    QTest::addColumn<PartPicture>("start");
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QPointF>("offset");
    using M = PictureFill::Mode;
    // Crop of a 2:1 picture in a 20 mm box: 20 mm past it across, nothing down.
    QTest::newRow("right by 5 mm") << choice(M::Crop) << QPointF(5, 0) << QPointF(-0.5, 0);
    QTest::newRow("left by 5 mm") << choice(M::Crop) << QPointF(-5, 0) << QPointF(0.5, 0);
    QTest::newRow("past the edge") << choice(M::Crop) << QPointF(50, 0) << QPointF(-1, 0);
    QTest::newRow("down, nothing past") << choice(M::Crop) << QPointF(0, 7) << QPointF(0, 0);
    QTest::newRow("fit cannot move") << choice(M::Fit) << QPointF(3, 3) << QPointF(0, 0);
    QTest::newRow("fit zoomed moves across")
        << choice(M::Fit, 0, false, {}, 2) << QPointF(5, 5) << QPointF(-0.5, 0);
    QTest::newRow("zoomed crop moves both ways")
        << choice(M::Crop, 0, false, {}, 2) << QPointF(15, -5) << QPointF(-0.5, 0.5);
    QTest::newRow("from an offset")
        << choice(M::Crop, 0, false, {0.5, 0}) << QPointF(5, 0) << QPointF(0, 0);
}

void TestPicturePlacement::gestures()
{
    QFETCH(PartPicture, start);
    QFETCH(QPointF, drag);
    QFETCH(QPointF, offset);
    const QRectF box(kBoxX, kBoxY, kBoxSize, kBoxSize);
    const PicturePlacement before(box, QSize(400, 200), start);
    const PartPicture moved = before.panned(drag);
    QCOMPARE(moved.cropOffset, offset);
    // The picture moved with the pointer, as far as it could, and still covers its share.
    const PicturePlacement after(box, QSize(400, 200), moved);
    QVERIFY(after.picture().contains(box) || start.fill == PictureFill::Mode::Fit);
    QCOMPARE(after.picture().size(), before.picture().size());
    QCOMPARE(PicturePlacement(box, QSize(400, 200), after.centred()).picture(),
             PicturePlacement(box, QSize(400, 200), choice(start.fill)).picture());
}

void TestPicturePlacement::zoomKeepsThePointUnderThePointer()
{
    const QRectF box(0, 0, 20, 20);
    const PicturePlacement start(box, QSize(400, 200), choice(PictureFill::Mode::Crop));
    const QPointF pointer(4, 6);
    const QPointF before = start.transform().inverted().map(pointer);
    const PartPicture zoomed = start.zoomed(2, pointer);
    QCOMPARE(zoomed.zoom, 2.0);
    const PicturePlacement after(box, QSize(400, 200), zoomed);
    const QPointF under = after.transform().inverted().map(pointer);
    QVERIFY2(
        QLineF(before, under).length() < 1e-6,
        qPrintable(
            u"%1,%2 became %3,%4"_s.arg(before.x()).arg(before.y()).arg(under.x()).arg(under.y())));
    // Within 1 and the most, and back out to the fill's own size.
    QCOMPARE(after.zoomed(100, pointer).zoom, PicturePlacement::maximumZoom);
    const PartPicture out = after.zoomedTo(0.5, pointer);
    QCOMPARE(out.zoom, 1.0);
    QCOMPARE(PicturePlacement(box, QSize(400, 200), out).picture().size(), QSizeF(40, 20));
}

void TestPicturePlacement::turnAndMirrorComeBack()
{
    const QRectF box(0, 0, 30, 20);
    PartPicture start = choice(PictureFill::Mode::Crop, 0, false, {0.25, 0}, 1.5);
    const PicturePlacement placed(box, QSize(400, 300), start);
    // Four turns, or two mirrors, give the same picture where it was.
    PartPicture p = start;
    for (int i = 0; i < 4; ++i)
        p = PicturePlacement(box, QSize(400, 300), p).turned();
    QCOMPARE(p.quarterTurns, 0);
    QVERIFY(qAbs(p.cropOffset.x() - start.cropOffset.x()) < 1e-9);
    const PartPicture twice =
        PicturePlacement(box, QSize(400, 300),
                         PicturePlacement(box, QSize(400, 300), start).mirrored())
            .mirrored();
    QCOMPARE(twice, start);
    // A turn seen clockwise on a mirrored picture turns it the other way beneath the mirror.
    const PartPicture mirrored = placed.mirrored();
    QCOMPARE(PicturePlacement(box, QSize(400, 300), mirrored).turned().quarterTurns, 3);
    // What lay at the box's centre stays there through a turn.
    const QPointF centre = placed.transform().inverted().map(box.center());
    const PicturePlacement turned(box, QSize(400, 300), placed.turned());
    const QPointF after = turned.transform().inverted().map(box.center());
    QVERIFY(QLineF(centre, after).length() < 1e-6);
    // Values out of range are brought into it.
    const PartPicture wild =
        PicturePlacement::bounded(choice(PictureFill::Mode::Crop, -1, false, {3, -7}, 100));
    QCOMPARE(wild.quarterTurns, 3);
    QCOMPARE(wild.cropOffset, QPointF(1, -1));
    QCOMPARE(wild.zoom, PicturePlacement::maximumZoom);
}

void TestPicturePlacement::regionOfALargePicture()
{
    // Zoomed eight times into a corner, only that corner is read and drawn: the image the
    // cache keeps is the size of what shows, not of the whole picture at that zoom.
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, "BMP");
    const PageDescription page = frontPage(
        path, choice(PictureFill::Mode::Crop, 0, false, {-1, -1}, PicturePlacement::maximumZoom));
    const auto item = std::find_if(page.items.cbegin(), page.items.cend(), [](const auto &i) {
        return i.kind == PageDescription::Item::Kind::Picture;
    });
    QVERIFY(item != page.items.cend());
    QCOMPARE(item->mm, QRectF(kBoxX, kBoxY, kBoxSize, kBoxSize));
    QCOMPARE(item->source, QRectF(0, 0, 25, 25));
    PictureCache cache;
    QImage image(40 * kPxPerMm, 40 * kPxPerMm, QImage::Format_RGB32);
    image.setDotsPerMeterX(kPxPerMm * 1000);
    image.setDotsPerMeterY(kPxPerMm * 1000);
    QPainter painter(&image);
    PageRenderer(cache).paint(painter, page);
    painter.end();
    QCOMPARE(cache.misses(), 1);
    const QRect region = item->source.toAlignedRect();
    QCOMPARE(region, QRect(0, 0, 25, 25));
    const QSize pixels = PageRenderer::picturePixels(
        PageRenderer::placedTransform(*item).mapRect(QRectF(region)), kPxPerMm);
    QCOMPARE(cache.scaled(path, pixels, region).size(), QSize(25, 25));
    QCOMPARE(cache.hits(), 1);
    QCOMPARE(inBox(image, {19, 19}), kRed);
}

void TestPicturePlacement::pdfHoldsWhatShows()
{
    if (QStandardPaths::findExecutable(u"pdfimages"_s).isEmpty())
        QSKIP("pdfimages is not installed");
    // Zoomed eight times into a corner, the PDF embeds that corner, not the whole picture cut
    // by a clip: 25 x 25 pixels of the file, however fine the page.
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, "BMP");
    const QString pdf = folder.file(u"placed.pdf"_s);
    PictureCache cache;
    const QString problem = PageRenderer(cache).writePdf(
        pdf, QPageSize(QPageSize::A4),
        frontPage(path, choice(PictureFill::Mode::Crop, 1, false, {-1, -1},
                               PicturePlacement::maximumZoom)));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QProcess list;
    list.start(u"pdfimages"_s, {u"-list"_s, pdf});
    QVERIFY(list.waitForFinished(60000) && list.exitCode() == 0);
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
    QCOMPARE(lines.size(), 4); // two heading lines, one picture, the last line's end
    const QStringList fields = lines.at(2).simplified().split(u' ');
    QCOMPARE(fields.value(3), u"25"_s); // width
    QCOMPARE(fields.value(4), u"25"_s); // height
}

void TestPicturePlacement::thumbnailAsPlaced()
{
    // The cover's thumbnail is the front job's page: it shows the picture as placed.
    TestFolder folder;
    const QString path = writeQuadrants(folder, u"picture"_s, "PNG");
    Document::Content content = Document().content();
    content.parts[0].picture = choice(PictureFill::Mode::Crop, 1);
    content.text = CoverText();
    PictureCache cache;
    const CoverThumbnail::Result made = CoverThumbnail::draw(content, path, 200, cache);
    QVERIFY2(!made.image.isNull(), qPrintable(made.error));
    const QImage &image = made.image;
    // Turned right and cropped: blue at the top left, green at the bottom right.
    QCOMPARE(image.pixel(image.width() / 4, image.height() / 4) & 0xffffff, kBlue);
    QCOMPARE(image.pixel(image.width() * 3 / 4, image.height() * 3 / 4) & 0xffffff, kGreen);
}

void TestPicturePlacement::resolutionAsPlaced_data()
{
    QTest::addColumn<PictureFill::Mode>("mode");
    QTest::addColumn<int>("turns");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("said");
    using M = PictureFill::Mode;
    // 3000 x 2000 pixels in the 120 mm front box.
    QTest::newRow("crop, as ever")
        << M::Crop << 0 << 1.0 << u"cropped to fill 120 x 120 mm, it prints at 423 ppi."_s;
    QTest::newRow("crop zoomed twice")
        << M::Crop << 0 << 2.0
        << u"cropped to fill 120 x 120 mm, zoomed 2x, it prints at 212 ppi."_s;
    QTest::newRow("crop zoomed three times is soft")
        << M::Crop << 1 << 3.0
        << u"zoomed 3x, it prints at 141 ppi.\nBelow 150 ppi the print will look soft."_s;
    QTest::newRow("fit zoomed") << M::Fit << 0 << 2.0 << u"zoomed 2x, it prints at 318 ppi."_s;
    QTest::newRow("stretch, squeezed across")
        << M::Stretch << 0 << 1.0 << u"the picture is squeezed 33 % across."_s;
    QTest::newRow("stretch turned, squeezed down")
        << M::Stretch << 3 << 1.0 << u"the picture is squeezed 33 % top to bottom."_s;
}

void TestPicturePlacement::resolutionAsPlaced()
{
    QFETCH(PictureFill::Mode, mode);
    QFETCH(int, turns);
    QFETCH(double, zoom);
    QFETCH(QString, said);
    const QString text =
        PictureResolution::describe(mode, QSize(3000, 2000), QSizeF(120, 120), turns, zoom);
    QVERIFY2(text.startsWith(u"3000 x 2000 pixels; "_s) && text.endsWith(said), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestPicturePlacement)
#include "tst_PicturePlacement.moc"
