// The setter's choices: the size fit picks, lines broken at word boundaries, what is left out
// and said, alignment, spines turned along their strip and arc glyphs around the label's
// centre. Glyphs are caught as drawn by a paint engine that records each text item with the
// painter's transform, in page millimetres.
#include "model/page/TextSetter.h"

#include <QFontInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Item = PageDescription::Item;
using Place = TextBlock::Place;
using Align = TextStyle::Align;

Item words(const QString &text, const QRectF &mm, Place place = Place::Box, TextStyle style = {})
{
    Item item;
    item.kind = Item::Kind::Text;
    item.mm = mm;
    item.words.text = text;
    item.words.place = place;
    item.words.style = style;
    item.words.name = u"front cover title"_s;
    return item;
}

TextStyle style(double points, double minimum, bool fit = true, Align align = Align::Centre)
{
    TextStyle s;
    s.points = points;
    s.minimumPoints = minimum;
    s.fit = fit;
    s.align = align;
    return s;
}

const QString kLong =
    u"Harbour Quartet and the Long Night Train: Songs for the Lighthouse Keepers, "
    u"the Fishermen of the Northern Shore, the Ferry Captains who Never Sleep, "
    u"the Children on the Quay, and Everyone Else Waiting for the Last Boat Home "
    u"in the Rain, Recorded Live at the Old Customs House over Three Long Winter "
    u"Evenings by Candlelight"_s;

// One drawn text item: where its origin lands on the page (mm) and how the painter is turned.
struct Drawn
{
    QPointF origin;
    double degrees = 0; // clockwise
    QString text;
    QFont font;
};

class Recorder final : public QPaintEngine
{
public:
    Recorder() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            mTransform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        drawn.append({mTransform.map(p),
                      qRadiansToDegrees(std::atan2(mTransform.m12(), mTransform.m11())),
                      item.text(), item.font()});
    }
    Type type() const override { return User; }

    QList<Drawn> drawn;

private:
    QTransform mTransform;
};

// A device whose units are millimetres, like the renderer's painter.
class RecordingDevice final : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &mEngine; }
    QList<Drawn> drawn() const { return mEngine.drawn; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 1000;
        case PdmWidthMM:
        case PdmHeightMM: return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 25;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    mutable Recorder mEngine;
};

QList<Drawn> record(const Item &item, TextSetter::Result *result = nullptr)
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        const TextSetter::Result r = TextSetter::paint(painter, item);
        if (result)
            *result = r;
    }
    return device.drawn();
}

// The words painted on a white page of pxPerMm: the extent of the ink, in mm.
QRectF ink(const Item &item, double pxPerMm, QSizeF pageMm = {200, 200})
{
    QImage image(qCeil(pageMm.width() * pxPerMm), qCeil(pageMm.height() * pxPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(pxPerMm * 1000));
    image.setDotsPerMeterY(qRound(pxPerMm * 1000));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pxPerMm, pxPerMm);
        (void)TextSetter::paint(painter, item);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return {left / pxPerMm, top / pxPerMm, (right + 1 - left) / pxPerMm,
            (bottom + 1 - top) / pxPerMm};
}

bool inside(const QRectF &inner, const QRectF &outer, double tolerance)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance &&
           inner.right() <= outer.right() + tolerance &&
           inner.bottom() <= outer.bottom() + tolerance;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

class tst_TextSetter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitChoosesSize_data();
    void fitChoosesSize();
    void longerTextSmallerSize();
    void wrapsAtWordBoundaries_data();
    void wrapsAtWordBoundaries();
    void longTitleFitsOrIsNamed_data();
    void longTitleFitsOrIsNamed();
    void alignment_data();
    void alignment();
    void sameOnEveryDevice();
    void fontFromStyle();
    void spine_data();
    void spine();
    void arc_data();
    void arc();
    void arcLeftOutWhenRingTooThin();
};

void tst_TextSetter::fitChoosesSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextStyle>("style");
    QTest::addColumn<bool>("atMost"); // set at the style's largest size
    QTest::addColumn<bool>("fits");

    QTest::newRow("short text: the largest size") << u"Blue"_s << style(24, 6) << true << true;
    QTest::newRow("long text: smaller") << kLong << style(24, 6) << false << true;
    QTest::newRow("no fit: the size as given") << kLong << style(16, 6, false) << true << false;
    QTest::newRow("minimum above size: the size") << u"Blue"_s << style(10, 30) << true << true;
}

void tst_TextSetter::fitChoosesSize()
{
    QFETCH(QString, text);
    QFETCH(TextStyle, style);
    QFETCH(bool, atMost);
    QFETCH(bool, fits);
    const QRectF box(10, 10, 100, 30);
    const TextSetter::Result r = TextSetter::set(words(text, box, Place::Box, style));
    if (atMost)
        QCOMPARE(r.points, style.points);
    else
        QVERIFY2(r.points < style.points && r.points >= style.minimumPoints,
                 qPrintable(QString::number(r.points)));
    QCOMPARE(r.fits, fits);
    QVERIFY(inside(r.bounds, box, 1e-6));
}

