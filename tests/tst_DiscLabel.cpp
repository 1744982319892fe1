// The round label, its cut circles, the tray card's fold lines and the calibration circles, as
// they land in a PDF ("mutool trace"), and the label settings file.
#include "model/common/PageOrientation.h"
#include "model/document/LabelSettings.h"
#include "model/page/CalibrationPage.h"
#include "model/page/DiscLabel.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"
#include "model/settings/SettingsStore.h"
#include "widgets/LabelSettingsDialog.h"

#include "FakePlatform.h"
#include "TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets the test tables hold whole LabelSettings values in a column.
Q_DECLARE_METATYPE(LabelSettings)

namespace {

// One path of a PDF page: its kind, its subpaths' extents in mm from the page's top-left
// corner, and its dash and fill rule.
struct TracedPath
{
    QString kind; // "clip_path", "stroke_path"
    // One rectangle for each subpath, in drawing order. The tests count on that order: a clip's
    // outer circle is at 0 and its hole at 1.
    QList<QRectF> parts;
    bool evenOdd = false;
    bool dashed = false;
};

// Reads the text that "mutool trace" prints for a PDF and picks out its clip and stroke paths, in
// page order. When the tool cannot run, or the PDF was not written and the path is empty, the list
// is empty, so a test that expects paths fails on the count.
QList<TracedPath> trace(const QString &pdf)
{
    QProcess mutool;
    mutool.start(u"mutool"_s, {u"trace"_s, pdf});
    if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(mutool.readAllStandardOutput());
    // Captures, in order, the kind of path, the attributes before the transform, the transform's
    // six numbers and the body. The \1 makes the closing tag match the opening one, and the lazy
    // body stops at the first such tag, so two paths are never joined into one.
    static const QRegularExpression path(
        uR"re(<(clip_path|stroke_path) ([^>]*)transform="([-\d. ]+)">(.*?)</\1>)re"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression op(uR"re(<(moveto|lineto|curveto|closepath)([^>]*)/>)re"_s);
    // Matches plain x and y as well as numbered ones such as x1 and y2, so the same pattern reads
    // a line's single point and a curve's three.
    static const QRegularExpression coord(uR"re(([xy]\d?)="([-\d.e]+)")re"_s);
    // PDF units are 72 to the inch: 72 points give 25.4 mm, and a 118 mm label is about 334.5
    // points wide.
    const auto mm = [](double pt) { return pt * 25.4 / 72; };
    QList<TracedPath> out;
    for (auto p = path.globalMatch(text); p.hasNext();) {
        const auto m = p.next();
        TracedPath traced;
        traced.kind = m.captured(1);
        traced.evenOdd = m.captured(2).contains(u"eofill"_s);
        traced.dashed = m.captured(2).contains(u"dash"_s);
        const QStringList t = m.captured(3).split(u' ');
        // The six numbers are in the order QTransform takes them: the 2 by 2 part row by row, then
        // the shift.
        const QTransform toPage(t[0].toDouble(), t[1].toDouble(), t[2].toDouble(), t[3].toDouble(),
                                t[4].toDouble(), t[5].toDouble());
        QPolygonF points;
        // Ends the subpath gathered so far. The first moveto finds no points, and the early return
        // keeps it from adding an empty part.
        const auto flush = [&] {
            if (points.isEmpty())
                return;
            // Control points of curves count here too. For a circle made of four quarter arcs they
            // lie on the square around it, so the box still has the circle's exact extents.
            const QRectF r = points.boundingRect();
            traced.parts << QRectF(QPointF(mm(r.left()), mm(r.top())),
                                   QPointF(mm(r.right()), mm(r.bottom())));
            points.clear();
        };
        for (auto o = op.globalMatch(m.captured(4)); o.hasNext();) {
            const auto c = o.next();
            if (c.captured(1) == "moveto"_L1)
                flush();
            // A curve has three points, the most that one operator brings; closepath brings none
            // and adds nothing. The x and y values are counted apart and paired by position
            // afterwards.
            double xs[3] = {}, ys[3] = {};
            int nx = 0, ny = 0;
            for (auto k = coord.globalMatch(c.captured(2)); k.hasNext();) {
                const auto kv = k.next();
                (kv.captured(1).startsWith(u'x') ? xs[nx++] : ys[ny++]) = kv.captured(2).toDouble();
            }
            for (int i = 0; i < std::min(nx, ny); ++i)
                points << toPage.map(QPointF(xs[i], ys[i]));
        }
        // The last subpath has no moveto after it, so it is ended here.
        flush();
        out << traced;
    }
    return out;
}

// Keeps the order of the page, so the results can be checked by index.
QList<TracedPath> only(const QList<TracedPath> &paths, const QString &kind)
{
    QList<TracedPath> out;
    for (const TracedPath &p : paths)
        if (p.kind == kind)
            out << p;
    return out;
}

// A label picture of a single colour, so the clip is all that shapes the ink.
QString picture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(u"label.bmp"_s);
    QImage image(200, 200, QImage::Format_RGB32);
    // Dark enough to count as ink against the white page, where discInkStaysInsideTheRing() sets
    // its limit at grey 128.
    image.fill(Qt::darkBlue);
    image.save(path, "BMP");
    return path;
}

// The layout fields are text, as typed, hence the conversions. The label's diameter is kept in the
// field named Offset; the other fields keep their defaults.
PrintFields label(int x, int y, int diameter)
{
    PrintFields f = PrintFields::defaults();
    f[LayoutRecord::Xcoord] = QString::number(x);
    f[LayoutRecord::Ycoord] = QString::number(y);
    f[LayoutRecord::Offset] = QString::number(diameter);
    return f;
}

// Gives back the path, or an empty string when the renderer reports a problem, which trace() then
// turns into an empty list.
QString writePdf(const QTemporaryDir &dir, const QString &name, const PageDescription &page)
{
    PictureCache cache;
    PageRenderer renderer(cache);
    const QString path = dir.filePath(name);
    const QString problem = renderer.writePdf(path, QPageSize(QPageSize::A4), page, 300);
    return problem.isEmpty() ? path : QString();
}

// With no arguments this is a disc with a 41 mm hole, no bleed and no cut lines. Passing
// std::nullopt asks for a disc without a hole, which is not the same as leaving the argument out.
LabelSettings disc(std::optional<double> hole = 41, double bleed = 0, bool cut = false)
{
    LabelSettings s;
    s.shape = LabelSettings::Shape::Disc;
    s.hole = hole;
    s.bleed = bleed;
    s.cutLines = cut;
    return s;
}

// Accepts a difference up to and including the tolerance. QVERIFY2 leaves only this function when
// it fails: the test is marked as failed, yet the caller goes on with its next line. Checks that
// protect a later index must therefore stand in the test itself.
void near(double found, double expected, double tolerance, const char *what)
{
    QVERIFY2(std::abs(found - expected) <= tolerance,
             qPrintable(
                 u"%1: %2, expected %3"_s.arg(QString::fromLatin1(what)).arg(found).arg(expected)));
}

} // namespace

