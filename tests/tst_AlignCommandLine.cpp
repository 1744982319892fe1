// "orlenby align" and "orlenby print alignment --pdf" as functions of parsed values: readings
// stored with "." decimals, one line naming the problem otherwise, the stored correction shown
// and removed.
#include "TestFolder.h"
#include "app/AlignCommandLine.h"
#include "model/AlignmentStore.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestAlignCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measured_data();
    void measured();
    void showAndReset();
    void sheetAsPdf();
};

void TestAlignCommandLine::measured_data()
{
    QTest::addColumn<QString>("measured");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("stored") << u"21.3,19.2,192,275.7"_s << 0
                            << u"P: prints 1.3 mm too far right and 0.8 mm too high; 0.4 % too "
                               "wide, 0.2 % too short\n"_s;
    QTest::newRow("blanks") << u" 20, 20 ,190,277"_s << 0
                            << u"P: prints where it should: no correction needed\n"_s;
    QTest::newRow("three") << u"20,20,190"_s << 1
                           << u"--measured needs four numbers, AX,AY,BX,BY in millimetres"_s;
    QTest::newRow("decimal comma") << u"20,5;20,190,277"_s << 1
                                   << u"--measured: AY \"5;20\" is not a number of millimetres "
                                      "(use \".\" as the decimal point)"_s;
    QTest::newRow("far") << u"20,20,190,290"_s << 1
                         << u"B from the top edge: 290.0 mm is more than 10 mm away from the "
                            "277.0 mm a perfect printer gives. Measure from the paper's top "
                            "edge to the centre of the cross."_s;
}

void TestAlignCommandLine::measured()
{
    QFETCH(QString, measured);
    QFETCH(int, status);
    QFETCH(QString, says);
    TestFolder folder(false);
    const AlignCommandLine::Outcome outcome =
        AlignCommandLine::align(u"P"_s, QSizeF(210, 297), measured, false);
    QCOMPARE(outcome.status, status);
    QCOMPARE(status == 0 ? outcome.output : outcome.message, says);
    QCOMPARE(AlignmentStore().entry(u"P"_s).has_value(), status == 0);
}

void TestAlignCommandLine::showAndReset()
{
    TestFolder folder(false);
    const QSizeF a4(210, 297);
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, {}, false).output, u"P: no correction\n"_s);
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, u"22,20,192,277"_s, false).status, 0);
    const QString shown = AlignCommandLine::align(u"P"_s, a4, {}, false).output;
    QVERIFY2(shown.startsWith(u"P: prints 2.0 mm too far right (measured 22,20,192,277 on "
                              "210x297 mm paper on "_s),
             qPrintable(shown));
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, u"1,2,3,4"_s, true).status, 1);
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, {}, true).output, u"P: no correction\n"_s);
    QCOMPARE(AlignmentStore().entry(u"P"_s), std::nullopt);
}

void TestAlignCommandLine::sheetAsPdf()
{
    TestFolder folder(false);
    const QString pdf = folder.file(u"sheet.pdf"_s);
    const AlignCommandLine::Outcome outcome =
        AlignCommandLine::printSheet(u"Office"_s, pdf, QPageSize(QPageSize::Letter));
    QCOMPARE(outcome.status, 0);
    QVERIFY(folder.read(u"sheet.pdf"_s).contains("/PrintScaling /None"));
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QCOMPARE(
        AlignCommandLine::printSheet(u"Office"_s, folder.file(u"no/such/folder.pdf"_s), {}).status,
        1);
}

QTEST_MAIN(TestAlignCommandLine)
#include "tst_AlignCommandLine.moc"
