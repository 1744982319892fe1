// The one INI layer of the small files: what it reads from damaged text (skipped and logged
// with the file and line, never a crash), that a file changed in one place keeps the rest as
// it stood, its size limit and files that are no files, and a write that fails on a full or
// read-only disk leaving the file as it was.
#include "FileFaults.h"
#include "TestFolder.h"
#include "model/settings/IniFile.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Drives IniFile in memory through parse, edits and toText, then on disk through read and write
// with FileFaults supplying the trouble. Apart from settingAValueKeepsTheRest, each test runs once
// per row of its _data slot, whose column names and types must match the QFETCH lines. The class
// has no fields: each test builds its own text, folder or disk. The logging filter is
// process-wide, so the test that changes it has to put it back.
class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lenientReading_data();
    void lenientReading();
    void unchangedTextWrittenAsItStood_data();
    void unchangedTextWrittenAsItStood();
    void settingAValueKeepsTheRest();
    void filesThatDoNotRead_data();
    void filesThatDoNotRead();
    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();
};

namespace {

// Every entry as "group.key=value|", values as they stand.
QString entries(const IniFile &file)
{
    QString out;
    // A leading "!" marks a damaged group, and an entry above the first header shows an empty
    // group name, as in ".x=1|".
    for (const IniFile::Group &g : file.groups())
        for (const IniFile::Line &line : g.lines)
            if (line.kind == IniFile::Line::Kind::Entry)
                out +=
                    u"%1.%2=%3|"_s.arg(g.damaged ? u"!"_s + g.name : g.name, line.key, line.value);
    return out;
}

} // namespace

void TestIniFile::lenientReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("logged"); // each a warning that names "f.ini:LINE"

    // Spaces around the key are dropped but those in the value stay: "y = two words " gives the
    // key "y" and the value " two words ".
    QTest::newRow("groups, comments, blanks")
        << "; note\n[a]\nx=1\n\n# more\n[b]\ny = two words \n"_ba << u"a.x=1|b.y= two words |"_s
        << QStringList();
    QTest::newRow("CR LF, no last line feed")
        << "[a]\r\nx=1\r\ny=2"_ba << u"a.x=1|a.y=2|"_s << QStringList();
    QTest::newRow("before the first group")
        << "x=1\n[a]\ny=2\n"_ba << u".x=1|a.y=2|"_s << QStringList();
    QTest::newRow("a value holds = and [ ]")
        << "[a]\nx=b=c [d]\n"_ba << u"a.x=b=c [d]|"_s << QStringList();
    QTest::newRow("lines that do not read are skipped")
        << "[a]\nx=1\nrubbish\n=no key\ny=2\n"_ba << u"a.x=1|a.y=2|"_s
        << QStringList{u"f.ini:3"_s, u"f.ini:4"_s};
    // The broken header still opens a group of its own, so y=2 does not slip into [a].
    QTest::newRow("a group without its bracket")
        << "[a]\nx=1\n[b\ny=2\n"_ba << u"a.x=1|!b.y=2|"_s << QStringList{u"f.ini:3"_s};
    // The explicit length of 8 keeps the NUL bytes, at which a plain C string would end. The first
    // line has no "=" and is logged; in the second, the byte FE is not valid UTF-8 and becomes
    // U+FFFD as the key, with a NUL as the value.
    QTest::newRow("binary") << QByteArray("\x00\xff[\x01\n\xfe=\x00", 8)
                            << u".\ufffd="_s + QChar(0) + u"|"_s << QStringList{u"f.ini:1"_s};
}

void TestIniFile::lenientReading()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, entries);
    QFETCH(QStringList, logged);
    for (const QString &where : logged)
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(u"^"_s + QRegularExpression::escape(where) + u":"_s));
    const IniFile file = IniFile::parse(text, u"f.ini"_s);
    // The leading :: reaches the helper function, which the fetched variable of the same name
    // hides here.
    QCOMPARE(::entries(file), entries);
    // A damaged group is never found by its name.
    if (const IniFile::Group *b = file.group(u"b"))
        QVERIFY(!b->damaged);
}

void TestIniFile::unchangedTextWrittenAsItStood_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    // Each group here already has a blank line before it and the text ends in a line feed, so
    // nothing is added and even the damaged lines must come back byte for byte.
    const QByteArray mixed = "; top\n\n[a]\r\n x = 1 \r\n; c\n\n\n[b]\nrubbish\n\n[c\nz=3\n";
    QTest::newRow("comments, CR LF, blanks, damage") << mixed << mixed;
    QTest::newRow("groups close together get a blank line between them")
        << "[a]\nx=1\n[b]\ny=2\n"_ba
        << "[a]\nx=1\n\n[b]\ny=2\n"_ba;
    QTest::newRow("the last line gets its line feed") << "[a]\nx=1"_ba
                                                      << "[a]\nx=1\n"_ba;
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestIniFile::unchangedTextWrittenAsItStood()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QLoggingCategory::setFilterRules(u"orlenby.files.warning=false"_s); // the damaged lines
    const QByteArray got = IniFile::parse(text, u"f.ini"_s).toText();
    // Reset before the comparison, because a failing QCOMPARE returns at once and would leave the
    // warnings off for later tests.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(got, written);
}