// The slots share no state; each builds its own folder, pages and settings. Those on page geometry
// write a PDF with writePdf() and measure it with trace(), so mutool must be on the path. The
// others work on page descriptions, images, the settings file or the dialog.
class TestDiscLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultSettingsKeepEveryPage_data();
    void defaultSettingsKeepEveryPage();
    void defaultLabelPdfIsTheDesignedOne();
    void discIsClippedToItsCircles_data();
    void discIsClippedToItsCircles();
    void discInkStaysInsideTheRing();
    void foldLines_data();
    void foldLines();
    void calibrationCentreIsTheLabelCentre_data();
    void calibrationCentreIsTheLabelCentre();
    void designedCalibrationPageUnchanged();
    void settingsFile_data();
    void settingsFile();
    void settingsRoundTrip();
    void damagedSettingsFileGivesDefaults();
    void paneShowsTheCutLabel();
    void settingsDialog();
    void settingsDialogRefusesOutOfRange_data();
    void settingsDialogRefusesOutOfRange();
};

// The jobs go into the table as int and are cast back in the test, so PrintJobs::Job needs no meta
// type of its own.
void TestDiscLabel::defaultSettingsKeepEveryPage_data()
{
    QTest::addColumn<int>("job");
    QTest::newRow("front") << int(PrintJobs::Job::Front);
    QTest::newRow("back") << int(PrintJobs::Job::Back);
    QTest::newRow("front and back") << int(PrintJobs::Job::FrontAndBack);
    QTest::newRow("label") << int(PrintJobs::Job::CdLabel);
}

