// How a picture fills its box: where each mode places a 3:2 picture in a square box, on the
// page, in the PDF ("mutool trace") and in the pane; the resolution the pane tells and marks;
// orlenby.ini; and the choice made from a pane's context menu reaching the preview.
#include "FakePlatform.h"
#include "PdfMarks.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "commands/FillCommands.h"
#include "commands/LayoutCommands.h"
#include "model/common/PageOrientation.h"
#include "model/document/Document.h"
#include "model/document/LabelSettings.h"
#include "model/document/PictureFill.h"
#include "model/page/PageRenderer.h"
#include "model/page/PictureResolution.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"
#include "model/settings/SettingsStore.h"
#include "widgets/PicturePane.h"
#include "widgets/PreviewEngine.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using Mode = PictureFill::Mode;
// The mode travels through QTest's data tables, and addColumn and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(PictureFill::Mode)

namespace {

// A 3:2 picture in three upright bands, red, green and blue from left to right, so a crop and
// its centring show in the colours that reach the page.
QString bandedPicture(const QString &folder, QSize size = {300, 200})
{
    // With the default 300 x 200 the bands are 100 pixels wide each. Tests that work out where a
    // colour lands rely on three equal bands.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int third = size.width() / 3;
    p.fillRect(0, 0, third, size.height(), Qt::red);
    // The middle band takes what the division by three leaves over, so no column stays unpainted:
    // a width of 301 gives 100, 101 and 100.
    p.fillRect(third, 0, size.width() - 2 * third, size.height(), Qt::green);
    p.fillRect(size.width() - third, 0, third, size.height(), Qt::blue);
    // The painter has to let go of the image before it is saved.
    p.end();
    const QString path = folder + u"/banded.bmp"_s;
    // BMP keeps the pixels exactly, so the colour tests can compare for equality instead of
    // allowing for compression.
    image.save(path, "BMP");
    return path;
}

// Gives the first picture on the page. With none there it returns an empty item, whose path and
// rectangles then fail the caller's comparisons.
PageDescription::Item pictureOf(const PageDescription &page)
{
    for (const PageDescription::Item &item : page.items)
        if (item.kind == PageDescription::Item::Kind::Picture)
            return item;
    return {};
}

// Puts one file in all three panes, so a test can print any job from it. Pane 0 is the front and
// pane 2 the label; pane 1, the back, is left at its default.
PrintJobs::Pictures filled(const QString &path, Mode front, Mode label = Mode::Stretch)
{
    PrintJobs::Pictures pictures{path, path, path, {}};
    pictures.fill.setMode(0, front);
    pictures.fill.setMode(2, label);
    return pictures;
}

// What mutool sees on a PDF page, in mm from the page's top-left corner: each image's extent
// and each clip path's bounding box.
struct Traced
{
    QList<QRectF> images;
    QList<QRectF> clips;
};

// Runs mutool to its end and reads the positions out of its text. If it does not start, takes over
// a minute or exits with an error, the result is empty, and the callers' check for one image
// fails.
Traced trace(const QString &pdf)
{
    QProcess mutool;
    mutool.start(u"mutool"_s, {u"trace"_s, pdf});
    if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(mutool.readAllStandardOutput());
    // PDF lengths are in points, 72 to the inch of 25.4 mm: 340.16 pt is 120 mm.
    const auto mm = [](double pt) { return pt * 25.4 / 72; };
    // The six numbers stand in the order QTransform takes them: the 2 x 2 part by rows, then the
    // shift. Fewer than six would index past the list, so this relies on mutool's format.
    const auto matrix = [](const QString &numbers) {
        const QStringList t = numbers.split(u' ');
        return QTransform(t[0].toDouble(), t[1].toDouble(), t[2].toDouble(), t[3].toDouble(),
                          t[4].toDouble(), t[5].toDouble());
    };
    // Corners are converted, not a size, so offset and extent go through the same scale.
    const auto inMm = [&mm](const QRectF &pt) {
        return QRectF(QPointF(mm(pt.left()), mm(pt.top())),
                      QPointF(mm(pt.right()), mm(pt.bottom())));
    };
    Traced traced;
    // An image fills the unit square its transform maps.
    static const QRegularExpression image(uR"re(<fill_image [^>]*transform="([-\d. e]+)")re"_s);
    // A cover 120 mm wide at 15 mm has scale 340.16 and shift 42.52 pt. mapRect returns an upright
    // rectangle with positive sides, so a flipped y axis in the matrix makes no difference here.
    for (auto m = image.globalMatch(text); m.hasNext();)
        traced.images << inMm(matrix(m.next().captured(1)).mapRect(QRectF(0, 0, 1, 1)));
    // A clip's points stand on lines of their own inside the element, so the dot must match line
    // breaks too. The lazy match stops at the first closing tag and keeps two clips from running
    // together.
    static const QRegularExpression clip(
        uR"re(<clip_path [^>]*transform="([-\d. e]+)">(.*?)</clip_path>)re"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression point(uR"re(x="([-\d.e]+)" y="([-\d.e]+)")re"_s);
    for (auto m = clip.globalMatch(text); m.hasNext();) {
        const auto c = m.next();
        // The points are in the path's own coordinates. Each is taken to the page first and the
        // bounding box is drawn round the mapped points afterwards.
        const QTransform toPage = matrix(c.captured(1));
        QPolygonF points;
        for (auto p = point.globalMatch(c.captured(2)); p.hasNext();) {
            const auto xy = p.next();
            points << toPage.map(QPointF(xy.captured(1).toDouble(), xy.captured(2).toDouble()));
        }
        traced.clips << inMm(points.boundingRect());
    }
    return traced;
}

// Compares the four edges, so direction counts: a mirrored (130, 40, -120 x 80) has its left at
// 130 and its right at 10, and is not near (10, 40, 120 x 80). The default of 0.05 mm suits
// positions read back from a PDF; computed ones are held to 1e-9.
bool near(const QRectF &a, const QRectF &b, double tolerance = 0.05)
{
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance &&
           std::abs(a.right() - b.right()) < tolerance &&
           std::abs(a.bottom() - b.bottom()) < tolerance;
}

// Writes a rectangle for a failure message. Width and height keep their signs, so a mirrored box
// can be told from a plain one.
QString text(const QRectF &r)
{
    return u"(%1, %2, %3 x %4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// QTest runs each private slot as a test and fills its rows from the slot of the same name ending
// in _data. The geometry is tested first on its own, then through the page description, the PDF
// and painted pixels, and last through panes, settings file, window and command line. The slots
// share no members, so each builds its own folder, window or pane and can run alone.
class TestPictureFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void pageDescription_data();
    void pageDescription();
    void stretchLeavesEveryPageAsItWas();
    void pdf_data();
    void pdf();
    void printedColours_data();
    void printedColours();
    void resolution_data();
    void resolution();
    void paneMarksSoftPictures_data();
    void paneMarksSoftPictures();
    void paneMarksSqueezedPictures_data();
    void paneMarksSqueezedPictures();
    void squeezeMarkFollowsFieldsAndFill();
    void commandLineWarnings_data();
    void commandLineWarnings();
    void paneShowsTheFill_data();
    void paneShowsTheFill();
    void fillFile_data();
    void fillFile();
    void savedAndReadBack();
    void paneMenuChoosesAndPreviewHonoursIt();
    void toolTipFollowsTheFields();
    void failedWritesLeaveEverythingAgreeing();
    void fractionPrintsTheSameFromWindowAndCommandLine();
    void commandLine_data();
    void commandLine();
};

void TestPictureFill::placement_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QRectF>("crop");

    // The square's x and y differ, so an offset that is dropped or swapped shows.
    const QRectF square(10, 20, 120, 120);
    const QSize wide(3000, 2000), tall(2000, 3000);
    QTest::newRow("stretch 3:2") << Mode::Stretch << square << wide << square << QRectF();
    // Fit takes the smaller scale: 120 / 3000 = 0.04 mm a pixel gives 120 x 80 mm. The 40 mm left
    // over are halved, so the top moves from 20 to 40.
    QTest::newRow("fit 3:2: bands above and below")
        << Mode::Fit << square << wide << QRectF(10, 40, 120, 80) << QRectF();
    // Crop takes the larger scale: 120 / 2000 = 0.06 mm a pixel gives 180 x 120 mm. The 60 mm too
    // many are halved, so the left edge moves from 10 to -20. The picture keeps its whole extent,
    // and the crop says which part may show.
    QTest::newRow("crop 3:2: sides cut off")
        << Mode::Crop << square << wide << QRectF(-20, 20, 180, 120) << square;
    QTest::newRow("fit 2:3: bands left and right")
        << Mode::Fit << square << tall << QRectF(30, 20, 80, 120) << QRectF();
    // The same sum turned upright: 120 x 180 mm, with the top at 20 - 30 = -10.
    QTest::newRow("crop 2:3: top and bottom cut off")
        << Mode::Crop << square << tall << QRectF(10, -10, 120, 180) << square;
    // Nothing is cut off here, yet the crop is still set, to the box itself. A crop that is not
    // null therefore does not mean that part of the picture is lost.
    QTest::newRow("crop, same proportions") << Mode::Crop << QRectF(0, 0, 150, 100) << wide
                                            << QRectF(0, 0, 150, 100) << QRectF(0, 0, 150, 100);
    // A box typed from its right edge prints the picture mirrored: the fitted picture keeps
    // that direction, the crop is the box as it lies on the page.
    QTest::newRow("fit, mirrored across")
        << Mode::Fit << QRectF(130, 20, -120, 120) << wide << QRectF(130, 40, -120, 80) << QRectF();
    // The box runs upwards from y 140. The picture keeps the negative height, while the crop is
    // turned upright: from 20 to 140, which is the square again.
    QTest::newRow("crop, mirrored down") << Mode::Crop << QRectF(10, 140, 120, -120) << wide
                                         << QRectF(-20, 140, 180, -120) << square;
    // A default QSize is invalid, so there are no proportions to keep. Crop then falls back to the
    // plain box, with no crop set.
    QTest::newRow("unknown picture size: stretched")
        << Mode::Crop << square << QSize() << square << QRectF();
    // A box with no width has no proportions to fit to. It comes back unchanged and not as a
    // rectangle of odd numbers.
    QTest::newRow("empty box: left as it is")
        << Mode::Fit << QRectF(10, 20, 0, 120) << wide << QRectF(10, 20, 0, 120) << QRectF();
}

void TestPictureFill::placement()
{
    QFETCH(Mode, mode);
    QFETCH(QRectF, box);
    QFETCH(QSize, pixels);
    QFETCH(QRectF, picture);
    QFETCH(QRectF, crop);
    const PictureFill::Placement placed = PictureFill::place(mode, box, pixels);
    QVERIFY2(near(placed.picture, picture, 1e-9), qPrintable(text(placed.picture)));
    // Whether there is a crop is settled first, since a null rectangle in the table means that
    // none may be set. The edges are compared only when one is expected.
    QCOMPARE(placed.crop.isNull(), crop.isNull());
    if (!crop.isNull())
        QVERIFY2(near(placed.crop, crop, 1e-9), qPrintable(text(placed.crop)));
}

void TestPictureFill::pageDescription_data()
{
    // The job is kept as an int, which QTest can store without another meta-type declaration, and
    // is cast back in the test.
    QTest::addColumn<int>("job");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("disc");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<QRectF>("clip");

    // The front cover's box at the start-up fields: (15, 15), 120 x 120 mm; the label's square
    // at (15, 15), 118 mm.
    const int front = int(PrintJobs::Job::Front), label = int(PrintJobs::Job::CdLabel);
    const QRectF box(15, 15, 120, 120), square(15, 15, 118, 118);
    QTest::newRow("front stretch")
        << front << Mode::Stretch << false << box << QRectF() << QRectF();
    // The box is 120 mm high and the picture 80, so it starts at 15 + 20 = 35.
    QTest::newRow("front fit") << front << Mode::Fit << false << QRectF(15, 35, 120, 80) << QRectF()
                               << QRectF();
    QTest::newRow("front crop") << front << Mode::Crop << false << QRectF(-15, 15, 180, 120) << box
                                << QRectF();
    // The picture is 118 x 1.5 = 177 mm wide, 59 more than the square. Half of that, 118 / 4 =
    // 29.5, goes to the left of 15, which makes -14.5.
    QTest::newRow("label crop") << label << Mode::Crop << false
                                << QRectF(15 - 118 / 4.0, 15, 118 * 1.5, 118) << square << QRectF();
    // The disc keeps its round clip inside the crop, and a fitted picture inside the disc.
    QTest::newRow("disc label crop")
        << label << Mode::Crop << true << QRectF(15 - 118 / 4.0, 15, 118 * 1.5, 118) << square
        << square;
    // The picture is 118 / 1.5 = 78.67 mm high, and half of the remaining 39.33 puts its top at
    // 34.67. The clip stays the disc's whole square, not the fitted picture's smaller rectangle.
    QTest::newRow("disc label fit")
        << label << Mode::Fit << true << QRectF(15, 15 + 118 / 6.0, 118, 118 / 1.5) << QRectF()
        << square;
}

void TestPictureFill::pageDescription()
{
    QFETCH(int, job);
    QFETCH(Mode, mode);
    QFETCH(bool, disc);
    QFETCH(QRectF, picture);
    QFETCH(QRectF, crop);
    QFETCH(QRectF, clip);
    QTemporaryDir dir;
    // The page needs the file's pixel size to work out fit and crop, so a readable picture must be
    // there; one that cannot be read would be stretched.
    const QString path = bandedPicture(dir.path());
    LabelSettings label;
    label.shape = disc ? LabelSettings::Shape::Disc : LabelSettings::Shape::Square;
    // The hole is cleared so that the rows have to reckon only with the label's outer shape.
    label.hole.reset();
    // The mode goes to the front and the label alike, so one call serves both jobs in the table.
    const PrintJobs::Result result =
        PrintJobs::page(PrintJobs::Job(job), PrintFields::defaults(), filled(path, mode, mode),
                        PageOrientation::Portrait, label);
    QVERIFY(result.ok());
    const PageDescription::Item item = pictureOf(result.page);
    QCOMPARE(item.path, path);
    QVERIFY2(near(item.mm, picture, 1e-9), qPrintable(text(item.mm)));
    // An expected null crop is tested with isNull, since near would also pass a tiny rectangle at
    // the origin.
    QVERIFY2(crop.isNull() ? item.crop.isNull() : near(item.crop, crop, 1e-9),
             qPrintable(text(item.crop)));
    QVERIFY2(clip.isNull() ? item.clip.isNull() : near(item.clip, clip, 1e-9),
             qPrintable(text(item.clip)));
    // An item counts as plain just when it has neither crop nor clip, so a round label is not
    // plain even when its picture is fitted.
    QCOMPARE(item.plainPicture(), crop.isNull() && clip.isNull());
}

// Stretch is the default: every job's page is the one it was before, item for item, and a
// picture that cannot be read is stretched too, whatever the choice.
void TestPictureFill::stretchLeavesEveryPageAsItWas()
{
    QTemporaryDir dir;
    const QString path = bandedPicture(dir.path());
    for (const PrintJobs::Job job : {PrintJobs::Job::Front, PrintJobs::Job::Back,
                                     PrintJobs::Job::FrontAndBack, PrintJobs::Job::CdLabel}) {
        // The fill is left out, which gives the default that has to match the older page.
        const PrintJobs::Pictures plain{path, path, path};
        const PageDescription before =
            PrintJobs::page(job, PrintFields::defaults(), plain, PageOrientation::Portrait).page;
        // The page is built again by hand from the bare rectangles: boxes by their four edges,
        // pictures by corner and size. Anything more that the comparison sees on a real item, or a
        // different order, makes the two differ.
        PageDescription designed;
        designed.title = PrintJobs::title(job);
        for (const PageDescription::Item &item : before.items) {
            QVERIFY(item.crop.isNull());
            if (item.kind == PageDescription::Item::Kind::Box)
                designed.addBox(item.mm.left(), item.mm.top(), item.mm.right(), item.mm.bottom());
            else
                designed.addPicture(item.path, item.mm.x(), item.mm.y(), item.mm.width(),
                                    item.mm.height());
        }
        QCOMPARE(before, designed);
        PrintJobs::Pictures missing{dir.filePath(u"gone"_s), dir.filePath(u"gone"_s),
                                    dir.filePath(u"gone"_s)};
        // Crop is asked for in each pane, because with stretch the check below would pass whether
        // or not the missing file was noticed.
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            missing.fill.setMode(pane, Mode::Crop);
        const PageDescription unread =
            PrintJobs::page(job, PrintFields::defaults(), missing, PageOrientation::Portrait).page;
        for (const PageDescription::Item &item : unread.items)
            QVERIFY(item.crop.isNull());
    }
}

void TestPictureFill::pdf_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QRectF>("image");
    QTest::addColumn<QList<QRectF>>("clips");
    const QRectF box(15, 15, 120, 120);
    QTest::newRow("stretch") << Mode::Stretch << box << QList<QRectF>{};
    QTest::newRow("fit: white bands, no clip")
        << Mode::Fit << QRectF(15, 35, 120, 80) << QList<QRectF>{};
    // The PDF holds the whole picture, from x -15 to 165, so part of it lies off the sheet. The
    // trace reports that full extent, and the cut shows only as a separate clip path.
    QTest::newRow("crop: clipped to the box")
        << Mode::Crop << QRectF(-15, 15, 180, 120) << QList<QRectF>{box};
}

