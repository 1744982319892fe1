// The one-line settings files and the colour value: what the readers take from a file, what the
// writers leave on disk.
#include "TestFolder.h"
#include "model/settings/ColourValue.h"
#include "model/settings/OneLineFile.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks settings files that hold one line, and colours kept as decimal numbers. Raw bytes go to
// disk through TestFolder and are read by OneLineFile, or the other way round, so line ends and
// encoding are compared byte for byte. The colour tests touch no file: they pair text with a
// number, and a number with a QColor. A _data slot fills the table that the test of the same name
// runs through row by row. The file tests each make a folder of their own, so their order does not
// matter.
class TestAppearanceFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFirstLine_data();
    void readFirstLine();
    void readMissingFile();
    void writeRoundTrip_data();
    void writeRoundTrip();
    void writeReplacesWholeFile();
    void failedWriteKeepsOldFile();
    void colourFromText_data();
    void colourFromText();
    void colourFromColor_data();
    void colourFromColor();
};

void TestAppearanceFiles::readFirstLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty file") << QByteArray() << QString();
    // The first line counts even when it is empty: the reader must not move on to noskin.
    QTest::newRow("empty line") << QByteArray("\r\nnoskin\r\n") << QString();
    QTest::newRow("CR LF") << QByteArray("noskin\r\n") << u"noskin"_s;
    QTest::newRow("no line end") << QByteArray("/pics/a.jpg") << u"/pics/a.jpg"_s;
    QTest::newRow("extra lines") << QByteArray("255\r\n65280\r\nmore\r\n") << u"255"_s;
    // A lone CR ends a line too, so 16777215 must not be taken into the path.
    QTest::newRow("CR only") << QByteArray("/pics/a.jpg\r16777215\r") << u"/pics/a.jpg"_s;
    QTest::newRow("LF only") << QByteArray("/pics/a.jpg\nnoskin\n") << u"/pics/a.jpg"_s;
    // Nothing but the line end is cut off; trimming would change a path that begins or ends with a
    // blank.
    QTest::newRow("blanks kept") << QByteArray(" noskin \r\n") << u" noskin "_s;
    // The bytes C3 BC are one letter in UTF-8, so this row needs a locale whose encoding is UTF-8.
    QTest::newRow("locale encoding")
        << QByteArray("/Bilder/M\xc3\xbcller.jpg\r\n") << u"/Bilder/M\u00fcller.jpg"_s;
    // A reader that takes the file in blocks has to join them and still stop before the b.
    QTest::newRow("long line across reads")
        << QByteArray(5000, 'a') + "\r\nb" << QString(5000, u'a');
}

void TestAppearanceFiles::readFirstLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    TestFolder folder(false);
    folder.write(u"skin.ini"_s, bytes);
    QCOMPARE(OneLineFile::readFirstLine(folder.file(u"skin.ini"_s)), line);
}

void TestAppearanceFiles::readMissingFile()
{
    TestFolder folder(false);
    // A null and an empty QString compare as equal, so this asks for no text, not for a null
    // string.
    QCOMPARE(OneLineFile::readFirstLine(folder.file(u"skin.ini"_s)), QString());
    // A folder in the file's place reads as nothing, too.
    QDir(folder.path()).mkdir(u"col.ini"_s);
    QCOMPARE(OneLineFile::readFirstLine(folder.file(u"col.ini"_s)), QString());
}

void TestAppearanceFiles::writeRoundTrip_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("noskin") << u"noskin"_s << QByteArray("noskin\r\n");
    QTest::newRow("black") << u"0"_s << QByteArray("0\r\n");
    QTest::newRow("white") << u"16777215"_s << QByteArray("16777215\r\n");
    QTest::newRow("path with blanks") << u"/home/me/My Pictures/skin 1.jpg"_s
                                      << QByteArray("/home/me/My Pictures/skin 1.jpg\r\n");
    QTest::newRow("non-ASCII path")
        << u"/Bilder/M\u00fcller.jpg"_s << QByteArray("/Bilder/M\xc3\xbcller.jpg\r\n");
}