void TestDiscLabel::defaultSettingsKeepEveryPage()
{
    QFETCH(int, job);
    const auto j = PrintJobs::Job(job);
    // Bare names are enough: only the page descriptions are compared and nothing is painted from
    // them.
    const PrintJobs::Pictures pictures{u"f"_s, u"b"_s, u"l"_s};
    const PrintJobs::Result designed =
        PrintJobs::page(j, PrintFields::defaults(), pictures, PageOrientation::Portrait);
    const PrintJobs::Result now = PrintJobs::page(j, PrintFields::defaults(), pictures,
                                                  PageOrientation::Portrait, LabelSettings());
    QCOMPARE(now.page, designed.page);
    // Equal pages alone would not show that both are free of extras, so each item is also checked
    // to be a plain box or picture with no clip and no hole.
    for (const PageDescription::Item &item : now.page.items) {
        QVERIFY(item.kind == PageDescription::Item::Kind::Box ||
                item.kind == PageDescription::Item::Kind::Picture);
        QVERIFY(item.clip.isNull() && item.hole.isNull());
    }
    // Fold lines and cut circles alone change nothing but their own job's items.
    LabelSettings guides;
    guides.cutLines = true; // square labels have no cut circles
    QCOMPARE(
        PrintJobs::page(j, PrintFields::defaults(), pictures, PageOrientation::Portrait, guides)
            .page,
        designed.page);
}

void TestDiscLabel::defaultLabelPdfIsTheDesignedOne()
{
    // The default label page paints exactly what the designed page paints: one picture, no
    // clip, nothing else.
    QTemporaryDir dir;
    const QString pic = picture(dir);
    PageDescription designed;
    designed.title = PrintJobs::title(PrintJobs::Job::CdLabel);
    // The expected page is put together by hand from the default layout, a 118 mm square with its
    // corner at (15, 15), and not taken from the code under test.
    designed.addPicture(pic, 15, 15, 118, 118);
    const PrintJobs::Result now =
        PrintJobs::page(PrintJobs::Job::CdLabel, PrintFields::defaults(), {{}, {}, pic},
                        PageOrientation::Portrait, LabelSettings());
    QCOMPARE(now.page, designed);
    // Equal descriptions could still be painted with extras, so the PDF itself is searched for
    // clips and strokes too.
    const QList<TracedPath> paths = trace(writePdf(dir, u"label.pdf"_s, now.page));
    QVERIFY(only(paths, u"clip_path"_s).isEmpty());
    QVERIFY(only(paths, u"stroke_path"_s).isEmpty());
}

void TestDiscLabel::discIsClippedToItsCircles_data()
{
    QTest::addColumn<LabelSettings>("settings");
    QTest::addColumn<double>("outer");       // clip diameter, mm
    QTest::addColumn<double>("hole");        // clip hole diameter, 0 for none
    QTest::addColumn<QList<double>>("cuts"); // cut circles' diameters

    QTest::newRow("41 mm hole") << disc() << 118.0 << 41.0 << QList<double>{};
    QTest::newRow("full face") << disc(17) << 118.0 << 17.0 << QList<double>{};
    QTest::newRow("no hole") << disc(std::nullopt) << 118.0 << 0.0 << QList<double>{};
    // Bleed widens the ink on both edges of the ring: 118 + 2 * 2 = 122 mm outside and 41 - 2 * 2
    // = 37 mm at the hole.
    QTest::newRow("bleed 2 mm") << disc(41, 2) << 122.0 << 37.0 << QList<double>{};
    QTest::newRow("cut lines") << disc(41, 0, true) << 118.0 << 41.0 << QList<double>{118, 41};
    // The clip takes the bleed, 118 + 3 = 121 and 41 - 3 = 38, while the cut circles stay at 118
    // and 41, where the disc is really cut.
    QTest::newRow("bleed and cut lines at the real edges")
        << disc(41, 1.5, true) << 121.0 << 38.0 << QList<double>{118, 41};
    QTest::newRow("cut lines, no hole")
        << disc(std::nullopt, 0, true) << 118.0 << 0.0 << QList<double>{118};
}

