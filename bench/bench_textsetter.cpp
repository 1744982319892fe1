// Laying out one part's words with fit: a 300-character title in the front cover's title box
// and a title curved along a disc label's top, each set (TextSetter::set) and set and painted
// (TextSetter::paint) on a 300 dpi page, against drawing the same words once at the size found,
// without fitting (QPainter::drawText into the box, wrapped). Prints milliseconds and ratios;
// the goal is under 20 ms for each. Asserts nothing. (Glyphs over 64 pixels are drawn as
// outlines by Qt, which makes the plain drawing of a large label title the slower one.)
#include "model/page/TextItems.h"
#include "model/page/TextSetter.h"
#include "model/page/TrackListSetter.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPxPerMm = 300 / 25.4;

const QString kTitle =
    u"Harbour Quartet and the Long Night Train: Songs for the Lighthouse Keepers, the "
    u"Fishermen of the Northern Shore, the Ferry Captains who Never Sleep, the Children on the "
    u"Quay, and Everyone Else Waiting for the Last Boat Home in the Rain, Recorded Live at the "
    u"Old Customs House over Three Long Winter Evenings by Candlelight"_s;

QImage page()
{
    QImage image(qRound(130 * kPxPerMm), qRound(130 * kPxPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kPxPerMm * 1000));
    image.setDotsPerMeterY(qRound(kPxPerMm * 1000));
    image.fill(Qt::white);
    return image;
}

// Median milliseconds of runs of work, after one run to warm the caches.
double timed(const std::function<void()> &work, int runs = 15)
{
    work();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The plain way: the words drawn once into the box at a size already known.
void drawOnce(QImage &image, const PageDescription::Item &item, double points)
{
    QPainter painter(&image);
    painter.scale(kPxPerMm, kPxPerMm);
    QFont font(u"sans-serif"_s);
    font.setPointSizeF(points * 25.4 / image.logicalDpiY());
    painter.setFont(font);
    painter.drawText(item.mm, Qt::AlignCenter | Qt::TextWordWrap, item.words.text);
}

void report(const char *name, const PageDescription::Item &item)
{
    QImage image = page();
    const TextSetter::Result result = TextSetter::set(item);
    const double plain = timed([&] { drawOnce(image, item, result.points); });
    const double set = timed([&] { (void)TextSetter::set(item); });
    const double painted = timed([&] {
        QPainter painter(&image);
        painter.scale(kPxPerMm, kPxPerMm);
        (void)TextSetter::paint(painter, item);
    });
    std::printf("%s: %d characters, set at %.1f pt, %s\n", name, int(item.words.text.size()),
                result.points, result.fits ? "fits" : "does not fit");
    std::printf("  drawn once without fit  %7.2f ms\n", plain);
    std::printf("  set with fit            %7.2f ms  (%.2f x)\n", set, set / plain);
    std::printf("  set and painted         %7.2f ms  (%.2f x)  goal < 20 ms: %s\n", painted,
                painted / plain, painted < 20 ? "met" : "missed");
}

// A 40-track list on a tray card's back: set (fit and columns included) and painted, against
// drawing its lines once at the size found, one a row, without fitting.
void reportTracks()
{
    QList<Track> tracks;
    for (int i = 0; i < 40; ++i)
        tracks.append({0,
                       u"A song of the harbour at night, number %1"_s.arg(i + 1),
                       {},
                       120'000 + 5'000 * i,
                       1,
                       {}});
    PageDescription description;
    TextItems::addTracks(description, TrackList::fromTracks(tracks), CoverText::defaults(),
                         QRectF(0, 0, 150, 118));
    const PageDescription::Item &item = description.items.first();
    QImage image = page();
    const TrackListSetter::Result result = TrackListSetter::set(item);
    const double plain = timed([&] {
        QPainter painter(&image);
        painter.scale(kPxPerMm, kPxPerMm);
        QFont font(u"sans-serif"_s);
        font.setPointSizeF(result.points * 25.4 / image.logicalDpiY());
        painter.setFont(font);
        const double row = item.mm.height() / result.lines.size() * result.columns;
        for (qsizetype i = 0; i < result.lines.size(); ++i)
            painter.drawText(QPointF(item.mm.left(), item.mm.top() + row * double(i % 20 + 1)),
                             result.lines[i]);
    });
    const double set = timed([&] { (void)TrackListSetter::set(item); });
    const double painted = timed([&] {
        QPainter painter(&image);
        painter.scale(kPxPerMm, kPxPerMm);
        (void)TrackListSetter::paint(painter, item);
    });
    std::printf("40-track list: set at %.1f pt in %d columns, %s\n", result.points, result.columns,
                result.fits ? "fits" : "does not fit");
    std::printf("  drawn once without fit  %7.2f ms\n", plain);
    std::printf("  set with fit            %7.2f ms  (%.2f x)  goal < 20 ms: %s\n", set,
                set / plain, set < 20 ? "met" : "missed");
    std::printf("  set and painted         %7.2f ms  (%.2f x)\n", painted, painted / plain);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    PageDescription::Item title;
    title.kind = PageDescription::Item::Kind::Text;
    title.mm = QRectF(7.2, 6, 105.6, 24); // the front cover's title box on a 120 mm booklet
    title.words.text = kTitle.left(300);
    title.words.style.points = 28;
    title.words.style.minimumPoints = 6;
    title.words.name = u"front cover title"_s;
    report("300-character title", title);

    PageDescription::Item arc = title;
    arc.mm = QRectF(5, 5, 116, 116);
    arc.hole = QRectF(42.5, 42.5, 41, 41);
    arc.words.place = TextBlock::Place::ArcTop;
    arc.words.text = u"Harbour Quartet — The Long Night Train (Live at the Customs House)"_s;
    arc.words.style.points = 36;
    arc.words.name = u"label title"_s;
    report("curved label title", arc);

    arc.words.text = kTitle.left(300);
    report("300-character curved label title", arc);
    reportTracks();
    return 0;
}
