// What the program loads to start: the libraries and modules that only some of its features
// use (projects, TIFF pictures, disc jobs, the network, the help, the track readers, photos and
// scans of the alignment sheet) are not among them, neither for a run that only answers
// (--version, --help) nor for the window up to its first paint. Read from the dynamic linker's
// own account (LD_DEBUG=libs), which names every library as it is initialised, dlopen()ed ones
// too.
#include "TestFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each a feature's, loaded when that feature is first used.
const QRegularExpression kLate(
    uR"(/lib(zip|tiff|cups|heif|webp|tag|cue|discid|cdio|Qt6Network|Qt6Help|Qt6Sql|opencv_\w+|sane|orlenby-(help|network|sheetreader|scanner))\.so)"_s);

QString program()
{
    return QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s);
}

// The libraries the dynamic linker initialised, one path each.
QStringList initialised(const QByteArray &log)
{
    static const QRegularExpression init(uR"(calling init: (\S+))"_s);
    QStringList found;
    for (const QByteArray &line : log.split('\n'))
        if (const auto m = init.match(QString::fromLocal8Bit(line)); m.hasMatch())
            found << m.captured(1);
    return found;
}

} // namespace

class TestStartupLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsNoFeatureLibrary_data();
    void loadsNoFeatureLibrary();
    void featureLoadsItsLibrary();
    void answersAsTheProgram_data();
    void answersAsTheProgram();
};

void TestStartupLibraries::loadsNoFeatureLibrary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("until"); // a start-up mark; empty: the run's end
    QTest::addColumn<bool>("qtGui");       // whether it may load Qt Gui at all
    QTest::newRow("--version") << QStringList{u"--version"_s} << QByteArray() << false;
    QTest::newRow("-v") << QStringList{u"-v"_s} << QByteArray() << false;
    QTest::newRow("--help") << QStringList{u"--help"_s} << QByteArray() << false;
    QTest::newRow("--folder DIR --version")
        << QStringList{u"--folder"_s, u"."_s, u"--version"_s} << QByteArray() << true;
    QTest::newRow("thumbnail --help")
        << QStringList{u"thumbnail"_s, u"--help"_s} << QByteArray() << true;
    QTest::newRow("splash") << QStringList() << QByteArray("splash-painted") << true;
    QTest::newRow("main window") << QStringList() << QByteArray("main-window-painted") << true;
}

void TestStartupLibraries::loadsNoFeatureLibrary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, until);
    QFETCH(bool, qtGui);
    const TestFolder folder;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_DEBUG"_s, u"libs"_s);
    env.insert(u"ORLENBY_STARTUP_TRACE"_s, u"1"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setWorkingDirectory(folder.path());
    // The one-word questions are asked alone, as a person would.
    process.start(program(), arguments.size() == 1
                                 ? arguments
                                 : QStringList{u"--folder"_s, folder.path()} + arguments);
    QVERIFY(process.waitForStarted());
    QByteArray log;
    if (until.isEmpty()) {
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        log = process.readAllStandardError();
    } else {
        // The splash ends by itself after a few seconds and the main window follows.
        const QByteArray mark = "orlenby-startup " + until + ' ';
        QDeadlineTimer deadline(60000);
        while (!log.contains(mark) && !deadline.hasExpired() &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            log += process.readAllStandardError();
        }
        QVERIFY2(log.contains(mark), log.right(2000).constData());
        process.kill();
        process.waitForFinished(10000);
    }
    const QStringList libraries = initialised(log);
    QVERIFY2(!libraries.isEmpty(), log.left(2000).constData()); // the account was read
    if (!qtGui)
        QVERIFY2(libraries.filter(u"libQt6"_s).isEmpty(),
                 qPrintable(libraries.filter(u"libQt6"_s).join(u", "_s)));
    const QStringList late = libraries.filter(kLate);
    QVERIFY2(late.isEmpty(), qPrintable(late.join(u", "_s)));
}

void TestStartupLibraries::featureLoadsItsLibrary()
{
    // The other way round: a run that needs one of them loads it, so the check above sees
    // what it looks for. A project's thumbnail needs libzip.
    const TestFolder folder;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_DEBUG"_s, u"libs"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(env);
    process.start(program(), {u"--folder"_s, folder.path(), u"thumbnail"_s,
                              folder.file(u"none.orlenby"_s), folder.file(u"t.png"_s), u"64"_s});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1); // no such project
    const QStringList late = initialised(process.readAllStandardError()).filter(kLate);
    QCOMPARE(late.size(), 1);
    QVERIFY2(late.constFirst().contains(u"/libzip.so"_s), qPrintable(late.constFirst()));
}

void TestStartupLibraries::answersAsTheProgram_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("--version") << u"--version"_s;
    QTest::newRow("-v") << u"-v"_s;
    QTest::newRow("--help") << u"--help"_s;
    QTest::newRow("-h") << u"-h"_s;
}

void TestStartupLibraries::answersAsTheProgram()
{
    // Asked alone, the executable answers without the program; with --folder the program
    // itself reads the arguments. Both say the same, byte for byte.
    QFETCH(QString, word);
    const TestFolder folder;
    const auto ask = [](const QStringList &arguments) {
        QProcess process;
        process.start(program(), arguments);
        const bool ended = process.waitForFinished(60000);
        return std::pair{ended ? process.exitCode() : -1, process.readAllStandardOutput()};
    };
    const auto alone = ask({word});
    const auto byProgram = ask({u"--folder"_s, folder.path(), word});
    QCOMPARE(alone.first, 0);
    QCOMPARE(byProgram.first, 0);
    QVERIFY(alone.second.startsWith(word.contains(u'v') ? "orlenby " : "Usage:\n"));
    QCOMPARE(alone.second, byProgram.second);
}

QTEST_GUILESS_MAIN(TestStartupLibraries)
#include "tst_StartupLibraries.moc"
