// The four print jobs as the preview engine sees them: what each asks of the preview and the
// page it draws from the fields at the moment it runs, the order of the engine's calls, and a
// field out of range stopping the job with a message.
#include "FakePlatform.h"
#include "PreviewRequestText.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/PrintCommands.h"
#include "model/page/PrintJobs.h"
#include "widgets/PreviewEngine.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The eleven fields in layout-file order.
using Layout = QStringList;
// Index in this list is the field's identity everywhere in the tests, so 7 means txtFw and 10
// means txtOffset. Each cover's height comes before its width. The front is 120 by 120, so only
// the back, 118 high and 150 wide, would show the two swapped.
const Layout kDefaults{u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s, u"140"_s,
                       u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};

// Types a whole layout into the window's line edits, as a user would before pressing a button. The
// list must hold all eleven texts, and each name must match an edit in the window, because the
// pointer from findChild is used unchecked.
void fill(MainWindow &window, const Layout &l)
{
    // Must stay in step with kDefaults and with the indexes used by the outOfRange rows; moving a
    // name here would silently put values into the wrong fields.
    const char *names[] = {"txtXcoord", "txtYcoord", "txtFx", "txtFy", "txtRx",    "txtRy",
                           "txtFh",     "txtFw",     "txtRh", "txtRw", "txtOffset"};
    for (int i = 0; i < 11; ++i)
        window.findChild<QLineEdit *>(QString::fromLatin1(names[i]))->setText(l.at(i));
}

// A window loaded in a fresh program folder whose engine records instead of showing.
struct Fixture
{
    // Declaration order matters: the window is built from the fake platform, so the fake has to
    // exist first, and members are destroyed in reverse, so the window goes before the fake and
    // the folder.
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    int previews = 0;
    Fixture()
    {
        window.load();
        // The replacement only counts, so no preview opens during a test, while the engine still
        // keeps its request, page and call list for inspection. The lambda holds this, so a
        // fixture must stay where it was built.
        window.SWBPrintEngine->setPreviewer([this](PreviewEngine &) { ++previews; });
    }
    QString tmp(int n) const { return folder.file(u"tmp%1"_s.arg(n)); }
};

} // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row with a fixture of its own where it
// needs a window.
class TestPrintJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestAndPage_data();
    void requestAndPage();
    void callOrder();
    void outOfRange_data();
    void outOfRange();
    void previewSize_data();
    void previewSize();
    void pageForCommandLine();
};

