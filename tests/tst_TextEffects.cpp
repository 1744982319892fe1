// The later ways of setting words, as the renderer draws them: a turned block's glyphs in the
// PDF, an outline and a shadow as ink around and behind the letters (the words kept once, as
// text), an arc moved from the rim, turned and widened, and the track list in a style and a
// place of its own. Skips the PDF checks when poppler's tools are missing.
#include "TestFolder.h"
#include "model/page/PageRenderer.h"
#include "model/page/TextItems.h"
#include "model/page/TextSetter.h"
#include "model/page/TrackListSetter.h"
#include "model/pictures/PictureCache.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPixelsPerMm = 10.0;
const QRectF kFront(10, 10, 120, 120), kBack(10, 10, 150, 118), kLabel(10, 10, 116, 116);

QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word
{
    QString text;
    QRectF mm;
};

QList<Word> pdfWords(const QString &pdf)
{
    static const QRegularExpression wordLine(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        u"yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QList<Word> list;
    for (const QRegularExpressionMatch &m :
         wordLine.globalMatch(run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s}))) {
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        list.append({m.captured(5), QRectF(a * 25.4 / 72, b * 25.4 / 72)});
    }
    return list;
}

// One block of own words on the front cover, with change applied.
PageDescription frontPage(const QString &words, const std::function<void(TextBlock &)> &change)
{
    CoverText text = CoverText::defaults();
    TextBlock b = CoverText::freeBlock(0);
    b.text = words;
    b.box = QRectF(0.25, 0.4, 0.5, 0.2);
    b.style.fit = false;
    b.style.points = 24;
    change(b);
    text.parts[0] = {b};
    PageDescription page;
    page.fullPage = true;
    TextItems::add(page, text, 0, kFront, LabelSettings());
    return page;
}

QImage rendered(const PageDescription &page, PictureCache &cache)
{
    QImage image(QSize(150, 150) * kPixelsPerMm, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kPixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(kPixelsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    (void)PageRenderer(cache).paint(painter, page);
    return image;
}

// The centre (mm) and count of the pixels near colour.
struct Ink
{
    QPointF centre;
    int pixels = 0;
};

Ink inkOf(const QImage &image, QColor colour)
{
    Ink ink;
    QPointF sum;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                40) {
                sum += QPointF(x + 0.5, y + 0.5);
                ++ink.pixels;
            }
        }
    if (ink.pixels > 0)
        ink.centre = sum / ink.pixels / kPixelsPerMm;
    return ink;
}

} // namespace