void TestPictureFill::pdf()
{
    // Without mutool nothing can be read back, so the test is skipped: a missing tool says nothing
    // about the PDF.
    if (QStandardPaths::findExecutable(u"mutool"_s).isEmpty())
        QSKIP("needs mutool (mupdf-tools)");
    QFETCH(Mode, mode);
    QFETCH(QRectF, image);
    QFETCH(QList<QRectF>, clips);
    QTemporaryDir dir;
    const PrintJobs::Result result =
        PrintJobs::page(PrintJobs::Job::Front, PrintFields::defaults(),
                        filled(bandedPicture(dir.path()), mode), PageOrientation::Portrait);
    PictureCache cache;
    const QString pdf = dir.filePath(u"front.pdf"_s);
    // writePdf returns an error text, and an empty one means the file was written.
    QCOMPARE(PageRenderer(cache).writePdf(pdf, QPageSize(QPageSize::A4), result.page), QString());
    const Traced traced = trace(pdf);
    // A failed QCOMPARE leaves the function, so this count also guards the call of first() below.
    // The count of clips does the same for the loop over them.
    QCOMPARE(traced.images.size(), 1);
    QVERIFY2(near(traced.images.first(), image), qPrintable(text(traced.images.first())));
    QCOMPARE(traced.clips.size(), clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i)
        QVERIFY2(near(traced.clips.at(i), clips.at(i)), qPrintable(text(traced.clips.at(i))));
}

