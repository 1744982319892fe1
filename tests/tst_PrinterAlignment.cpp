// The alignment's maths: s and d per axis from the four readings, the correction that makes a
// point land where it should, in portrait and on a landscape page the print system turns, the
// readings' validation and the words that describe a printer's error.
#include "model/printer/PageGeometry.h"
#include "model/printer/PrinterAlignment.h"

#include <QPrinter>
#include <QtTest>

using namespace Qt::StringLiterals;

using Readings = PrinterAlignment::Readings;

namespace {

const QSizeF a4(210, 297);
const QSizeF letter(215.9, 279.4);

// Where a printer with this error puts the marks of the alignment sheet on this paper.
Readings measured(PrinterAlignment::Axis x, PrinterAlignment::Axis y, QSizeF paper)
{
    const Readings want = PrinterAlignment::expected(paper);
    return {x.s * want.aLeft + x.d, y.s * want.aTop + y.d, x.s * want.bLeft + x.d,
            y.s * want.bTop + y.d};
}

} // namespace

class TestPrinterAlignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromReadings_data();
    void fromReadings();
    void landsWhereAsked_data();
    void landsWhereAsked();
    void validation_data();
    void validation();
    void describe_data();
    void describe();
};

void TestPrinterAlignment::fromReadings_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<double>("dy");

    QTest::newRow("identity") << a4 << 1.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("shift only") << a4 << 1.0 << 1.3 << 1.0 << -0.8;
    QTest::newRow("scale only") << a4 << 1.004 << 0.0 << 0.998 << 0.0;
    QTest::newRow("shift and scale") << a4 << 0.99 << -2.5 << 1.01 << 3.0;
    QTest::newRow("Letter paper") << letter << 1.006 << 0.7 << 0.995 << -1.4;
}

void TestPrinterAlignment::fromReadings()
{
    QFETCH(QSizeF, paper);
    QFETCH(double, sx);
    QFETCH(double, dx);
    QFETCH(double, sy);
    QFETCH(double, dy);

    PrinterAlignment::Problem problem;
    const std::optional<PrinterAlignment> alignment =
        PrinterAlignment::fromReadings(measured({sx, dx}, {sy, dy}, paper), paper, &problem);
    QVERIFY2(alignment, qPrintable(problem.message));
    QCOMPARE_LT(std::abs(alignment->across().s - sx), 1e-12);
    QCOMPARE_LT(std::abs(alignment->across().d - dx), 1e-9);
    QCOMPARE_LT(std::abs(alignment->down().s - sy), 1e-12);
    QCOMPARE_LT(std::abs(alignment->down().d - dy), 1e-9);
    QCOMPARE(alignment->isIdentity(), sx == 1 && dx == 0 && sy == 1 && dy == 0);

    // Printed where the correction says, every point lands where it was meant to, marks or not.
    for (const QPointF p : {QPointF(0, 0), QPointF(20, 20), QPointF(105, 148.5),
                            QPointF(paper.width(), paper.height()), QPointF(-5, 300)}) {
        const QPointF landed = alignment->lands(alignment->correct(p));
        QCOMPARE_LT(QLineF(landed, p).length(), 1e-9);
        const QPointF viaTransform = alignment->lands(alignment->paperTransform().map(p));
        QCOMPARE_LT(QLineF(viaTransform, p).length(), 1e-9);
    }
}

void TestPrinterAlignment::landsWhereAsked_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<double>("dy");

    const QMarginsF none, uneven(4.2, 6.3, 7.1, 10.6);
    QTest::newRow("portrait, shift") << false << false << uneven << 1.0 << 2.0 << 1.0 << -1.5;
    QTest::newRow("portrait, both") << false << false << uneven << 1.01 << -1.0 << 0.99 << 2.0;
    QTest::newRow("portrait, whole paper") << false << true << none << 0.995 << 1.0 << 1.0 << 0.5;
    QTest::newRow("landscape, shift") << true << false << uneven << 1.0 << 2.0 << 1.0 << -1.5;
    QTest::newRow("landscape, both") << true << false << uneven << 1.01 << -1.0 << 0.99 << 2.0;
    QTest::newRow("landscape, whole paper") << true << true << none << 0.99 << 3.0 << 1.008 << -2.0;
}

// Through the device transform: a landscape page lies on the paper a quarter turn anticlockwise,
// its point (x, y) at (y, paper height - x), and the printer's error acts on the paper.
void TestPrinterAlignment::landsWhereAsked()
{
    QFETCH(bool, landscape);
    QFETCH(bool, fullPage);
    QFETCH(QMarginsF, margins);
    QFETCH(double, sx);
    QFETCH(double, dx);
    QFETCH(double, sy);
    QFETCH(double, dy);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(fullPage);
    if (!fullPage)
        QVERIFY(printer.setPageMargins(margins, QPageLayout::Millimeter));
    const PrinterAlignment alignment({sx, dx}, {sy, dy});

    const double perMm = PageGeometry::unitsPerMillimetre(printer);
    const QMarginsF pageMargins =
        fullPage ? QMarginsF() : printer.pageLayout().margins(QPageLayout::Millimeter);
    const auto onPaper = [&](QPointF device) {
        const QPointF page = device / perMm + QPointF(pageMargins.left(), pageMargins.top());
        return landscape ? QPointF(page.y(), a4.height() - page.x()) : page;
    };
    const QTransform designed = PageGeometry::millimetres(printer, std::nullopt);
    const QTransform corrected = PageGeometry::millimetres(printer, alignment);
    for (const QPointF mm : {QPointF(0, 0), QPointF(15, 15), QPointF(137, 135), QPointF(250, 180),
                             QPointF(180, 260)}) {
        const QPointF want = onPaper(designed.map(mm));
        const QPointF got = alignment.lands(onPaper(corrected.map(mm)));
        QVERIFY2(QLineF(want, got).length() < 1e-6,
                 qPrintable(u"(%1, %2) lands at (%3, %4), not (%5, %6)"_s.arg(mm.x())
                                .arg(mm.y())
                                .arg(got.x())
                                .arg(got.y())
                                .arg(want.x())
                                .arg(want.y())));
    }
    // A PDF is never corrected, whatever is stored.
    QVERIFY(!PageGeometry::isRealPrinter(printer));
    QCOMPARE(PageGeometry::millimetres(printer), designed);
}