void TestDiscLabel::discIsClippedToItsCircles()
{
    QFETCH(LabelSettings, settings);
    QFETCH(double, outer);
    QFETCH(double, hole);
    QFETCH(QList<double>, cuts);

    QTemporaryDir dir;
    const QString pic = picture(dir);
    const PrintJobs::Result job =
        PrintJobs::page(PrintJobs::Job::CdLabel, label(20, 30, 118), {{}, {}, pic},
                        PageOrientation::Portrait, settings);
    QVERIFY(job.ok());
    // The field values are the corner of the square around the label, so the centre is half the
    // diameter further on: (79, 89) for a corner at (20, 30).
    const QPointF centre(20 + 59, 30 + 59);
    const QList<TracedPath> paths = trace(writePdf(dir, u"label.pdf"_s, job.page));

    const QList<TracedPath> clips = only(paths, u"clip_path"_s);
    // This count must hold before clips[0] is used below.
    QCOMPARE(clips.size(), 1);
    QCOMPARE(clips[0].parts.size(), hole > 0 ? 2 : 1);
    // The hole is the second circle within the same clip path. The even-odd rule is what leaves it
    // out of the clip, whichever way the two circles run.
    QVERIFY(clips[0].evenOdd || hole == 0);
    near(clips[0].parts[0].width(), outer, 0.01, "outer clip");
    near(clips[0].parts[0].center().x(), centre.x(), 0.01, "outer clip centre x");
    near(clips[0].parts[0].center().y(), centre.y(), 0.01, "outer clip centre y");
    if (hole > 0) {
        near(clips[0].parts[1].width(), hole, 0.01, "hole");
        near(clips[0].parts[1].center().x(), centre.x(), 0.01, "hole centre x");
    }

    const QList<TracedPath> strokes = only(paths, u"stroke_path"_s);
    // Each stroke is one cut circle. The outer edge comes first and the hole second, the order of
    // the cuts column, and the equal counts make the loop's index valid for both lists.
    QCOMPARE(strokes.size(), cuts.size());
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        near(strokes[i].parts[0].width(), cuts[i], 0.01, "cut circle");
        near(strokes[i].parts[0].center().y(), centre.y(), 0.01, "cut circle centre y");
    }
}

void TestDiscLabel::discInkStaysInsideTheRing()
{
    // Rendered at 10 pixels a millimetre: ink in the ring, none in the hole or the corners.
    QTemporaryDir dir;
    const QString pic = picture(dir);
    const PrintJobs::Result job =
        PrintJobs::page(PrintJobs::Job::CdLabel, label(0, 0, 118), {{}, {}, pic},
                        PageOrientation::Portrait, disc(41, 0, false));
    QImage image(1200, 1200, QImage::Format_RGB32);
    // 10000 dots a metre is 10 pixels a millimetre, so the 1200 pixel image is 120 mm wide and
    // holds the whole 118 mm label placed at (0, 0).
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    PictureCache cache;
    PageRenderer renderer(cache);
    QPainter painter(&image);
    renderer.paint(painter, job.page);
    // The painter has to be finished before the image is read.
    painter.end();
    const auto inked = [&](double xMm, double yMm) {
        // Dark blue has a grey value of about 20 and white has 255, so the limit of 128 also sorts
        // the blended pixels at an edge.
        return qGray(image.pixel(int(xMm * 10), int(yMm * 10))) < 128;
    };
    QVERIFY(inked(59 + 30, 59));    // in the ring
    QVERIFY(inked(2, 59));          // just inside the outer edge
    QVERIFY(!inked(59, 59));        // the centre: the hole
    // The hole's edge is at 41 / 2 = 20.5 mm from the centre. The points at 19.5 and 21.5 mm are
    // one millimetre to either side, so a wrong radius shows even when the centre is right.
    QVERIFY(!inked(59 + 19.5, 59)); // inside the hole's edge
    QVERIFY(inked(59 + 21.5, 59));  // just outside it
    // The point (3, 3) is 56 mm from the centre both ways, which makes 79 mm in a straight line
    // and puts it well outside the 59 mm radius.
    QVERIFY(!inked(3, 3));          // the square's corner
}

