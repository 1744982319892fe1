// Names and values shown on a terminal, in a log or in a message: nothing in them can cut the
// line, move the cursor, colour the text or turn it around; other text stays as it is.
#include "platform/DisplayText.h"
#include "platform/NativePath.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDisplayText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void loneSurrogateInText();
    void listingKeepsItsLines();
};

void TestDisplayText::names_data()
{
    QTest::addColumn<QByteArray>("name"); // a file name's bytes
    QTest::addColumn<QString>("shown");

    const auto row = [](const char *tag, const QByteArray &name, const QString &shown) {
        QTest::newRow(tag) << name << shown;
    };
    row("plain", "cover 1.jpg", u"cover 1.jpg"_s);
    row("accents, CJK, a four-byte character", "café 青い 💿.jpg", u"café 青い 💿.jpg"_s);
    row("NUL", QByteArray("a\0b.jpg", 7), u"a\\x00b.jpg"_s);
    row("ESC colour sequence", "\x1b[31mred\x1b[0m", u"\\x1b[31mred\\x1b[0m"_s);
    row("newline", "two\nlines", u"two\\nlines"_s);
    row("carriage return over the line", "ok\rfake", u"ok\\rfake"_s);
    row("tab", "a\tb", u"a\\tb"_s);
    row("bell and backspace", "a\x07\x08", u"a\\x07\\x08"_s);
    row("DEL", "a\x7f", u"a\\x7f"_s);
    row("C1 next line U+0085", "a\xc2\x85z", u"a\\u0085z"_s);
    row("C1 control sequence introducer U+009B",
        "\xc2\x9b"
        "31m",
        u"\\u009b31m"_s);
    row("right-to-left override U+202E", "evil\xe2\x80\xaegpj.exe", u"evil\\u202egpj.exe"_s);
    row("right-to-left isolate U+2067", "a\xe2\x81\xa7z", u"a\\u2067z"_s);
    row("line separator U+2028", "a\xe2\x80\xa8z", u"a\\u2028z"_s);
    row("Latin-1 byte", "caf\xe9.pdf", u"caf\\xe9.pdf"_s);
    row("0xFF", "\xff", u"\\xff"_s);
    row("sequence cut short", "\xe9\x9d.jpg", u"\\xe9\\x9d.jpg"_s);
    row("sequence cut at the end", "a\xf0\x9f\x92", u"a\\xf0\\x9f\\x92"_s);
    row("overlong slash", "\xc0\xaf", u"\\xc0\\xaf"_s);
    row("encoded surrogate", "\xed\xa0\x80", u"\\xed\\xa0\\x80"_s);
    row("past U+10FFFF", "\xf4\x90\x80\x80", u"\\xf4\\x90\\x80\\x80"_s);
    row("backslash stays", "a\\x1b\\n", u"a\\x1b\\n"_s);
}

void TestDisplayText::names()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText::of(name), shown);
    QCOMPARE(NativePath::display(name), shown);
    // The same characters as text, where the bytes are text at all.
    if (NativePath::roundTrips(name))
        QCOMPARE(DisplayText::of(QString::fromUtf8(name)), shown);
    // Shown twice reads the same: a message built from a shown name may be shown again.
    QCOMPARE(DisplayText::of(shown), shown);
    for (const char32_t c : shown.toUcs4())
        QVERIFY2(QChar::isPrint(c), qPrintable(u"U+%1"_s.arg(uint(c), 4, 16, QChar(u'0'))));
}

void TestDisplayText::loneSurrogateInText()
{
    const QString text = u"a"_s + QChar(0xd800) + u"b"_s;
    QCOMPARE(DisplayText::of(text), u"a\\ud800b"_s);
}

void TestDisplayText::listingKeepsItsLines()
{
    QCOMPARE(DisplayText::lines(u"Office\x1b[8m\tA4\nHome\r\n"_s),
             u"Office\\x1b[8m\\tA4\nHome\\r\n"_s);
}

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_DisplayText.moc"
