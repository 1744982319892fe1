// Printer Setup and Calibrate Printer on the layout fields they read, with a scripted printer
// dialog and a printer that writes PDF files.
#include "CommandFixture.h"
#include "PdfMarks.h"
#include "TestFolder.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "widgets/PreviewEngine.h"

#include <QLineEdit>
#include <QPrinter>
#include <QtTest>

using namespace Qt::StringLiterals;

// Qt Test calls the private slots in the order declared and runs a test once for every row its
// _data partner fills in. Each test builds its own Printing, sets the dialog's answers and the
// fields, runs a command through click(), and then looks at the recorded dialogs, the PDF file or
// the engine. No state passes from one row to the next.
class TestPrinterCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printerSetup_data();
    void printerSetup();
    void calibrationCancelledPrintsNothing();
    void calibrationCentre_data();
    void calibrationCentre();
    void calibrationFieldNotANumber_data();
    void calibrationFieldNotANumber();
    void calibrationOrientationIsKept();
    void calibrationFollowsTheLabel_data();
    void calibrationFollowsTheLabel();
    void calibrationRefusesTheLabelsDiameter();
    void printJobsUseTheOrientationLastConfirmed_data();
    void printJobsUseTheOrientationLastConfirmed();
};

namespace {

// Naming the output file does not create it. A file at this path therefore means that a print job
// was started, which is what the tests that expect no printing rely on.
std::shared_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    // A4 is taller than wide, so a page wider than tall can only come from a change of
    // orientation.
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

// Members are built in the order declared, and the two references bind to parts of commands, so
// they have to stay below it. The folder is built before commands and removed after it.
struct Printing
{
    TestFolder folder;
    CommandFixture commands;
    FakePlatform &fake = commands.fake;
    PrinterDialogState &dialog = commands.printerDialog;

    // Gives null for a name the window has no line edit for, and callers use the result at once,
    // so the name must match a real field exactly.
    [[nodiscard]] QLineEdit *field(const char *name) const
    {
        return commands.window.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // Runs the command of the window's button with this name.
    void click(const char *button) const
    {
        PrintCommands &print = *commands.print;
        // The view copies nothing but makes the comparisons below go by text instead of by
        // pointer. The characters must live until the command returns.
        const QLatin1StringView name(button);
        // The button called cmdPreview opens printer setup and shows no preview. An unknown name
        // fails the test, but QFAIL leaves only this function, so the caller's next lines still
        // run.
        if (name == "cmdPreview"_L1)
            print.printerSetup();
        else if (name == "cmdCalibrate"_L1)
            print.calibratePrinter();
        else if (name == "cmdPrint1"_L1)
            print.printFront();
        else
            QFAIL("no such button");
    }
};

} // namespace

void TestPrinterCommands::printerSetup_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("cancel") << false;
}

void TestPrinterCommands::printerSetup()
{
    QFETCH(bool, ok);

    Printing w;
    // A second printer object, so that the test can tell by identity which of the two the dialog
    // state holds afterwards.
    const std::shared_ptr<QPrinter> before = std::make_shared<QPrinter>();
    w.dialog.printer = before;
    // One answer for the one dialog expected: true confirms it, false cancels it.
    w.fake.printers.answers = {ok};
    const auto confirmed = std::make_shared<QPrinter>();
    // Stands for what the user picks in the dialog. It captures confirmed by reference, which
    // works because the dialog is answered inside click() below.
    w.fake.printers.onAccept = [&](PrinterDialogState &state) {
        state.printer = confirmed;
        state.orientation = PrinterDialogState::Landscape;
    };
    w.click("cmdPreview");

    QCOMPARE(w.fake.printers.shown.size(), 1);
    QCOMPARE(w.fake.printers.shown[0].flags, int(PrinterDialogState::PrintSetup));
    QVERIFY(w.fake.printers.shown[0].cancelError);
    // Shared pointers compare by address, so this asks for the very same printer and not for one
    // with equal settings.
    QCOMPARE(w.dialog.printer, ok ? confirmed : before);
    // The test never sets an orientation itself, so Portrait in the cancel row is the state's
    // starting value.
    QCOMPARE(w.dialog.orientation,
             ok ? PrinterDialogState::Landscape : PrinterDialogState::Portrait);
}

