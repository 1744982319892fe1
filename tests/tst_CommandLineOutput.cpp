// What reaches standard error: log lines whole, however hostile the text in them, and for a
// command-line run only the one line that says what went wrong, names shown with their
// controls escaped; Qt's own warnings only when QT_LOGGING_RULES asks for them.
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "platform/LogOutput.h"
#include "platform/Logging.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcForeign, "qt.gui.imageio.test", QtDebugMsg)

// Standard error, and the message handler, taken over for one check.
class Captured
{
public:
    explicit Captured(LogOutput::Mode mode)
    {
        mFile.open();
        std::fflush(stderr);
        mSaved = ::dup(2);
        ::dup2(mFile.handle(), 2);
        mPrevious = LogOutput::install(mode);
    }
    ~Captured() { finish(); }
    QByteArray finish()
    {
        if (mSaved >= 0) {
            std::fflush(stderr);
            qInstallMessageHandler(mPrevious);
            ::dup2(mSaved, 2);
            ::close(mSaved);
            mSaved = -1;
        }
        QFile read(mFile.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    QTemporaryFile mFile;
    int mSaved = -1;
    QtMessageHandler mPrevious = nullptr;
};

} // namespace

class TestCommandLineOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLoggingCategory::setFilterRules({}); }
    void logLinesStayWhole_data();
    void logLinesStayWhole();
    void qtMessagesStayOffTheCommandLine_data();
    void qtMessagesStayOffTheCommandLine();
    void failingRunSaysOneLine_data();
    void failingRunSaysOneLine();
};

void TestCommandLineOutput::logLinesStayWhole_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray shown = "orlenby.files: cannot read before\\x00after\\x1b[2J\\nend";
    QTest::newRow("text as it is") << 0 << shown;
    QTest::newRow("text through arg()") << 1 << shown;
    // QDebug quotes and escapes by itself; the line is still one line.
    QTest::newRow("quoted by QDebug")
        << 2 << QByteArray("orlenby.files: cannot read \"before\\u0000after\\u001B[2J\\nend\"");
}

void TestCommandLineOutput::logLinesStayWhole()
{
    QFETCH(int, how);
    QFETCH(QByteArray, expected);
    const QString name = u"before"_s + QChar(0) + u"after\x1b[2J\nend"_s;
    Captured err(LogOutput::Mode::Window);
    switch (how) {
    case 0: qCWarning(lcFiles).noquote() << "cannot read" << name; break;
    case 1: qCWarning(lcFiles).noquote() << u"cannot read %1"_s.arg(name); break;
    case 2: qCWarning(lcFiles) << "cannot read" << name; break;
    }
    QCOMPARE(err.finish(), expected + '\n');
}

void TestCommandLineOutput::qtMessagesStayOffTheCommandLine_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("by default") << QString() << QByteArray();
    QTest::newRow("orlenby.qt turned on")
        << u"orlenby.qt.warning=true"_s
        << QByteArray("orlenby.qt: a \\x1b[31mwarning\n"
                      "orlenby.qt: qt.gui.imageio.test: a reader's warning\n");
    QTest::newRow("only their criticals")
        << u"orlenby.qt.critical=true"_s
        << QByteArray("orlenby.qt: qt.gui.imageio.test: a reader's critical\n");
}

void TestCommandLineOutput::qtMessagesStayOffTheCommandLine()
{
    QFETCH(QString, rules);
    QFETCH(QByteArray, expected);
    QVERIFY(!lcQt().isWarningEnabled());
    QVERIFY(!lcQt().isCriticalEnabled());
    QLoggingCategory::setFilterRules(rules);
    Captured err(LogOutput::Mode::CommandLine);
    qWarning("a \x1b[31mwarning");
    qCWarning(lcForeign, "a reader's warning");
    qCCritical(lcForeign, "a reader's critical");
    qCDebug(lcForeign, "a reader's debug");
    QCOMPARE(err.finish(), expected);
}

void TestCommandLineOutput::failingRunSaysOneLine_data()
{
    QTest::addColumn<QByteArray>("front");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("ESC and newline")
        << QByteArray("a\x1b[2J\nb.jpg") << QByteArray("a\\x1b[2J\\nb.jpg");
    QTest::newRow("C1 and bytes that are not UTF-8") << QByteArray("\xc2\x9b"
                                                                   "31m\xff.jpg")
                                                     << QByteArray("\\u009b31m\\xff.jpg");
    QTest::newRow("right-to-left override")
        << QByteArray("x\xe2\x80\xaegpj.exe") << QByteArray("x\\u202egpj.exe");
}

void TestCommandLineOutput::failingRunSaysOneLine()
{
    QFETCH(QByteArray, front);
    QFETCH(QByteArray, shown);
    TestFolder folder;
    const QByteArray base = QFile::encodeName(folder.path()) + '/';
    const PrintCommandLine::Parsed parsed =
        PrintCommandLine::parse({"front", "--front", base + front, "--pdf", base + "out.pdf"});
    QVERIFY(parsed.error.isEmpty());
    Captured err(LogOutput::Mode::CommandLine);
    const int status = PrintCommandLine::run(QFile::encodeName(folder.path()), parsed.request);
    const QByteArray said = err.finish();
    QCOMPARE(status, 1);
    QCOMPARE(said,
             "orlenby: front cover picture " + base + shown + ": No such file or directory\n");
}

QTEST_MAIN(TestCommandLineOutput)
#include "tst_CommandLineOutput.moc"