void TestPictureFill::printedColours_data()
{
    QTest::addColumn<Mode>("mode");
    // The points are chosen where the modes differ. Fitted, the picture covers y 35 to 115 in
    // bands 40 mm wide; cropped, it covers x -15 to 165 in bands of 60 mm, changing colour at 45
    // and 105.
    QTest::addColumn<QPointF>("at"); // mm on the page
    QTest::addColumn<QColor>("colour");
    // The box is (15, 15) to (135, 135); the banded picture is red, green, blue across.
    QTest::newRow("fit: band above") << Mode::Fit << QPointF(75, 25) << QColor(Qt::white);
    QTest::newRow("fit: red from the box's left")
        << Mode::Fit << QPointF(17, 75) << QColor(Qt::red);
    // Without the clip this point would be red, as the picture itself reaches left to -15.
    QTest::newRow("crop: nothing left of the box")
        << Mode::Crop << QPointF(10, 75) << QColor(Qt::white);
    // Fitted, the same point would be white, since that picture starts at y 35.
    QTest::newRow("crop: top of the box covered")
        << Mode::Crop << QPointF(75, 17) << QColor(Qt::green);
    // A third of the width, 60 of 180 mm, lies off the box: red shows in its first 30 mm.
    QTest::newRow("crop: red at the box's left")
        << Mode::Crop << QPointF(30, 75) << QColor(Qt::red);
    // Stretched, red would reach to x 55, so green at 50 shows that the picture was enlarged and
    // centred.
    QTest::newRow("crop: green beyond") << Mode::Crop << QPointF(50, 75) << QColor(Qt::green);
    QTest::newRow("crop: blue at the box's right")
        << Mode::Crop << QPointF(130, 75) << QColor(Qt::blue);
    // Blue reaches to x 165, so only the clip at 135 keeps this point white.
    QTest::newRow("crop: nothing right of the box")
        << Mode::Crop << QPointF(140, 75) << QColor(Qt::white);
}

void TestPictureFill::printedColours()
{
    QFETCH(Mode, mode);
    QFETCH(QPointF, at);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    const PrintJobs::Result result =
        PrintJobs::page(PrintJobs::Job::Front, PrintFields::defaults(),
                        filled(bandedPicture(dir.path()), mode), PageOrientation::Portrait);
    // Two pixels to the millimetre make a sheet of 320 x 320 pixels, enough for the box up to 135
    // mm and the sample at 140.
    constexpr double perMm = 2.0;
    QImage page(int(160 * perMm), int(160 * perMm), QImage::Format_RGB32);
    // The image's resolution, 2000 dots a metre, must agree with perMm, or the page would be
    // painted at another scale than the one the sample point is worked out in.
    page.setDotsPerMeterX(int(perMm * 1000));
    page.setDotsPerMeterY(int(perMm * 1000));
    // A new QImage holds undefined pixels, and the rows that expect white need a known ground.
    page.fill(Qt::white);
    PictureCache cache;
    QPainter painter(&page);
    QVERIFY(PageRenderer(cache).paint(painter, result.page).isEmpty());
    painter.end();
    // A page position becomes a pixel by the same factor: (17, 75) mm is read at (34, 150).
    QCOMPARE(page.pixelColor((at * perMm).toPoint()), colour);
}