void TestDiscLabel::foldLines_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("lines");
    QTest::newRow("back, off") << int(PrintJobs::Job::Back) << false << 0;
    QTest::newRow("back, on") << int(PrintJobs::Job::Back) << true << 2;
    QTest::newRow("front and back, on") << int(PrintJobs::Job::FrontAndBack) << true << 2;
    // The fold lines belong to the back cover: a job that does not print it draws none, even with
    // the setting on.
    QTest::newRow("front, on: no back cover") << int(PrintJobs::Job::Front) << true << 0;
    QTest::newRow("label, on") << int(PrintJobs::Job::CdLabel) << true << 0;
}

void TestDiscLabel::foldLines()
{
    QFETCH(int, job);
    QFETCH(bool, on);
    QFETCH(int, lines);

    QTemporaryDir dir;
    LabelSettings settings;
    settings.foldLines = on;
    PrintFields fields = PrintFields::defaults(); // the back cover: 150 x 118 at (15, 140)
    const PrintJobs::Result result =
        PrintJobs::page(PrintJobs::Job(job), fields, {picture(dir), picture(dir), picture(dir)},
                        PageOrientation::Portrait, settings);
    // Only dashed strokes are taken, so solid lines on the page do not count as folds.
    QList<TracedPath> dashed;
    for (const TracedPath &p :
         only(trace(writePdf(dir, u"back.pdf"_s, result.page)), u"stroke_path"_s))
        if (p.dashed)
            dashed << p;
    QCOMPARE(dashed.size(), lines);
    if (lines == 2) {
        // The back cover runs from 15 to 15 + 150 = 165 mm, and the folds are 6.5 mm inside its
        // edges, at 21.5 and 158.5 mm. They span its full height, from 140 to 140 + 118 = 258 mm.
        near(dashed[0].parts[0].left(), 15 + 6.5, 0.01, "left fold");
        near(dashed[1].parts[0].left(), 165 - 6.5, 0.01, "right fold");
        for (const TracedPath &p : dashed) {
            // The box around an upright line has no width, so a slanted fold would fail here.
            near(p.parts[0].width(), 0, 0.01, "fold line upright");
            near(p.parts[0].top(), 140, 0.01, "fold line top");
            near(p.parts[0].bottom(), 258, 0.01, "fold line bottom");
        }
    }
}

void TestDiscLabel::calibrationCentreIsTheLabelCentre_data()
{
    QTest::addColumn<int>("diameter");
    QTest::addColumn<LabelSettings>("settings");
    // Odd and even diameters are both tried, since an odd one puts the centre on a half
    // millimetre: 117 mm from a left edge of 17 gives 17 + 58.5 = 75.5.
    for (const int d : {116, 117, 118, 120}) {
        QTest::addRow("%d mm, 41 mm hole", d) << d << disc();
        QTest::addRow("%d mm, full face", d) << d << disc(17.6);
    }
    QTest::newRow("118 mm, no hole") << 118 << disc(std::nullopt);
}

