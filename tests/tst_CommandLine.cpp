// The command line: options before an optional command, and the mistakes it rejects.
#include "cli/CommandLine.h"

#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CommandLine::Action)

namespace {
QByteArrayList bytes(const QStringList &arguments)
{
    QByteArrayList list;
    for (const QString &a : arguments)
        list << a.toUtf8();
    return list;
}
} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void projectToOpen_data();
    void projectToOpen();
    void usageNamesEveryOption();
    void bytesThatAreNotText();
};

void TestCommandLine::parse_data()
{
    using A = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("commandArgs");

    QTest::newRow("nothing") << QStringList{} << A::Run << QString() << QStringList{};
    QTest::newRow("folder") << QStringList{u"--folder"_s, u"/tmp/x"_s} << A::Run << u"/tmp/x"_s
                            << QStringList{};
    QTest::newRow("folder=") << QStringList{u"--folder=/tmp/y"_s} << A::Run << u"/tmp/y"_s
                             << QStringList{};
    QTest::newRow("folder with blanks")
        << QStringList{u"--folder"_s, u"/tmp/a b"_s} << A::Run << u"/tmp/a b"_s << QStringList{};
    QTest::newRow("last folder wins") << QStringList{u"--folder"_s, u"/a"_s, u"--folder=/b"_s}
                                      << A::Run << u"/b"_s << QStringList{};
    QTest::newRow("help") << QStringList{u"--help"_s} << A::Help << QString() << QStringList{};
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::Help << QString() << QStringList{};
    QTest::newRow("help after folder")
        << QStringList{u"--folder"_s, u"/a"_s, u"--help"_s} << A::Help << u"/a"_s << QStringList{};
    QTest::newRow("version") << QStringList{u"--version"_s} << A::Version << QString()
                             << QStringList{};
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::Version << QString() << QStringList{};
    // Everything after the command belongs to it, options included.
    QTest::newRow("print") << QStringList{u"print"_s, u"front"_s, u"--help"_s} << A::Print
                           << QString() << QStringList{u"front"_s, u"--help"_s};
    QTest::newRow("folder then print")
        << QStringList{u"--folder"_s, u"/p"_s, u"print"_s, u"label"_s} << A::Print << u"/p"_s
        << QStringList{u"label"_s};
    QTest::newRow("project") << QStringList{u"--folder"_s, u"/p"_s,        u"project"_s,
                                            u"save"_s,     u"a.orlenby"_s, u"--pack"_s}
                             << A::Project << u"/p"_s
                             << QStringList{u"save"_s, u"a.orlenby"_s, u"--pack"_s};
    QTest::newRow("thumbnail") << QStringList{u"thumbnail"_s, u"a.orlenby"_s, u"a.png"_s, u"128"_s}
                               << A::Thumbnail << QString()
                               << QStringList{u"a.orlenby"_s, u"a.png"_s, u"128"_s};
    QTest::newRow("presets") << QStringList{u"--folder"_s, u"/p"_s, u"presets"_s} << A::Presets
                             << u"/p"_s << QStringList{};
    QTest::newRow("presets with a word after it")
        << QStringList{u"presets"_s, u"a4"_s} << A::Error << QString() << QStringList{};
    QTest::newRow("folder without value")
        << QStringList{u"--folder"_s} << A::Error << QString() << QStringList{};
    QTest::newRow("folder= empty")
        << QStringList{u"--folder="_s} << A::Error << QString() << QStringList{};
    QTest::newRow("folder is an option")
        << QStringList{u"--folder"_s, u"--help"_s} << A::Error << QString() << QStringList{};
    // No option is named by a digit: a negative number is a value.
    QTest::newRow("folder named as a negative number")
        << QStringList{u"--folder"_s, u"-1"_s} << A::Run << u"-1"_s << QStringList{};
    QTest::newRow("folder= starting with -")
        << QStringList{u"--folder=-x"_s} << A::Run << u"-x"_s << QStringList{};
    QTest::newRow("unknown option")
        << QStringList{u"--fold"_s} << A::Error << QString() << QStringList{};
    // The words are the print command's, after it.
    QTest::newRow("print with words")
        << QStringList{u"print"_s, u"front"_s, u"--title"_s, u""_s, u"--no-text"_s} << A::Print
        << QString() << QStringList{u"front"_s, u"--title"_s, u""_s, u"--no-text"_s};
    QTest::newRow("words before the command")
        << QStringList{u"--title"_s, u"Blue"_s, u"print"_s, u"front"_s} << A::Error << QString()
        << QStringList{};
    QTest::newRow("stray word") << QStringList{u"front"_s} << A::Error << QString()
                                << QStringList{};
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, folder);
    QFETCH(QStringList, commandArgs);

    const CommandLine cl = CommandLine::parse(bytes(arguments));
    QCOMPARE(cl.action, action);
    QCOMPARE(cl.error.isEmpty(), action != CommandLine::Action::Error);
    if (action == CommandLine::Action::Error)
        return;
    QCOMPARE(cl.folder, folder.toUtf8());
    QCOMPARE(cl.commandArgs, bytes(commandArgs));
}