void TestPictureFill::resolution_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<bool>("soft");
    QTest::addColumn<QString>("toolTip");

    const QSizeF cover(120, 120);
    // The resolution is pixels x 25.4 / mm: 200 x 25.4 / 120 = 42.3, told as 42.
    QTest::newRow("small picture, soft")
        << Mode::Stretch << QSize(200, 200) << cover << true
        << u"200 x 200 pixels; prints at 42 ppi at 120 x 120 mm.\nBelow 150 ppi the print will "
           "look soft."_s;
    QTest::newRow("large picture") << Mode::Stretch << QSize(3000, 3000) << cover << false
                                   << u"3000 x 3000 pixels; prints at 635 ppi at 120 x 120 mm."_s;
    // Across there are 635 ppi and down 423, so the picture is packed closer across, by 1 - 423 /
    // 635 = 33 %. The direction named is the one with more pixels to the inch.
    QTest::newRow("3:2 stretched square")
        << Mode::Stretch << QSize(3000, 2000) << cover << false
        << u"3000 x 2000 pixels; prints at 635 x 423 ppi at 120 x 120 mm.\nStretched: the "
           "picture is squeezed 33 % across."_s;
    QTest::newRow("2:3 stretched square")
        << Mode::Stretch << QSize(2000, 3000) << cover << false
        << u"2000 x 3000 pixels; prints at 423 x 635 ppi at 120 x 120 mm.\nStretched: the "
           "picture is squeezed 33 % top to bottom."_s;
    // The two resolutions still differ when rounded, 212 and 208, and both are told. The stretch
    // itself is 1 - 120 / 122 = 1.6 %, too little for a word.
    QTest::newRow("a stretch within 2 %: no word")
        << Mode::Stretch << QSize(1000, 1000) << QSizeF(120, 122) << false
        << u"1000 x 1000 pixels; prints at 212 x 208 ppi at 120 x 122 mm."_s;
    // A fitted picture has one scale. Here the width touches the box, so 3000 pixels on 120 mm
    // decide: 635 ppi.
    QTest::newRow("fit: the limiting axis")
        << Mode::Fit << QSize(3000, 2000) << cover << false
        << u"3000 x 2000 pixels; fitted inside 120 x 120 mm, it prints at 635 ppi."_s;
    // The height decides now: 2000 pixels on 120 mm are 423 ppi, and the sides run over.
    QTest::newRow("crop: the covering axis")
        << Mode::Crop << QSize(3000, 2000) << cover << false
        << u"3000 x 2000 pixels; cropped to fill 120 x 120 mm, it prints at 423 ppi."_s;
    // Only the 600 pixels of height count: 600 x 25.4 / 120 = 127 ppi. Fitted, the same picture
    // would print at 254 and not be soft, so the rating depends on the mode as well as the pixels.
    QTest::newRow("crop can make a picture soft")
        << Mode::Crop << QSize(1200, 600) << cover << true
        << u"1200 x 600 pixels; cropped to fill 120 x 120 mm, it prints at 127 ppi.\nBelow 150 "
           "ppi the print will look soft."_s;
    // A box typed from its far edge prints mirrored, at the same size.
    QTest::newRow("mirrored box")
        << Mode::Fit << QSize(3000, 3000) << QSizeF(-120, 120) << false
        << u"3000 x 3000 pixels; fitted inside 120 x 120 mm, it prints at 635 ppi."_s;
    // With a width of 0 there is no size to reckon with. The tool tip keeps the pixels, and the
    // picture is not called soft, small as it is.
    QTest::newRow("no box from the fields")
        << Mode::Stretch << QSize(200, 200) << QSizeF(0, 120) << false << u"200 x 200 pixels."_s;
}

void TestPictureFill::resolution()
{
    QFETCH(Mode, mode);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, box);
    QFETCH(bool, soft);
    QFETCH(QString, toolTip);
    QCOMPARE(PictureResolution::of(mode, pixels, box).soft(), soft);
    QCOMPARE(PictureResolution::describe(mode, pixels, box), toolTip);
}

void TestPictureFill::paneMarksSoftPictures_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("marked");
    QTest::newRow("200 x 200 in 120 mm: 42 ppi") << QSize(200, 200) << true;
    QTest::newRow("3000 x 3000 in 120 mm") << QSize(3000, 3000) << false;
}

void TestPictureFill::paneMarksSoftPictures()
{
    QFETCH(QSize, pixels);
    QFETCH(bool, marked);
    PicturePane pane;
    pane.resize(185, 185);
    QImage picture(pixels, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    // The pane shows a small copy and is told the true pixel size beside it. Rated by the copy,
    // even the 3000 pixel picture would come to about 11 ppi and be marked.
    pane.setDisplayCopy(picture.scaled(50, 50), pixels);
    pane.setFill(Mode::Stretch, QSizeF(120, 120));
    QCOMPARE(pane.pictureSize(), pixels);
    QCOMPARE(pane.warnsSoft(), marked);
    QCOMPARE(pane.toolTip().contains(u"soft"_s), marked);
    // The mark is amber, in the bottom right corner.
    const QImage shown = pane.grab().toImage();
    // The sample is taken from the edges of the grabbed image, a few pixels in from the corner.
    const QColor corner = shown.pixelColor(shown.width() - 8, shown.height() - 6);
    // Amber is tested by ranges, not one exact colour. The dark grey picture fails them, so an
    // unmarked pane cannot pass for a marked one.
    QCOMPARE(corner.red() > 200 && corner.green() > 150 && corner.blue() < 80, marked);

    // The program's own placeholder pictures are blank: never rated.
    pane.setPicture(picture);
    QVERIFY(!pane.warnsSoft());
    QCOMPARE(pane.toolTip(), QString());
}

void TestPictureFill::paneMarksSqueezedPictures_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QString>("squeeze"); // as the mark's tool tip says it; empty: no mark

    const QSizeF disc(118, 118), tray(150, 118);
    // The box is square, so the pixels alone decide: 1 - 3000 / 4000 = 25 %.
    QTest::newRow("4:3 on the disc")
        << Mode::Stretch << QSize(4000, 3000) << disc << u"squeezed 25 % across"_s;
    // Across there are 3000 / 150 = 20 pixels a millimetre and down 4000 / 118 = 33.9, so the
    // squeeze is 1 - 20 / 33.9 = 41 %, top to bottom.
    QTest::newRow("3:4 on the tray card")
        << Mode::Stretch << QSize(3000, 4000) << tray << u"squeezed 41 % top to bottom"_s;
    // The squeeze is 2.1 %, which passes the limit although the text rounds it to 2.
    QTest::newRow("just over 2 %")
        << Mode::Stretch << QSize(1000, 979) << QSizeF(100, 100) << u"squeezed 2 % across"_s;
    // The limit itself is still free of a mark. In doubles 1 - 0.98 comes out a hair above 0.02,
    // so a plain comparison would mark this row; the next one tries the other direction.
    QTest::newRow("exactly 2 %") << Mode::Stretch << QSize(1000, 980) << QSizeF(100, 100)
                                 << QString();
    QTest::newRow("exactly 2 % top to bottom")
        << Mode::Stretch << QSize(980, 1000) << QSizeF(100, 100) << QString();
    QTest::newRow("under 2 %") << Mode::Stretch << QSize(1000, 1000) << QSizeF(120, 122)
                               << QString();
    // 1500 to 1180 is exactly 150 to 118. A picture that is not square in a box that is not square
    // must pass unmarked when the two agree.
    QTest::newRow("its own proportions") << Mode::Stretch << QSize(1500, 1180) << tray << QString();
    // The sign of the width says only that the picture is mirrored and must not enter the squeeze.
    QTest::newRow("a mirrored box")
        << Mode::Stretch << QSize(4000, 3000) << QSizeF(-118, 118) << u"squeezed 25 % across"_s;
    QTest::newRow("fit keeps proportions") << Mode::Fit << QSize(4000, 3000) << disc << QString();
    QTest::newRow("crop keeps proportions") << Mode::Crop << QSize(3000, 4000) << tray << QString();
    QTest::newRow("no box from the fields")
        << Mode::Stretch << QSize(4000, 3000) << QSizeF(0, 118) << QString();
}

