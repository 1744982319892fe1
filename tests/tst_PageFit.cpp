// Which item of a page runs off the printable area, or off the paper a printer really holds,
// and by how much.
#include "model/PageFit.h"
#include "model/PaperMismatch.h"

#include <QPageSize>
#include <QtTest>

using namespace Qt::StringLiterals;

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