class tst_TextEffects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A turned block's glyphs stand turned in the PDF, about the box's centre.
    void angleTurnsTheGlyphs_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("upright");
        QTest::newRow("level") << 0.0 << false;
        QTest::newRow("a quarter turn") << 90.0 << true;
        QTest::newRow("a quarter turn back") << -90.0 << true;
        QTest::newRow("half a turn") << 180.0 << false;
    }
    void angleTurnsTheGlyphs()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("poppler-utils is not installed");
        QFETCH(double, angle);
        QFETCH(bool, upright);
        const PageDescription page =
            frontPage(u"Lighthouse"_s, [angle](TextBlock &b) { b.angle = angle; });
        TestFolder folder(false);
        const QString pdf = folder.file(u"turned.pdf"_s);
        QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4), page), QString());
        const QList<Word> found = pdfWords(pdf);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].text, u"Lighthouse"_s);
        const QRectF box = found[0].mm;
        QCOMPARE(box.height() > box.width(), upright);
        // The block's box is 60 x 24 mm at (40, 58); its centre stays where it was.
        const QPointF centre(10 + 0.5 * 120, 10 + 0.5 * 120);
        QVERIFY2(QLineF(box.center(), centre).length() < 2.0,
                 qPrintable(u"%1, %2"_s.arg(box.center().x()).arg(box.center().y())));
        // The setter's bounds turn with the words.
        const TextSetter::Result set = TextSetter::set(page.items.first());
        QCOMPARE(set.bounds.height() > set.bounds.width(), upright);
    }

    // An outline is ink of its colour round the letters, a shadow ink of its colour moved by
    // its offset; neither repeats the words in the PDF's text.
    void outlineAndShadowAreInk_data()
    {
        QTest::addColumn<bool>("outline");
        QTest::addColumn<bool>("shadow");
        QTest::newRow("neither") << false << false;
        QTest::newRow("outline") << true << false;
        QTest::newRow("shadow") << false << true;
        QTest::newRow("both") << true << true;
    }
    void outlineAndShadowAreInk()
    {
        QFETCH(bool, outline);
        QFETCH(bool, shadow);
        const QColor red(255, 0, 0), blue(0, 0, 255);
        const QPointF offset(1.5, 1.0);
        const PageDescription page = frontPage(u"HOLD"_s, [&](TextBlock &b) {
            b.style.colour = Qt::black;
            b.outline = {outline, red, 0.4};
            b.shadow = {shadow, blue, offset};
        });
        const QImage image = rendered(page, mCache);
        const Ink black = inkOf(image, Qt::black), outlined = inkOf(image, red),
                  shaded = inkOf(image, blue);
        QVERIFY(black.pixels > 1000);
        QCOMPARE(outlined.pixels > 200, outline);
        QCOMPARE(shaded.pixels > 200, shadow);
        if (outline) // round the letters: centred on them
            QVERIFY(QLineF(outlined.centre, black.centre).length() < 0.5);
        if (shadow && !outline) {
            // What the letters leave of the shadow lies beyond them, by about the offset.
            const QPointF moved = shaded.centre - black.centre;
            QVERIFY2(moved.x() > 0.3 && moved.y() > 0.3 && moved.x() < 2 * offset.x() &&
                         moved.y() < 2 * offset.y(),
                     qPrintable(u"%1, %2"_s.arg(moved.x()).arg(moved.y())));
        }

        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            return;
        TestFolder folder(false);
        const QString pdf = folder.file(u"effects.pdf"_s);
        QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4), page), QString());
        QCOMPARE(run(u"pdftotext"_s, {pdf, u"-"_s}).simplified(), u"HOLD"_s);
    }

    // An arc's distance from the edge, its start and its span move its words on the label.
    void arcMoves_data()
    {
        QTest::addColumn<std::function<void(TextBlock &)>>("change");
        QTest::addColumn<
            std::function<bool(const TextSetter::Result &, const TextSetter::Result &)>>("moved");
        using Change = std::function<void(TextBlock &)>;
        using Moved = std::function<bool(const TextSetter::Result &, const TextSetter::Result &)>;
        const QPointF centre = kLabel.center();
        const auto reach = [centre](const QRectF &r) {
            return QLineF(centre, r.topLeft()).length();
        };
        QTest::newRow("farther from the edge")
            << Change([](TextBlock &b) { b.arcInset = 15; })
            << Moved([=](const TextSetter::Result &before, const TextSetter::Result &after) {
                   // The words' top comes 12 mm closer to the centre.
                   return std::abs(after.bounds.top() - before.bounds.top() - 12) < 1.0 &&
                          reach(after.bounds) < reach(before.bounds);
               });
        QTest::newRow("started at three o'clock")
            << Change([](TextBlock &b) { b.arcStart = 90; })
            << Moved([=](const TextSetter::Result &before, const TextSetter::Result &after) {
                   // Centred on the top before; after, the span runs clockwise from the
                   // right through the bottom, its middle at 165 degrees.
                   return std::abs(before.bounds.center().x() - centre.x()) < 1.0 &&
                          before.bounds.center().y() < centre.y() - 30 &&
                          after.bounds.center().y() > centre.y() + 30 &&
                          after.bounds.center().x() > centre.x() + 3;
               });
        QTest::newRow("centred start as set")
            << Change([](TextBlock &b) { b.arcStart = b.centredArcStart(); })
            << Moved([](const TextSetter::Result &before, const TextSetter::Result &after) {
                   return before.bounds == after.bounds;
               });
        QTest::newRow("a narrower span") << Change([](TextBlock &b) {
            b.arcSpan = 60;
        }) << Moved([](const TextSetter::Result &before, const TextSetter::Result &after) {
            // The same words in less of the arc: on more
            // lines or smaller.
            return (after.points < before.points - 1 || after.lines.size() > before.lines.size()) &&
                   after.bounds.width() < before.bounds.width() - 20;
        });
    }
    void arcMoves()
    {
        QFETCH(std::function<void(TextBlock &)>, change);
        using Moved = std::function<bool(const TextSetter::Result &, const TextSetter::Result &)>;
        QFETCH(Moved, moved);
        LabelSettings label;
        label.shape = LabelSettings::Shape::Disc;
        label.hole = 15.0;
        const auto set = [&](const std::function<void(TextBlock &)> &how) {
            CoverText text = CoverText::defaults();
            text.title = u"The Lighthouse Keeper's Long Winter Songs"_s;
            text.parts[2].removeLast();
            how(text.parts[2][0]);
            PageDescription page;
            TextItems::add(page, text, 2, kLabel, label);
            return TextSetter::set(page.items.first());
        };
        const TextSetter::Result before = set([](TextBlock &) {});
        const TextSetter::Result after = set(change);
        QVERIFY(!before.bounds.isEmpty() && !after.bounds.isEmpty());
        QVERIFY2(moved(before, after),
                 qPrintable(
                     u"before %1,%2 %3x%4 %5 pt; after %6,%7 %8x%9 %10 pt"_s.arg(before.bounds.x())
                         .arg(before.bounds.y())
                         .arg(before.bounds.width())
                         .arg(before.bounds.height())
                         .arg(before.points)
                         .arg(after.bounds.x())
                         .arg(after.bounds.y())
                         .arg(after.bounds.width())
                         .arg(after.bounds.height())
                         .arg(after.points)));
    }

    // The track list takes its own colour, columns and place on the back cover; without them
    // it keeps the back's first block's colour, between the spines.
    void trackListStyleAndPlace()
    {
        QList<Track> tracks;
        for (int i = 0; i < 12; ++i)
            tracks.append({0, u"Song %1"_s.arg(i + 1), {}, 61'000 + 1'000 * i, 1, {}});
        const TrackList list = TrackList::fromTracks(tracks);
        CoverText text = CoverText::defaults();
        text.parts[1][0].style.colour = QColor(0, 0, 255);
        const auto page = [&](const CoverText &t) {
            PageDescription p;
            p.fullPage = true;
            TextItems::addTracks(p, list, t, kBack);
            return p;
        };
        // As earlier versions set it.
        PageDescription before = page(text);
        QCOMPARE(before.items.first().mm, TrackListSetter::area(kBack));
        QVERIFY(inkOf(rendered(before, mCache), QColor(0, 0, 255)).pixels > 500);

        text.tracks.colour = QColor(255, 0, 0);
        text.tracks.columns = 2;
        text.tracks.box = QRectF(0.5, 0.5, 0.45, 0.45);
        text.tracks.points = 7;
        text.tracks.fit = false;
        const PageDescription after = page(text);
        const QRectF own(10 + 0.5 * 150, 10 + 0.5 * 118, 0.45 * 150, 0.45 * 118);
        QCOMPARE(after.items.first().mm, own);
        const TrackListSetter::Result set = TrackListSetter::set(after.items.first());
        QCOMPARE(set.columns, 2);
        QCOMPARE(set.points, 7.0);
        QVERIFY(own.adjusted(-0.1, -0.1, 0.1, 0.1).contains(set.bounds));
        const QImage image = rendered(after, mCache);
        QCOMPARE(inkOf(image, QColor(0, 0, 255)).pixels, 0);
        const Ink red = inkOf(image, QColor(255, 0, 0));
        QVERIFY(red.pixels > 200);
        QVERIFY(own.contains(red.centre));

        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            return;
        TestFolder folder(false);
        const QString pdf = folder.file(u"tracks.pdf"_s);
        QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4), after), QString());
        const QList<Word> found = pdfWords(pdf);
        QVERIFY(found.size() > 12);
        for (const Word &w : found)
            QVERIFY2(own.adjusted(-0.3, -0.3, 0.3, 0.3).contains(w.mm), qPrintable(w.text));
    }

private:
    PictureCache mCache;
};

QTEST_MAIN(tst_TextEffects)
#include "tst_TextEffects.moc"