void TestPictureFill::paneMarksSqueezedPictures()
{
    QFETCH(Mode, mode);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, box);
    QFETCH(QString, squeeze);
    // One column serves twice: the text to expect, and, when empty, that no mark may show.
    const bool marked = !squeeze.isEmpty();
    PicturePane pane;
    pane.resize(185, 185);
    // A QWidget emits customContextMenuRequested only under this policy, and the spy below counts
    // that signal.
    pane.setContextMenuPolicy(Qt::CustomContextMenu);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    pane.setDisplayCopy(picture, pixels);
    pane.setFill(mode, box);
    QCOMPARE(pane.warnsSqueezed(), marked);
    // The pane and the resolution it hands out must give the same verdict, as one draws the mark
    // and the other words it.
    QCOMPARE(pane.resolution().squeezed(), marked);
    if (marked)
        QCOMPARE(pane.resolution().squeezeText(), squeeze);
    // The pane's tool tip leads to the menu that mends it.
    QCOMPARE(pane.toolTip().contains(u"Right-click for Fit Inside Box or Crop to Fill Box"_s),
             marked);

    // The mark: amber, in the bottom left corner, where the soft-print mark is not.
    const QRect mark = pane.squeezeMark();
    // The mark's rectangle is given for unmarked panes too, so its place is checked in each row.
    // QRect's bottom is its last row of pixels, hence strictly less than the height.
    QVERIFY(mark.bottom() < pane.height() && mark.left() >= 0 && mark.right() < 30);
    const QImage shown = pane.grab().toImage();
    // Two pixels inside the mark's corner, clear of its edge. In the unmarked rows the same spot
    // must not be amber.
    const QColor inside = shown.pixelColor(mark.left() + 2, mark.top() + 2);
    QCOMPARE(inside.red() > 200 && inside.green() > 150 && inside.blue() < 80, marked);

    // A click on the mark opens the pane's menu, where Fit and Crop are; elsewhere it does not.
    QSignalSpy menu(&pane, &QWidget::customContextMenuRequested);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, mark.center());
    // The spy keeps its count, so the same number after the second click shows that a click
    // elsewhere adds nothing.
    QCOMPARE(menu.size(), marked ? 1 : 0);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(90, 90));
    QCOMPARE(menu.size(), marked ? 1 : 0);

    // The program's own placeholder pictures are never rated.
    pane.setPicture(picture);
    QVERIFY(!pane.warnsSqueezed());
}

// The mark follows the box the fields give and the fill chosen from the pane's menu; printing
// says the same above the preview's page.
void TestPictureFill::squeezeMarkFollowsFieldsAndFill()
{
    // The folder is declared before the window and so outlives it, which keeps the settings files
    // there while the window closes.
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    QStringList notes;
    // The previewer is called with the engine of each run; keeping its note gives one entry per
    // print, an empty one included.
    window.SWBPrintEngine->setPreviewer(
        [&notes](PreviewEngine &engine) { notes << engine.pageNote(); });
    QTemporaryDir dir;
    const auto picture = [&dir](const QString &name, QSize pixels) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        image.save(path, "BMP");
        return path;
    };
    QVERIFY(window.layoutCommands().openPictureFile(1, picture(u"tall.bmp"_s, {300, 400})));
    QVERIFY(window.layoutCommands().openPictureFile(2, picture(u"wide.bmp"_s, {400, 300})));
    auto *back = window.findChild<PicturePane *>(u"Image2"_s);
    auto *label = window.findChild<PicturePane *>(u"Image3"_s);
    QVERIFY(back->warnsSqueezed()); // 3:4 on the 150 x 118 mm tray card
    QVERIFY(label->warnsSqueezed());

    auto *width = window.findChild<QLineEdit *>(u"txtRw"_s);
    auto *height = window.findChild<QLineEdit *>(u"txtRh"_s);
    width->setText(u"90"_s);
    height->setText(u"120"_s);
    // 90 x 120 mm has the proportions of 300 x 400. Setting the text alone, without Enter or
    // leaving the field, must be enough to move the mark.
    QVERIFY(!back->warnsSqueezed()); // the picture's own proportions
    width->setText(u"150"_s);
    height->setText(u"118"_s);
    QVERIFY(back->warnsSqueezed());

    window.run(Command::PrintBack);
    window.run(Command::PrintCdLabel);
    // One note for each of the two runs. The count comes before at(), which must not go past the
    // end.
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0), u"The back cover's picture is squeezed 41 % top to bottom: choose Fit "
                          "or Crop from its right-click menu."_s);
    QCOMPARE(notes.at(1), u"The CD label's picture is squeezed 25 % across: choose Fit or Crop "
                          "from its right-click menu."_s);

    // The menu is a temporary that lives to the end of this statement, just long enough to trigger
    // its action.
    window.paneMenu(2)->actions().at(1)->trigger(); // Fit Inside Box
    QVERIFY(!label->warnsSqueezed());
    window.run(Command::PrintCdLabel);
    QCOMPARE(notes.size(), 3);
    // An entry is still added here: the preview ran and its note was empty.
    QCOMPARE(notes.at(2), QString());               // nothing to say: no note
    window.paneMenu(2)->actions().at(0)->trigger(); // Stretch to Box
    QVERIFY(label->warnsSqueezed());
}

void TestPictureFill::commandLineWarnings_data()
{
    QTest::addColumn<QByteArrayList>("arguments"); // the picture is 4:3, 400 x 300 pixels
    QTest::addColumn<QStringList>("warnings");
    // The designed layout: front 120 x 120 mm at Left 15, the label 118 mm.
    QTest::newRow("label stretched")
        << QByteArrayList{"label", "--label", "{picture}"}
        << QStringList{u"The CD label's picture is squeezed 25 % across: print it with --fill "
                       "fit or --fill crop."_s};
    QTest::newRow("label fitted") << QByteArrayList{"label", "--label", "{picture}", "--fill",
                                                    "fit"}
                                  << QStringList{};
    // The 4:3 picture fills 120 mm of height at 160 mm of width and so starts at 15 - 20 = -5, off
    // the sheet. Only the box prints, so there is nothing to warn of.
    QTest::newRow("front cropped at Left 15: its overflow is cut off")
        << QByteArrayList{"front", "--front", "{picture}", "--fill", "crop"} << QStringList{};
    // The same crop chosen in the settings file instead of on the command line must be just as
    // quiet.
    QTest::newRow("front cropped at Left 15 from orlenby.ini")
        << QByteArrayList{"front", "--front", "{picture}", "{orlenby.ini}"} << QStringList{};
}

