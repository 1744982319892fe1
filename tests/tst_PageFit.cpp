// Which item of a page runs off the printable area, and by how much.
#include "model/PageFit.h"

#include <QPageSize>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPageFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overruns_data();
    void overruns();
};

void TestPageFit::overruns_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QStringList>("fields"); // eleven texts in layout file order
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QMarginsF>("margins"); // the printer's printable area on A4
    QTest::addColumn<double>("bleed");      // disc label bleed, mm
    QTest::addColumn<QStringList>("messages");

    const QStringList designed{u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s, u"140"_s,
                               u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};
    const auto with = [&](int line, const QString &text) {
        QStringList f = designed;
        f[line] = text;
        return f;
    };
    const QMarginsF none, uneven(4.23, 6.35, 4.23, 12.7);
    using J = PrintJobs::Job;

    QTest::newRow("designed front and back: inside")
        << int(J::FrontAndBack) << designed << false << none << 0.0 << QStringList{};
    QTest::newRow("front touching the right edge")
        << int(J::Front) << with(2, u"90"_s) << false << none << 0.0 << QStringList{};
    QTest::newRow("front 1 mm off the right")
        << int(J::Front) << with(2, u"91"_s) << false << none << 0.0
        << QStringList{u"The front cover runs 1 mm off the right of the printable area."_s};
    QTest::newRow("printer margins make the area smaller")
        << int(J::Front) << with(2, u"90"_s) << false << uneven << 0.0
        << QStringList{u"The front cover runs 8.5 mm off the right of the printable area."_s};
    QTest::newRow("label at top 400")
        << int(J::CdLabel) << with(1, u"400"_s) << false << none << 0.0
        << QStringList{u"The label runs 221 mm off the bottom of the printable area."_s};
    QTest::newRow("landscape front and back")
        << int(J::FrontAndBack) << designed << true << none << 0.0
        << QStringList{u"The back cover runs 48 mm off the bottom of the printable area."_s};
    QTest::newRow("off two edges")
        << int(J::Back) << with(4, u"-3"_s) << true << none << 0.0
        << QStringList{u"The back cover runs 3 mm off the left and 48 mm off the bottom of the "
                       u"printable area."_s};
    QTest::newRow("a label's bleed counts")
        << int(J::CdLabel) << with(0, u"0"_s) << false << none << 1.5
        << QStringList{u"The label runs 1.5 mm off the left of the printable area."_s};
}

void TestPageFit::overruns()
{
    QFETCH(int, job);
    QFETCH(QStringList, fields);
    QFETCH(bool, landscape);
    QFETCH(QMarginsF, margins);
    QFETCH(double, bleed);
    QFETCH(QStringList, messages);

    LabelSettings label;
    if (bleed > 0) {
        label.shape = LabelSettings::Shape::Disc;
        label.bleed = bleed;
    }
    const PrintJobs::Pictures pictures{u"tmp1"_s, u"tmp2"_s, u"tmp3"_s};
    const PrintJobs::Result result =
        PrintJobs::page(PrintJobs::Job(job), PrintFields::fromLines(fields), pictures,
                        landscape ? PageOrientation::Landscape : PageOrientation::Portrait, label);
    QVERIFY(result.ok());
    PaperFrame frame = PaperFrame::wholeSheet(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    frame.printable = margins;
    QCOMPARE(PageFit::messages(PageFit::check(result.page, pictures, frame)), messages);
}

QTEST_GUILESS_MAIN(TestPageFit)
#include "tst_PageFit.moc"
