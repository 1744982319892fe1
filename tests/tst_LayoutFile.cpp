// The layout file format: the bytes written, and what readers take from every kind of file.
#include "TestFolder.h"
#include "model/common/LocalText.h"
#include "model/document/LayoutFile.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the layout format from both sides: the exact bytes LayoutFile writes, and the record,
// line count and error it returns for good, short, oversized and binary input. The helpers below
// build matching pairs of file bytes and expected values, and each parse row goes through both
// parse() and read(), which must agree. The write tests work in a bare TestFolder, so leftovers
// can be found by listing it. LocalText, the conversion between a file's bytes and text, is tested
// in both directions at the end.
class TestLayoutFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialLayoutBytes();
    void writeIsExact_data();
    void writeIsExact();
    void parse_data();
    void parse();
    void readStopsEarly_data();
    void readStopsEarly();
    void readRefusesWhatIsNoFile();
    void failedWriteLeavesNothing();
    void writeReplacesWhole();
    void localText_data();
    void localText();
};

namespace {
// Fills a record from its first line on and leaves the rest empty, so record(numbers(5)) is what a
// read of five lines must return. Values past the record's size are ignored.
LayoutRecord record(const QList<QByteArray> &values)
{
    LayoutRecord r;
    for (int i = 0; i < values.size() && i < LayoutRecord::size; ++i)
        r[i] = values.at(i);
    return r;
}

// crlfLines(3) gives "1\r\n2\r\n3\r\n". Passing another end produces the same lines for the CR and
// LF rows.
QByteArray crlfLines(int n, const QByteArray &end = "\r\n")
{
    QByteArray b;
    for (int i = 1; i <= n; ++i)
        b += QByteArray::number(i) + end;
    return b;
}

// The values that a read of crlfLines(n) must give, for n up to eleven.
QList<QByteArray> numbers(int n)
{
    QList<QByteArray> v;
    for (int i = 1; i <= n; ++i)
        v << QByteArray::number(i);
    return v;
}
} // namespace

void TestLayoutFile::initialLayoutBytes()
{
    const QByteArray expected =
        "15\r\n15\r\n15\r\n15\r\n15\r\n140\r\n120\r\n120\r\n118\r\n150\r\n118\r\n";
    // Five lines of 4 bytes and six of 5 bytes, line ends included, make 50. This guards the
    // expected literal itself against a slip.
    QCOMPARE(expected.size(), 50);
    QCOMPARE(LayoutFile::format(LayoutRecord::initial()), expected);
    TestFolder folder(false);
    QVERIFY(LayoutFile::write(folder.file(u"a.cfg"_s), LayoutRecord::initial()).ok);
    QCOMPARE(folder.read(u"a.cfg"_s), expected);
    // The shipped factory layout is the initial layout.
    QCOMPARE(TestFolder().read(u"default.cfg"_s), expected);
}

void TestLayoutFile::writeIsExact_data()
{
    QTest::addColumn<LayoutRecord>("record");
    QTest::addColumn<QByteArray>("bytes");

    // Empty values still take a line each, so a written file has eleven line ends whatever the
    // record holds.
    QTest::newRow("empty values") << LayoutRecord() << QByteArray("\r\n").repeated(11);
    // Values are written without trimming, number checks or quoting; "x y " keeps its last blank.
    QTest::newRow("blanks and letters")
        << record({" 15", "abc", "", "1.5", "-3", "x y ", "", "", "", "", "end"})
        << QByteArray(" 15\r\nabc\r\n\r\n1.5\r\n-3\r\nx y \r\n\r\n\r\n\r\n\r\nend\r\n");
    QTest::newRow("non-ASCII") << record({"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"})
                               << QByteArray("\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC\r\n") +
                                      QByteArray("\r\n").repeated(9);
    // Line 9 is the back height, line 10 the back width.
    LayoutRecord r;
    r[LayoutRecord::Rh] = "9";
    r[LayoutRecord::Rw] = "10";
    QTest::newRow("back height before width")
        << r << QByteArray("\r\n").repeated(8) + "9\r\n10\r\n\r\n";
}

void TestLayoutFile::writeIsExact()
{
    QFETCH(LayoutRecord, record);
    QFETCH(QByteArray, bytes);
    TestFolder folder(false);
    QVERIFY(LayoutFile::write(folder.file(u"x"_s), record).ok);
    QCOMPARE(folder.read(u"x"_s), bytes);
    // Reading back must return the same record, with empty values still empty: the defaults for
    // empty lines are not part of the file format.
    const LayoutFile::ReadResult back = LayoutFile::read(folder.file(u"x"_s));
    QVERIFY(back.complete());
    QCOMPARE(back.record, record);
}

void TestLayoutFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Counts the lines accepted before reading stopped, at most eleven.
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<QByteArray>>("values");

    QTest::newRow("CR LF") << crlfLines(11) << 11 << numbers(11);
    QTest::newRow("CR alone") << crlfLines(11, "\r") << 11 << numbers(11);
    QTest::newRow("LF alone") << crlfLines(11, "\n") << 11 << numbers(11);
    // CR LF, CR and LF may be mixed in one file, and each of them ends exactly one line.
    QTest::newRow("mixed ends") << QByteArray("1\r\n2\r3\n4\r\n5\r6\n7\n8\r9\r\n10\n11") << 11
                                << numbers(11);
    QTest::newRow("no final line end") << crlfLines(10) + "11" << 11 << numbers(11);
    QTest::newRow("final CR alone") << crlfLines(10) + "11\r" << 11 << numbers(11);
    QTest::newRow("5 lines") << crlfLines(5) << 5 << numbers(5);
    QTest::newRow("10 lines") << crlfLines(10) << 10 << numbers(10);
    QTest::newRow("12 lines") << crlfLines(12) << 11 << numbers(11);
    // The zero byte would stop the reading if it came within the first eleven lines, as in the
    // "binary" row. After them it must not cause an error.
    QTest::newRow("lines after the eleventh are not looked at")
        << crlfLines(11) + QByteArray(100000, 'x') + '\0' << 11 << numbers(11);
    QTest::newRow("empty file") << QByteArray() << 0 << QList<QByteArray>();
    QTest::newRow("empty lines") << QByteArray("\r\n").repeated(11) << 11
                                 << QList<QByteArray>(11, QByteArray());
    QTest::newRow("empty lines CR alone")
        << QByteArray("\r").repeated(11) << 11 << QList<QByteArray>(11, QByteArray());
    // LF CR is two line ends, not one.
    QTest::newRow("LF CR") << QByteArray("1\n\r2\n\r") << 4 << QList<QByteArray>{"1", "", "2", ""};
    QTest::newRow("blanks and letters")
        << QByteArray(" 15\r\n15 \r\n \r\nabc\r\n1,5\r\n\t7\r\n-\r\n.\r\n9\r\n10\r\n11\r\n") << 11
        << QList<QByteArray>{" 15", "15 ", " ", "abc", "1,5", "\t7", "-", ".", "9", "10", "11"};
    // Bytes are kept raw at this level. Turning them into text is left to LocalText, so invalid
    // sequences pass through unchanged.
    QTest::newRow("non-ASCII and not valid UTF-8")
        << QByteArray("\xC3\xA9\r\n\xE9\xFF\r\n") << 2 << QList<QByteArray>{"\xC3\xA9", "\xE9\xFF"};
    // The three mark bytes are dropped, otherwise the first value would not equal "1".
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF") + crlfLines(11) << 11 << numbers(11);
    // The limit is inclusive and does not count the line end: exactly maxLineLength bytes are
    // accepted.
    QTest::newRow("longest line") << QByteArray(LayoutFile::maxLineLength, '7') + "\r\n"
                                  << 1
                                  << QList<QByteArray>{QByteArray(LayoutFile::maxLineLength, '7')};
    // One byte over the limit stops the reading. The line before it is kept, and the 3 after it is
    // not read.
    QTest::newRow("line too long")
        << "1\r\n" + QByteArray(LayoutFile::maxLineLength + 1, '7') + "\r\n3\r\n"
        << 1 << QList<QByteArray>{"1"};
    // The size is given because of the zero byte inside the literal. The line holding that byte is
    // dropped whole, "ab" included, and the 4 after it is not reached.
    QTest::newRow("binary") << QByteArray("1\r\n2\r\nab\0cd\r\n4\r\n", 16) << 2
                            << QList<QByteArray>{"1", "2"};
}

void TestLayoutFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(QList<QByteArray>, values);

    TestFolder folder(false);
    folder.write(u"f.cfg"_s, bytes);
    // parse() works on bytes in memory and read() on the file, and both must give the same result.
    for (const LayoutFile::ReadResult &r :
         {LayoutFile::parse(bytes), LayoutFile::read(folder.file(u"f.cfg"_s))}) {
        QCOMPARE(r.lines, lines);
        QCOMPARE(r.complete(), lines == 11);
        // Fewer than eleven lines always come with an error text, also when the lines themselves
        // are fine, yet the lines read so far stay in the record.
        QCOMPARE(r.error.isEmpty(), lines == 11);
        QCOMPARE(r.record, record(values));
    }
}