void tst_TextSetter::longerTextSmallerSize()
{
    const QRectF box(0, 0, 120, 40);
    double last = 1000;
    for (int length : {10, 40, 80, 160, 300}) {
        const TextSetter::Result r =
            TextSetter::set(words(kLong.left(length), box, Place::Box, style(40, 4)));
        QVERIFY2(r.points <= last, qPrintable(u"%1 chars: %2 pt"_s.arg(length).arg(r.points)));
        QVERIFY(r.fits);
        last = r.points;
    }
    QVERIFY(last < 20);
    // The size found is the largest that fits: a little larger does not.
    const TextSetter::Result found = TextSetter::set(words(kLong, box, Place::Box, style(40, 4)));
    const TextSetter::Result larger = TextSetter::set(
        words(kLong, box, Place::Box, style(found.points + 0.2, found.points + 0.2, false)));
    QVERIFY(!larger.fits);
}

void tst_TextSetter::wrapsAtWordBoundaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("lines");

    QTest::newRow("two words a line") << u"north south east west"_s << 30.0 << 2;
    QTest::newRow("typed lines kept") << u"north\nsouth east west"_s << 60.0 << 2;
    QTest::newRow("Hebrew") << u"שלום עולם ומה שלומך היום"_s << 25.0 << 3;
}

void tst_TextSetter::wrapsAtWordBoundaries()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(int, lines);
    const TextSetter::Result r =
        TextSetter::set(words(text, QRectF(0, 0, width, 40), Place::Box, style(12, 12, false)));
    QVERIFY(r.fits);
    QCOMPARE(r.lines.size(), lines);
    const QStringList all = text.simplified().split(u' ');
    QCOMPARE(r.lines.join(u' ').split(u' '), all);
}

void tst_TextSetter::longTitleFitsOrIsNamed_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");

    QTest::newRow("front title box") << QRectF(20, 20, 110, 35) << kLong << true;
    QTest::newRow("too small at 6 pt") << QRectF(20, 20, 60, 8) << kLong << false;
    QTest::newRow("one word wider than the box")
        << QRectF(20, 20, 12, 30) << u"Supercalifragilistic"_s << true;
}

void tst_TextSetter::longTitleFitsOrIsNamed()
{
    QFETCH(QRectF, box);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    const Item item = words(text, box, Place::Box, style(28, 6));
    const TextSetter::Result r = TextSetter::set(item);
    QCOMPARE(r.fits, fits);
    QVERIFY(inside(r.bounds, box, 1e-6));
    // Ink may reach a little past the line boxes (antialiasing, overhangs), never further.
    QVERIFY2(inside(ink(item, 10), box, 0.3), qPrintable(u"%1"_s.arg(r.points)));
    if (fits) {
        QCOMPARE(r.linesLeftOut, 0);
        QVERIFY(r.leftOut.isEmpty());
        QCOMPARE(r.lines.join(QString()).remove(u' '), QString(text).remove(u' '));
        return;
    }
    QCOMPARE(r.points, 6.0);
    QVERIFY(r.linesLeftOut > 0);
    QVERIFY(!r.leftOut.isEmpty());
    QVERIFY(kLong.contains(r.leftOut.chopped(2)));
    const QString sentence = TextSetter::unfitWords(item, r);
    QVERIFY2(sentence.startsWith(
                 u"The front cover title does not fit at 6 pt: %1 lines left out (“"_s.arg(
                     r.linesLeftOut)),
             qPrintable(sentence));
    QVERIFY(sentence.endsWith(u"”)."_s));
    QVERIFY(!sentence.contains(u'\n'));
    // Whole lines are left out: what is drawn is the start of the text.
    QVERIFY(kLong.startsWith(r.lines.join(u' ')));
}

void tst_TextSetter::alignment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Align>("align");

    for (const QString &text : {u"Harbour"_s, u"נמל הצפון"_s, u"ميناء"_s}) {
        QTest::addRow("%s left", qPrintable(text)) << text << Align::Left;
        QTest::addRow("%s centre", qPrintable(text)) << text << Align::Centre;
        QTest::addRow("%s right", qPrintable(text)) << text << Align::Right;
    }
}