void TestIniFile::settingAValueKeepsTheRest()
{
    IniFile file =
        IniFile::parse("; mine\n[a]\nx=1\n; why y\ny=2\nx=3\nlater=4\n\n[b]\nz=1\n", u"f.ini"_s);
    IniFile::Group &a = *file.group(u"a");
    QCOMPARE(a.entry(u"x")->value, u"3"_s); // the last of a key counts
    a.set(u"x"_s, u"9"_s);                  // in the first one's place; the later one goes
    a.set(u"new"_s, u"line\nbreak"_s);      // after the last entry; no line of its own
    a.remove(u"later");
    file.ensureGroup(u"c"_s).set(u"k"_s, u"v"_s);
    // x=9 stands where x=1 was and x=3 is gone; "; why y" stays above its entry; the new key goes
    // before the blank line that ends [a]. Blank lines are added before [a] and the new [c].
    QCOMPARE(file.toText(),
             "; mine\n\n[a]\nx=9\n; why y\ny=2\nnew=line break\n\n[b]\nz=1\n\n[c]\nk=v\n"_ba);
    QCOMPARE(file.removeGroups(u"b"), 1);
    QCOMPARE(file.group(u"b"), nullptr);
}

void TestIniFile::filesThatDoNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << u"missing"_s << int(IniFile::Read::Status::Missing) << QString();
    QTest::newRow("at the limit") << u"limit"_s << int(IniFile::Read::Status::Read) << QString();
    QTest::newRow("a byte over") << u"over"_s << int(IniFile::Read::Status::Unreadable)
                                 << u"larger than 1 KB"_s;
    QTest::newRow("a folder") << u"folder"_s << int(IniFile::Read::Status::Unreadable)
                              << u"is a folder"_s;
    // Opening a FIFO for reading normally waits for a writer, and there is none here.
    QTest::newRow("a FIFO never blocks")
        << u"fifo"_s << int(IniFile::Read::Status::Unreadable) << u"is not a regular file"_s;
}

void TestIniFile::filesThatDoNotRead()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, error);
    TestFolder folder(false);
    const QString path = folder.file(u"f.ini"_s);
    // "[a]\nx=" takes 6 bytes, so 1018 letters make exactly 1024; for "over" the comparison adds
    // 1, giving 1025.
    if (kind == "limit"_L1 || kind == "over"_L1)
        folder.write(u"f.ini"_s, "[a]\nx=" + QByteArray(1024 - 6 + (kind == "over"_L1), 'y'));
    else if (kind == "folder"_L1)
        QVERIFY(QDir().mkdir(path));
    else if (kind == "fifo"_L1)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The read runs under a bound so that a hang shows up as an empty outcome instead of stalling
    // the test run. Status and error travel as one string.
    const std::optional<QString> outcome = FileFaults::runBounded([&path] {
        const IniFile::Read read = IniFile::read(path, 1024);
        return u"%1 %2"_s.arg(int(read.status)).arg(read.error);
    });
    QVERIFY(outcome);
    QCOMPARE(*outcome, u"%1 %2"_s.arg(status).arg(error));
}

void TestIniFile::failedWriteKeepsTheFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    // Both reasons are the system's own error texts, for ENOSPC and EROFS.
    QTest::newRow("full disk") << false << u"No space left on device"_s;
    QTest::newRow("read-only disk") << true << u"Read-only file system"_s;
}

void TestIniFile::failedWriteKeepsTheFile()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    TestFolder outside(false);
    // Declared after the folder it lies in, so it is destroyed first.
    FileFaults::SmallDisk disk(outside.file(u"disk"_s), 300);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    const QString path = outside.file(u"disk/f.ini"_s);
    const QByteArray before = "[a]\nx=1\n";
    IniFile file = IniFile::parse(before, path);
    // This write has to succeed while the disk still takes data; it puts down the old file that
    // the failed write must keep.
    QVERIFY(file.write(path));
    QVERIFY(readOnly ? disk.makeReadOnly() : disk.fill());
    // 65,536 characters need far more room than the 8 bytes already there.
    file.group(u"a")->set(u"x"_s, QString(64 * 1024, u'2'));
    const FileResult written = file.write(path);
    QVERIFY(!written);
    QVERIFY2(written.error.contains(reason), qPrintable(written.error));
    // The limit of 1024 fits the old file, while the new text would be over it.
    QCOMPARE(IniFile::read(path, 1024).file.toText(), before);
}

// Runs without a GUI application. The moc include is needed because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
