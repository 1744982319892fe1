// The ToUnicode maps of a PDF read radicals as the ideographs they stand for: each way a map
// can name a glyph's text, and nothing outside the maps touched.
#include "model/page/PdfTextMap.h"

#include <QtTest>

namespace {

QByteArray cmap(const QByteArray &sections)
{
    return "%PDF-1.4\n1 0 obj\n<< /Length 9 >>\nstream\n<2ED8> Tj\nendstream\nendobj\n"
           "2 0 obj\n<< /Length 300 >>\nstream\n/CIDInit /ProcSet findresource begin\n"
           "begincmap\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
           sections + "endcmap\nendstream\nendobj\n%%EOF\n";
}

} // namespace

class tst_PdfTextMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mends_data();
    void mends();
    void ideograph();
};

void tst_PdfTextMap::mends_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QByteArray>("mended");

    QTest::newRow("bfchar")
        << QByteArray("2 beginbfchar\n<0005> <2ED8>\n<0006> <0041>\nendbfchar\n")
        << QByteArray("2 beginbfchar\n<0005> <9752>\n<0006> <0041>\nendbfchar\n");
    QTest::newRow("range of one")
        << QByteArray("1 beginbfrange\n<0007> <0007> <2F9E>\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0007> <0007> <8ECA>\nendbfrange\n");
    QTest::newRow("array")
        << QByteArray("1 beginbfrange\n<0001> <0003> [<2F9E> <0041> <2ed8> ]\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0001> <0003> [<8ECA> <0041> <9752> ]\nendbfrange\n");
    // A range that counts up from its first code is not one radical: left as it is.
    QTest::newRow("counting range")
        << QByteArray("1 beginbfrange\n<0008> <0009> <2ED8>\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0008> <0009> <2ED8>\nendbfrange\n");
    QTest::newRow("two letters") << QByteArray("1 beginbfchar\n<0005> <00660069>\nendbfchar\n")
                                 << QByteArray("1 beginbfchar\n<0005> <00660069>\nendbfchar\n");
}

void tst_PdfTextMap::mends()
{
    QFETCH(QByteArray, sections);
    QFETCH(QByteArray, mended);
    const QByteArray before = cmap(sections);
    const QByteArray after = PdfTextMap::withIdeographs(before);
    QCOMPARE(after, cmap(mended));
    // The content stream's own <2ED8> is not a map entry.
    QVERIFY(after.startsWith("%PDF-1.4\n1 0 obj\n<< /Length 9 >>\nstream\n<2ED8> Tj\n"));
}

void tst_PdfTextMap::ideograph()
{
    QCOMPARE(PdfTextMap::ideograph(0x2ED8), char16_t(0x9752)); // ⻘ 青
    QCOMPARE(PdfTextMap::ideograph(0x2F9E), char16_t(0x8ECA)); // ⾞ 車
    QCOMPARE(PdfTextMap::ideograph(0x2F00), char16_t(0x4E00)); // ⼀ 一
    QCOMPARE(PdfTextMap::ideograph(0x0041), char16_t(0x0041));
    QCOMPARE(PdfTextMap::ideograph(0x9752), char16_t(0x9752));
}

QTEST_GUILESS_MAIN(tst_PdfTextMap)
#include "tst_PdfTextMap.moc"
