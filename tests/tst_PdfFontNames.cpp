// The fonts of the PDFs the program writes: a glyph's text map names the character a user
// types (not an Arabic presentation form or a CJK radical that shares its glyph), the subset
// fonts say they are subsets, and a file the mend does not recognise is left as it is.
#include "model/page/PageDescription.h"
#include "model/page/PageRenderer.h"
#include "model/page/PdfFontNames.h"
#include "model/pictures/PictureCache.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray cmapWith(const QByteArray &blocks)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
           blocks + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QString run(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class tst_PdfFontNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsTheCharacterTyped_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<QByteArray>("entries"); // the mended map's entries; empty: unchanged
        QTest::newRow("Latin, unchanged")
            << "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> <0041>\nendbfrange\n"_ba
            << QByteArray();
        QTest::newRow("Arabic joined forms")
            << "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0002> [<FED7> <FE8E> ]\n"
               "endbfrange\n"_ba
            << "<0000> <0000>\n<0001> <0642>\n<0002> <0627>\n"_ba;
        QTest::newRow("lam-alef: two letters") << "1 beginbfchar\n<0005> <FEFB>\nendbfchar\n"_ba
                                               << "<0005> <06440627>\n"_ba;
        QTest::newRow("Kangxi radical of a CJK title")
            << "1 beginbfrange\n<0001> <0002> <2F00>\nendbfrange\n"_ba
            << "<0001> <4E00>\n<0002> <4E28>\n"_ba;
        QTest::newRow("CJK radicals, the map's every form")
            << "1 beginbfchar\n<0005> <2ED8>\nendbfchar\n"
               "1 beginbfrange\n<0006> <0008> [<2F9E> <0041> <2ed8> ]\nendbfrange\n"_ba
            << "<0005> <9752>\n<0006> <8ECA>\n<0007> <0041>\n<0008> <9752>\n"_ba;
        QTest::newRow("Hebrew presentation form") << "1 beginbfchar\n<0007> <FB2A>\nendbfchar\n"_ba
                                                  << "<0007> <05E905C1>\n"_ba;
        QTest::newRow("full-width Latin is meant")
            << "1 beginbfchar\n<0001> <FF21>\nendbfchar\n"_ba << QByteArray();
        QTest::newRow("damaged range")
            << "1 beginbfrange\n<0003> <0001> <FED7>\nendbfrange\n"_ba << QByteArray();
        QTest::newRow("no end") << "1 beginbfchar\n<0001> <FED7>\n"_ba << QByteArray();
    }
    void mapsTheCharacterTyped()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(QByteArray, entries);
        const QByteArray cmap = cmapWith(blocks);
        const QByteArray mended = PdfFontNames::mendedCMap(cmap);
        if (entries.isEmpty()) {
            QCOMPARE(mended, cmap);
            return;
        }
        const int count = int(entries.count('\n'));
        QCOMPARE(mended,
                 cmapWith(QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n"));
    }

    // A page of Arabic and Latin words as the program writes it: read back as typed, and both
    // fonts listed as embedded subsets.
    void pdfReadsBackAsTyped()
    {
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        const QString pdffonts = QStandardPaths::findExecutable(u"pdffonts"_s);
        if (pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("poppler-utils are not installed");
        if (!QFontDatabase::hasFamily(u"DejaVu Sans"_s))
            QSKIP("the DejaVu fonts are not installed");
        QTemporaryDir dir;
        PageDescription page;
        PageDescription::Item::Words words;
        words.style.family = u"DejaVu Sans"_s;
        words.style.points = 14;
        words.style.minimumPoints = 6;
        words.text = u"قطار الليل"_s;
        page.addText(words, QRectF(10, 10, 150, 20));
        words.text = u"Evening Tide"_s;
        page.addText(words, QRectF(10, 40, 150, 20));
        PictureCache cache;
        const QString file = dir.filePath(u"words.pdf"_s);
        QCOMPARE(PageRenderer(cache).writePdf(file, QPageSize(QPageSize::A4), page), QString());

        const QString text = run(pdftotext, {file, u"-"_s});
        QVERIFY2(text.contains(u"Evening Tide"_s), qPrintable(text));
        // The letters themselves, whichever way round the extraction puts the words.
        QVERIFY2(text.contains(u"قطار"_s) || text.contains(u"راطق"_s), qPrintable(text));
        QVERIFY2(!text.contains(QChar(0xFED7)), qPrintable(text));

        const QStringList fonts = run(pdffonts, {file}).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(fonts.size() >= 3);
        for (const QString &line : fonts.mid(2)) {
            const QStringList columns = line.simplified().split(u' ');
            QVERIFY2(columns.first().contains(u'+'), qPrintable(line));
            QVERIFY2(line.contains(u" yes yes yes "_s), qPrintable(line)); // emb, sub, uni
        }
    }

    void leavesOtherFilesAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("not a PDF") << "hello"_ba;
        QTest::newRow("no table") << "%PDF-1.4\n1 0 obj\n<< /Type /Font >>\nendobj\n"_ba;
        QTest::newRow("table past the end") << "%PDF-1.4\nstartxref\n999999\n%%EOF\n"_ba;
    }
    void leavesOtherFilesAsTheyAre()
    {
        QFETCH(QByteArray, pdf);
        QCOMPARE(PdfFontNames::mended(pdf), pdf);
    }
};

QTEST_MAIN(tst_PdfFontNames)
#include "tst_PdfFontNames.moc"