// Prints the label and its calibration page from the same fields and compares the two PDFs. The
// label's centre is measured from its clip and not calculated, so the circles must land where the
// label really prints.
void TestDiscLabel::calibrationCentreIsTheLabelCentre()
{
    QFETCH(int, diameter);
    QFETCH(LabelSettings, settings);

    QTemporaryDir dir;
    const PrintFields fields = label(17, 23, diameter);
    const PrintJobs::Result job =
        PrintJobs::page(PrintJobs::Job::CdLabel, fields, {{}, {}, picture(dir)},
                        PageOrientation::Portrait, settings);
    const QList<TracedPath> clips =
        only(trace(writePdf(dir, u"label.pdf"_s, job.page)), u"clip_path"_s);
    QCOMPARE(clips.size(), 1);
    const QPointF labelCentre = clips[0].parts[0].center();

    // Made from the field's text and not a number. The result is empty when the diameter is out of
    // range, so it has to be checked before it is used.
    const std::optional<CalibrationCircles> circles =
        CalibrationCircles::forDiameterField(fields[LayoutRecord::Offset], settings);
    QVERIFY(circles);
    const QString calibration = dir.filePath(u"calibration.pdf"_s);
    {
        // The inner block ends the writer's life before trace() opens the file, because the PDF is
        // complete only once the writer is gone.
        QPdfWriter pdf(calibration);
        pdf.setResolution(1200);
        // Without margins the page's origin is the corner of the sheet, the same point the label's
        // position is measured from.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
        // The centre is handed over as a function that reads the position fields, with toCentre as
        // the distance from the corner to the centre. It has to be the distance for this diameter,
        // or the circles miss the label's centre.
        const auto readCentre = [&] {
            return CalibrationPage::centre(fields[LayoutRecord::Xcoord],
                                           fields[LayoutRecord::Ycoord], QLocale(QLocale::English),
                                           circles->toCentre);
        };
        QCOMPARE(CalibrationPage::print(pdf, readCentre, *circles),
                 CalibrationPage::Result::Printed);
    }
    const QList<TracedPath> strokes = only(trace(calibration), u"stroke_path"_s);
    // True for one row only, 118 mm with the default 41 mm hole. That page keeps its fixed circles
    // of 120 and 36 mm and has no cross, where the other rows follow the label's own sizes.
    const bool designed = diameter == 118 && settings.hole == LabelSettings::defaultHole;
    // Outer, hole (when there is one), then the cross's two arms unless designed.
    const int expected = 1 + (settings.hole ? 1 : 0) + (designed ? 0 : 2);
    // The designed page has 1 + 1 = 2 strokes, a 116 mm label with a hole has 1 + 1 + 2 = 4, and
    // the 118 mm label without a hole has 1 + 2 = 3.
    QCOMPARE(strokes.size(), expected);
    // This covers the arms of the cross too: the middle of each arm has to be the label's centre.
    for (const TracedPath &p : strokes) {
        near(p.parts[0].center().x(), labelCentre.x(), 0.01, "centre x");
        near(p.parts[0].center().y(), labelCentre.y(), 0.01, "centre y");
    }
    // Strokes come in drawing order, the outer circle first and the hole second, so the index 1 is
    // only used when there is a hole.
    near(strokes[0].parts[0].width(), designed ? 120 : diameter, 0.01, "outer circle");
    if (settings.hole)
        near(strokes[1].parts[0].width(), designed ? 36 : *settings.hole, 0.01, "inner circle");
}

void TestDiscLabel::designedCalibrationPageUnchanged()
{
    // The 118 mm label with the default settings: the designed circles and nothing more.
    const std::optional<CalibrationCircles> c =
        CalibrationCircles::forDiameterField(u"118"_s, LabelSettings());
    // Stops the test before the optional is read in the comparisons that follow.
    QVERIFY(c);
    QCOMPARE(*c, CalibrationCircles::designed());
    QCOMPARE(c->toCentre, CalibrationPage::offset);
    QCOMPARE(c->outerRadius, CalibrationPage::outerRadius);
    QCOMPARE(*c->innerRadius, CalibrationPage::innerRadius);
    QVERIFY(!c->cross);
    // A diameter field out of range stops the calibration as it stops the label job.
    QVERIFY(!CalibrationCircles::forDiameterField(u"99999"_s, LabelSettings()));
}

void TestDiscLabel::settingsFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<LabelSettings>("expected");
    QTest::addColumn<int>("warnings");

    LabelSettings full = disc(17.5, 1.5, true);
    full.foldLines = true;
    QTest::newRow("empty") << QByteArray() << LabelSettings() << 0;
    // "true" and "on" both switch a setting on, and the keys stand under their groups here, while
    // the rows below give them without any.
    QTest::newRow("every value") << QByteArray(
                                        "[label]\nshape=disc\nhole=17.5\nbleed=1.5\ncutLines=true\n"
                                        "[back]\nfoldLines=on\n")
                                 << full << 0;
    QTest::newRow("no hole") << QByteArray("shape=disc\r\nhole=none\r\n") << disc(std::nullopt)
                             << 0;
    // Each of the six lines is wrong in its own way and gives one warning: an unknown shape, a
    // hole below 5 mm, a bleed above 2 mm, a word that is neither yes nor no, an unknown key and a
    // line that is no setting at all.
    QTest::newRow("bad values keep their defaults")
        << QByteArray("shape=oval\nhole=3\nbleed=2.5\ncutLines=maybe\nzoom=2\nrubbish\n")
        << LabelSettings() << 6;
    QTest::newRow("a bad value spoils only itself")
        << QByteArray("shape=disc\nbleed=-1\n") << disc() << 1;
}

