// The layout commands on the fields they work on, with scripted dialogs: currentconfig.ini at
// start and exit, Load Settings, Save Settings and the factory layout.
#include "CommandFixture.h"
#include "TestFolder.h"
#include "model/document/LayoutFile.h"

#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs each layout command against real files in a temporary folder and compares the resulting
// field texts, file bytes and dialog calls. A test first makes its TestFolder and writes the input
// files, then builds a CommandFixture, whose file dialog takes its answers from a list and records
// what it was shown. The field texts and the files are the state the commands share, so most tests
// fill the fields with known texts before a command that may or may not change them. The start and
// exit commands work on currentconfig.ini without a dialog, while Load and Save Settings take
// their path from the scripted answer.
class TestLayoutCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadCurrentSettings_data();
    void loadCurrentSettings();
    void saveCurrentSettings_data();
    void saveCurrentSettings();
    void fractionsFollowTheFields();
    void dialogSetUp_data();
    void dialogSetUp();
    void loadSettings_data();
    void loadSettings();
    void saveSettings_data();
    void saveSettings();
    void loadDefaultSettings_data();
    void loadDefaultSettings();
    void unreadableBytesSurvive();
};

namespace {
// Must stay equal to LayoutRecord::initial(): the "initial" row saves these texts and the
// "shipped" row loads them, both against LayoutFile::format of that record.
const QStringList kInitial = {u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s,  u"15"_s, u"140"_s,
                              u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};
// Each value is its own line number, so a swapped or shifted field shows up in a comparison.
const QStringList kUser = {u"1"_s, u"2"_s, u"3"_s, u"4"_s,  u"5"_s, u"6"_s,
                           u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s};
// The same eleven values as kUser in file form, 35 bytes. The rows below cut it by position:
// chopped(2) drops the last CR LF, left(6) keeps two lines and mid(3) drops the first line.
const QByteArray kUserBytes = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n";

// Fields the commands must not touch: none of them is a value any file below holds.
const QStringList kBefore = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s,
                             u"g"_s, u"h"_s, u"i"_s, u"j"_s, u"k"_s};
} // namespace

// QtTest calls this before loadCurrentSettings() and runs that test once per row. Column names and
// types here must match the QFETCH lines there.
void TestLayoutCommands::loadCurrentSettings_data()
{
    // An empty optional means no file is written, which is a different case from a file of zero
    // bytes.
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("no file") << std::optional<QByteArray>() << kInitial;
    QTest::newRow("empty file") << std::optional<QByteArray>("") << kInitial;
    QTest::newRow("full") << std::optional(kUserBytes) << kUser;
    // replace() changes the array in place, so it works on a copy of the constant.
    QTest::newRow("LF alone") << std::optional(QByteArray(kUserBytes).replace("\r\n", "\n"))
                              << kUser;
    // A short file is accepted here and the missing lines are filled up: fields 6 to 11 get the
    // initial 140, 120, 120, 118, 150 and 118. Load Settings refuses such a file instead.
    QTest::newRow("five lines") << std::optional<QByteArray>("1\r\n2\r\n3\r\n4\r\n5\r\n")
                                << QStringList{u"1"_s,   u"2"_s,   u"3"_s,   u"4"_s,
                                               u"5"_s,   u"140"_s, u"120"_s, u"120"_s,
                                               u"118"_s, u"150"_s, u"118"_s};
    QTest::newRow("empty lines take defaults, blanks and letters stay")
        << std::optional<QByteArray>("\r\n \r\nabc\r\n\r\n 7\r\n\r\n\r\n\r\n\r\n\r\n\r\n")
        << QStringList{u"15"_s,  u" "_s,   u"abc"_s, u"15"_s,  u" 7"_s, u"140"_s,
                       u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s};
    QTest::newRow("twelve lines") << std::optional(kUserBytes + "12\r\n") << kUser;
    QTest::newRow("last line without end") << std::optional(kUserBytes.chopped(2)) << kUser;
    // The two bytes are one character in UTF-8, so this row needs a locale with that encoding. The
    // other ten fields take their defaults.
    QTest::newRow("non-ASCII") << std::optional<QByteArray>("\xC3\xA9\r\n")
                               << QStringList{u"\u00e9"_s} + kInitial.mid(1);
}

