// The print plan: a job with its layout, pictures, fill, label and paper gives the page, the
// warnings as values and the calibration centre; the window and the command line print the
// same page for the same job; a picture that cannot be drawn comes back as a value.
#include "CommandFixture.h"
#include "PdfMarks.h"
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "model/document/LabelSettings.h"
#include "model/document/PictureFill.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintPlan.h"
#include "model/pictures/PictureCache.h"
#include "model/settings/PaneFiles.h"
#include "model/settings/SettingsStore.h"
#include "widgets/PreviewEngine.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using Job = PrintPlan::Job;
using Mode = PictureFill::Mode;
// The test tables below keep Mode in their columns, and QtTest holds each cell as a meta-type
// value. The macro has to stand outside the namespace that follows.
Q_DECLARE_METATYPE(PictureFill::Mode)

namespace {

// Eleven texts, indexed 0 to 10. The expected numbers in jobs_data() are worked out from them: the
// front cover starts 15 mm from the left and is 120 mm wide, the back cover starts 140 mm down and
// is 118 mm high, the label is 118 mm across.
const QStringList kDesigned{u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s, u"140"_s,
                            u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};

// The designed layout with some lines changed, "line=text" (lines as LayoutRecord numbers them).
QStringList layout(const QStringList &changes = {})
{
    QStringList lines = kDesigned;
    for (const QString &change : changes)
        lines[change.section(u'=', 0, 0).toInt()] = change.section(u'=', 1);
    return lines;
}

// Turns the page into one word per item, in the order of page.items, so a single string comparison
// checks both what is drawn and what is drawn over what. A kind without a case would add no word,
// which is why the switch has no default: the compiler can then warn about a new one.
QString kinds(const PageDescription &page)
{
    using Kind = PageDescription::Item::Kind;
    QStringList out;
    for (const PageDescription::Item &item : page.items)
        switch (item.kind) {
        case Kind::Box: out << u"box"_s; break;
        case Kind::Picture: out << u"picture"_s; break;
        case Kind::CutCircle: out << u"cut"_s; break;
        case Kind::FoldLine: out << u"fold"_s; break;
        case Kind::Text: out << u"text"_s; break;
        case Kind::TrackList: out << u"tracks"_s; break;
        case Kind::CropMark: out << u"crop"_s; break;
        case Kind::Colour: out << u"colour"_s; break;
        }
    return out.join(u' ');
}

QString amount(double mm)
{
    // One decimal absorbs floating-point noise, so an overrun computed as 8.6000001 still compares
    // equal to "8.6".
    return QString::number(mm, 'f', 1);
}

} // namespace

class TestPrintPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that slot adds. A slot without such a partner, like paperThePrinterHolds(), runs once.
    void jobs_data();
    void jobs();
    void paperThePrinterHolds();
    void windowAndCommandLineAgree_data();
    void windowAndCommandLineAgree();
    void unreadablePictureIsAValue();
    void tracksOnTheBack_data();
    void tracksOnTheBack();
};