void TestPrinterCommands::calibrationCancelledPrintsNothing()
{
    Printing w;
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    w.fake.printers.answers = {false};
    w.click("cmdCalibrate");

    QCOMPARE(w.fake.printers.shown.size(), 1);
    // Calibration opens the dialog with another flag than printer setup, which uses PrintSetup.
    QCOMPARE(w.fake.printers.shown[0].flags, int(PrinterDialogState::ReturnDeviceContext));
    QVERIFY(w.fake.printers.shown[0].cancelError);
    QVERIFY(!QFile::exists(pdf));
}

void TestPrinterCommands::calibrationCentre_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QPointF>("centre");
    // Each expected centre is the field plus 59, half of the 118 diameter: 15 + 59 = 74, -10 + 59
    // = 49 and 100 + 59 = 159.
    QTest::newRow("design values") << u"15"_s << u"15"_s << QPointF(74, 74);
    QTest::newRow("spin button limits") << u"-10"_s << u"100"_s << QPointF(49, 159);
    // Blanks and tabs around a number are passed over, so these read as 0 and 30 and give 59 and
    // 89.
    QTest::newRow("blanks around") << u" 0 "_s << u"\t30"_s << QPointF(59, 89);
}

void TestPrinterCommands::calibrationCentre()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QPointF, centre);

    Printing w;
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    w.fake.printers.answers = {true};
    w.field("txtXcoord")->setText(x);
    w.field("txtYcoord")->setText(y);
    w.field("txtOffset")->setText(u"118"_s); // the designed label, whose circles are 120 and 36
    w.click("cmdCalibrate");

    const PdfMarks marks = PdfMarks::trace(pdf);
    // Two paths means the circles alone: this label gets no cross, so the outer circle is at 0 and
    // the inner one at 1.
    QCOMPARE(marks.paths.size(), 2);
    // The radii are half of 120 and 36. Only the first element names std::pair, and the second
    // takes its type from it.
    for (const auto &[path, radius] : {std::pair{marks.paths[0], 60.0}, {marks.paths[1], 18.0}}) {
        QVERIFY2(std::abs(path.center().x() - centre.x()) < 0.01 &&
                     std::abs(path.center().y() - centre.y()) < 0.01,
                 qPrintable(u"centre at (%1, %2)"_s.arg(path.center().x()).arg(path.center().y())));
        QVERIFY(std::abs(path.width() - 2 * radius) < 0.01);
        QVERIFY(std::abs(path.height() - 2 * radius) < 0.01);
    }
}

void TestPrinterCommands::calibrationFieldNotANumber_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::newRow("empty x") << QString() << u"15"_s;
    QTest::newRow("empty y") << u"15"_s << QString();
    // Blanks are allowed around a number but do not make one, so this is treated like an empty
    // field.
    QTest::newRow("blanks only") << u"  "_s << u"15"_s;
    QTest::newRow("trailing letters") << u"15mm"_s << u"15"_s;
}

void TestPrinterCommands::calibrationFieldNotANumber()
{
    QFETCH(QString, x);
    QFETCH(QString, y);

    Printing w;
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    // The dialog is confirmed, so the unreadable field is the only thing left to stop the job.
    w.fake.printers.answers = {true};
    w.field("txtXcoord")->setText(x);
    w.field("txtYcoord")->setText(y);
    w.click("cmdCalibrate");

    // The bad field does not keep the dialog from opening; the command gives up after it.
    QCOMPARE(w.fake.printers.shown.size(), 1);
    QVERIFY(!QFile::exists(pdf));
    // An unreadable position ends the command silently, unlike the diameter out of range in
    // calibrationRefusesTheLabelsDiameter(), which brings a message.
    QVERIFY(w.fake.messages.shown.isEmpty());
}

