// The ideograph a CJK radical stands for, as a PDF's text map is mended with (the maps
// themselves: tst_PdfFontNames).
#include "model/page/PdfTextMap.h"

#include <QtTest>

class tst_PdfTextMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ideograph();
};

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