void TestLayoutCommands::loadCurrentSettings()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QStringList, fields);

    TestFolder folder;
    if (file)
        folder.write(u"currentconfig.ini"_s, *file);
    CommandFixture f;
    f.layout->loadCurrentSettings();
    QCOMPARE(f.texts(), fields);
    // Loading at start is silent, even when the file is missing, empty or short.
    QVERIFY(f.fake.files.shown.isEmpty());
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void TestLayoutCommands::saveCurrentSettings_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("initial") << kInitial << LayoutFile::format(LayoutRecord::initial());
    // An empty field is written as an empty line, so the later values keep their line numbers.
    // Blanks and letters go out as typed, and the euro sign becomes its three UTF-8 bytes.
    QTest::newRow("edited")
        << QStringList{u""_s,  u" 2"_s, u"x"_s, u"4"_s,  u"5"_s,     u"6"_s,
                       u"7"_s, u"8"_s,  u"9"_s, u"10"_s, u"\u20ac"_s}
        << QByteArray("\r\n 2\r\nx\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n\xE2\x82\xAC\r\n");
}

void TestLayoutCommands::saveCurrentSettings()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, bytes);

    TestFolder folder;
    CommandFixture f;
    f.setTexts(fields);
    QVERIFY(f.layout->saveCurrentSettings().done());
    QCOMPARE(folder.read(u"currentconfig.ini"_s), bytes);
}

// A preset's fraction lives only as long as its field holds the preset's text: typed over, it
// is gone from the print and, once the layout is saved at exit, from the next start.
void TestLayoutCommands::fractionsFollowTheFields()
{
    TestFolder folder;
    folder.write(u"currentconfig.ini"_s,
                 "47\r\n21\r\n15\r\n15\r\n15\r\n140\r\n120\r\n120\r\n118\r\n150\r\n117\r\n");
    // Each entry pairs a field's text with a fraction to add to it: text 47 with -0.5 prints at
    // 46.5 mm while the field still shows 47.
    folder.write(u"finepos.ini"_s,
                 "[finepos]\ntxtXcoord=47 -0.5\ntxtYcoord=21 0.4\ntxtOffset=117 0.25\n");
    CommandFixture f;
    f.layout->loadCurrentSettings();
    QCOMPARE(f.field(LayoutRecord::Xcoord)->text(), u"47"_s);
    QCOMPARE(f.document.length(LayoutRecord::Xcoord), Length::fromMm(46.5));

    // Going through 22 is what drops the fraction. The text then matches the preset's 21 again,
    // yet the 0.4 must not come back.
    f.field(LayoutRecord::Ycoord)->setText(u"22"_s);
    f.field(LayoutRecord::Ycoord)->setText(u"21"_s); // typed back: whole millimetres now
    QCOMPARE(f.document.printFields().fine[LayoutRecord::Ycoord], 0.0);
    QCOMPARE(f.document.printFields().fine[LayoutRecord::Offset], 0.25);
    QVERIFY(f.layout->saveCurrentSettings().done());
    // Kept in orlenby.ini now; the earlier version's finepos.ini is left as it was.
    const QByteArray kept = folder.read(u"orlenby.ini"_s);
    // The untouched fields keep their entries and the retyped one has none. On failure the message
    // shows the whole file.
    QVERIFY2(kept.contains("txtXcoord=47 -0.5\n") && kept.contains("txtOffset=117 0.25\n") &&
                 !kept.contains("txtYcoord"),
             kept.constData());
    QCOMPARE(folder.read(u"finepos.ini"_s),
             QByteArray("[finepos]\ntxtXcoord=47 -0.5\ntxtYcoord=21 0.4\ntxtOffset=117 0.25\n"));

    // A fresh document stands for the next start and reads the files just saved. finepos.ini still
    // says 21 0.4 for txtYcoord, so a plain 21 mm here proves that the old entry is not picked up
    // again once orlenby.ini exists.
    Document next;
    next.load();
    QCOMPARE(next.length(LayoutRecord::Ycoord), Length::millimetres(21));
    QCOMPARE(next.length(LayoutRecord::Offset), Length::fromMm(117.25));
}