void TestPrintPlan::jobs_data()
{
    // The job travels as an int and is cast back in the test, so Job needs no meta-type
    // declaration as Mode has.
    QTest::addColumn<int>("job");
    QTest::addColumn<QStringList>("fields"); // layout file order
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<Mode>("fill");    // every pane's
    QTest::addColumn<QSize>("pixels"); // every picture's
    QTest::addColumn<QByteArray>("labelIni");
    QTest::addColumn<QString>("items");            // the page's items, as drawn
    // Field names as the plan reports them, joined by a plus when a sum is at fault; empty when
    // the job goes ahead.
    QTest::addColumn<QString>("refused");          // the fields that stop the job
    // Millimetres past each edge, written with one decimal by amount(); a part that stays inside
    // has no entry.
    QTest::addColumn<QStringList>("offPrintable"); // "part left/top/right/bottom"
    QTest::addColumn<QStringList>("squeezed");     // "pane: squeezed ..."
    QTest::addColumn<QString>("centre");           // calibration: "x,y"; empty for none

    const QSize square(300, 300), wide(400, 300);
    // square_ has no initialiser, so it is an empty ini text: the rows using it run with the label
    // settings' defaults, which draw no cut lines or fold lines.
    const QByteArray square_, disc = "shape=disc\ncutLines=true\n",
                              fold = "[back]\nfoldLines=true\n";
    // Streams the cells in the order of the addColumn() calls above. QtTest checks the type of
    // each cell only at run time, so a new column has to be added in the same place here, in the
    // calls above and in the fetches of jobs().
    const auto row = [](const char *tag, Job job, const QStringList &fields, bool landscape,
                        Mode fill, QSize pixels, const QByteArray &label, const char *items,
                        const char *refused, const QStringList &off, const QStringList &squeezed,
                        const char *centre) {
        QTest::newRow(tag) << int(job) << fields << landscape << fill << pixels << label
                           << QString::fromLatin1(items) << QString::fromLatin1(refused) << off
                           << squeezed << QString::fromLatin1(centre);
    };

    row("front, designed", Job::Front, layout(), false, Mode::Stretch, square, square_,
        "box picture", "", {}, {}, "");
    // The 400 by 300 picture fills a 120 by 120 mm cover: 0.3 mm per pixel across against 0.4 mm
    // down. 0.3 / 0.4 is 0.75, hence 25 % squeezed across.
    row("front, wide picture stretched", Job::Front, layout(), false, Mode::Stretch, wide, square_,
        "box picture", "", {}, {u"0: squeezed 25 % across"_s}, "");
    // The same picture as the row above, but Fit keeps its proportions, so no squeeze may be
    // reported.
    row("front, wide picture fitted", Job::Front, layout(), false, Mode::Fit, wide, square_,
        "box picture", "", {}, {}, "");
    // 91 + 120 = 211 mm on a sheet 210 mm wide leaves 1.0 mm past the right edge. An overrun is
    // only reported: the page is still built in full.
    row("front off the right", Job::Front, layout({u"2=91"_s}), false, Mode::Stretch, square,
        square_, "box picture", "", {u"front cover 0.0/0.0/1.0/0.0"_s}, {}, "");
    // Unlike an overrun, a field out of range refuses the whole job, so the page must come back
    // without items.
    row("front out of range", Job::Front, layout({u"7=40000"_s}), false, Mode::Stretch, square,
        square_, "", "txtFw", {}, {}, "");
    // The fold lines follow the picture in the item list, so the picture cannot cover them.
    row("back with fold lines", Job::Back, layout(), false, Mode::Crop, wide, fold,
        "box picture fold fold", "", {}, {}, "");
    // Landscape A4 is 210 mm high and the back cover ends at 140 + 118 = 258 mm, 48.0 mm too low.
    // The square picture on the 150 by 118 mm back is squeezed by 1 - 118 / 150, about 21 %; the
    // square front cover is not.
    row("front and back, landscape", Job::FrontAndBack, layout(), true, Mode::Stretch, square,
        square_, "box box picture picture", "", {u"back cover 0.0/0.0/0.0/48.0"_s},
        {u"1: squeezed 21 % top to bottom"_s}, "");
    // Here it is the far edge that is refused, 32700 + 150 = 32850, so the refusal names position
    // and width together instead of blaming one field.
    row("front and back, far edge out of range", Job::FrontAndBack, layout({u"4=32700"_s}), false,
        Mode::Stretch, square, square_, "", "txtRx+txtRw", {}, {}, "");
    row("square label", Job::CdLabel, layout(), false, Mode::Stretch, square, square_, "picture",
        "", {}, {}, "");
    row("disc label with cut lines", Job::CdLabel, layout(), false, Mode::Crop, wide, disc,
        "picture cut cut", "", {}, {}, "");
    // The label's top edge is at -5 mm, so 5.0 mm is lost at the top. The other three edges stay
    // on the sheet.
    row("label off the top", Job::CdLabel, layout({u"1=-5"_s}), false, Mode::Stretch, square, disc,
        "picture cut cut", "", {u"label 0.0/5.0/0.0/0.0"_s}, {}, "");
    // The centre is the label's corner plus half its diameter: 15 + 118 / 2 = 74 on both axes. The
    // calibration page has no items of its own; the centre is the result.
    row("calibration, designed", Job::Calibration, layout(), false, Mode::Stretch, square, square_,
        "", "", {}, {}, "74,74");
    // A 120 mm disc is not the designed label: centred on its own half.
    row("calibration, 120 mm disc", Job::Calibration, layout({u"10=120"_s}), false, Mode::Stretch,
        square, disc, "", "", {}, {}, "75,75");
    // The centre moves to -10 + 59 = 49 mm across. The reported circle reaches 11.0 mm past the
    // left edge, that is 60 mm from the centre, so the overrun is that of the circle and not of
    // the 118 mm label, which would give 10.0.
    row("calibration off the left", Job::Calibration, layout({u"0=-10"_s}), false, Mode::Stretch,
        square, square_, "", "", {u"calibration circle 11.0/0.0/0.0/0.0"_s}, {}, "49,74");
    // A position that is not a number gives no centre, yet it does not refuse the job either. The
    // next row shows that a diameter out of range does.
    row("calibration, position not a number", Job::Calibration, layout({u"0=left"_s}), false,
        Mode::Stretch, square, square_, "", "", {}, {}, "");
    row("calibration, diameter out of range", Job::Calibration, layout({u"10=40000"_s}), false,
        Mode::Stretch, square, square_, "", "txtOffset", {}, {}, "");
}