// Big or binary files picked by mistake: only the start is read, whatever follows.
void TestLayoutFile::readStopsEarly_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("lines");

    QTest::newRow("one endless line") << QByteArray("123") << 0;
    // The three whole lines count; the x opens a fourth that never ends.
    QTest::newRow("endless after 3 lines") << crlfLines(3) + "x" << 3;
    QTest::newRow("nothing but zeros") << QByteArray() << 0;
}

void TestLayoutFile::readStopsEarly()
{
    QFETCH(QByteArray, start);
    QFETCH(int, lines);

    TestFolder folder(false);
    const QString path = folder.file(u"big.cfg"_s);
    {
        // The inner block closes the file before it is read, so the written start is on disk by
        // then.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The start is written first and resize() then extends the file with zero bytes. The size
        // is computed as a 64-bit number because 3 << 30 does not fit in a 32-bit int.
        f.write(start);
        // 3 GB without a line end (sparse, so it costs no disk).
        QVERIFY(f.resize(3LL << 30));
    }
    const LayoutFile::ReadResult r = LayoutFile::read(path);
    QCOMPARE(r.lines, lines);
    QVERIFY(!r.error.isEmpty());
}

void TestLayoutFile::readRefusesWhatIsNoFile()
{
    TestFolder folder(false);
    // A path without a file, a folder, and a device that delivers zero bytes without end. All
    // three must return with an error and no lines.
    for (const QString &path : {folder.file(u"missing.cfg"_s), folder.path(), u"/dev/zero"_s}) {
        const LayoutFile::ReadResult r = LayoutFile::read(path);
        QCOMPARE(r.lines, 0);
        QVERIFY2(!r.error.isEmpty(), qPrintable(path));
    }
}

void TestLayoutFile::failedWriteLeavesNothing()
{
    TestFolder folder(false);
    // The parent folders do not exist, so the file cannot be created there. The failure comes back
    // in the result, with a text for the user.
    const LayoutFile::WriteResult w =
        LayoutFile::write(folder.file(u"no/such/folder.cfg"_s), LayoutRecord::initial());
    QVERIFY(!w.ok);
    QVERIFY(!w.error.isEmpty());
    // A folder where the file should go is not replaced either.
    QVERIFY(QDir(folder.path()).mkdir(u"taken.cfg"_s));
    QVERIFY(!LayoutFile::write(folder.file(u"taken.cfg"_s), LayoutRecord::initial()).ok);
    QVERIFY(QFileInfo(folder.file(u"taken.cfg"_s)).isDir());
}

void TestLayoutFile::writeReplacesWhole()
{
    TestFolder folder(false);
    folder.write(u"x.cfg"_s, QByteArray(5000, 'z'));
    // 5000 bytes are replaced by the 22 bytes of eleven empty lines, with nothing of the old
    // content behind them.
    QVERIFY(LayoutFile::write(folder.file(u"x.cfg"_s), LayoutRecord()).ok);
    QCOMPARE(folder.read(u"x.cfg"_s), QByteArray("\r\n").repeated(11));
    // The folder started empty, so this also shows that no temporary or backup file stays behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"x.cfg"_s});
}

// Bytes that do not decode become one unit each, 0xDC00 plus the byte: E9 turns into DCE9.
// Encoding maps them back, which is how a file name in another encoding survives a round trip.
void TestLayoutFile::localText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("15.5 mm") << u"15.5 mm"_s;
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x80")
                           << u"\u00e9t\u00e9 \u20ac \U0001F4C0"_s;
    QTest::newRow("Latin-1 file name")
        << QByteArray("/home/b\xE9\x61/cover.jpg") << u"/home/b\xDCE9\x61/cover.jpg"_s;
    // The first two bytes of a three-byte character. Both are kept one by one instead of being
    // merged into a replacement character.
    QTest::newRow("cut sequence") << QByteArray("a\xE2\x82") << u"a\xDCE2\xDC82"_s;
    // C0 AF is a two-byte spelling of the slash that UTF-8 forbids, so it must not decode to a
    // real slash.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << u"\xDCC0\xDCAF"_s;
    // These bytes would spell a surrogate, which is not valid in UTF-8, so they are treated as
    // three single bytes.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << u"\xDCED\xDCA0\xDC80"_s;
}

void TestLayoutFile::localText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Both directions are checked for each row. The comparison with Qt further down applies only
    // where Qt's own round trip returns the same bytes, since Qt does not preserve invalid ones.
    QCOMPARE(LocalText::decode(bytes), text);
    QCOMPARE(LocalText::encode(text), bytes);
    // Valid text reads as Qt reads the locale's encoding.
    if (QString::fromLocal8Bit(bytes).toLocal8Bit() == bytes)
        QCOMPARE(LocalText::decode(bytes), QString::fromLocal8Bit(bytes));
}

// No widgets are used here, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestLayoutFile)
#include "tst_LayoutFile.moc"
