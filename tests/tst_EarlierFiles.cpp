// Files an earlier version of the program wrote still open and print the same page: a program
// folder with its orlenby.ini, one with the separate files of a still earlier version, and a
// packed project. The pages in tests/data/earlier/expected were printed from these files by
// that version (21c154f) to PDF and drawn by pdftoppm at 50 dpi, as this test draws its own.
#include "ImageDifference.h"
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString earlier(const QString &name)
{
    return qEnvironmentVariable("ORLENBY_SOURCE_DIR") + u"/tests/data/earlier/"_s + name;
}

QImage rendered(const QString &pdf)
{
    const QString prefix = pdf + u"-page"_s;
    QProcess p;
    p.start(u"pdftoppm"_s, {u"-r"_s, u"50"_s, u"-png"_s, u"-singlefile"_s, pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + u".png"_s).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestEarlierFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printTheSamePage_data();
    void printTheSamePage();
};

void TestEarlierFiles::printTheSamePage_data()
{
    QTest::addColumn<QString>("folder"); // the program folder's files, none for the shipped ones
    QTest::addColumn<bool>("project");
    QTest::addColumn<QByteArray>("job");

    for (const QByteArray &job : {"both"_ba, "label"_ba}) {
        QTest::newRow(("orlenby.ini " + job).constData()) << u"folder"_s << false << job;
        QTest::newRow(("earlier files " + job).constData()) << u"earlier"_s << false << job;
        QTest::newRow(("project " + job).constData()) << QString() << true << job;
    }
}

void TestEarlierFiles::printTheSamePage()
{
    QFETCH(QString, folder);
    QFETCH(bool, project);
    QFETCH(QByteArray, job);

    TestFolder program;
    if (!folder.isEmpty()) {
        const QDir from(earlier(folder));
        for (const QString &name : from.entryList(QDir::Files)) {
            QFile::remove(program.file(name));
            QVERIFY(QFile::copy(from.filePath(name), program.file(name)));
        }
    }
    const QString pdf = program.file(u"out.pdf"_s);
    QByteArrayList arguments{job, "--pdf", QFile::encodeName(pdf)};
    if (project)
        arguments << "--project" << QFile::encodeName(earlier(u"album.orlenby"_s));
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    const PrintRun::Outcome printed = PrintRun::carryOut(parsed.request);
    QVERIFY2(printed.status == 0, qPrintable(printed.message));

    const QImage page = rendered(pdf);
    const QImage expected(earlier(
        u"expected/%1-%2.png"_s.arg(project ? u"project"_s : folder, QString::fromLatin1(job))));
    QVERIFY(!page.isNull() && !expected.isNull());
    QCOMPARE(page.size(), expected.size());
    QCOMPARE(maxDifference(page, expected.convertToFormat(QImage::Format_RGB32)), 0);
}

QTEST_MAIN(TestEarlierFiles)
#include "tst_EarlierFiles.moc"