void tst_TextSetter::alignment()
{
    QFETCH(QString, text);
    QFETCH(Align, align);
    const QRectF box(10, 10, 100, 20);
    const TextSetter::Result r =
        TextSetter::set(words(text, box, Place::Box, style(14, 14, false, align)));
    QVERIFY(r.bounds.width() > 5 && r.bounds.width() < 60);
    // Left and Right are the page's sides for every script.
    const double want = align == Align::Left    ? box.left() - r.bounds.left()
                        : align == Align::Right ? box.right() - r.bounds.right()
                                                : box.center().x() - r.bounds.center().x();
    QVERIFY2(std::abs(want) < 0.05, qPrintable(QString::number(want)));
    // Centred down the box.
    QVERIFY(std::abs(r.bounds.center().y() - box.center().y()) < 0.05);
}

void tst_TextSetter::sameOnEveryDevice()
{
    // A screen pane and a printer: the same words land in the same place.
    const Item item = words(kLong.left(120), QRectF(10, 10, 80, 30), Place::Box, style(20, 6));
    const QRectF coarse = ink(item, 4, {100, 50});
    const QRectF fine = ink(item, 40, {100, 50});
    QVERIFY(!fine.isEmpty());
    for (double d : {coarse.left() - fine.left(), coarse.top() - fine.top(),
                     coarse.right() - fine.right(), coarse.bottom() - fine.bottom()})
        QVERIFY2(std::abs(d) < 0.5, qPrintable(QString::number(d)));
}

void tst_TextSetter::fontFromStyle()
{
    Item item = words(u"Blue"_s, QRectF(0, 0, 50, 20));
    QList<Drawn> drawn = record(item);
    QVERIFY(!drawn.isEmpty());
    // No family: the system's sans-serif, not the serif Qt picks for an empty name.
    QCOMPARE(QFontInfo(drawn.first().font).family(), u"DejaVu Sans"_s);
    QVERIFY(!QFontInfo(drawn.first().font).bold());
    // A family that is not installed: the same.
    item.words.style.family = u"No Such Family At All"_s;
    drawn = record(item);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(QFontInfo(drawn.first().font).family(), u"DejaVu Sans"_s);

    item.words.style.family = u"Liberation Serif"_s;
    item.words.style.bold = true;
    item.words.style.italic = true;
    item.words.style.colour = Qt::red;
    drawn = record(item);
    QVERIFY(!drawn.isEmpty());
    const QFontInfo info(drawn.first().font);
    QCOMPARE(info.family(), u"Liberation Serif"_s);
    QVERIFY(info.bold());
    QVERIFY(info.italic());
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(4, 4);
        (void)TextSetter::paint(painter, item);
    }
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(red);
}

void tst_TextSetter::spine_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("turned");

    QTest::newRow("left, top to bottom") << Place::SpineLeft << false;
    QTest::newRow("left, bottom to top") << Place::SpineLeft << true;
    QTest::newRow("right, top to bottom") << Place::SpineRight << false;
    QTest::newRow("right, bottom to top") << Place::SpineRight << true;
}

void tst_TextSetter::spine()
{
    QFETCH(Place, place);
    QFETCH(bool, turned);
    const QRectF strip =
        place == Place::SpineLeft ? QRectF(20, 30, 6.5, 118) : QRectF(163.5, 30, 6.5, 118);
    Item item = words(u"HARBOUR QUARTET — LONG NIGHT TRAIN"_s, strip, place, style(12, 5));
    item.words.turned = turned;
    TextSetter::Result r;
    const QList<Drawn> drawn = record(item, &r);
    QVERIFY(r.fits);
    QCOMPARE(r.lines.size(), 1);
    QVERIFY(inside(r.bounds, strip, 1e-6));
    QVERIFY(r.bounds.height() > 8 * r.bounds.width());
    // Centred along and across the strip.
    QVERIFY(distance(r.bounds.center(), strip.center()) < 0.05);
    QVERIFY(!drawn.isEmpty());
    for (const Drawn &d : drawn)
        QCOMPARE(qRound(d.degrees), turned ? -90 : 90);
    QVERIFY(inside(ink(item, 10), strip, 0.3));

    // Set from its start: the words begin at the top (or the bottom, turned).
    item.words.style.align = Align::Left;
    const TextSetter::Result left = TextSetter::set(item);
    if (turned)
        QVERIFY(std::abs(left.bounds.bottom() - strip.bottom()) < 0.05);
    else
        QVERIFY(std::abs(left.bounds.top() - strip.top()) < 0.05);
}

void tst_TextSetter::arc_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<Align>("align");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hole");

    QTest::newRow("top centre") << Place::ArcTop << Align::Centre << u"Long Night Train"_s << true;
    QTest::newRow("top left") << Place::ArcTop << Align::Left << u"Long Night Train"_s << true;
    QTest::newRow("top right, no hole")
        << Place::ArcTop << Align::Right << u"Long Night Train"_s << false;
    QTest::newRow("bottom centre")
        << Place::ArcBottom << Align::Centre << u"Harbour Quartet"_s << true;
    QTest::newRow("bottom left") << Place::ArcBottom << Align::Left << u"Harbour Quartet"_s << true;
    QTest::newRow("bottom, typed lines")
        << Place::ArcBottom << Align::Centre << u"Harbour\nQuartet"_s << true;
    QTest::newRow("top, long") << Place::ArcTop << Align::Centre << kLong.left(120) << true;
    QTest::newRow("bottom, Arabic")
        << Place::ArcBottom << Align::Centre << u"فرقة الميناء الرباعية"_s << true;
}

