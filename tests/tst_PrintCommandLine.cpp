// "orlenby print": reading the arguments, and what a run comes to when something is wrong.
#include "TestFolder.h"
#include "app/PrintCommandLine.h"

#include <QImage>
#include <QtTest>

using namespace Qt::StringLiterals;
using Job = PrintCommandLine::Job;

class TestPrintCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void problems_data();
    void problems();
    void printsToPdf_data();
    void printsToPdf();
};

void TestPrintCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");

    const auto good = [](const char *tag, const QString &line, Job job, const QString &pdf = {},
                         const QString &paper = {}, bool landscape = false) {
        QTest::newRow(tag) << line.split(u' ') << true << int(job) << pdf << paper << landscape;
    };
    const auto bad = [](const char *tag, const QString &line) {
        QTest::newRow(tag) << (line.isEmpty() ? QStringList() : line.split(u' ')) << false << 0
                           << QString() << QString() << false;
    };
    good("front", u"front"_s, Job::Front);
    good("back", u"back"_s, Job::Back);
    good("both", u"both"_s, Job::Both);
    good("label", u"label"_s, Job::Label);
    good("everything", u"calibration --pdf out.pdf --paper Letter --landscape"_s, Job::Calibration,
         u"out.pdf"_s, u"Letter"_s, true);
    good("options first", u"--landscape --pdf=x.pdf label"_s, Job::Label, u"x.pdf"_s, {}, true);
    bad("no job", QString());
    bad("unknown job", u"cover"_s);
    bad("two jobs", u"front back"_s);
    bad("option without its value", u"front --pdf"_s);
    bad("empty value", u"front --paper="_s);
    bad("unknown option", u"front --colour"_s);
}

void TestPrintCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(int, job);
    QFETCH(QString, pdf);
    QFETCH(QString, paper);
    QFETCH(bool, landscape);

    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    QCOMPARE(parsed.error.isEmpty(), ok);
    if (!ok)
        return;
    QCOMPARE(int(parsed.options.job), job);
    QCOMPARE(parsed.options.pdf, pdf);
    QCOMPARE(parsed.options.paper, paper);
    QCOMPARE(parsed.options.landscape, landscape);
}

namespace {
QByteArray layoutFile(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}
const QList<QByteArray> kLayout = {"3",   "40",  "12", "21",  "20", "140",
                                   "100", "110", "90", "150", "118"};
} // namespace

void TestPrintCommandLine::problems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("message");

    QList<QByteArray> notANumber = kLayout;
    notANumber[1] = "40 mm";
    QTest::newRow("short layout file")
        << QStringList{u"calibration"_s} << layoutFile(kLayout.mid(0, 10))
        << u"has 10 lines; it needs 11"_s;
    QTest::newRow("label position not a number")
        << QStringList{u"calibration"_s} << layoutFile(notANumber)
        << u"txtYcoord is not a number: \"40 mm\""_s;
    QTest::newRow("no such printer")
        << QStringList{u"calibration"_s, u"--printer"_s, u"no-such-printer"_s}
        << layoutFile(kLayout) << u"no such printer: no-such-printer"_s;
    QTest::newRow("no such paper") << QStringList{u"calibration"_s, u"--paper"_s, u"A44"_s}
                                   << layoutFile(kLayout) << u"no such paper size: A44"_s;
    QList<QByteArray> wide = kLayout;
    wide[7] = "40000";
    QTest::newRow("field out of range")
        << QStringList{u"front"_s} << layoutFile(wide) << u"Width (mm) value is out of range"_s;
    QList<QByteArray> farRight = kLayout;
    farRight[4] = "32700";
    QTest::newRow("box edge out of range")
        << QStringList{u"both"_s} << layoutFile(farRight) << u"out of range"_s;
    QTest::newRow("picture not a picture")
        << QStringList{u"front"_s, u"--front"_s, u"{folder}/layout.cfg"_s} << layoutFile(kLayout)
        << u"cannot read picture "_s;
    QTest::newRow("working copy missing")
        << QStringList{u"label"_s} << layoutFile(kLayout) << u"cannot read picture "_s;
}

void TestPrintCommandLine::problems()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, layout);
    QFETCH(QString, message);

    TestFolder folder;
    folder.write(u"layout.cfg"_s, layout);
    const QString pdf = folder.file(u"out.pdf"_s);
    arguments.replaceInStrings(u"{folder}"_s, folder.path());
    PrintCommandLine::Parsed parsed = PrintCommandLine::parse(
        arguments + QStringList{u"--layout"_s, folder.file(u"layout.cfg"_s)});
    QVERIFY(parsed.error.isEmpty());
    if (parsed.options.printer.isEmpty())
        parsed.options.pdf = pdf;

    const PrintCommandLine::Outcome outcome = PrintCommandLine::print(parsed.options);
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.message.contains(message), qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(u'\n'));
    QVERIFY(!QFile::exists(pdf));
}

void TestPrintCommandLine::printsToPdf_data()
{
    QTest::addColumn<QString>("job");
    for (const char *job : {"front", "back", "both", "label", "calibration"})
        QTest::newRow(job) << QString::fromLatin1(job);
}

void TestPrintCommandLine::printsToPdf()
{
    QFETCH(QString, job);
    TestFolder folder;
    folder.write(u"currentconfig.ini"_s, layoutFile(kLayout));
    // The working copies, as the window leaves them.
    for (const auto &[copy, from] :
         {std::pair{"tmp1", "front1.jpg"}, {"tmp2", "back1.jpg"}, {"tmp3", "label1.gif"}})
        QVERIFY(QImage(folder.file(QString::fromLatin1(from)))
                    .save(folder.file(QString::fromLatin1(copy)), "BMP"));
    const QString pdf = folder.file(u"out.pdf"_s);
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse({job, u"--pdf"_s, pdf});
    QVERIFY(parsed.error.isEmpty());
    const PrintCommandLine::Outcome outcome = PrintCommandLine::print(parsed.options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QVERIFY(QFileInfo(pdf).size() > 0);
}

QTEST_MAIN(TestPrintCommandLine)
#include "tst_PrintCommandLine.moc"
