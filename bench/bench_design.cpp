// The design view over a 24-megapixel photo: a word block moved 200 times and the picture
// panned 200 times, each move followed by a full repaint as the screen would ask for it, and
// the first redraw after zooming to 800 %. Each is reported in milliseconds and as a ratio
// against one plain draw of the part (the renderer painting the part's page into an image of
// the view's size, its picture already scaled). Aims: under 16 ms a frame, 800 % within
// 100 ms. With --grab FOLDER it also saves what the view shows of each part. Asserts nothing.
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/page/DesignItems.h"
#include "model/page/PageRenderer.h"
#include "model/pictures/PictureCache.h"
#include "platform/ProgramFolder.h"
#include "widgets/DesignCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrames = 200;

// Something like a photograph: smooth shading with fine detail, so JPEG has work to do.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = (x * 255 / width + int(20 * std::sin(y * 0.05))) & 0xff;
            const int g = (y * 255 / height + ((x ^ y) & 15)) & 0xff;
            const int b =
                (128 + int(60 * std::sin((x + y) * 0.01)) + ((x * 7 + y * 13) & 7)) & 0xff;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

struct Times
{
    std::vector<double> ms;
    [[nodiscard]] double mean() const
    {
        return std::accumulate(ms.begin(), ms.end(), 0.0) / double(std::max<size_t>(1, ms.size()));
    }
    [[nodiscard]] double worst() const { return *std::max_element(ms.begin(), ms.end()); }
    // Half the frames take less: what a busy machine's stalls do not move.
    [[nodiscard]] double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

void send(QWidget &w, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w.mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// What a paint event of the view does: the view drawn on the screen (here an image of the
// window's own, as a backing store is).
void repaint(DesignCanvas &canvas)
{
    static QImage screen;
    const QSize size = canvas.size() * canvas.devicePixelRatioF();
    if (screen.size() != size)
        screen = QImage(size, QImage::Format_RGB32);
    screen.setDevicePixelRatio(canvas.devicePixelRatioF());
    canvas.render(screen);
}

// Presses at from, then moves kFrames times along by, repainting after each; the frames' times.
Times drag(DesignCanvas &canvas, const QPointF &from, const QPointF &by)
{
    Times t;
    send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QElapsedTimer timer;
    for (int i = 1; i <= kFrames; ++i) {
        // Back and forth, so the item stays in view.
        const double f = (i % 40 < 20 ? i % 20 : 20 - i % 20) / 20.0;
        timer.start();
        send(canvas, QEvent::MouseMove, from + by * f, Qt::LeftButton);
        repaint(canvas);
        t.ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    send(canvas, QEvent::MouseButtonRelease, from, Qt::NoButton);
    return t;
}

// One plain draw of the part's page by the renderer, its picture already in the cache.
double plainDraw(const Document &document, PictureCache &cache, const QSize &size, double perMm)
{
    const PageDescription page = DesignItems::page(document, CoverPart::Front).page;
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(perMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(perMm * 1000)));
    const QRectF box = DesignItems::box(document, CoverPart::Front);
    PageRenderer renderer(cache);
    const auto once = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-box.topLeft() * perMm);
        (void)renderer.paint(painter, page);
    };
    once(); // the picture scaled once, as the view's own cache holds it
    QElapsedTimer timer;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        once();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString grab;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(u"--grab"_s); i >= 0 && i + 1 < args.size())
        grab = args[i + 1];
    QImageReader::setAllocationLimit(1024);
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());

    const QString jpeg = folder.filePath(u"photo.jpg"_s);
    photo(6000, 4000).save(jpeg, "JPEG", 90);
    Document document;
    CoverText text = document.coverText();
    text.title = u"Night Drive"_s;
    text.artist = u"The Lamps"_s;
    document.setCoverText(text);
    for (const CoverPart part : {CoverPart::Front, CoverPart::Back, CoverPart::Label}) {
        PartPicture picture = document.picture(part);
        picture.workingCopy = jpeg;
        picture.fill = PictureFill::Mode::Crop;
        document.setPicture(part, picture);
    }
    DocumentHistory history(document);

    DesignCanvas canvas(document, &history, CoverPart::Front);
    canvas.resize(1200, 900);
    canvas.show();
    QElapsedTimer timer;
    timer.start();
    repaint(canvas); // the first: the screen copy made from the photo
    const double first = timer.nsecsElapsed() / 1e6;
    repaint(canvas);

    PictureCache plainCache;
    const double plain = plainDraw(document, plainCache, canvas.size() * canvas.devicePixelRatioF(),
                                   canvas.pixelsPerMillimetre() * canvas.devicePixelRatioF());

    const QRectF box = DesignItems::box(document, CoverPart::Front);
    const DesignShape title =
        *DesignItems::find(document, CoverPart::Front, {DesignItem::Kind::Words, 0});
    const Times moves = drag(canvas, canvas.toWidget(title.mm.center()), QPointF(80, 120));
    const QPointF inside = canvas.toWidget({box.center().x(), box.bottom() - 10});
    const Times pans = drag(canvas, inside, QPointF(150, 0));

    timer.start();
    canvas.setZoom(DesignCanvas::largestZoom);
    repaint(canvas);
    const double zoomed = timer.nsecsElapsed() / 1e6;
    const Times at800 = drag(canvas, canvas.toWidget(box.center()), QPointF(60, 40));

    std::printf("design view, 1200 x 900, front cover %.0f x %.0f mm, 24 MP JPEG\n", box.width(),
                box.height());
    std::printf("first paint (screen copy made)  %8.1f ms\n", first);
    std::printf("plain draw of the part          %8.2f ms  (reference)\n", plain);
    const auto report = [plain](const char *what, const Times &t) {
        std::printf("%-28s mean %6.2f ms (%.2fx), median %6.2f ms (%.2fx), worst %6.2f ms "
                    "(%.2fx)\n",
                    what, t.mean(), t.mean() / plain, t.median(), t.median() / plain, t.worst(),
                    t.worst() / plain);
    };
    report("move a block, 200 frames:", moves);
    report("pan the picture, 200 frames:", pans);
    std::printf("zoom to 800 %%, first redraw     %8.2f ms  (%.2fx)\n", zoomed, zoomed / plain);
    report("pan at 800 %, 200 frames:", at800);
    std::printf("aims: a frame under 16 ms, 800 %% within 100 ms\n");

    if (!grab.isEmpty()) {
        // Each part as a person would see it: a block turned and selected on the front, the
        // track list selected on the back, the curved title selected on a disc label.
        CoverText words = document.coverText();
        words.parts[0][1].angle = -8;
        document.setCoverText(words);
        QList<Track> list;
        for (int i = 1; i <= 12; ++i) {
            Track track;
            track.number = i;
            track.title = u"Song number %1"_s.arg(i);
            track.length = 200000 + i * 7000;
            list << track;
        }
        document.setTracks(TrackList::fromTracks(list));
        LabelSettings label = document.label();
        label.shape = LabelSettings::Shape::Disc;
        label.bleed = 1;
        document.setLabel(label);
        const QList<std::pair<CoverPart, DesignItem>> shown{
            {CoverPart::Front, {DesignItem::Kind::Words, 1}},
            {CoverPart::Back, {DesignItem::Kind::Tracks, -1}},
            {CoverPart::Label, {DesignItem::Kind::Words, 0}}};
        for (const auto &[part, item] : shown) {
            DesignCanvas view(document, &history, part);
            view.resize(1000, 800);
            view.show();
            view.select(item);
            const QString name = u"%1/design-%2.png"_s.arg(grab).arg(CoverParts::index(part));
            view.grab().save(name);
            std::printf("saved %s\n", qPrintable(name));
        }
    }
    return 0;
}
