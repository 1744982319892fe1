// Where the program keeps its files: the chosen folder, the executable's folder, or, for an
// installed program, the user's data folder filled from the installation.
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using Source = ProgramFolder::Resolution::Source;
// Lets a Source be a column of test data; it must stand before the first addColumn<Source>().
Q_DECLARE_METATYPE(Source)

namespace {
// Makes the parent folders as well. A failed QVERIFY records the failure but leaves only this
// helper, so the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file reads as empty, which cannot match the non-empty contents the tests expect.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Kept sorted by name, because it is compared in order with a sorted folder listing and with the
// list of copied files.
const QStringList kShipped = {u"back1.jpg"_s,  u"default.cfg"_s, u"front1.jpg"_s,
                              u"label1.gif"_s, u"orlenby.qch"_s, u"readme.txt"_s};
} // namespace

// Every test works on paths it passes in or on a temporary folder it points the environment at, so
// the user's real data folder is never used. resolve() covers the choice of folder and the
// copying, and the other two tests cover how the user's and the shipped folder are worked out.
class TestProgramFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void userDataFolder_data();
    void userDataFolder();
    void shippedFolderBesideBin();
};

// A prefix laid out as an installation (prefix/bin, prefix/share/orlenby) and a user data folder.
void TestProgramFolder::resolve_data()
{
    QTest::addColumn<bool>("exeHasDefault");  // default.cfg beside the executable
    QTest::addColumn<bool>("installed");      // prefix/share/orlenby holds the shipped files
    QTest::addColumn<bool>("chosen");         // --folder given
    QTest::addColumn<QStringList>("userHas"); // files already in the user data folder
    QTest::addColumn<Source>("source");
    QTest::addColumn<QStringList>("copied");

    QTest::newRow("build folder") << true << false << false << QStringList() << Source::Executable
                                  << QStringList();
    // A default.cfg beside the executable decides it, even when an installation is also there.
    QTest::newRow("unpacked beside installed files")
        << true << true << false << QStringList() << Source::Executable << QStringList();
    QTest::newRow("installed, first start")
        << false << true << false << QStringList() << Source::UserData << kShipped;
    // The six shipped files less the two already present leave four to copy. currentconfig.ini is
    // not a shipped file, so it has no part in this.
    QTest::newRow("installed, files already there")
        << false << true << false
        << QStringList{u"default.cfg"_s, u"readme.txt"_s, u"currentconfig.ini"_s}
        << Source::UserData
        << QStringList{u"back1.jpg"_s, u"front1.jpg"_s, u"label1.gif"_s, u"orlenby.qch"_s};
    QTest::newRow("installed, nothing missing")
        << false << true << false << kShipped << Source::UserData << QStringList();
    // With nothing to copy from, the user data folder is still the answer, and no error is
    // reported.
    QTest::newRow("bare executable")
        << false << false << false << QStringList() << Source::UserData << QStringList();
    // A chosen folder comes before all else, and nothing is copied into it.
    QTest::newRow("--folder over installed")
        << false << true << true << QStringList() << Source::Chosen << QStringList();
    QTest::newRow("--folder over build folder")
        << true << false << true << QStringList() << Source::Chosen << QStringList();
}

void TestProgramFolder::resolve()
{
    QFETCH(bool, exeHasDefault);
    QFETCH(bool, installed);
    QFETCH(bool, chosen);
    QFETCH(QStringList, userHas);
    QFETCH(Source, source);
    QFETCH(QStringList, copied);

    QTemporaryDir root;
    const QString bin = root.filePath(u"prefix/bin"_s);
    const QString share = root.filePath(u"prefix/share/orlenby"_s);
    const QString user = root.filePath(u"data/orlenby"_s);
    const QString other = root.filePath(u"elsewhere"_s);
    // The user data folder is deliberately not made here, so that its existence later shows
    // whether resolve() made it.
    QDir().mkpath(bin);
    QDir().mkpath(other);
    if (exeHasDefault)
        write(bin + u"/default.cfg"_s, "build\r\n");
    if (installed)
        for (const QString &name : kShipped)
            write(share + u'/' + name, "shipped " + name.toLatin1());
    // The contents start with "mine" where shipped files start with "shipped", so an overwritten
    // file can be told from one left alone.
    for (const QString &name : userHas)
        write(user + u'/' + name, "mine " + name.toLatin1());

    // An empty second argument means that no folder was chosen.
    const ProgramFolder::Resolution r =
        ProgramFolder::resolve(bin, chosen ? other : QString(), user);
    QCOMPARE(r.source, source);
    QCOMPARE(r.error, QString());
    const QString expected = source == Source::Chosen       ? other
                             : source == Source::Executable ? bin
                                                            : user;
    QCOMPARE(r.path, QDir(expected).absolutePath());
    QCOMPARE(r.copied, copied);

    // The user data folder is made only when it is the answer (or was there already).
    QCOMPARE(QFileInfo::exists(user), source == Source::UserData || !userHas.isEmpty());
    for (const QString &name : userHas)
        QCOMPARE(read(user + u'/' + name), "mine " + name.toLatin1());
    for (const QString &name : copied) {
        QCOMPARE(read(user + u'/' + name), "shipped " + name.toLatin1());
        // The contents alone would not show a copy that the user is unable to change.
        QVERIFY(QFileInfo(user + u'/' + name).isWritable());
    }
    // Nothing is ever written into the installation.
    if (installed)
        QCOMPARE(QDir(share).entryList(QDir::Files, QDir::Name), kShipped);
    QCOMPARE(QDir(bin).entryList(QDir::Files).size(), exeHasDefault ? 1 : 0);
}

void TestProgramFolder::userDataFolder_data()
{
    QTest::addColumn<QString>("xdg"); // relative to the temporary home; "/..." made absolute
    QTest::addColumn<QString>("expected");

    QTest::newRow("unset") << QString() << u"home/.local/share/orlenby"_s;
    // The leading slash is a mark for the test: the temporary root is put in front, so the
    // variable holds root/xdg.
    QTest::newRow("absolute") << u"/xdg"_s << u"xdg/orlenby"_s;
    QTest::newRow("relative is ignored") << u"xdg"_s << u"home/.local/share/orlenby"_s;
}

void TestProgramFolder::userDataFolder()
{
    QFETCH(QString, xdg);
    QFETCH(QString, expected);

    QTemporaryDir root;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // qgetenv() gives empty bytes both for an unset and for an empty variable, so this flag is
    // needed to put the right one back.
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("HOME", root.filePath(u"home"_s).toLocal8Bit());
    if (xdg.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", (xdg.startsWith(u'/') ? root.path() + xdg : xdg).toLocal8Bit());

    // The result is stored and compared only after the environment is restored. A failing QCOMPARE
    // returns at once and would leave the changed variables to later tests.
    const QString got = ProgramFolder::userDataFolder();

    qputenv("HOME", oldHome);
    if (hadXdg)
        qputenv("XDG_DATA_HOME", oldXdg);
    else
        qunsetenv("XDG_DATA_HOME");
    QCOMPARE(got, QDir::cleanPath(root.filePath(expected)));
}

void TestProgramFolder::shippedFolderBesideBin()
{
    QCOMPARE(ProgramFolder::shippedFolder(u"/usr/bin"_s), u"/usr/share/orlenby"_s);
    // A slash at the end makes no difference: the share folder is still looked for beside bin and
    // not inside it.
    QCOMPARE(ProgramFolder::shippedFolder(u"/opt/x/bin/"_s), u"/opt/x/share/orlenby"_s);
}

// No windows are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_ProgramFolder.moc"