void TestPrintPlan::jobs()
{
    QFETCH(int, job);
    QFETCH(QStringList, fields);
    QFETCH(bool, landscape);
    QFETCH(Mode, fill);
    QFETCH(QSize, pixels);
    QFETCH(QByteArray, labelIni);
    QFETCH(QString, items);
    QFETCH(QString, refused);
    QFETCH(QStringList, offPrintable);
    QFETCH(QStringList, squeezed);
    QFETCH(QString, centre);

    // The folder and its pictures are deleted when this object goes out of scope, so it has to
    // outlive the call that makes the plan.
    QTemporaryDir dir;
    PrintJobs::Pictures pictures(dir.filePath(u"front.bmp"_s), dir.filePath(u"back.bmp"_s),
                                 dir.filePath(u"label.bmp"_s));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // All three panes get a picture and the mode, even those the job does not print, so a plan
    // that reads a pane it should not shows up in the squeezed list or the picture list.
    for (int pane = 0; pane < PictureFill::paneCount; ++pane) {
        QVERIFY(image.save(pictures.path(pane), "BMP"));
        pictures.fill.setMode(pane, fill);
    }
    PrintPlan::Request request;
    request.job = Job(job);
    request.fields = PrintFields::fromLines(fields);
    request.pictures = pictures;
    request.label = LabelSettings::settings().readAnywhere(IniFile::parse(labelIni, u"test"_s));
    // The whole sheet counts as printable, so the overruns in the table are measured from the
    // paper's edges, without printer margins.
    request.paper = PaperFrame::wholeSheet(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const PrintPlan plan = PrintPlan::make(request);

    QCOMPARE(kinds(plan.page), items);
    QCOMPARE(plan.refused ? plan.refused->fields : QString(), refused);
    QStringList off;
    for (const PageFit::Overrun &o : plan.offPrintable)
        off << u"%1 %2/%3/%4/%5"_s.arg(o.item, amount(o.left), amount(o.top), amount(o.right),
                                       amount(o.bottom));
    QCOMPARE(off, offPrintable);
    // Each overrun must also have its sentence, so that none is found and then left unsaid.
    QCOMPARE(plan.offPrintableWords().size(), offPrintable.size());
    QStringList bent;
    for (const PictureResolution::Squeeze &s : plan.squeezed)
        bent << u"%1: %2"_s.arg(s.pane).arg(s.squeezed);
    QCOMPARE(bent, squeezed);
    QCOMPARE(plan.centre ? u"%1,%2"_s.arg(plan.centre->x()).arg(plan.centre->y()) : QString(),
             centre);
    // The job's pictures, in the order drawn; none for a refused job or the calibration page.
    QStringList read;
    // A refused plan must list no pictures, so the expected list stays empty for it. For the
    // others the pane order of PrintPlan::panes() is the expected order.
    if (plan.ok())
        for (const int pane : PrintPlan::panes(Job(job)))
            read << pictures.path(pane);
    QCOMPARE(plan.pictures, read);
    // Refused jobs and the calibration rows leave the page empty, and their orientation is
    // deliberately not checked.
    if (!plan.page.items.isEmpty())
        QCOMPARE(plan.page.orientation,
                 landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
}

// A page laid out for A4 on a printer that holds Letter: what falls past the Letter sheet, as a
// value and in the words the preview and the command line say it.
void TestPrintPlan::paperThePrinterHolds()
{
    PrintPlan::Request request;
    request.job = Job::FrontAndBack;
    // The back cover now ends at 170 + 118 = 288 mm: inside A4 at 297 mm, but 8.6 mm past the end
    // of a Letter sheet at 279.4 mm.
    request.fields = PrintFields::fromLines(layout({u"5=170"_s}));
    request.paper = PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    QVERIFY(PrintPlan::make(request).offLoadedPaper.isEmpty()); // no printer to ask

    request.loaded = QPageSize(QPageSize::Letter);
    request.printerName = u"Office"_s;
    const PrintPlan plan = PrintPlan::make(request);
    // The two checks are independent: offPrintable measures against the paper of the layout,
    // offLoadedPaper against the paper in the printer.
    QVERIFY(plan.offPrintable.isEmpty()); // it fits the A4 sheet
    // Letter is wider than A4 and the front cover ends far above its bottom edge, so the back
    // cover is the only part that can be reported.
    QCOMPARE(plan.offLoadedPaper.size(), 1);
    const PaperMismatch::Overrun &o = plan.offLoadedPaper.first();
    QCOMPARE(o.part.item, u"back cover"_s);
    QCOMPARE(o.printer, u"Office"_s);
    QCOMPARE(amount(o.part.bottom), u"8.6"_s);
    // A single arg() call fills both places marked %1. The paper's name is taken from Qt, so the
    // test does not depend on how Qt spells it.
    QCOMPARE(
        plan.offLoadedPaperWords(),
        QStringList{u"The page is laid out for A4 paper, but printer Office holds %1: the back "
                    "cover would run 8.6 mm past the bottom edge of the %1 sheet."_s.arg(
                        QPageSize(QPageSize::Letter).name())});

    request.loaded = QPageSize(QPageSize::A4);
    QVERIFY(PrintPlan::make(request).offLoadedPaper.isEmpty());
}

void TestPrintPlan::windowAndCommandLineAgree_data()
{
    QTest::addColumn<QByteArray>("job"); // as the command line names it
    QTest::addColumn<Mode>("fill");
    QTest::addColumn<QByteArray>("labelIni");
    // The folder as an earlier version left it: label.ini, fill.ini and finepos.ini beside
    // the layout, no orlenby.ini yet.
    QTest::addColumn<bool>("earlier");

    QTest::newRow("front") << QByteArray("front") << Mode::Stretch << QByteArray() << false;
    QTest::newRow("back, cropped, fold lines")
        << QByteArray("back") << Mode::Crop << QByteArray("[back]\nfoldLines=true\n") << false;
    QTest::newRow("both, fitted") << QByteArray("both") << Mode::Fit << QByteArray() << false;
    QTest::newRow("square label") << QByteArray("label") << Mode::Stretch << QByteArray() << false;
    QTest::newRow("disc label, bleed, cut lines")
        << QByteArray("label") << Mode::Crop << QByteArray("shape=disc\nbleed=1.5\ncutLines=true\n")
        << false;
    QTest::newRow("earlier folder: disc label, no hole, cut lines, a fraction")
        << QByteArray("label") << Mode::Fit << QByteArray("shape=disc\nhole=none\ncutLines=true\n")
        << true;
    QTest::newRow("earlier folder: front fitted, a fraction")
        << QByteArray("front") << Mode::Fit << QByteArray() << true;
}

// The same layout, working copies, fill and label settings printed from the window's preview
// and from the command line put the same marks in the same places.
void TestPrintPlan::windowAndCommandLineAgree()
{
    QFETCH(QByteArray, job);
    QFETCH(Mode, fill);
    QFETCH(QByteArray, labelIni);
    QFETCH(bool, earlier);

    TestFolder folder;
    const QStringList lines{u"3"_s,   u"40"_s,  u"12"_s, u"21"_s,  u"20"_s, u"140"_s,
                            u"100"_s, u"110"_s, u"90"_s, u"150"_s, u"118"_s};
    folder.write(u"currentconfig.ini"_s, (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    // Listed in pane order, front, back, label, because the loop below uses the pane number as the
    // index. Each shipped picture is decoded and saved again as the pane's BMP working copy.
    const char *shipped[] = {"front1.jpg", "back1.jpg", "label1.gif"};
    for (int pane = 0; pane < PaneFiles::count; ++pane)
        QVERIFY(QImage(folder.file(QString::fromLatin1(shipped[pane])))
                    .save(PaneFiles::workingCopy(pane), "BMP"));
    if (earlier) {
        const QByteArray mode = PictureFill::modeName(fill).toLatin1();
        folder.write(u"fill.ini"_s, "front=" + mode + "\nback=" + mode + "\nlabel=" + mode + "\n");
        if (!labelIni.isEmpty())
            folder.write(u"label.ini"_s, labelIni);
        // A preset placed the front cover and the label a fraction of a millimetre off the
        // whole millimetres their fields show.
        folder.write(u"finepos.ini"_s,
                     "[finepos]\ntxtXcoord=3 0.4\ntxtYcoord=40 -0.35\ntxtFx=12 0.25\n");
    } else {
        PictureFill fills;
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            fills.setMode(pane, fill);
        QVERIFY(SettingsStore().write(fills).ok);
        if (!labelIni.isEmpty())
            QVERIFY(SettingsStore()
                        .write(LabelSettings::settings().readAnywhere(
                            IniFile::parse(labelIni, u"test"_s)))
                        .ok);
    }

    // Twice in a row: the first run of an earlier folder moves its settings to orlenby.ini.
    const QString fromCommandLine = folder.file(u"command-line.pdf"_s);
    const QString again = folder.file(u"command-line-again.pdf"_s);
    // The second run works on what the first one left behind, so a fraction, mode or label setting
    // lost in the move shows up as a difference between the two PDFs.
    for (const QString &pdf : {fromCommandLine, again}) {
        const PrintCommandLine::Parsed parsed =
            PrintCommandLine::parse({job, "--pdf", QFile::encodeName(pdf)});
        QVERIFY(parsed.error.isEmpty());
        const PrintRun::Outcome outcome = PrintRun::carryOut(parsed.request);
        QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    }
    if (earlier)
        QVERIFY(folder.exists(u"orlenby.ini"_s));

    // The window side starts only after both command-line runs, so for an earlier folder it loads
    // the settings that have already been moved.
    CommandFixture fx;
    fx.document.load(); // the folder as the window reads it at start
    fx.setTexts(lines);
    PreviewEngine &engine = fx.makeEngine();
    // The replacement previewer does nothing, so the test does not stop at a preview and the page
    // can be fetched from the engine afterwards. It must be set before the print call.
    engine.setPreviewer([](PreviewEngine &) {});
    if (job == "front")
        fx.print->printFront();
    else if (job == "back")
        fx.print->printBack();
    else if (job == "both")
        fx.print->printFrontAndBack();
    else
        fx.print->printCdLabel();
    QVERIFY(fx.fake.messages.shown.isEmpty());
    // The preview's page on the same whole A4 sheet the command line writes without a printer.
    const QString fromWindow = folder.file(u"window.pdf"_s);
    PictureCache cache;
    // This overload returns the error as text, so an empty string means the PDF was written.
    QCOMPARE(PageRenderer(cache).writePdf(fromWindow, QPageSize(QPageSize::A4), engine.page()),
             QString());

    const PdfMarks window = PdfMarks::trace(fromWindow),
                   commandLine = PdfMarks::trace(fromCommandLine),
                   secondRun = PdfMarks::trace(again);
    // Without this check and the next, traces that failed or found nothing could compare equal as
    // empty lists and the test would pass for no reason.
    QVERIFY(window.read && commandLine.read && secondRun.read);
    QVERIFY(!window.images.isEmpty());
    QCOMPARE(window.images, commandLine.images);
    QCOMPARE(window.paths, commandLine.paths);
    QCOMPARE(window.clips, commandLine.clips);
    QCOMPARE(secondRun.images, commandLine.images);
    QCOMPARE(secondRun.paths, commandLine.paths);
    QCOMPARE(secondRun.clips, commandLine.clips);
    // The front row checks the 0.25 mm stored for the front cover, the label row the 0.4 mm stored
    // for the label. These are the only jobs among the earlier-folder rows, so a new one, such as
    // a back cover, needs its own case here.
    if (earlier) {
        // The fraction moved what it places: the same marks, a fraction off the whole
        // millimetres' place.
        QCOMPARE(fx.document.fraction(job == "front" ? LayoutRecord::Fx : LayoutRecord::Xcoord),
                 Length::fromMm(job == "front" ? 0.25 : 0.4));
    }
}

// A picture that cannot be drawn is a value naming its file, with the reader's own reason; the
// window leaves its place empty instead.
void TestPrintPlan::unreadablePictureIsAValue()
{
    QTemporaryDir dir;
    // The name promises a JPEG and the content is plain text, so the file exists and opens, and
    // the failure can come only from decoding it.
    const QString path = dir.filePath(u"notes.jpg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello, I am text\n");
    file.close();
    PageDescription page;
    page.addPicture(path, 10, 10, 50, 50);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                         QPageLayout::Millimeter);
    PictureCache cache;
    PageRenderer renderer(cache);

    QBuffer refused;
    QVERIFY(refused.open(QIODevice::WriteOnly));
    const std::optional<Problem> problem =
        renderer.writePdf(refused, a4, page, PageRenderer::MissingPicture::Fail);
    // Has to come before the lines below, which dereference the optional; QVERIFY leaves the test
    // when it fails.
    QVERIFY(problem);
    QCOMPARE(problem->kind, Problem::Kind::PictureUnreadable);
    QCOMPARE(problem->subject, path);
    QCOMPARE(problem->reason, u"not a picture (or not one of the formats the program reads)"_s);
    // Under Fail, not a single byte may reach the device: the picture has to be found unreadable
    // before the PDF is begun.
    QVERIFY(refused.data().isEmpty());

    QBuffer printed;
    QVERIFY(printed.open(QIODevice::WriteOnly));
    // The same renderer and cache are used again, so the earlier failure must not carry over: with
    // LeaveEmpty the same page prints without a problem.
    QCOMPARE(renderer.writePdf(printed, a4, page, PageRenderer::MissingPicture::LeaveEmpty),
             std::nullopt);
    QVERIFY(printed.data().startsWith("%PDF"));
}

void TestPrintPlan::tracksOnTheBack_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("unfitted");

    QTest::newRow("front") << int(Job::Front) << 12 << u"box picture"_s << false;
    QTest::newRow("back") << int(Job::Back) << 12 << u"box picture tracks"_s << false;
    QTest::newRow("both") << int(Job::FrontAndBack) << 12 << u"box box picture picture tracks"_s
                          << false;
    QTest::newRow("label") << int(Job::CdLabel) << 12 << u"picture"_s << false;
    QTest::newRow("back, no tracks") << int(Job::Back) << 0 << u"box picture"_s << false;
    // With 600 tracks the list item is still on the page. What does not fit is reported in
    // plan.unfitted and does not remove the list.
    QTest::newRow("back, too many") << int(Job::Back) << 600 << u"box picture tracks"_s << true;
}

// The list goes on the back cover of the jobs that print it; what does not fit is said.
void TestPrintPlan::tracksOnTheBack()
{
    QFETCH(int, job);
    QFETCH(int, count);
    QFETCH(QString, items);
    QFETCH(bool, unfitted);

    PrintPlan::Request request;
    request.job = Job(job);
    request.fields = PrintFields::fromLines(layout());
    request.paper = PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    QList<Track> tracks;
    for (int i = 0; i < count; ++i)
        tracks.append({0, u"Song %1"_s.arg(i + 1), {}, 200'000, 1, {}});
    request.tracks = TrackList::fromTracks(tracks);
    const PrintPlan plan = PrintPlan::make(request);
    // Holds for the row with 600 tracks too: a list that does not fit is a warning and never
    // refuses the job.
    QVERIFY(plan.ok());
    QCOMPARE(kinds(plan.page), items);
    QCOMPARE(plan.unfitted.size(), unfitted ? 1 : 0);
    // first() needs a non-empty list. The size comparison above guarantees it, since a failed
    // QCOMPARE returns from the test.
    if (unfitted)
        QVERIFY2(
            plan.unfitted.first().startsWith(u"The back cover track list does not fit at 5 pt: "_s),
            qPrintable(plan.unfitted.first()));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included at the end, after the class is complete.
QTEST_MAIN(TestPrintPlan)
#include "tst_PrintPlan.moc"