void tst_TextSetter::arc()
{
    QFETCH(Place, place);
    QFETCH(Align, align);
    QFETCH(QString, text);
    QFETCH(bool, hole);
    const QRectF disc(10, 10, 116, 116);
    const QPointF centre = disc.center();
    Item item = words(text, disc, place, style(24, 6, true, align));
    if (hole)
        item.hole = QRectF(centre - QPointF(20.5, 20.5), QSizeF(41, 41));
    const double outer = 58 - TextSetter::ringMargin;
    const double inner = (hole ? 20.5 : 0) + TextSetter::ringMargin;
    TextSetter::Result r;
    const QList<Drawn> drawn = record(item, &r);
    QVERIFY(r.fits);
    QVERIFY(!drawn.isEmpty());
    const bool top = place == Place::ArcTop;

    // One line: every glyph at the same distance from the centre, turned to the tangent there.
    if (r.lines.size() == 1) {
        const double radius = distance(drawn.first().origin, centre);
        for (const Drawn &d : drawn) {
            QVERIFY2(std::abs(distance(d.origin, centre) - radius) < 0.01,
                     qPrintable(u"%1 at %2"_s.arg(d.text).arg(distance(d.origin, centre))));
            const QPointF out = d.origin - centre;
            // Top: the glyph's up points away from the centre; bottom: toward it.
            const double upDegrees = qRadiansToDegrees(std::atan2(out.y(), out.x())) + 90;
            const double want = top ? upDegrees : upDegrees - 180;
            double diff = std::fmod(d.degrees - want + 720, 360);
            if (diff > 180)
                diff -= 360;
            QVERIFY2(std::abs(diff) < 0.5,
                     qPrintable(u"%1: %2 vs %3"_s.arg(d.text).arg(d.degrees).arg(want)));
            // Top above the centre (convex), bottom below (concave).
            QVERIFY(top ? d.origin.y() < centre.y() : d.origin.y() > centre.y());
        }
        QVERIFY(radius < outer && radius > inner);
    }
    // Several lines: concentric, the first outermost on the top, innermost on the bottom.
    if (r.lines.size() > 1) {
        QList<double> radii;
        for (const Drawn &d : drawn) {
            const double at = distance(d.origin, centre);
            if (radii.isEmpty() || std::abs(radii.last() - at) > 0.01)
                radii << at;
        }
        QCOMPARE(radii.size(), r.lines.size());
        for (qsizetype i = 1; i < radii.size(); ++i)
            QVERIFY(top ? radii[i] < radii[i - 1] : radii[i] > radii[i - 1]);
    }
    // Inside the ring: every glyph's box within the outer limit and outside the inner one.
    QVERIFY2(inside(r.bounds, disc.adjusted(3, 3, -3, -3), 0.01),
             qPrintable(u"%1 %2 %3 %4"_s.arg(r.bounds.left())
                            .arg(r.bounds.top())
                            .arg(r.bounds.right())
                            .arg(r.bounds.bottom())));
    QVERIFY(top ? r.bounds.bottom() < centre.y() : r.bounds.top() > centre.y());
    for (const Drawn &d : drawn)
        QVERIFY(distance(d.origin, centre) > inner && distance(d.origin, centre) < outer);

    // Along the arc: centred on the top (or bottom) point, or starting at the span's end.
    if (text.isRightToLeft() || r.lines.size() != 1)
        return;
    const QPointF first = drawn.first().origin - centre, last = drawn.last().origin - centre;
    QVERIFY(first.x() < last.x()); // read left to right
    if (align == Align::Centre)
        QVERIFY(std::abs(first.x() + last.x()) < 3);
    else if (align == Align::Left)
        QVERIFY(first.x() < -30);
    else
        QVERIFY(last.x() > 30);
}

void tst_TextSetter::arcLeftOutWhenRingTooThin()
{
    const QRectF disc(0, 0, 60, 60);
    Item item = words(kLong, disc, Place::ArcTop, style(20, 8));
    item.hole = QRectF(8, 8, 44, 44);
    const TextSetter::Result r = TextSetter::set(item);
    QVERIFY(!r.fits);
    QVERIFY(r.linesLeftOut > 0);
    QVERIFY(!r.leftOut.isEmpty());
    QVERIFY(TextSetter::unfitWords(item, r).contains(u"left out"_s));
}

QTEST_MAIN(tst_TextSetter)
#include "tst_TextSetter.moc"
