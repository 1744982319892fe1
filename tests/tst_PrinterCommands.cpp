// Printer Setup and Calibrate Printer on the layout fields they read, with a scripted printer
// dialog and a printer that writes PDF files.
#include "CommandFixture.h"
#include "TestFolder.h"
#include "widgets/PreviewEngine.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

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
    void printJobsUseTheOrientationLastConfirmed_data();
    void printJobsUseTheOrientationLastConfirmed();
};

namespace {

std::shared_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

struct Marks
{
    QSizeF page;         // mm
    QList<QRectF> paths; // each stroked path's extent, mm from the page's top-left corner
};

// Reads where a PDF's strokes land from "mutool trace".
Marks traceMarks(const QString &pdf)
{
    QProcess mutool;
    mutool.start(u"mutool"_s, {u"trace"_s, pdf});
    if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0)
        return {};
    const QString trace = QString::fromUtf8(mutool.readAllStandardOutput());
    const auto mm = [](double pt) { return pt * 25.4 / 72; };
    Marks marks;
    static const QRegularExpression page(uR"re(<page [^>]*mediabox="([-\d. ]+)")re"_s);
    if (const auto m = page.match(trace); m.hasMatch()) {
        const QStringList box = m.captured(1).split(u' ');
        marks.page = QSizeF(mm(box[2].toDouble() - box[0].toDouble()),
                            mm(box[3].toDouble() - box[1].toDouble()));
    }
    static const QRegularExpression path(
        uR"re(<stroke_path [^>]*transform="([-\d. ]+)">(.*?)</stroke_path>)re"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression point(uR"re(<(?:moveto|lineto) x="([-\d.]+)" y="([-\d.]+)")re"
                                          uR"re(|<curveto [^>]*x3="([-\d.]+)" y3="([-\d.]+)")re"_s);
    for (auto p = path.globalMatch(trace); p.hasNext();) {
        const auto m = p.next();
        const QStringList t = m.captured(1).split(u' ');
        const QTransform toPage(t[0].toDouble(), t[1].toDouble(), t[2].toDouble(), t[3].toDouble(),
                                t[4].toDouble(), t[5].toDouble());
        QPolygonF points;
        for (auto q = point.globalMatch(m.captured(2)); q.hasNext();) {
            const auto c = q.next();
            const int at = c.captured(1).isEmpty() ? 3 : 1;
            points << toPage.map(QPointF(c.captured(at).toDouble(), c.captured(at + 1).toDouble()));
        }
        const QRectF r = points.boundingRect();
        marks.paths << QRectF(QPointF(mm(r.left()), mm(r.top())),
                              QPointF(mm(r.right()), mm(r.bottom())));
    }
    return marks;
}

struct Printing
{
    TestFolder folder;
    CommandFixture commands;
    FakePlatform &fake = commands.fake;
    PrinterDialogState &dialog = commands.printerDialog;

    [[nodiscard]] QLineEdit *field(const char *name) const
    {
        return commands.window.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // Runs the command of the window's button with this name.
    void click(const char *button) const
    {
        PrintCommands &print = *commands.print;
        const QLatin1StringView name(button);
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
    const std::shared_ptr<QPrinter> before = std::make_shared<QPrinter>();
    w.dialog.printer = before;
    w.fake.printers.answers = {ok};
    const auto confirmed = std::make_shared<QPrinter>();
    w.fake.printers.onAccept = [&](PrinterDialogState &state) {
        state.printer = confirmed;
        state.orientation = PrinterDialogState::Landscape;
    };
    w.click("cmdPreview");

    QCOMPARE(w.fake.printers.shown.size(), 1);
    QCOMPARE(w.fake.printers.shown[0].flags, 64);
    QVERIFY(w.fake.printers.shown[0].cancelError);
    QCOMPARE(w.dialog.printer, ok ? confirmed : before);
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
    QCOMPARE(w.fake.printers.shown[0].flags, 256);
    QVERIFY(w.fake.printers.shown[0].cancelError);
    QVERIFY(!QFile::exists(pdf));
}

void TestPrinterCommands::calibrationCentre_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QPointF>("centre");
    QTest::newRow("design values") << u"15"_s << u"15"_s << QPointF(74, 74);
    QTest::newRow("spin button limits") << u"-10"_s << u"100"_s << QPointF(49, 159);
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
    w.field("txtOffset")->setText(u"not read"_s);
    w.click("cmdCalibrate");

    const Marks marks = traceMarks(pdf);
    QCOMPARE(marks.paths.size(), 2);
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
    w.fake.printers.answers = {true};
    w.field("txtXcoord")->setText(x);
    w.field("txtYcoord")->setText(y);
    w.click("cmdCalibrate");

    QCOMPARE(w.fake.printers.shown.size(), 1);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(w.fake.messages.shown.isEmpty());
}

void TestPrinterCommands::calibrationOrientationIsKept()
{
    Printing w;
    const QString pdf = w.folder.file(u"calibration.pdf"_s);
    w.dialog.printer = pdfPrinter(pdf);
    w.fake.printers.answers = {true};
    w.fake.printers.onAccept = [](PrinterDialogState &state) {
        state.orientation = PrinterDialogState::Landscape;
    };
    w.click("cmdCalibrate");

    QCOMPARE(w.dialog.orientation, PrinterDialogState::Landscape);
    const Marks marks = traceMarks(pdf);
    QVERIFY(marks.page.width() > marks.page.height());
    QCOMPARE(marks.paths.size(), 2);
}

void TestPrinterCommands::printJobsUseTheOrientationLastConfirmed_data()
{
    // Each step: a command and the dialog's answer (L landscape, P portrait, C cancel).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("orientation");
    QTest::newRow("no dialog yet") << QStringList{} << 1;
    QTest::newRow("landscape in calibration") << QStringList{u"cmdCalibrate L"_s} << 2;
    QTest::newRow("landscape in setup") << QStringList{u"cmdPreview L"_s} << 2;
    QTest::newRow("calibration after setup")
        << QStringList{u"cmdPreview L"_s, u"cmdCalibrate P"_s} << 1;
    QTest::newRow("cancelled calibration keeps setup")
        << QStringList{u"cmdPreview L"_s, u"cmdCalibrate C"_s} << 2;
}

void TestPrinterCommands::printJobsUseTheOrientationLastConfirmed()
{
    QFETCH(QStringList, steps);
    QFETCH(int, orientation);

    Printing w;
    w.commands.layout->loadCurrentSettings();
    w.commands.makeEngine().setPreviewer([](PreviewEngine &) {});
    w.dialog.printer = pdfPrinter(w.folder.file(u"calibration.pdf"_s));
    for (const QString &step : steps) {
        const QChar answer = step.back();
        w.fake.printers.answers = {answer != u'C'};
        w.fake.printers.onAccept = [answer](PrinterDialogState &state) {
            state.orientation =
                answer == u'L' ? PrinterDialogState::Landscape : PrinterDialogState::Portrait;
            state.printer->setPageOrientation(answer == u'L' ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
        };
        w.click(step.section(u' ', 0, 0).toLatin1().constData());
    }
    w.click("cmdPrint1");
    QVERIFY(w.commands.engine()->calls().contains(u"setOrientation(%1)"_s.arg(orientation)));
}

QTEST_MAIN(TestPrinterCommands)
#include "tst_PrinterCommands.moc"