// Whatever an earlier use left in the shared dialog, each command sets it up the same way.
void TestLayoutCommands::dialogSetUp_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("filterIndex");

    const QString cfg = u"Configuration Files (*.cfg)|*.cfg"_s;
    // The two commands differ only in the flags, 4 against 6, which is one more bit set for
    // saving.
    QTest::newRow("Load Settings") << false << 4 << cfg << 0;
    QTest::newRow("Save Settings") << true << 6 << cfg << 0;
}

void TestLayoutCommands::dialogSetUp()
{
    QFETCH(bool, save);
    QFETCH(int, flags);
    QFETCH(QString, filter);
    QFETCH(int, filterIndex);

    TestFolder folder;
    CommandFixture f;
    // Texts found in no file, so a field changed in spite of Cancel would be noticed.
    f.setTexts(kBefore);
    FileDialogState &d = f.fileDialog;
    // Apart from the directory, each property starts with a value other than the expected one, so
    // a command that forgets to set it fails below.
    d.cancelError = false;
    d.flags = 0x7fff;
    d.filter = u"Other (*.x)|*.x"_s;
    d.filterIndex = 3;
    d.fileName = folder.file(u"earlier.cfg"_s);
    d.directory = folder.path();
    // A single answer without a path plays the user pressing Cancel.
    f.fake.files.answers = {std::nullopt};
    if (save)
        (void)f.layout->saveSettings();
    else
        f.layout->loadSettings();

    QCOMPARE(f.fake.files.shown.size(), 1);
    const FakeFileDialogs::Shown &shown = f.fake.files.shown.constFirst();
    QCOMPARE(shown.save, save);
    QVERIFY(shown.state.cancelError);
    QCOMPARE(shown.state.flags, flags);
    QCOMPARE(shown.state.filter, filter);
    QCOMPARE(shown.state.filterIndex, filterIndex);
    QCOMPARE(shown.state.fileName, QString());
    // The folder the user browsed to last is the dialog's own memory, not set by a command.
    QCOMPARE(shown.state.directory, folder.path());
    // Cancel: no field changed, no file written.
    QCOMPARE(f.texts(), kBefore);
    // default.cfg is put there by TestFolder itself, so it is the one file expected. A
    // currentconfig.ini or a saved .cfg would make the list longer.
    QCOMPARE(QDir(folder.path()).entryList({u"*.cfg"_s, u"*.ini"_s}, QDir::Files),
             QStringList{u"default.cfg"_s});
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void TestLayoutCommands::loadSettings_data()
{
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("eleven lines") << std::optional(kUserBytes) << kUser;
    QTest::newRow("twelve lines") << std::optional(kUserBytes + "12\r\n13\r\n") << kUser;
    QTest::newRow("last line without end") << std::optional(kUserBytes.chopped(2)) << kUser;
    QTest::newRow("CR alone") << std::optional(QByteArray(kUserBytes).replace("\r\n", "\r"))
                              << kUser;
    // The first "11" in the bytes is the start of the last line, at offset 31, so ten whole lines
    // remain. One line short is enough to refuse the file: the fields change all together or not
    // at all.
    QTest::newRow("ten lines change nothing")
        << std::optional(kUserBytes.left(kUserBytes.indexOf("11"))) << kBefore;
    QTest::newRow("empty file changes nothing") << std::optional<QByteArray>("") << kBefore;
    QTest::newRow("missing file changes nothing") << std::optional<QByteArray>() << kBefore;
    // The size is passed because the literal contains zero bytes, at which a plain conversion
    // would stop.
    QTest::newRow("binary file changes nothing")
        << std::optional(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)) << kBefore;
    // Ten empty lines and " 5" make eleven, so the file is complete and is taken as it is. The
    // same empty lines in currentconfig.ini would turn into defaults.
    QTest::newRow("empty lines empty their fields, no defaults")
        << std::optional(QByteArray("\r\n").repeated(10) + " 5\r\n")
        << QStringList(10, QString()) + QStringList{u" 5"_s};
}