void TestPrintJobs::requestAndPage_data()
{
    // Column names and types must match the QFETCH lines in requestAndPage. Layout is only an
    // alias of QStringList, so it needs no metatype registration.
    QTest::addColumn<QString>("button");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("orientation"); // as the printer dialog keeps it
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("drawing"); // "box x1 y1 x2 y2" or "tmpN x y w h"

    // A box is given by two opposite corners, a picture by corner and size. With the defaults the
    // front's far corner is 15 + 120 = 135 both ways, while its picture keeps 120 by 120.
    QTest::newRow("front") << u"cmdPrint1"_s << kDefaults << 1 << u"Orlenby - Front Cover"_s
                           << QStringList{u"box 15 15 135 135"_s, u"tmp1 15 15 120 120"_s};
    // Width and height differ here: the right edge is 15 + 150 = 165 and the bottom edge 140 + 118
    // = 258.
    QTest::newRow("back") << u"cmdPrint2"_s << kDefaults << 1 << u"Orlenby - Back Cover"_s
                          << QStringList{u"box 15 140 165 258"_s, u"tmp2 15 140 150 118"_s};
    QTest::newRow("front and back: both boxes before either picture")
        << u"cmdPrintboth"_s << kDefaults << 1 << u"Orlenby - Front & Back Covers"_s
        << QStringList{u"box 15 15 135 135"_s, u"box 15 140 165 258"_s, u"tmp1 15 15 120 120"_s,
                       u"tmp2 15 140 150 118"_s};
    // One field, txtOffset, gives both sides of the label's picture, hence 118 twice.
    QTest::newRow("label: no box") << u"cmdPrintcd"_s << kDefaults << 1 << u"Orlenby - CD Label"_s
                                   << QStringList{u"tmp3 15 15 118 118"_s};

    // Fields as typed: leading numbers, halves to even, nothing, blanks, a negative size.
    const Layout typed{u"-10"_s,  u"100"_s, u"12abc"_s, u"1 2"_s, u"13.5"_s, u"12.5"_s,
                       u"-0.4"_s, u""_s,    u"-20"_s,   u"1,5"_s, u"&H10"_s};
    // "12abc" reads as 12, and "1 2" also as 12 because the blank is skipped. The height "-0.4"
    // rounds to 0 and the empty width counts as 0, so the box shrinks to the single point 12, 12.
    QTest::newRow("front, typed text, landscape")
        << u"cmdPrint1"_s << typed << 2 << u"Orlenby - Front Cover"_s
        << QStringList{u"box 12 12 12 12"_s, u"tmp1 12 12 0 0"_s};
    // Left 13.5 becomes 14 and top 12.5 becomes 12, both going to the even neighbour. "1,5" stops
    // at the comma and gives width 1, so the right edge is 15; height -20 puts the bottom at 12 -
    // 20 = -8, above the top. No error is raised for this.
    QTest::newRow("both, typed text, odd orientation")
        << u"cmdPrintboth"_s << typed << 0 << u"Orlenby - Front & Back Covers"_s
        << QStringList{u"box 12 12 12 12"_s, u"box 14 12 15 -8"_s, u"tmp1 12 12 0 0"_s,
                       u"tmp2 14 12 1 -20"_s};
    // "&H10" is read as hexadecimal, giving 16 for both sides, and a negative left position is
    // passed on unchanged.
    QTest::newRow("label, typed text") << u"cmdPrintcd"_s << typed << 1 << u"Orlenby - CD Label"_s
                                       << QStringList{u"tmp3 -10 100 16 16"_s};
}

// What each job asks of the preview and the page it draws.
void TestPrintJobs::requestAndPage()
{
    QFETCH(QString, button);
    QFETCH(Layout, layout);
    QFETCH(int, orientation);
    QFETCH(QString, title);
    QFETCH(QStringList, drawing);

    Fixture fx;
    fill(fx.window, layout);
    // Set before the click, since the job reads the dialog's orientation when it runs.
    fx.window.commonDialog2().orientation = orientation;
    fx.window.findChild<QPushButton *>(button)->click();

    // Only 1 means portrait; the rows with 2 and 0 both expect landscape.
    const PageOrientation turned =
        orientation == 1 ? PageOrientation::Portrait : PageOrientation::Landscape;
    // The expected size follows whatever screen the test runs on. Each pixel counts as 15 twips,
    // so 1080 lines make 16200, and 0.9 of that is 14580. The rounding itself is pinned down
    // separately in previewSize.
    const QSize screen = fx.window.screen()->geometry().size();
    PreviewRequest request;
    request.unit = PreviewRequest::Millimetres;
    request.orientation = turned;
    request.title = title;
    request.measureFromPaperCorner = false;
    request.nameJobAfterTitle = true;
    // Set for the label job alone, just as fitToWidth below is set for the front cover alone;
    // these two flags are what differs between jobs apart from title and drawing.
    request.documentOption2 = button == "cmdPrintcd"_L1;
    request.closeCaption = u"Close"_s;
    request.offersPrint = true;
    request.facingPages = false;
    request.fitToWidth = button == "cmdPrint1"_L1;
    request.centred = true;
    request.firstPage = 0;
    request.windowTwips = QSize(PrintCommands::previewTwips(float(screen.width()) * 15.0f, 0.6),
                                PrintCommands::previewTwips(float(screen.height()) * 15.0f, 0.9));
    request.modal = true;
    QCOMPARE(fx.window.SWBPrintEngine->request(), request);

    PageDescription page;
    page.title = title;
    page.orientation = turned;
    for (const QString &item : drawing) {
        const QStringList w = item.split(u' ');
        const double a = w[1].toDouble(), b = w[2].toDouble(), c = w[3].toDouble(),
                     d = w[4].toDouble();
        // The first word is either the kind "box" or the picture's file name in the fixture's
        // folder, and it decides whether the last two numbers are a far corner or a size.
        if (w[0] == "box"_L1)
            page.addBox(a, b, c, d);
        else
            page.addPicture(fx.folder.file(w[0]), a, b, c, d);
    }
    QCOMPARE(fx.window.SWBPrintEngine->page(), page);
    QCOMPARE(fx.previews, 1);
    QVERIFY(fx.fake.messages.shown.isEmpty());
    // The job changes no field.
    QCOMPARE(fx.window.findChild<QLineEdit *>(u"txtFx"_s)->text(), layout.at(2));
}

