// Which item of a page runs off the printable area, or off the paper a printer really holds,
// and by how much: measured on what prints (a cover's box, a picture inside its crop and clip,
// the label's bleed, cut circles and fold lines, the calibration circles) for every fill.
#include "model/page/CalibrationPage.h"
#include "model/page/PageFit.h"
#include "model/page/PaperMismatch.h"
#include "model/settings/SettingsStore.h"

#include <QImage>
#include <QPageSize>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using Mode = PictureFill::Mode;
Q_DECLARE_METATYPE(PictureFill::Mode)

namespace {
constexpr int kCalibration = -1;
} // namespace

class TestPageFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overruns_data();
    void overruns();
    void otherPaper_data();
    void otherPaper();
};

void TestPageFit::overruns_data()
{
    QTest::addColumn<int>("job");            // a PrintJobs::Job, or kCalibration
    QTest::addColumn<QStringList>("fields"); // eleven texts in layout file order
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QMarginsF>("margins");   // the printer's printable area on A4
    QTest::addColumn<Mode>("fill");           // every pane's
    QTest::addColumn<QSize>("picture");       // every picture's pixel size
    QTest::addColumn<QByteArray>("labelIni"); // the label's shape, bleed and guides
    QTest::addColumn<QStringList>("messages");

    const QStringList designed{u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s, u"140"_s,
                               u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};
    const auto with = [&](std::initializer_list<std::pair<int, const char *>> changes) {
        QStringList f = designed;
        for (const auto &[line, text] : changes)
            f[line] = QString::fromLatin1(text);
        return f;
    };
    const QMarginsF none, uneven(4.23, 6.35, 4.23, 12.7);
    const QSize square(300, 300), wide(400, 300), tall(300, 400);
    const QByteArray disc = "shape=disc\nhole=none\n", holed = "shape=disc\nhole=41\n";
    using J = PrintJobs::Job;
    constexpr int X = LayoutRecord::Xcoord, Y = LayoutRecord::Ycoord, Fx = LayoutRecord::Fx,
                  Rx = LayoutRecord::Rx, Ry = LayoutRecord::Ry;
    const auto off = [](const char *item, const char *sides) {
        return QStringList{u"The %1 runs %2 of the printable area."_s.arg(
            QString::fromLatin1(item), QString::fromLatin1(sides))};
    };

    // Stretched pictures fill their boxes: the box is what prints.
    QTest::newRow("designed front and back: inside")
        << int(J::FrontAndBack) << designed << false << none << Mode::Stretch << wide
        << QByteArray() << QStringList{};
    QTest::newRow("front touching the right edge")
        << int(J::Front) << with({{Fx, "90"}}) << false << none << Mode::Stretch << square
        << QByteArray() << QStringList{};
    QTest::newRow("front 1 mm off the right")
        << int(J::Front) << with({{Fx, "91"}}) << false << none << Mode::Stretch << square
        << QByteArray() << off("front cover", "1 mm off the right");
    QTest::newRow("printer margins make the area smaller")
        << int(J::Front) << with({{Fx, "90"}}) << false << uneven << Mode::Stretch << square
        << QByteArray() << off("front cover", "8.5 mm off the right");
    QTest::newRow("landscape front and back")
        << int(J::FrontAndBack) << designed << true << none << Mode::Stretch << square
        << QByteArray() << off("back cover", "48 mm off the bottom");
    QTest::newRow("off two edges")
        << int(J::Back) << with({{Rx, "-3"}}) << true << none << Mode::Stretch << square
        << QByteArray() << off("back cover", "3 mm off the left and 48 mm off the bottom");

    // A cropped picture prints only inside its box: what the crop cuts off never counts.
    QTest::newRow("front crop 4:3 at Left 15: its overflow is cut off")
        << int(J::Front) << designed << false << none << Mode::Crop << wide << QByteArray()
        << QStringList{};
    QTest::newRow("front crop 4:3 at Left -3: the box's 3 mm, not the picture's 23")
        << int(J::Front) << with({{Fx, "-3"}}) << false << none << Mode::Crop << wide
        << QByteArray() << off("front cover", "3 mm off the left");
    QTest::newRow("tray card crop 3:4 at Top 140: ends at 258 of 297")
        << int(J::Back) << designed << false << none << Mode::Crop << tall << QByteArray()
        << QStringList{};
    QTest::newRow("tray card crop 3:4 at Top 400: 221 mm, not 262")
        << int(J::Back) << with({{Ry, "400"}}) << false << none << Mode::Crop << tall
        << QByteArray() << off("back cover", "221 mm off the bottom");
    QTest::newRow("both cropped: only the back runs off")
        << int(J::FrontAndBack) << with({{Ry, "400"}}) << false << none << Mode::Crop << tall
        << QByteArray() << off("back cover", "221 mm off the bottom");
    QTest::newRow("tray card fold lines stay in the box")
        << int(J::Back) << designed << false << none << Mode::Crop << tall
        << QByteArray("[back]\nfoldLines=on\n") << QStringList{};
    QTest::newRow("tray card fold lines, box 2 mm off the bottom")
        << int(J::Back) << with({{Ry, "181"}}) << false << none << Mode::Fit << tall
        << QByteArray("[back]\nfoldLines=on\n") << off("back cover", "2 mm off the bottom");

    // A fitted picture leaves white bands inside its box; a cover's box still prints.
    QTest::newRow("front fit 3:4 at Left -3: the box runs off, not the picture")
        << int(J::Front) << with({{Fx, "-3"}}) << false << none << Mode::Fit << tall << QByteArray()
        << off("front cover", "3 mm off the left");

    // The label: no box; its picture, bleed and cut circles.
    QTest::newRow("label at top 400")
        << int(J::CdLabel) << with({{Y, "400"}}) << false << none << Mode::Stretch << square
        << QByteArray() << off("label", "221 mm off the bottom");
    QTest::newRow("square label crop 4:3 at Left 0")
        << int(J::CdLabel) << with({{X, "0"}}) << false << none << Mode::Crop << wide
        << QByteArray() << QStringList{};
    QTest::newRow("square label fit 4:3 at Top -10: only the band is off")
        << int(J::CdLabel) << with({{Y, "-10"}}) << false << none << Mode::Fit << wide
        << QByteArray() << QStringList{};
    QTest::newRow("disc crop 4:3 at Left 0") << int(J::CdLabel) << with({{X, "0"}}) << false << none
                                             << Mode::Crop << wide << disc << QStringList{};
    QTest::newRow("disc with hole, crop 4:3 at top 400")
        << int(J::CdLabel) << with({{Y, "400"}}) << false << none << Mode::Crop << wide << holed
        << off("label", "221 mm off the bottom");
    QTest::newRow("a label's bleed counts")
        << int(J::CdLabel) << with({{X, "0"}}) << false << none << Mode::Stretch << square
        << QByteArray(holed + "bleed=1.5\n") << off("label", "1.5 mm off the left");
    QTest::newRow("a cropped label's bleed counts, not its overflow")
        << int(J::CdLabel) << with({{X, "0"}}) << false << none << Mode::Crop << wide
        << QByteArray(disc + "bleed=1.5\n") << off("label", "1.5 mm off the left");
    QTest::newRow("disc fit 4:3 at Top -10") << int(J::CdLabel) << with({{Y, "-10"}}) << false
                                             << none << Mode::Fit << wide << holed << QStringList{};
    QTest::newRow("disc fit 4:3 at Top -10, its cut circle runs off")
        << int(J::CdLabel) << with({{Y, "-10"}}) << false << none << Mode::Fit << wide
        << QByteArray(holed + "cutLines=on\n") << off("label", "10 mm off the top");

    // The calibration page: its circles, 1 mm wider than the designed label each side.
    QTest::newRow("calibration inside") << kCalibration << designed << false << none << Mode::Crop
                                        << wide << QByteArray() << QStringList{};
    QTest::newRow("calibration at Left -5")
        << kCalibration << with({{X, "-5"}}) << false << none << Mode::Crop << wide << QByteArray()
        << off("calibration circle", "6 mm off the left");
    QTest::newRow("calibration of a 100 mm disc at Top 200")
        << kCalibration << with({{Y, "200"}, {LayoutRecord::Offset, "100"}}) << false << none
        << Mode::Stretch << square << disc << off("calibration circle", "3 mm off the bottom");
}

