// The guard the command line's outputs pass: never over an input of the run, by any name, nor
// over a file the program keeps.
#include "cli/OutputGuard.h"
#include "model/settings/ProgramFiles.h"

#include "TestFolder.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs OutputGuard against real files and links in a test folder and checks the text it hands
// back, where an empty string means the output is accepted. The data rows drive one test that
// registers two inputs and then asks about one output name. The other two tests need no registered
// input: one asks about the presets file, the other about the folder an output would go into.
class TestOutputGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesAnInputByAnyName_data();
    void refusesAnInputByAnyName();
    void refusesTheProgramsOwnFiles();
    void refusesAMissingOrReadOnlyFolder();
};

void TestOutputGuard::refusesAnInputByAnyName_data()
{
    // Each row pairs an output name inside the test folder with the ending its refusal must have;
    // an empty refusal means the output must pass.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the same name")
        << u"in.jpg"_s << u"is the front cover picture of this job; it would be overwritten"_s;
    QTest::newRow("a hard link")
        << u"hard.jpg"_s << u"is the front cover picture of this job; it would be overwritten"_s;
    QTest::newRow("a symbolic link")
        << u"soft.jpg"_s << u"is the front cover picture of this job; it would be overwritten"_s;
    QTest::newRow("through the folder's other name")
        << u"again/in.jpg"_s
        << u"is the front cover picture of this job; it would be overwritten"_s;
    // Nothing creates later.ini, so this match cannot rest on comparing two existing files.
    QTest::newRow("an input not there yet")
        << u"later.ini"_s << u"is the layout file of this job"_s;
    QTest::newRow("another file") << u"out.pdf"_s << QString();
}

void TestOutputGuard::refusesAnInputByAnyName()
{
    QFETCH(QString, output);
    QFETCH(QString, refusal);
    TestFolder folder(false);
    folder.write(u"in.jpg"_s, "picture");
    const QByteArray in = QFile::encodeName(folder.file(u"in.jpg"_s));
    // The picture must be written before this, as link() fails on a missing source. Both names
    // then lead to one file, with no link left to resolve.
    QCOMPARE(::link(in.constData(), QFile::encodeName(folder.file(u"hard.jpg"_s)).constData()), 0);
    QVERIFY(QFile::link(folder.file(u"in.jpg"_s), folder.file(u"soft.jpg"_s)));
    // The link points at its own folder, so again/in.jpg reaches the same in.jpg by another path.
    QVERIFY(QFile::link(folder.path(), folder.file(u"again"_s)));

    OutputGuard guard;
    guard.addInput(u"the front cover picture"_s, in);
    guard.addInput(u"the layout file"_s, QFile::encodeName(folder.file(u"later.ini"_s)));
    const QByteArray target = QFile::encodeName(folder.file(output));
    const QString problem = guard.check(u"PDF"_s, target);
    // Only the start and the end of a refusal are compared, so the text between them is free to
    // vary.
    if (refusal.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.startsWith(u"PDF file "_s) && problem.endsWith(refusal),
                 qPrintable(problem));
}

void TestOutputGuard::refusesTheProgramsOwnFiles()
{
    TestFolder folder(false);
    const QString presets = ProgramFiles::path(ProgramFiles::File::Presets);
    // This guard has been given no inputs, so the refusal must come from check() itself.
    const QString problem = OutputGuard().check(u"project"_s, QFile::encodeName(presets));
    QVERIFY2(problem.startsWith(u"project file "_s) && problem.contains(u"presets.ini"_s) &&
                 problem.endsWith(u"a project never replaces it"_s),
             qPrintable(problem));
}

void TestOutputGuard::refusesAMissingOrReadOnlyFolder()
{
    TestFolder folder(false);
    QCOMPARE(OutputGuard::checkFolder(u"PDF"_s, QFile::encodeName(folder.file(u"out.pdf"_s))),
             QString());
    const QString missing =
        OutputGuard::checkFolder(u"PDF"_s, QFile::encodeName(folder.file(u"gone/out.pdf"_s)));
    QVERIFY2(missing.startsWith(u"PDF file "_s) && missing.contains(u"gone/out.pdf"_s),
             qPrintable(missing));
    // Here the parent exists but is a regular file, so plain/out.pdf has no folder to go into.
    folder.write(u"plain"_s, "x");
    QVERIFY(!OutputGuard::checkFolder(u"PDF"_s, QFile::encodeName(folder.file(u"plain/out.pdf"_s)))
                 .isEmpty());
}

// The guiless main sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestOutputGuard)
#include "tst_OutputGuard.moc"