void TestPrinterCommands::calibrationOrientationIsKept()
{
    Printing w;
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    w.fake.printers.answers = {true};
    // Only the dialog state changes here and the printer's own page layout is left alone, so a
    // landscape page in the PDF shows that the command passed the orientation on.
    w.fake.printers.onAccept = [](PrinterDialogState &state) {
        state.orientation = PrinterDialogState::Landscape;
    };
    w.click("cmdCalibrate");

    QCOMPARE(w.dialog.orientation, PrinterDialogState::Landscape);
    const PdfMarks marks = PdfMarks::trace(pdf);
    QVERIFY(marks.page.width() > marks.page.height());
    QCOMPARE(marks.paths.size(), 2);
}

void TestPrinterCommands::calibrationFollowsTheLabel_data()
{
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("hole"); // as orlenby.ini holds it
    QTest::addColumn<QString>("finepos");
    QTest::addColumn<double>("outer"); // circle diameters, mm
    QTest::addColumn<double>("inner"); // 0: no inner circle
    QTest::addColumn<bool>("cross");

    QTest::newRow("116") << u"116"_s << u"41"_s << QString() << 116.0 << 41.0 << true;
    QTest::newRow("117") << u"117"_s << u"41"_s << QString() << 117.0 << 41.0 << true;
    // Only this pair of diameter and hole draws the designed 120 and 36 circles without a cross.
    // The next row changes the hole alone and gets the label's own sizes.
    QTest::newRow("118, designed") << u"118"_s << u"41"_s << QString() << 120.0 << 36.0 << false;
    QTest::newRow("118, full face") << u"118"_s << u"17.6"_s << QString() << 118.0 << 17.6 << true;
    QTest::newRow("120, no hole") << u"120"_s << u"none"_s << QString() << 120.0 << 0.0 << true;
    // A preset's fine positions move the circles as they move the label, only while the fields
    // hold what the preset put there.
    QTest::newRow("117 with fine positions")
        << u"117"_s << u"41"_s << u"txtXcoord=31 0.27\ntxtYcoord=15 -0.4\ntxtOffset=117 0.475\n"_s
        << 117.475 << 41.0 << true;
    // Neither line applies, since the fields hold 31 and 117 and not the 30 and 118 named here.
    // The diameter stays 117, where the row above gets 117 + 0.475 = 117.475.
    QTest::newRow("stale fine positions")
        << u"117"_s << u"41"_s << u"txtXcoord=30 0.27\ntxtOffset=118 0.475\n"_s << 117.0 << 41.0
        << true;
}

// The calibration circles land where the label job centres the label, through both commands.
void TestPrinterCommands::calibrationFollowsTheLabel()
{
    QFETCH(QString, diameter);
    QFETCH(QString, hole);
    QFETCH(QString, finepos);
    QFETCH(double, outer);
    QFETCH(double, inner);
    QFETCH(bool, cross);

    Printing w;
    w.folder.write(u"orlenby.ini"_s,
                   u"[label]\nshape=disc\nhole=%1\n\n[fine]\n%2"_s.arg(hole, finepos).toUtf8());
    // The layout the fine positions belong to, read as the window reads its folder at start.
    w.folder.write(
        u"currentconfig.ini"_s,
        u"31\r\n15\r\n15\r\n15\r\n15\r\n140\r\n120\r\n120\r\n118\r\n150\r\n%1\r\n"_s.arg(diameter)
            .toUtf8());
    // Both files must be on disk before this call.
    w.commands.document.load();
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    w.fake.printers.answers = {true};
    // The fields repeat the first, second and last lines of currentconfig.ini. If they differed,
    // the fine positions would count as stale.
    w.field("txtXcoord")->setText(u"31"_s);
    w.field("txtYcoord")->setText(u"15"_s);
    w.field("txtOffset")->setText(diameter);
    w.click("cmdCalibrate");
    // The label job needs an engine, made before the job runs. The empty previewer keeps it from
    // showing anything.
    w.commands.makeEngine().setPreviewer([](PreviewEngine &) {});
    w.commands.print->printCdLabel();

    const PageDescription page = w.commands.engine()->page();
    QCOMPARE(page.items.size(), 1);
    const QPointF labelCentre = page.items[0].clip.center();
    const PdfMarks marks = PdfMarks::trace(pdf);
    QVERIFY(marks.read);
    // Outer circle, inner circle, then the cross's two strokes.
    QCOMPARE(marks.paths.size(), 1 + (inner > 0 ? 1 : 0) + (cross ? 2 : 0));
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    // The cross is held to the same centre as the circles, since the middle of each stroke must
    // lie there too.
    for (const QRectF &path : marks.paths)
        QVERIFY2(
            near(path.center().x(), labelCentre.x()) && near(path.center().y(), labelCentre.y()),
            qPrintable(u"mark centred at (%1, %2), the label at (%3, %4)"_s.arg(path.center().x())
                           .arg(path.center().y())
                           .arg(labelCentre.x())
                           .arg(labelCentre.y())));
    QVERIFY2(near(marks.paths[0].width(), outer),
             qPrintable(QString::number(marks.paths[0].width())));
    // Without a hole, index 1 is a stroke of the cross, so its width must not be compared.
    if (inner > 0)
        QVERIFY2(near(marks.paths[1].width(), inner),
                 qPrintable(QString::number(marks.paths[1].width())));
}