void TestPictureFill::commandLineWarnings()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, warnings);
    TestFolder folder(false);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    const QString picture = folder.file(u"wide.bmp"_s);
    QVERIFY(image.save(picture, "BMP"));
    QByteArrayList line;
    for (const QByteArray &a : arguments)
        if (a == "{orlenby.ini}")
            folder.write(u"orlenby.ini"_s, "[fill]\nfront=crop\n");
        else
            line << (a == "{picture}" ? picture.toUtf8() : a);
    // Printing goes to a PDF in the test's folder, so no printer is needed.
    line << "--pdf" << folder.file(u"out.pdf"_s).toUtf8();
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(line);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    const PrintRun::Outcome outcome = PrintRun::carryOut(parsed.request);
    // A warning does not make the run fail: the stretched label warns and still ends with status
    // 0.
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.warnings, warnings);
}

void TestPictureFill::paneShowsTheFill_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // A 100 x 100 pane for a 120 x 120 mm box, the banded 3:2 picture.
    QTest::newRow("stretch: red at the left") << Mode::Stretch << QPoint(20, 50) << QColor(Qt::red);
    // The pane stands for the box at 100 pixels to 120 mm. Fitted, the picture is 66.7 pixels
    // high, with bands of 16.7 above and below, so y 8 is white.
    QTest::newRow("fit: white band above") << Mode::Fit << QPoint(50, 8) << QColor(Qt::white);
    QTest::newRow("fit: green in the middle") << Mode::Fit << QPoint(50, 50) << QColor(Qt::green);
    QTest::newRow("crop: covered to the top") << Mode::Crop << QPoint(50, 3) << QColor(Qt::green);
    QTest::newRow("stretch: still red at 29 %")
        << Mode::Stretch << QPoint(29, 50) << QColor(Qt::red);
    // Cropped, the picture is 150 pixels wide and starts at -25, so red ends at 25; stretched, it
    // ends at 33. At 29 the two modes show different colours.
    QTest::newRow("crop: green where stretch shows red")
        << Mode::Crop << QPoint(29, 50) << QColor(Qt::green);
}

void TestPictureFill::paneShowsTheFill()
{
    QFETCH(Mode, mode);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    PicturePane pane;
    pane.resize(100, 100);
    pane.setPicture(QImage(bandedPicture(dir.path(), {3000, 2000})));
    pane.setFill(mode, QSizeF(120, 120));
    QCOMPARE(pane.grab().toImage().pixelColor(at), colour);
}

void TestPictureFill::fillFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<Mode>>("modes");
    QTest::addColumn<QString>("logged"); // a warning that must be logged, or empty

    QTest::newRow("all three") << QByteArray("[fill]\nfront=fit\nback=crop\nlabel=stretch\n")
                               << QList<Mode>{Mode::Fit, Mode::Crop, Mode::Stretch} << QString();
    // Capitals in the value, blanks round key and value, and Windows line ends are all accepted.
    // The back is not named and keeps its default.
    QTest::newRow("any case, blanks, CR LF")
        << QByteArray("[fill]\r\n front = CROP \r\nlabel=Fit\r\n")
        << QList<Mode>{Mode::Crop, Mode::Stretch, Mode::Fit} << QString();
    // One bad value costs only its own pane; the line after it is still read.
    QTest::newRow("damaged value: that pane stretches")
        << QByteArray("[fill]\nfront=zoom\nback=fit\n")
        << QList<Mode>{Mode::Stretch, Mode::Fit, Mode::Stretch} << u"front=zoom ignored"_s;
    QTest::newRow("unknown pane") << QByteArray("[fill]\nspine=crop\nlabel=crop\n")
                                  << QList<Mode>{Mode::Stretch, Mode::Stretch, Mode::Crop}
                                  << u"spine=crop ignored"_s;
    QTest::newRow("not key=value") << QByteArray("[fill]\nfit\nback=fit\n")
                                   << QList<Mode>{Mode::Stretch, Mode::Fit, Mode::Stretch}
                                   << u"\"fit\" is neither [group] nor key=value"_s;
    // The key names a pane, but it stands in another group, so the front must not take it.
    QTest::newRow("another group's keys")
        << QByteArray("[label]\nfront=fit\n[fill]\nback=fit\n")
        << QList<Mode>{Mode::Stretch, Mode::Fit, Mode::Stretch} << QString();
    // The length is given because the text holds a zero byte, at which the plain constructor would
    // stop. The 12 bytes are 7 for the group line and 5 of junk.
    QTest::newRow("binary junk") << QByteArray("[fill]\n\x00\xff\xfe=\x01", 12)
                                 << QList<Mode>{Mode::Stretch, Mode::Stretch, Mode::Stretch}
                                 << u"ignored"_s;
}

void TestPictureFill::fillFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<Mode>, modes);
    QFETCH(QString, logged);
    TestFolder folder(false);
    folder.write(u"orlenby.ini"_s, file);
    // The message must be announced before the read that logs it. QTest fails the test if it never
    // comes, so this checks the warning as well as hiding it. The text is escaped because brackets
    // would otherwise be pattern signs.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
    const PictureFill fill = SettingsStore().read<PictureFill>();
    for (int pane = 0; pane < PictureFill::paneCount; ++pane)
        QCOMPARE(fill.mode(pane), modes.at(pane));
}

void TestPictureFill::savedAndReadBack()
{
    TestFolder folder(false);
    QCOMPARE(SettingsStore().read<PictureFill>(), PictureFill()); // no file: every pane stretches
    PictureFill fill;
    fill.setMode(0, Mode::Crop);
    fill.setMode(2, Mode::Fit);
    QVERIFY(SettingsStore().write(fill).ok);
    // The file is compared byte for byte. The back is written out although it was never set, so
    // the file states the choice for each pane.
    QCOMPARE(folder.read(u"orlenby.ini"_s),
             QByteArray("[file]\nversion=1\n\n[fill]\nfront=crop\nback=stretch\nlabel=fit\n"));
    QCOMPARE(SettingsStore().read<PictureFill>(), fill);
    {
        // A document that loads afterwards must find the same choice and hand it on to printing.
        Document loaded;
        loaded.load();
        QCOMPARE(PrintJobs::Pictures::of(loaded.content()).fill, fill);
    }
    // A folder in the file's place: refused, and the choice is not lost from memory.
    QVERIFY(QDir(folder.path()).mkdir(u"blocked"_s));
    // A directory cannot be opened as a file for writing, which brings about a failure without
    // touching access rights.
    const FileResult refused = SettingsStore(folder.file(u"blocked"_s)).write(fill);
    QVERIFY(!refused.ok);
    QVERIFY(!refused.error.isEmpty());
}