// The order of the engine's calls is part of the design: the document's settings before the
// drawing, the preview's between endDocument and showPreview, and the page value answered as
// the document begins.
void TestPrintJobs::callOrder()
{
    // Nothing is filled in here, so the numbers expected below also show that a window loaded in a
    // fresh folder starts with the default layout and portrait orientation.
    Fixture fx;
    // Drops whatever was recorded before the click, so the list compared at the end belongs to
    // this job only.
    fx.window.SWBPrintEngine->clearCalls();
    fx.window.findChild<QPushButton *>(u"cmdPrint1"_s)->click();

    const QSize screen = fx.window.screen()->geometry().size();
    const QStringList expected{
        u"beginDocument()"_s,
        u"setPageValue(1)"_s,
        u"setScaleMode(6)"_s,
        u"setOrientation(1)"_s,
        u"setDocumentOption1(false)"_s,
        u"setDocumentOption3(true)"_s,
        u"setTitle(\"Orlenby - Front Cover\")"_s,
        u"setCloseCaption(\"Close\")"_s,
        u"drawBox(15, 15, 135, 135)"_s,
        u"drawPicture(\"%1\", 15, 15, 120, 120)"_s.arg(fx.tmp(1)),
        u"endDocument()"_s,
        u"setPreviewOption3(true)"_s,
        u"setPreviewHeight(%1)"_s.arg(
            PrintCommands::previewTwips(float(screen.height()) * 15.0f, 0.9)),
        u"setPreviewWidth(%1)"_s.arg(
            PrintCommands::previewTwips(float(screen.width()) * 15.0f, 0.6)),
        u"setPreviewOption6(0)"_s,
        u"setPreviewOption5(-1)"_s,
        u"setPreviewOption2(false)"_s,
        u"setPreviewOption4(-1)"_s,
        u"setPreviewOption1(true)"_s,
        u"showPreview()"_s,
    };
    QCOMPARE(fx.window.SWBPrintEngine->calls(), expected);
}

void TestPrintJobs::outOfRange_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("field"); // layout-file index
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Index 7 is txtFw. The message names the field by its cover and label, not by the control's
    // name.
    QTest::newRow("value") << u"cmdPrint1"_s << 7 << u"40000"_s
                           << u"The front cover's Width (mm) value is out of range: it must lie "
                              "between -32768 and 32767."_s;
    // The limit applies to the rounded number: -32768.6 becomes -32769, one below the lowest value
    // allowed.
    QTest::newRow("rounded out") << u"cmdPrintcd"_s << 10 << u"-32768.6"_s
                                 << u"The CD label's Diameter value is out of range: it must "
                                    "lie between -32768 and 32767."_s;
    // Both parts are in range on their own, but 32700 + 118 = 32818 passes 32767, so the edge is
    // what gets reported.
    QTest::newRow("sum") << u"cmdPrint2"_s << 5 << u"32700"_s
                         << u"The back cover's bottom edge (Top (mm) + Height (mm)) is out of "
                            "range: it must lie between -32768 and 32767."_s;
    // Here 32700 + 150 = 32850. The front cover is fine, yet the job must still stop as a whole
    // and not print half of it.
    QTest::newRow("back sum in both") << u"cmdPrintboth"_s << 4 << u"32700"_s
                                      << u"The back cover's right edge (Left (mm) + Width (mm)) "
                                         "is out of range: it must lie between -32768 and "
                                         "32767."_s;
}