void TestDiscLabel::settingsFile()
{
    QFETCH(QByteArray, text);
    QFETCH(LabelSettings, expected);
    QFETCH(int, warnings);
    // One call takes care of one message, so the expected number is announced in as many calls.
    // The test fails if fewer warnings arrive.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"label settings|neither \\[group\\]"_s));
    QCOMPARE(LabelSettings::settings().readAnywhere(IniFile::parse(text, u"label.ini"_s)),
             expected);
}

void TestDiscLabel::settingsRoundTrip()
{
    TestFolder folder(false);
    QCOMPARE(SettingsStore().read<LabelSettings>(), LabelSettings()); // no file: the defaults
    LabelSettings s = disc(std::nullopt, 0.75, true);
    s.foldLines = true;
    QVERIFY(SettingsStore().write(s).ok);
    // A new SettingsStore reads what another one wrote, so the values have gone through the file.
    // The missing hole is part of it: it must come back as none and not as the 41 mm default.
    QCOMPARE(SettingsStore().read<LabelSettings>(), s);
    // The layout files are not touched.
    QVERIFY(!folder.exists(u"currentconfig.ini"_s));
}

void TestDiscLabel::damagedSettingsFileGivesDefaults()
{
    TestFolder folder(false);
    // 100 KB of bytes that are no text, well over the 64 KB that is read at most. The size alone
    // has to stop the reading.
    folder.write(u"orlenby.ini"_s, QByteArray(100 * 1024, '\xff'));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"orlenby\\.ini not read: larger than 64 KB"_s));
    QCOMPARE(SettingsStore().read<LabelSettings>(), LabelSettings());
    // A folder where the file should be is refused, not read.
    QDir(folder.path()).remove(u"orlenby.ini"_s);
    // The file has to be removed first, or the folder could not take its name.
    QVERIFY(QDir(folder.path()).mkdir(u"orlenby.ini"_s));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"orlenby\\.ini not read: is a folder"_s));
    QCOMPARE(SettingsStore().read<LabelSettings>(), LabelSettings());
}

void TestDiscLabel::paneShowsTheCutLabel()
{
    QImage picture(236, 236, QImage::Format_RGB32); // 2 pixels a millimetre for 118 mm
    picture.fill(Qt::red);
    // The default label is square, so the picture must come back as it was, pixel for pixel.
    QCOMPARE(DiscLabel::paneImage(picture, 118, LabelSettings()), picture);
    const QImage pane = DiscLabel::paneImage(picture, 118, disc(41, 2));
    const auto alpha = [&](double xMm, double yMm) {
        // The image has 2 pixels a millimetre, so the centre at 59 mm is pixel 118.
        return qAlpha(pane.pixel(int(xMm * 2), int(yMm * 2)));
    };
    QCOMPARE(alpha(59 + 30, 59), 255); // the ring
    QCOMPARE(alpha(59, 59), 0);        // the hole, as cut: the bleed does not show
    // This point is 19 mm from the centre. A hole made smaller by the bleed would have a radius of
    // 18.5 mm and show ink here; the real one of 20.5 mm does not.
    QCOMPARE(alpha(59 + 19, 59), 0);
    // The point (2, 2) is about 80 mm from the centre, past the 59 mm radius.
    QCOMPARE(alpha(2, 2), 0); // outside the disc
}