void TestAppearanceFiles::writeRoundTrip()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);
    TestFolder folder(false);
    const QString path = folder.file(u"skin.ini"_s);
    const OneLineFile::WriteResult result = OneLineFile::write(path, line);
    QVERIFY2(result.ok, qPrintable(result.error));
    // The bytes are checked as well as the line read back: a writer and a reader that share a
    // mistake would still agree with each other.
    QCOMPARE(folder.read(u"skin.ini"_s), bytes);
    QCOMPARE(OneLineFile::readFirstLine(path), line);
}

void TestAppearanceFiles::writeReplacesWholeFile()
{
    TestFolder folder(false);
    // 27 old bytes against 3 new ones: writing over them without shortening the file would leave
    // old text behind.
    folder.write(u"col.ini"_s, "16777215\r\nold second line\r\n");
    QVERIFY(OneLineFile::write(folder.file(u"col.ini"_s), u"0"_s).ok);
    QCOMPARE(folder.read(u"col.ini"_s), QByteArray("0\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"col.ini"_s});
}

void TestAppearanceFiles::failedWriteKeepsOldFile()
{
    TestFolder folder(false);
    folder.write(u"skin.ini"_s, "/pics/old.jpg\r\n");
    // A lone surrogate has no form in the locale's encoding: the write must fail before the
    // old file is touched.
    const OneLineFile::WriteResult result =
        OneLineFile::write(folder.file(u"skin.ini"_s), u"/pics/"_s + QChar(0xD800));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(folder.read(u"skin.ini"_s), QByteArray("/pics/old.jpg\r\n"));
    // A file that cannot be created at all reports why, too.
    const OneLineFile::WriteResult noFolder =
        OneLineFile::write(folder.file(u"no/such/folder/skin.ini"_s), u"noskin"_s);
    QVERIFY(!noFolder.ok);
    QVERIFY(!noFolder.error.isEmpty());
}

void TestAppearanceFiles::colourFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1: ignored
    QTest::newRow("black") << u"0"_s << 0;
    QTest::newRow("red") << u"255"_s << 255;
    QTest::newRow("green") << u"65280"_s << 65280;
    QTest::newRow("white") << u"16777215"_s << 16777215;
    // White is 0xFFFFFF, three full channels; one more needs a 25th bit.
    QTest::newRow("one above white") << u"16777216"_s << -1;
    QTest::newRow("negative") << u"-1"_s << -1;
    // This is 2 to the power of 32: keeping just the low 32 bits would give 0, which is black.
    QTest::newRow("beyond 32 bits") << u"4294967296"_s << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("letters") << u"red"_s << -1;
    QTest::newRow("number then letters") << u"255abc"_s << -1;
    QTest::newRow("fraction") << u"25.5"_s << -1;
    QTest::newRow("hexadecimal") << u"0xFF"_s << -1;
    // The text is read in base ten whatever its zeros; as octal it would be 173.
    QTest::newRow("leading zeros") << u"00255"_s << 255;
}

void TestAppearanceFiles::colourFromText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const std::optional<int> got = ColourValue::fromText(text);
    if (value < 0)
        QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
    else
        QCOMPARE(got, std::optional<int>(value));
}

void TestAppearanceFiles::colourFromColor_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("value");
    QTest::newRow("black") << QColor(Qt::black) << 0;
    QTest::newRow("red") << QColor(255, 0, 0) << 255;
    QTest::newRow("green") << QColor(0, 255, 0) << 65280;
    QTest::newRow("blue") << QColor(0, 0, 255) << 16711680;
    QTest::newRow("white") << QColor(Qt::white) << 16777215;
    // Three different channels show a swap that black or white would hide. Red is the low byte and
    // blue the high one: 0x12 + 0x34 * 256 + 0x56 * 65536 = 0x563412.
    QTest::newRow("mixed") << QColor(0x12, 0x34, 0x56) << 0x563412;
}

void TestAppearanceFiles::colourFromColor()
{
    QFETCH(QColor, colour);
    QFETCH(int, value);
    QCOMPARE(ColourValue::fromColor(colour), value);
    // QColor compares its colour model and alpha as well, so toColor() has to give an opaque RGB
    // colour.
    QCOMPARE(ColourValue::toColor(value), std::optional<QColor>(colour));
}

QTEST_GUILESS_MAIN(TestAppearanceFiles)
#include "tst_AppearanceFiles.moc"