void TestLayoutCommands::loadSettings()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QStringList, fields);

    TestFolder folder;
    if (file)
        folder.write(u"mine.cfg"_s, *file);
    CommandFixture f;
    f.setTexts(kBefore);
    // The dialog returns this path even in the row where no such file was written, which is how
    // the missing file reaches the command.
    f.fake.files.answers = {folder.file(u"mine.cfg"_s)};
    f.layout->loadSettings();
    QCOMPARE(f.texts(), fields);
    // Loading changes the fields only; currentconfig.ini is written by its own command.
    QVERIFY(!folder.exists(u"currentconfig.ini"_s));
    // A refused file is passed over without a message, so the unchanged fields are the only sign
    // of it.
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void TestLayoutCommands::saveSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QByteArray>>("existing");

    QTest::newRow("with extension") << u"mine.cfg"_s << std::optional<QByteArray>();
    // The name from the dialog is used as given, with no .cfg appended.
    QTest::newRow("no extension added") << u"mine"_s << std::optional<QByteArray>();
    QTest::newRow("other extension") << u"mine.txt"_s << std::optional<QByteArray>();
    // 20000 bytes must shrink to 35; writing over the start alone would leave a tail of z.
    QTest::newRow("replaces a longer file")
        << u"mine.cfg"_s << std::optional(QByteArray(20000, 'z'));
}

void TestLayoutCommands::saveSettings()
{
    QFETCH(QString, name);
    QFETCH(std::optional<QByteArray>, existing);

    TestFolder folder;
    if (existing)
        folder.write(name, *existing);
    CommandFixture f;
    f.setTexts(kUser);
    f.fake.files.answers = {folder.file(name)};
    (void)f.layout->saveSettings();
    QCOMPARE(folder.read(name), kUserBytes);
    // The pattern would also match mine.cfg beside mine, or a leftover file whose name starts the
    // same way.
    QCOMPARE(QDir(folder.path()).entryList({u"mine*"_s}, QDir::Files), QStringList{name});
    QVERIFY(!folder.exists(u"currentconfig.ini"_s));

    // And loading it back gives the same fields.
    f.setTexts(kBefore);
    // The list is set again so that the load gets the path just saved to.
    f.fake.files.answers = {folder.file(name)};
    f.layout->loadSettings();
    QCOMPARE(f.texts(), kUser);
}

void TestLayoutCommands::loadDefaultSettings_data()
{
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("shipped") << std::optional(LayoutFile::format(LayoutRecord::initial()))
                             << kInitial;
    // Eleven empty lines are a complete layout, so the fields are emptied and not filled with
    // defaults.
    QTest::newRow("no defaults for empty lines")
        << std::optional(QByteArray("\r\n").repeated(11)) << QStringList(11, QString());
    QTest::newRow("missing changes nothing") << std::optional<QByteArray>() << kBefore;
    QTest::newRow("short changes nothing") << std::optional(kUserBytes.left(6)) << kBefore;
}

void TestLayoutCommands::loadDefaultSettings()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QStringList, fields);

    // With false the folder starts without default.cfg, which the "missing" row depends on.
    TestFolder folder(false);
    if (file)
        folder.write(u"default.cfg"_s, *file);
    CommandFixture f;
    f.setTexts(kBefore);
    f.layout->loadDefaultSettings();
    QCOMPARE(f.texts(), fields);
}

// Bytes that are no valid text in the locale's encoding go through the fields unchanged.
void TestLayoutCommands::unreadableBytesSurvive()
{
    TestFolder folder;
    // A lone E9 byte is not valid UTF-8. The letter a after it is written as \x61 because a plain
    // a would be read as a further hex digit of the escape. mid(3) drops the line "1", so the path
    // takes its place and the file keeps eleven lines.
    const QByteArray bytes = "/home/b\xE9\x61/front.jpg\r\n" + kUserBytes.mid(3);
    folder.write(u"currentconfig.ini"_s, bytes);
    CommandFixture f;
    f.layout->loadCurrentSettings();
    QVERIFY(f.layout->saveCurrentSettings().done());
    QCOMPARE(folder.read(u"currentconfig.ini"_s), bytes);
}

// The fields are QLineEdit widgets, which need an application object before they are made; this
// macro creates it. The .moc include below is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(TestLayoutCommands)
#include "tst_LayoutCommands.moc"