void TestDiscLabel::settingsDialog()
{
    FakeMessageBoxes messages;
    LabelSettingsDialog dialog(LabelSettings{}, messages);
    auto *shape = dialog.findChild<QComboBox *>(u"cboShape"_s);
    auto *noHole = dialog.findChild<QCheckBox *>(u"chkNoHole"_s);
    auto *hole = dialog.findChild<QDoubleSpinBox *>(u"spnHole"_s);
    auto *bleed = dialog.findChild<QDoubleSpinBox *>(u"spnBleed"_s);
    QVERIFY(shape && noHole && hole && bleed);
    // The fold lines belong to the back cover's menus, not to the label.
    QVERIFY(!dialog.findChild<QCheckBox *>(u"chkFoldLines"_s));
    // Untouched: exactly what it was given, fold lines included.
    LabelSettings folded;
    folded.foldLines = true;
    // This dialog has no control for the fold lines, so it must pass on the value it was given and
    // not reset it.
    QCOMPARE(LabelSettingsDialog(folded, messages).settings(), folded);
    QCOMPARE(dialog.settings(), LabelSettings());
    QVERIFY(!hole->isEnabled()); // a square label has no hole
    // Index 1 is the disc, which switches the hole's box on.
    shape->setCurrentIndex(1);
    QVERIFY(hole->isEnabled());
    hole->setValue(17.5);
    bleed->setValue(1.5);
    dialog.findChild<QCheckBox *>(u"chkCutLines"_s)->setChecked(true);
    QCOMPARE(dialog.settings(), disc(17.5, 1.5, true));
    // The arrows stop at the ends of the range.
    for (int i = 0; i < 10; ++i)
        bleed->stepUp();
    // Ten steps up from 1.5 mm would go past the end, so the value has to rest exactly at the
    // maximum, with no message shown for it.
    QCOMPARE(bleed->value(), LabelSettings::maximumBleed);
    noHole->setChecked(true);
    QVERIFY(!hole->isEnabled());
    // The ticked box wins over the number in the hole's box: the result has no hole, though 17.5
    // was set before.
    QVERIFY(!dialog.settings().hole);
    QVERIFY(messages.shown.isEmpty());
}

void TestDiscLabel::settingsDialogRefusesOutOfRange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter"); // else by OK
    QTest::addColumn<QString>("says");
    // The value the dialog opens with, 41 mm for the hole and 0.5 mm for the bleed, which has to
    // come back after the refusal.
    QTest::addColumn<double>("kept");
    QTest::addColumn<QString>("good");

    // The message gives the typed number with one decimal, so "1" is quoted as 1.0 mm.
    QTest::newRow("hole 1, Enter")
        << u"spnHole"_s << u"1"_s << true
        << u"The hole's diameter is from 5 to 60 mm; 1.0 mm is not."_s << 41.0 << u"20"_s;
    QTest::newRow("hole 100, OK") << u"spnHole"_s << u"100"_s << false
                                  << u"The hole's diameter is from 5 to 60 mm; 100.0 mm is not."_s
                                  << 41.0 << u"20"_s;
    QTest::newRow("bleed 3, Enter")
        << u"spnBleed"_s << u"3"_s << true << u"The bleed is from 0 to 2 mm; 3.0 mm is not."_s
        << 0.5 << u"1"_s;
    QTest::newRow("bleed -1, OK") << u"spnBleed"_s << u"-1"_s << false
                                  << u"The bleed is from 0 to 2 mm; -1.0 mm is not."_s << 0.5
                                  << u"1"_s;
}

// A typed value out of range is neither bent into the range nor dropped: it is refused with a
// message, the last good value comes back and the dialog stays open.
void TestDiscLabel::settingsDialogRefusesOutOfRange()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, says);
    QFETCH(double, kept);
    QFETCH(QString, good);

    FakeMessageBoxes messages;
    LabelSettingsDialog dialog(disc(41, 0.5), messages);
    dialog.show();
    // The keys must go to a focused box in an active window for the typing and the Enter to act as
    // they would for a user.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *spin = dialog.findChild<QDoubleSpinBox *>(box);
    spin->setFocus(Qt::TabFocusReason);
    // The typed text then replaces the old number; without this it would be added to it.
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    if (byEnter)
        QTest::keyClick(spin, Qt::Key_Return);
    else
        dialog.accept();

    // Exactly one message, also for Enter, which both finishes the typing and presses the default
    // button.
    QCOMPARE(messages.shown.size(), 1);
    // Only the start of the message is compared, so words may follow the refusal itself.
    QVERIFY2(messages.shown[0].text.startsWith(says), qPrintable(messages.shown[0].text));
    QCOMPARE(messages.shown[0].title, u"Label Shape"_s);
    QCOMPARE(spin->value(), kept);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.settings(), disc(41, 0.5));

    // A good value then closes it.
    spin->selectAll();
    QTest::keyClicks(spin, good);
    QTest::keyClick(spin, Qt::Key_Return);
    // Still the one message from before, so the good value was taken without a word.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestDiscLabel)
#include "tst_DiscLabel.moc"
