// The print jobs' reading of a field's text: leading number, whole millimetres, 16-bit range.
#include "model/common/LenientNumber.h"

#include <QtTest>
#include <cmath>

using namespace Qt::StringLiterals;
using Status = LenientNumber::Status;

// Each test slot runs once per row of the table that its _data partner fills, so a new case needs
// just a new row. The pairs follow the number's way through LenientNumber: text to double, text to
// rounded 16-bit value with a status, and two 16-bit values to a checked total.
class TestLenientNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void convert_data();
    void convert();
    void sum_data();
    void sum();
};

void TestLenientNumber::read_data()
{
    // The names and types given here must match the QFETCH lines in read(), since Qt Test looks
    // columns up by name at run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << u""_s << 0.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
    QTest::newRow("trailing letters") << u"12abc"_s << 12.0;
    // Blanks, tabs and line feeds are skipped even inside a number, so the digits join up to 12. A
    // carriage return is no such blank and ends the number.
    QTest::newRow("blank between digits") << u"1 2"_s << 12.0;
    QTest::newRow("tab and line feed") << u"\t1\n5 "_s << 15.0;
    QTest::newRow("carriage return ends") << u"1\r2"_s << 1.0;
    QTest::newRow("comma is no decimal point") << u"1,5"_s << 1.0;
    QTest::newRow("decimal") << u"12.5"_s << 12.5;
    QTest::newRow("second point ends") << u"1.2.3"_s << 1.2;
    QTest::newRow("leading point") << u".5"_s << 0.5;
    QTest::newRow("trailing point") << u"7."_s << 7.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("plus") << u"+8"_s << 8.0;
    QTest::newRow("minus") << u"-0.4"_s << -0.4;
    QTest::newRow("minus blank digits") << u"- 3 0"_s << -30.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    QTest::newRow("two signs") << u"--5"_s << 0.0;
    QTest::newRow("exponent") << u"1.5e2"_s << 150.0;
    QTest::newRow("exponent capital signed") << u"25E-1"_s << 2.5;
    QTest::newRow("exponent with blanks") << u"1 e 2"_s << 100.0;
    // An exponent mark with no digits after it is dropped and the mantissa stands: 12, not 0 or an
    // error.
    QTest::newRow("exponent without digits") << u"12e"_s << 12.0;
    QTest::newRow("exponent sign without digits") << u"12e+x"_s << 12.0;
    QTest::newRow("hex") << u"&H1F"_s << 31.0;
    QTest::newRow("hex lower case, trailing") << u"&hffz"_s << 255.0;
    QTest::newRow("octal") << u"&O17"_s << 15.0;
    QTest::newRow("octal stops at 8") << u"&o178"_s << 15.0;
    QTest::newRow("hex without digits") << u"&H"_s << 0.0;
    // Without H or O after it the ampersand starts no number, and the digits behind it are not
    // picked up.
    QTest::newRow("ampersand alone") << u"&12"_s << 0.0;
    QTest::newRow("non-ASCII ends") << u"12\u00bd"_s << 12.0;
    QTest::newRow("huge mantissa tiny exponent") << u"0.000001e-400"_s << 0.0;
}

void TestLenientNumber::read()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, which shrinks to nothing at zero, so the
    // rows expecting 0.0 demand exactly zero.
    QCOMPARE(LenientNumber::read(text), expected);
}

void TestLenientNumber::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");

    QTest::newRow("empty gives 0") << u""_s << 0 << true;
    QTest::newRow("abc gives 0") << u"abc"_s << 0 << true;
    QTest::newRow("12abc") << u"12abc"_s << 12 << true;
    QTest::newRow("1 2") << u"1 2"_s << 12 << true;
    QTest::newRow("1,5") << u"1,5"_s << 1 << true;
    // Halves go to the even neighbour: 12.5 down to 12, 13.5 up to 14.
    QTest::newRow("12.5 to even 12") << u"12.5"_s << 12 << true;
    QTest::newRow("13.5 to even 14") << u"13.5"_s << 14 << true;
    QTest::newRow("-0.4 gives 0") << u"-0.4"_s << 0 << true;
    QTest::newRow("-2.5 to even -2") << u"-2.5"_s << -2 << true;
    QTest::newRow("12.51 up") << u"12.51"_s << 13 << true;
    QTest::newRow("largest") << u"32767"_s << 32767 << true;
    QTest::newRow("rounds down into range") << u"32767.4"_s << 32767 << true;
    // The range applies to the rounded value: 32767.5 becomes 32768 and fails, while -32768.5
    // becomes -32768 and passes.
    QTest::newRow("rounds up out of range") << u"32767.5"_s << 0 << false;
    QTest::newRow("smallest") << u"-32768"_s << -32768 << true;
    QTest::newRow("-32768.5 to even -32768") << u"-32768.5"_s << -32768 << true;
    QTest::newRow("below") << u"-32769"_s << 0 << false;
    QTest::newRow("hex in range") << u"&H7FFF"_s << 32767 << true;
    // Hex digits are not wrapped into a negative number: this is 65535, not -1.
    QTest::newRow("hex out of range") << u"&HFFFF"_s << 0 << false;
    QTest::newRow("exponent out of range") << u"1e5"_s << 0 << false;
    QTest::newRow("overflowing double") << u"1e999"_s << 0 << false;
    QTest::newRow("overflowing negative") << u"-9e999"_s << 0 << false;
    QTest::newRow("many digits") << QString(400, u'9') << 0 << false;
}

void TestLenientNumber::convert()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, ok);
    const LenientNumber n = LenientNumber::convert(text);
    QCOMPARE(n.ok(), ok);
    // A failed conversion must still leave 0 in value, as the failing rows expect.
    QCOMPARE(int(n.value), value);
    if (!ok)
        QCOMPARE(n.status, Status::ValueOutOfRange);
}

void TestLenientNumber::sum_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");

    QTest::newRow("box edge") << 15 << 120 << 135 << true;
    QTest::newRow("negative size") << 15 << -20 << -5 << true;
    QTest::newRow("top of range") << 32000 << 767 << 32767 << true;
    QTest::newRow("over the top") << 32000 << 768 << 0 << false;
    QTest::newRow("bottom of range") << -32000 << -768 << -32768 << true;
    QTest::newRow("under the bottom") << -32000 << -769 << 0 << false;
}

void TestLenientNumber::sum()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, value);
    QFETCH(bool, ok);
    // The casts would wrap a larger operand silently, so keep both operands of a row within -32768
    // to 32767; just their total may leave that range.
    const LenientNumber n = LenientNumber::sum(qint16(a), qint16(b));
    QCOMPARE(n.ok(), ok);
    QCOMPARE(int(n.value), value);
    if (!ok)
        QCOMPARE(n.status, Status::SumOutOfRange);
}

// No widget is used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestLenientNumber)
#include "tst_LenientNumber.moc"