void TestPrintJobs::outOfRange()
{
    QFETCH(QString, button);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    Fixture fx;
    Layout layout = kDefaults;
    layout[field] = text;
    fill(fx.window, layout);
    fx.window.SWBPrintEngine->clearCalls();
    fx.window.findChild<QPushButton *>(button)->click();

    // Not even beginDocument may be recorded: all values are checked before the engine is touched,
    // so a failed job leaves no started document behind.
    QVERIFY(fx.window.SWBPrintEngine->calls().isEmpty());
    QCOMPARE(fx.previews, 0);
    QCOMPARE(fx.fake.messages.shown.size(), 1);
    const FakeMessageBoxes::Shown &shown = fx.fake.messages.shown.first();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.title, u"Quorvane Orlenby"_s);
    QCOMPARE(shown.icon, MessageBoxes::Icon::Exclamation);
    QVERIFY(!shown.confirm);
}

void TestPrintJobs::previewSize_data()
{
    QTest::addColumn<float>("screen");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("twips");

    QTest::newRow("height") << 11520.0f << 0.9 << 10368;
    QTest::newRow("width") << 15360.0f << 0.6 << 9216;
    // 12345 * 0.5 is 6172.5 and goes down to the even 6172; the next row's 6173.5 goes up to 6174.
    // Ordinary rounding half up would give 6173 in this row.
    QTest::newRow("half to even, down") << 12345.0f << 0.5 << 6172;
    QTest::newRow("half to even, up") << 12347.0f << 0.5 << 6174;
    QTest::newRow("1080 lines") << 16200.0f << 0.9 << 14580;
    // A float cannot hold 16777217, so it is already 16777216 before the multiplication.
    QTest::newRow("single-precision screen") << 16777217.0f << 1.0 << 16777216;
}

void TestPrintJobs::previewSize()
{
    QFETCH(float, screen);
    QFETCH(double, factor);
    QFETCH(int, twips);
    QCOMPARE(PrintCommands::previewTwips(screen, factor), twips);
}

// Without a window: the same page from the same texts, as the command line prints it.
void TestPrintJobs::pageForCommandLine()
{
    // Made-up paths are enough, because building the page only passes them on as the picture
    // names.
    const PrintJobs::Pictures pictures{u"/f"_s, u"/b"_s, u"/l"_s};
    const PrintJobs::Result both =
        PrintJobs::page(PrintJobs::Job::FrontAndBack, PrintFields::defaults(), pictures,
                        PageOrientation::Landscape);
    QVERIFY(both.ok());
    QCOMPARE(both.page.title, u"Orlenby - Front & Back Covers"_s);
    QCOMPARE(both.page.orientation, PageOrientation::Landscape);
    PageDescription expected;
    expected.title = both.page.title;
    expected.orientation = PageOrientation::Landscape;
    expected.addBox(15, 15, 135, 135);
    expected.addBox(15, 140, 165, 258);
    expected.addPicture(u"/f"_s, 15, 15, 120, 120);
    expected.addPicture(u"/b"_s, 15, 140, 150, 118);
    QCOMPARE(both.page, expected);

    PrintFields fields = PrintFields::defaults();
    fields[LayoutRecord::Fx] = u"99999"_s;
    const PrintJobs::Result bad =
        PrintJobs::page(PrintJobs::Job::Front, fields, pictures, PageOrientation::Portrait);
    // Must come before the error is dereferenced: a failed QVERIFY leaves the function, so the
    // lines below run only when there is an error to read.
    QVERIFY(!bad.ok());
    QCOMPARE(bad.error->fields, u"txtFx"_s);
    QCOMPARE(bad.error->status, LenientNumber::Status::ValueOutOfRange);
    QVERIFY(bad.page.items.isEmpty());
}

// Supplies main and the application object that widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPrintJobs)
#include "tst_PrintJobs.moc"