void TestPictureFill::paneMenuChoosesAndPreviewHonoursIt()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    QList<PageDescription> previewed;
    window.SWBPrintEngine->setPreviewer(
        [&previewed](PreviewEngine &engine) { previewed << engine.page(); });
    QTemporaryDir dir;
    QVERIFY(window.layoutCommands().openPictureFile(0, bandedPicture(dir.path(), {600, 400})));
    auto *front = window.findChild<PicturePane *>(u"Image1"_s);
    QCOMPARE(front->pictureSize(), QSize(600, 400));

    // The menu is made for this call and owned here. Its actions die with it, so it must outlive
    // the list of choices taken from it.
    const std::unique_ptr<QMenu> menu = window.paneMenu(0);
    QVERIFY(menu);
    // The first three entries stand in the order of the modes: 0 stretch, 1 fit, 2 crop.
    const QList<QAction *> choices = menu->actions();
    // The three fills, a separator, Text... first; what the pane offers besides follows.
    QVERIFY(choices.size() >= 5);
    QVERIFY(choices.at(3)->isSeparator());
    QCOMPARE(choices.at(4)->text(), u"&Text..."_s);
    QVERIFY(choices.at(0)->isChecked()); // stretch, as designed
    choices.at(2)->trigger();            // Crop to Fill Box

    QCOMPARE(front->fillMode(), Mode::Crop);
    QVERIFY(window.findChild<QAction *>(u"mnuFill_2"_s)->isChecked());
    QVERIFY(!window.findChild<QAction *>(u"mnuFill_0"_s)->isChecked());
    // A menu made after the choice must show it, so a fresh one is asked for.
    QVERIFY(window.paneMenu(0)->actions().at(2)->isChecked());
    // The choice is on disk as soon as it is made, without closing the window. The line break in
    // front ties the match to the start of a line.
    QVERIFY(folder.read(u"orlenby.ini"_s).contains("\nfront=crop\n"));
    QVERIFY(front->toolTip().contains(u"cropped to fill 120 x 120 mm"_s));

    window.run(Command::PrintFront);
    QCOMPARE(previewed.size(), 1);
    // The preview gets the cropped picture whole, through the call that keeps its crop.
    QVERIFY(window.SWBPrintEngine->calls().join(u'\n').contains(u"drawItem("_s));
    const PageDescription::Item item = pictureOf(previewed.first());
    // 600 x 400 pixels on a height of 120 mm give a width of 180, centred on the box, so the left
    // edge is at 15 - 30 = -15.
    QVERIFY2(near(item.mm, QRectF(-15, 15, 180, 120), 1e-9), qPrintable(text(item.mm)));
    QVERIFY2(near(item.crop, QRectF(15, 15, 120, 120), 1e-9), qPrintable(text(item.crop)));

    // The menu bar's entry does the same for another pane; the next start remembers both.
    window.findChild<QAction *>(u"mnuFill_9"_s)->trigger(); // CD Label, Fit Inside Box
    // The entry numbers go up by four from pane to pane: the front's start at 0, and 9 is the
    // label's, 2 x 4 + 1 for fit.
    QCOMPARE(window.findChild<PicturePane *>(u"Image3"_s)->fillMode(), Mode::Fit);
    // Read from disk by a new store. The second choice must not have undone the front's earlier
    // one, and the untouched back must still be stretch.
    const PictureFill kept = SettingsStore().read<PictureFill>();
    QCOMPARE(kept.mode(0), Mode::Crop);
    QCOMPARE(kept.mode(1), Mode::Stretch);
    QCOMPARE(kept.mode(2), Mode::Fit);
}

void TestPictureFill::toolTipFollowsTheFields()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    auto *back = window.findChild<PicturePane *>(u"Image2"_s);
    QVERIFY(back->toolTip().isEmpty()); // the built-in blank picture
    QVERIFY(!back->warnsSoft());
    QTemporaryDir dir;
    QVERIFY(window.layoutCommands().openPictureFile(1, bandedPicture(dir.path(), {300, 200})));
    auto *width = window.findChild<QLineEdit *>(u"txtRw"_s);
    auto *height = window.findChild<QLineEdit *>(u"txtRh"_s);
    width->setText(u"127"_s);
    height->setText(u"84.67"_s);
    QCOMPARE(back->boxMillimetres(), QSizeF(127, 85)); // as the print rounds the field
    // 300 pixels on 127 mm are 60 ppi and 200 on 85 mm are 59.8. Both round to 60, so one number
    // is told. Only the start is compared, as the words on softness follow.
    QVERIFY2(back->toolTip().startsWith(u"300 x 200 pixels; prints at 60 ppi at 127 x 85 mm."_s),
             qPrintable(back->toolTip()));
    QVERIFY(back->warnsSoft());
    // The width stays a valid number, so the height alone takes the box away. The tool tip falls
    // back to the pixels, and the mark goes.
    width->setText(u"25.4"_s);
    height->setText(u"abc"_s);
    QCOMPARE(back->toolTip(), u"300 x 200 pixels."_s);
    QVERIFY(!back->warnsSoft());
}

// orlenby.ini cannot be written: each choice still shows in the pane and the menus and reaches
// the preview's page, and the failure is told once in the run.
void TestPictureFill::failedWritesLeaveEverythingAgreeing()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    // An empty previewer lets the print commands run to their end with nobody to close a preview.
    window.SWBPrintEngine->setPreviewer([](PreviewEngine &) {});
    QTemporaryDir dir;
    QVERIFY(window.layoutCommands().openPictureFile(0, bandedPicture(dir.path(), {600, 400})));
    // The file has to go first, since a directory cannot be made under a name in use. From here on
    // a write to orlenby.ini fails, while the rest of the folder still works.
    QFile::remove(folder.file(u"orlenby.ini"_s));
    QVERIFY(QDir(folder.path()).mkdir(u"orlenby.ini"_s));
    auto *front = window.findChild<PicturePane *>(u"Image1"_s);

    window.findChild<QAction *>(u"mnuFill_1"_s)->trigger(); // Front: Fit Inside Box
    window.findChild<QAction *>(u"mnuFill_2"_s)->trigger(); // Front: Crop to Fill Box
    window.findChild<QAction *>(u"mnuFill_9"_s)->trigger(); // CD Label: Fit Inside Box
    // The command toggles, so three runs from off leave the fold lines on. Each is one more change
    // that cannot be saved.
    window.run(Command::FoldLines);
    window.run(Command::FoldLines);
    window.run(Command::FoldLines);

    // Six choices in a row could not be saved, yet one message is shown. It is worded for the
    // first of them, the picture fill.
    QCOMPARE(fake.messages.shown.size(), 1);
    QVERIFY(fake.messages.shown[0].text.startsWith(
        u"The picture fill shows now, but the next start will not remember it."_s));
    QVERIFY2(fake.messages.shown[0].text.contains(u"orlenby.ini"_s),
             qPrintable(fake.messages.shown[0].text));

    // The later of the front's two choices holds, although neither reached the disk.
    QCOMPARE(front->fillMode(), Mode::Crop);
    QVERIFY(window.findChild<QAction *>(u"mnuFill_2"_s)->isChecked());
    QCOMPARE(window.findChild<PicturePane *>(u"Image3"_s)->fillMode(), Mode::Fit);
    QVERIFY(window.findChild<QAction *>(u"mnuOptions_7"_s)->isChecked());

    // The preview's page is the page that prints: cropped as the pane shows it.
    window.run(Command::PrintFront);
    const PageDescription::Item item = pictureOf(window.SWBPrintEngine->page());
    QVERIFY2(near(item.mm, QRectF(-15, 15, 180, 120), 1e-9), qPrintable(text(item.mm)));
    QVERIFY2(near(item.crop, QRectF(15, 15, 120, 120), 1e-9), qPrintable(text(item.crop)));
    // The same page is made directly from the document's state and the pictures in the program's
    // own folder, to set the preview against what would print.
    const PrintJobs::Result expected =
        PrintJobs::page(PrintJobs::Job::Front, window.document().printFields(),
                        PrintJobs::Pictures::workingCopies(window.document().fill()),
                        PageOrientation::Portrait, window.document().label());
    QCOMPARE(window.SWBPrintEngine->page().items.size(), expected.page.items.size());
    window.run(Command::PrintBack);
    const QList<PageDescription::Item> back = window.SWBPrintEngine->page().items;
    // A fold line on the back's page shows that the unsaved setting reaches the print and not just
    // the tick in the menu.
    QVERIFY(std::any_of(back.begin(), back.end(), [](const PageDescription::Item &i) {
        return i.kind == PageDescription::Item::Kind::FoldLine;
    }));
}