void TestPageFit::overruns()
{
    QFETCH(int, job);
    QFETCH(QStringList, fields);
    QFETCH(bool, landscape);
    QFETCH(QMarginsF, margins);
    QFETCH(Mode, fill);
    QFETCH(QSize, picture);
    QFETCH(QByteArray, labelIni);
    QFETCH(QStringList, messages);

    const LabelSettings label =
        LabelSettings::settings().readAnywhere(IniFile::parse(labelIni, u"test"_s));
    QTemporaryDir dir;
    PrintJobs::Pictures pictures;
    for (int pane = 0; pane < PictureFill::paneCount; ++pane) {
        const QString path = dir.filePath(u"tmp%1.png"_s.arg(pane + 1));
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QVERIFY(image.save(path));
        (pane == 0 ? pictures.front : pane == 1 ? pictures.back : pictures.label) = path;
        pictures.fill.setMode(pane, fill);
    }
    PaperFrame frame = PaperFrame::wholeSheet(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    frame.printable = margins;
    const PrintFields printFields = PrintFields::fromLines(fields);

    QList<PageFit::Extent> inked;
    if (job == kCalibration) {
        // As a calibration run measures its page.
        const std::optional<CalibrationCircles> circles =
            CalibrationCircles::forDiameterField(printFields[LayoutRecord::Offset], label);
        QVERIFY(circles);
        const std::optional<QPointF> centre = CalibrationPage::centre(
            printFields[LayoutRecord::Xcoord], printFields[LayoutRecord::Ycoord], QLocale::c(),
            circles->toCentre);
        QVERIFY(centre);
        inked = {{u"calibration circle"_s, CalibrationPage::extent(*centre, *circles)}};
    } else {
        const PrintJobs::Result result = PrintJobs::page(
            PrintJobs::Job(job), printFields, pictures,
            landscape ? PageOrientation::Landscape : PageOrientation::Portrait, label);
        QVERIFY(result.ok());
        inked = PageFit::extents(result.page, pictures);
        // The page's own check and the paper check measure the same parts.
        QCOMPARE(PageFit::messages(PageFit::check(result.page, pictures, frame)), messages);
    }
    QCOMPARE(PageFit::messages(PageFit::check(inked, frame.printableRect().size())), messages);
}

void TestPageFit::otherPaper_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("line"); // a field changed from the designed layout
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("paper");  // the job's paper
    QTest::addColumn<int>("loaded"); // the printer's own
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("message"); // empty: nothing said

    using J = PrintJobs::Job;
    const int a4 = QPageSize::A4, letter = QPageSize::Letter;
    const QString onLetter =
        u"The page is laid out for A4 paper, but printer Office holds %1: "_s.arg(
            QPageSize(QPageSize::Letter).name());
    QTest::newRow("same paper") << int(J::FrontAndBack) << 5 << u"170"_s << a4 << a4 << false
                                << QString();
    QTest::newRow("other paper, everything still on it")
        << int(J::FrontAndBack) << 5 << u"140"_s << a4 << letter << false << QString();
    QTest::newRow("back cover past Letter's bottom")
        << int(J::FrontAndBack) << 5 << u"170"_s << a4 << letter << false
        << onLetter +
               u"the back cover would run 8.6 mm past the bottom edge of the %1 sheet."_s.arg(
                   QPageSize(QPageSize::Letter).name());
    QTest::newRow("Letter page on A4: past the right edge")
        << int(J::Back) << 4 << u"62"_s << letter << a4 << false
        << u"The page is laid out for %1 paper, but printer Office holds A4: the back cover would "
           "run 2.0 mm past the right edge of the A4 sheet."_s.arg(
               QPageSize(QPageSize::Letter).name());
    QTest::newRow("landscape: the paper turned too")
        << int(J::Front) << 2 << u"170"_s << a4 << letter << true
        << onLetter +
               u"the front cover would run 10.6 mm past the right edge of the %1 sheet."_s.arg(
                   QPageSize(QPageSize::Letter).name());
}

void TestPageFit::otherPaper()
{
    QFETCH(int, job);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(int, paper);
    QFETCH(int, loaded);
    QFETCH(bool, landscape);
    QFETCH(QString, message);

    QStringList fields{u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s, u"140"_s,
                       u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};
    fields[line] = text;
    const PrintJobs::Pictures pictures{u"tmp1"_s, u"tmp2"_s, u"tmp3"_s};
    const PrintJobs::Result result =
        PrintJobs::page(PrintJobs::Job(job), PrintFields::fromLines(fields), pictures,
                        landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
    QVERIFY(result.ok());
    const PaperFrame frame =
        PaperFrame::wholeSheet(QPageSize(QPageSize::PageSizeId(paper)),
                               landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QStringList said = PaperMismatch::messages(
        result.page, pictures, frame, QPageSize(QPageSize::PageSizeId(loaded)), u"Office"_s);
    QCOMPARE(said, message.isEmpty() ? QStringList() : QStringList{message});
}

QTEST_GUILESS_MAIN(TestPageFit)
#include "tst_PageFit.moc"