void TestPrinterCommands::calibrationRefusesTheLabelsDiameter()
{
    Printing w;
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    w.fake.printers.answers = {true};
    // This reads as a number but is too large for a label, so it meets the range check and not the
    // silent refusal of unreadable text.
    w.field("txtOffset")->setText(u"40000"_s);
    w.click("cmdCalibrate");

    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(w.fake.messages.shown.size(), 1);
    QVERIFY2(w.fake.messages.shown[0].text.startsWith(
                 u"The CD label's Diameter value is out of range"_s),
             qPrintable(w.fake.messages.shown[0].text));
}

void TestPrinterCommands::printJobsUseTheOrientationLastConfirmed_data()
{
    // Each step: a command and the dialog's answer (L landscape, P portrait, C cancel).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("no dialog yet") << QStringList{} << false;
    QTest::newRow("landscape in calibration") << QStringList{u"cmdCalibrate L"_s} << true;
    QTest::newRow("landscape in setup") << QStringList{u"cmdPreview L"_s} << true;
    // The later dialog wins when it is confirmed, whichever command opened it. The next row shows
    // that a cancelled one changes nothing.
    QTest::newRow("calibration after setup")
        << QStringList{u"cmdPreview L"_s, u"cmdCalibrate P"_s} << false;
    QTest::newRow("cancelled calibration keeps setup")
        << QStringList{u"cmdPreview L"_s, u"cmdCalibrate C"_s} << true;
}

void TestPrinterCommands::printJobsUseTheOrientationLastConfirmed()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, landscape);

    Printing w;
    w.commands.layout->loadCurrentSettings();
    w.commands.makeEngine().setPreviewer([](PreviewEngine &) {});
    w.dialog.printer = pdfPrinter(w.folder.file(u"calibration.pdf"_s));
    for (const QString &step : steps) {
        // The answer is the last character of the step, so a step must not end in a blank.
        const QChar answer = step.back();
        w.fake.printers.answers = {answer != u'C'};
        // The answer is captured by value and the handler is replaced at each step, so every
        // dialog gets its own step's choice.
        w.fake.printers.onAccept = [answer](PrinterDialogState &state) {
            state.orientation =
                answer == u'L' ? PrinterDialogState::Landscape : PrinterDialogState::Portrait;
            state.printer->setPageOrientation(answer == u'L' ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
        };
        // Takes the word before the blank, so "cmdCalibrate L" runs cmdCalibrate. The temporary
        // bytes live until click() has returned.
        w.click(step.section(u' ', 0, 0).toLatin1().constData());
    }
    w.click("cmdPrint1");
    const PageOrientation expected =
        landscape ? PageOrientation::Landscape : PageOrientation::Portrait;
    // The orientation is checked both in what the command asked for and in the page the engine
    // made of it.
    QCOMPARE(w.commands.engine()->request().orientation, expected);
    QCOMPARE(w.commands.engine()->page().orientation, expected);
}

// The commands work on a window with widgets, so this main has to create a full application
// object.
QTEST_MAIN(TestPrinterCommands)
#include "tst_PrinterCommands.moc"
