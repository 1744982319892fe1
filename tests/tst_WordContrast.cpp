// Words that stand out of the picture under them: WCAG 2's contrast ratio for known colours,
// black or white chosen by the region under a block (a half-dark picture gives each half its
// own), and the sentence a page's faint words get, as the preview's note and the command line
// say it.
#include "TestFolder.h"
#include "model/page/TextItems.h"
#include "model/page/WordContrast.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QImage filled(const QColor &colour, QSize size = QSize(40, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Left of x dark, the rest light.
QImage halfDark(QSize size, int x)
{
    QImage image = filled(Qt::white, size);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, x, size.height()), QColor(20, 20, 30));
    return image;
}

} // namespace

class tst_WordContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ratioOfKnownColours_data()
    {
        QTest::addColumn<QColor>("words");
        QTest::addColumn<QColor>("under");
        QTest::addColumn<double>("ratio");
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        // #777777: the grey where white just misses 4.5:1 and black just reaches it.
        QTest::newRow("white on mid grey") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.48;
        QTest::newRow("black on mid grey") << QColor(Qt::black) << QColor(0x77, 0x77, 0x77) << 4.69;
        QTest::newRow("light cyan on white")
            << QColor(0xe0, 0xff, 0xff) << QColor(Qt::white) << 1.05;
    }
    void ratioOfKnownColours()
    {
        QFETCH(QColor, words);
        QFETCH(QColor, under);
        QFETCH(double, ratio);
        const double r =
            WordContrast::ratio(WordContrast::luminance(words), WordContrast::luminance(under));
        QVERIFY2(std::abs(r - ratio) < 0.01, qPrintable(QString::number(r)));
        const WordContrast::Measure m = WordContrast::against(filled(under), words);
        QVERIFY(std::abs(m.worst - ratio) < 0.01 && std::abs(m.typical - ratio) < 0.01);
    }

    // Black or white, by the region: the one that reaches 4.5:1 everywhere, else typically,
    // else the better one.
    void blackOrWhite_data()
    {
        QTest::addColumn<QImage>("region");
        QTest::addColumn<QColor>("chosen");
        QTest::newRow("white paper") << filled(Qt::white) << QColor(Qt::black);
        QTest::newRow("night sky") << filled(QColor(10, 10, 40)) << QColor(Qt::white);
        QTest::newRow("mid grey") << filled(QColor(0x77, 0x77, 0x77)) << QColor(Qt::black);
        QTest::newRow("darker grey") << filled(QColor(0x70, 0x70, 0x70)) << QColor(Qt::white);
        // Mostly dark with a light stripe: white reads on most of it.
        QTest::newRow("mostly dark") << halfDark(QSize(40, 20), 30) << QColor(Qt::white);
        QTest::newRow("mostly light") << halfDark(QSize(40, 20), 10) << QColor(Qt::black);
        // A stray dark pixel does not count against a colour that reads everywhere else.
        QImage dot = filled(Qt::white);
        dot.setPixelColor(3, 3, Qt::black);
        QTest::newRow("a dark pixel on white") << dot << QColor(Qt::black);
    }
    void blackOrWhite()
    {
        QFETCH(QImage, region);
        QFETCH(QColor, chosen);
        QCOMPARE(WordContrast::readableOn(region), chosen);
    }

    // A front cover whose picture is dark on the left half: a block there turns white, one on
    // the right black, and the faint one is said by name.
    void halfDarkPicture()
    {
        TestFolder folder(false);
        const QString picture = folder.file(u"half.png"_s);
        QVERIFY(halfDark(QSize(240, 240), 120).save(picture));
        const QRectF front(10, 10, 120, 120);
        PageDescription page;
        page.addPicture(picture, front.x(), front.y(), front.width(), front.height());

        CoverText text = CoverText::defaults();
        TextBlock left = CoverText::freeBlock(0), right = CoverText::freeBlock(0);
        left.box = QRectF(0.05, 0.4, 0.4, 0.2);
        right.box = QRectF(0.55, 0.4, 0.4, 0.2);
        left.text = u"Dusk"_s;
        right.text = u"Dawn"_s;
        text.parts[0] = {left, right};
        const QImage under = WordContrast::region(WordContrast::underWords(page), front);
        WordContrast::makeReadable(text, 0, {0, 1}, false, under, front.size(), LabelSettings());
        QCOMPARE(text.parts[0][0].style.colour, QColor(Qt::white));
        QCOMPARE(text.parts[0][1].style.colour, QColor(Qt::black));

        // Both black: the left one hardly shows and is said, the right one is not.
        text.parts[0][0].style.colour = Qt::black;
        PageDescription printed = page;
        TextItems::add(printed, text, 0, front, LabelSettings());
        const QStringList faint = WordContrast::faintWords(printed);
        QCOMPARE(faint.size(), 1);
        QVERIFY2(faint.first().startsWith(u"The front cover text 1: contrast 1."_s),
                 qPrintable(faint.first()));
        QVERIFY(faint.first().endsWith(u":1 against the picture."_s));
    }

    // Words on the bare paper are measured against it; a page without words measures nothing.
    void onThePaper()
    {
        CoverText text = CoverText::defaults();
        text.title = u"Pale"_s;
        text.parts[0][0].style.colour = QColor(0xe0, 0xff, 0xff);
        PageDescription page;
        TextItems::add(page, text, 0, QRectF(10, 10, 120, 120), LabelSettings());
        QCOMPARE(WordContrast::faintWords(page),
                 QStringList{u"The front cover title: contrast 1.0:1 against the paper."_s});
        text.parts[0][0].style.colour = QColor(0x55, 0x55, 0x55);
        page = PageDescription();
        TextItems::add(page, text, 0, QRectF(10, 10, 120, 120), LabelSettings());
        QCOMPARE(WordContrast::faintWords(page), QStringList());
        QCOMPARE(WordContrast::faintWords(PageDescription()), QStringList());

        // A part's own colour under the words counts as what they stand on.
        PageDescription coloured;
        coloured.addColour(QColor(0x30, 0x30, 0x30), QRectF(10, 10, 120, 120));
        TextItems::add(coloured, text, 0, QRectF(10, 10, 120, 120), LabelSettings());
        QCOMPARE(
            WordContrast::faintWords(coloured),
            QStringList{u"The front cover title: contrast 1.7:1 against the part's colour."_s});
    }

    // The track list takes its own colour from the picture between the spines.
    void trackListColour()
    {
        CoverText text = CoverText::defaults();
        const QSizeF back(150, 118);
        const QImage dark = filled(QColor(30, 0, 0), (back * WordContrast::pixelsPerMm).toSize());
        WordContrast::makeReadable(text, 1, {0, 1}, true, dark, back, LabelSettings());
        QCOMPARE(text.tracks.colour, std::optional<QColor>(QColor(Qt::white)));
        QCOMPARE(text.parts[1][0].style.colour, QColor(Qt::white));
        QCOMPARE(text.parts[1][1].style.colour, QColor(Qt::white));
        QCOMPARE(text.trackStyle().colour, QColor(Qt::white));
    }
};

QTEST_MAIN(tst_WordContrast)
#include "tst_WordContrast.moc"
