// The calibration's strict, locale-aware reading of a field.
#include "model/common/StrictNumber.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestStrictNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toDouble_data();
    void toDouble();
};

void TestStrictNumber::toDouble_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    const auto number = [](const char *tag, const char *locale, const QString &text, double v) {
        QTest::newRow(tag) << QString::fromLatin1(locale) << text << true << v;
    };
    const auto failure = [](const char *tag, const char *locale, const QString &text) {
        QTest::newRow(tag) << QString::fromLatin1(locale) << text << false << 0.0;
    };
    number("whole", "en_US", u"15"_s, 15);
    number("blanks around", "en_US", u"  15\t"_s, 15);
    number("fraction", "en_US", u"15.5"_s, 15.5);
    number("negative", "en_US", u"-10"_s, -10);
    number("plus sign", "en_US", u"+3"_s, 3);
    number("exponent", "en_US", u"1e2"_s, 100);
    number("thousands separator", "en_US", u"1,000"_s, 1000);
    number("German decimal comma", "de_DE", u"15,5"_s, 15.5);
    number("German thousands", "de_DE", u"1.000"_s, 1000);
    number("French decimal comma", "fr_FR", u"-0,25"_s, -0.25);

    failure("empty", "en_US", QString());
    failure("only blanks", "en_US", u"   "_s);
    failure("letters", "en_US", u"abc"_s);
    failure("number then letters", "en_US", u"12abc"_s);
    failure("blank between digits", "en_US", u"1 2"_s);
    failure("German reads no point fraction", "de_DE", u"15.5"_s);
    failure("two points", "en_US", u"1.2.3"_s);
    failure("hexadecimal", "en_US", u"&H10"_s);
    failure("C hexadecimal", "en_US", u"0x10"_s);
    failure("infinity", "en_US", u"inf"_s);
    failure("not a number", "en_US", u"nan"_s);
    failure("beyond double", "en_US", u"1e400"_s);
    failure("sign alone", "en_US", u"-"_s);
}

void TestStrictNumber::toDouble()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);

    const std::optional<double> result = StrictNumber::toDouble(text, QLocale(locale));
    QCOMPARE(result.has_value(), ok);
    if (ok)
        QCOMPARE(*result, value);
}

QTEST_GUILESS_MAIN(TestStrictNumber)
#include "tst_StrictNumber.moc"