void TestPrinterAlignment::validation_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("field"); // PrinterAlignment::Field, 0 when the readings are fine
    QTest::addColumn<QString>("message");

    const auto row = [](const char *tag, const char *locale, QStringList texts,
                        PrinterAlignment::Field field, const QString &message) {
        QTest::newRow(tag) << QString::fromLatin1(locale) << texts << int(field) << message;
    };
    using F = PrinterAlignment::Field;
    row("perfect", "en_US", {u"20"_s, u"20"_s, u"190"_s, u"277"_s}, F::None, {});
    row("decimal comma", "de_DE", {u"21,3"_s, u"19,2"_s, u"191,5"_s, u"277,5"_s}, F::None, {});
    row("limits", "en_US", {u"30"_s, u"10"_s, u"200"_s, u"267"_s}, F::None, {});
    row("not a number", "en_US", {u"20"_s, u"2O"_s, u"190"_s, u"277"_s}, F::ATop,
        u"A from the top edge: \u201c2O\u201d is not a number of millimetres."_s);
    row("empty", "en_US", {u"20"_s, u"20"_s, u" "_s, u"277"_s}, F::BLeft,
        u"B from the left edge: enter the distance in millimetres, for example 20.5."_s);
    row("point in German", "de_DE", {u"20.5"_s, u"20"_s, u"190"_s, u"277"_s}, F::ALeft,
        u"A from the left edge: \u201c20.5\u201d is not a number of millimetres."_s);
    row("too far", "en_US", {u"20"_s, u"20"_s, u"190"_s, u"266.9"_s}, F::BTop,
        u"B from the top edge: 266.9 mm is more than 10 mm away from the 277.0 mm a perfect "
        "printer gives. Measure from the paper's top edge to the centre of the cross."_s);
    row("measured from the other edge", "en_US", {u"190"_s, u"20"_s, u"190"_s, u"277"_s}, F::ALeft,
        u"A from the left edge: 190.0 mm is more than 10 mm away from the 20.0 mm a perfect "
        "printer gives. Measure from the paper's left edge to the centre of the cross."_s);
    row("scale across", "en_US", {u"14"_s, u"20"_s, u"190"_s, u"277"_s}, F::BLeft,
        u"Across the paper, A and B are 176.0 mm apart where a perfect printer gives 170.0 mm "
        "(103.5 %): more than 3 % off. Check both readings from the left edge."_s);
    row("scale down", "en_US", {u"20"_s, u"25"_s, u"190"_s, u"271"_s}, F::BTop,
        u"Down the paper, A and B are 246.0 mm apart where a perfect printer gives 257.0 mm "
        "(95.7 %): more than 3 % off. Check both readings from the top edge."_s);
}

void TestPrinterAlignment::validation()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(int, field);
    QFETCH(QString, message);

    PrinterAlignment::Readings readings;
    PrinterAlignment::Problem problem;
    const std::optional<PrinterAlignment> alignment = PrinterAlignment::fromTexts(
        texts[0], texts[1], texts[2], texts[3], a4, &readings, &problem, QLocale(locale));
    QCOMPARE(int(problem.field), field);
    QCOMPARE(problem.message, message);
    QCOMPARE(alignment.has_value(), message.isEmpty());
}

void TestPrinterAlignment::describe_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("words");

    // 170 mm apart across and 257 mm down on A4.
    QTest::newRow("the example") << Readings{21.3, 19.2, 21.3 + 170 * 1.004, 19.2 + 257 * 0.998}
                                 << u"en_US"_s
                                 << u"prints 1.3 mm too far right and 0.8 mm too high; 0.4 % too "
                                    "wide, 0.2 % too short"_s;
    QTest::newRow("perfect") << Readings{20, 20, 190, 277} << u"en_US"_s
                             << u"prints where it should: no correction needed"_s;
    QTest::newRow("left and low") << Readings{18, 22.5, 188, 279.5} << u"en_US"_s
                                  << u"prints 2.0 mm too far left and 2.5 mm too low"_s;
    QTest::newRow("scale only") << Readings{20, 20, 20 + 170 * 0.99, 20 + 257 * 1.01} << u"de_DE"_s
                                << u"prints in the right place at mark A; 1,0 % too narrow, "
                                   "1,0 % too long"_s;
}

void TestPrinterAlignment::describe()
{
    QFETCH(Readings, readings);
    QFETCH(QString, locale);
    QFETCH(QString, words);
    const std::optional<PrinterAlignment> alignment = PrinterAlignment::fromReadings(readings, a4);
    QVERIFY(alignment);
    QCOMPARE(alignment->describe(QLocale(locale)), words);
}

QTEST_MAIN(TestPrinterAlignment)
#include "tst_PrinterAlignment.moc"