void TestCommandLine::projectToOpen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("project"); // empty: wrong usage

    QTest::newRow("a project") << QStringList{u"album.orlenby"_s} << u"album.orlenby"_s;
    QTest::newRow("any case") << QStringList{u"/a/B.ORLENBY"_s} << u"/a/B.ORLENBY"_s;
    QTest::newRow("after the folder")
        << QStringList{u"--folder"_s, u"/p"_s, u"a.orlenby"_s} << u"a.orlenby"_s;
    QTest::newRow("renamed, known by its start") << QStringList{u"RENAMED"_s} << u"RENAMED"_s;
    QTest::newRow("another file") << QStringList{u"OTHER"_s} << QString();
    QTest::newRow("two projects") << QStringList{u"a.orlenby"_s, u"b.orlenby"_s} << QString();
}

void TestCommandLine::projectToOpen()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, project);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A project's first bytes: a zip whose first entry, "mimetype", names the type.
    QByteArray start = QByteArray("PK\x03\x04") + QByteArray(26, '\0');
    start[26] = 8; // the entry's name length
    start += "mimetypeapplication/x-orlenby-project";
    for (const auto &[name, bytes] :
         {std::pair{"RENAMED", start}, std::pair{"OTHER", start.mid(1)}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const CommandLine cl = CommandLine::parse(bytes(arguments));
    QDir::setCurrent(before);
    if (project.isEmpty()) {
        QCOMPARE(cl.action, CommandLine::Action::Error);
        return;
    }
    QCOMPARE(cl.action, CommandLine::Action::Run);
    QCOMPARE(cl.project, project.toUtf8());
}

void TestCommandLine::usageNamesEveryOption()
{
    const QString usage = CommandLine::usage();
    for (const char *option : {"--folder DIR", "--help", "--version", "print", "project save FILE",
                               "--pack", "thumbnail PROJECT OUT.png SIZE"})
        QVERIFY2(usage.contains(QLatin1StringView(option)), option);
    // The print command's options, each in its usage line and explained in the help below it.
    const qsizetype help = usage.indexOf("Printing (\"print\")"_L1);
    QVERIFY(help > 0);
    for (const char *option : {"--title TEXT", "--artist TEXT", "--spine TEXT", "--font FAMILY",
                               "--no-text", "--tracks SOURCE", "--musicbrainz-server URL",
                               "--coverart-server URL", "--project FILE"}) {
        QVERIFY2(usage.left(help).contains(QLatin1StringView(option)), option);
        QVERIFY2(usage.indexOf(QLatin1StringView(option), help) > 0, option);
    }
}

void TestCommandLine::bytesThatAreNotText()
{
    // Latin-1 bytes under a UTF-8 locale: not text, yet a valid file name.
    const QByteArray folder = "/tmp/caf\xe9-\xff";
    const CommandLine cl =
        CommandLine::parse({"--folder", folder, "print", "front", "--pdf", "x\xff.pdf"});
    QCOMPARE(cl.action, CommandLine::Action::Print);
    QCOMPARE(cl.folder, folder);
    QCOMPARE(cl.commandArgs, QByteArrayList({"front", "--pdf", "x\xff.pdf"}));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