// A preset's fractions kept beside the layout: the window's job and the command line put the
// cover on the same spot, to the fraction of a millimetre.
void TestPictureFill::fractionPrintsTheSameFromWindowAndCommandLine()
{
    if (QStandardPaths::findExecutable(u"mutool"_s).isEmpty())
        QSKIP("needs mutool (mupdf-tools)");
    TestFolder folder;
    // One number to a line. The third and fourth are the front's x and y, 31 and 22; its height,
    // 121, comes before its width, 120.
    folder.write(u"currentconfig.ini"_s,
                 "15\r\n15\r\n31\r\n22\r\n15\r\n140\r\n121\r\n120\r\n118\r\n150\r\n118\r\n");
    // Each entry holds the whole number that the layout has for the field, then the fraction to
    // add to it.
    folder.write(u"finepos.ini"_s,
                 "[finepos]\ntxtFx=31 0.3\ntxtFy=22 -0.45\ntxtFw=120 0.35\ntxtFh=121 -0.2\n");
    folder.write(u"fill.ini"_s, "front=fit\n");
    // The sums of both files: 31 + 0.3, 22 - 0.45, 120 + 0.35 and 121 - 0.2.
    const QRectF exact(31.3, 21.55, 120.35, 120.8);
    QTemporaryDir dir;
    // Kept outside the block, because the window is closed before the command line runs and only
    // this rectangle is needed from it.
    QRectF windowPicture;
    {
        FakePlatform fake;
        MainWindow window{fake.platform()};
        window.load();
        window.SWBPrintEngine->setPreviewer([](PreviewEngine &) {});
        // The field shows the whole number alone. The fraction must still reach the page, though
        // nobody can see it here.
        QCOMPARE(window.findChild<QLineEdit *>(u"txtFx"_s)->text(), u"31"_s);
        QVERIFY(window.layoutCommands().openPictureFile(0, bandedPicture(dir.path())));
        window.run(Command::PrintFront);
        const PageDescription page = window.SWBPrintEngine->page();
        // The box comes first and the picture second, and the two are read by their positions
        // below.
        QCOMPARE(page.items.size(), 2);
        QVERIFY2(near(page.items[0].mm, exact, 1e-9), qPrintable(text(page.items[0].mm)));
        windowPicture = page.items[1].mm;
    }

    const QString pdf = folder.file(u"front.pdf"_s);
    // No picture is named, so the run has to print the one the window left behind.
    const PrintCommandLine::Parsed parsed =
        PrintCommandLine::parse({"front", "--pdf", pdf.toUtf8()});
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    const PrintRun::Outcome outcome = PrintRun::carryOut(parsed.request);
    QVERIFY2(outcome.message.isEmpty(), qPrintable(outcome.message));
    const Traced traced = trace(pdf);
    QCOMPARE(traced.images.size(), 1);
    // Closer than the usual tolerance: the smallest fraction here is 0.2 mm, and losing one on
    // either way of printing must show.
    QVERIFY2(near(traced.images.first(), windowPicture, 0.005),
             qPrintable(text(traced.images.first()) + u" / "_s + text(windowPicture)));
    const PdfMarks marks = PdfMarks::trace(pdf);
    QCOMPARE(marks.paths.size(), 1);
    // The cover's outline is checked as well, since it could be rounded even where the picture is
    // not.
    QVERIFY2(near(marks.paths.first(), exact, 0.01), qPrintable(text(marks.paths.first())));
}

void TestPictureFill::commandLine_data()
{
    QTest::addColumn<QByteArray>("fillIni"); // orlenby.ini in the program folder, if any
    QTest::addColumn<QByteArrayList>("option");
    QTest::addColumn<QRectF>("image");
    QTest::addColumn<QList<QRectF>>("clips");
    const QRectF box(15, 15, 120, 120);
    const QRectF fitted(15, 35, 120, 80), cropped(-15, 15, 180, 120);
    QTest::newRow("no choice: stretched")
        << QByteArray() << QByteArrayList() << box << QList<QRectF>{};
    // The command line has no option here and must take the choice from the settings file.
    QTest::newRow("orlenby.ini, as the window chose")
        << QByteArray("[fill]\nfront=crop\n") << QByteArrayList() << cropped << QList<QRectF>{box};
    QTest::newRow("--fill fit") << QByteArray() << QByteArrayList{"--fill", "fit"} << fitted
                                << QList<QRectF>{};
    // The option wins over the file, and it is also accepted joined to its value by an equals
    // sign.
    QTest::newRow("--fill over orlenby.ini")
        << QByteArray("[fill]\nfront=crop\n") << QByteArrayList{"--fill=stretch"} << box
        << QList<QRectF>{};
}

void TestPictureFill::commandLine()
{
    if (QStandardPaths::findExecutable(u"mutool"_s).isEmpty())
        QSKIP("needs mutool (mupdf-tools)");
    QFETCH(QByteArray, fillIni);
    QFETCH(QByteArrayList, option);
    QFETCH(QRectF, image);
    QFETCH(QList<QRectF>, clips);
    TestFolder folder(false);
    // With no content for the row no file is made, which is the case of a program that has never
    // saved a choice.
    if (!fillIni.isEmpty())
        folder.write(u"orlenby.ini"_s, fillIni);
    const QString pdf = folder.file(u"front.pdf"_s);
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(
        QByteArrayList{"front", "--front", bandedPicture(folder.path()).toUtf8(), "--pdf",
                       pdf.toUtf8()} +
        option);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    const PrintRun::Outcome outcome = PrintRun::carryOut(parsed.request);
    QVERIFY2(outcome.message.isEmpty(), qPrintable(outcome.message));
    const Traced traced = trace(pdf);
    QCOMPARE(traced.images.size(), 1);
    QVERIFY2(near(traced.images.first(), image), qPrintable(text(traced.images.first())));
    // A stretched or fitted picture must bring no clip at all, so the number of clips is compared
    // before their places.
    QCOMPARE(traced.clips.size(), clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i)
        QVERIFY2(near(traced.clips.at(i), clips.at(i)), qPrintable(text(traced.clips.at(i))));

    // An unknown fill is refused while the line is parsed, before anything is printed. The message
    // repeats the word given and names the three that are allowed.
    const PrintCommandLine::Parsed wrong = PrintCommandLine::parse({"front", "--fill", "zoom"});
    QCOMPARE(wrong.error, u"--fill zoom: the fill is stretch, fit or crop"_s);
}

// Makes the main function with an application object, which the panes and windows need. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestPictureFill)
#include "tst_PictureFill.moc"
