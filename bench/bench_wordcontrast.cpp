// What the contrast check of a page's words costs: WordContrast::faintWords on a front cover
// whose picture is a 24-megapixel JPEG, with a title and an artist over it, against painting
// the same page once at 300 dpi with PageRenderer (what a print does anyway). Prints
// milliseconds and the ratio. Asserts nothing.
#include "model/page/PageRenderer.h"
#include "model/page/TextItems.h"
#include "model/page/WordContrast.h"
#include "model/pictures/PictureCache.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double timed(const std::function<void()> &work, int runs = 7)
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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString photo = dir.filePath(u"photo.jpg"_s);
    {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 6000, 4000);
        sky.setColorAt(0, QColor(10, 20, 60));
        sky.setColorAt(1, QColor(240, 200, 120));
        p.fillRect(image.rect(), sky);
        p.end();
        if (!image.save(photo, "JPEG", 90))
            return 1;
    }
    CoverText text = CoverText::defaults();
    text.title = u"Evening Tide"_s;
    text.artist = u"Quiet Harbour"_s;
    const QRectF front(15, 15, 120, 120);
    PageDescription page;
    page.addPicture(photo, front.x(), front.y(), front.width(), front.height());
    TextItems::add(page, text, 0, front, LabelSettings());

    constexpr double perMm = 300 / 25.4;
    PictureCache cache;
    const double painted = timed([&] {
        QImage image(qRound(210 * perMm), qRound(297 * perMm), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(perMm * 1000));
        image.setDotsPerMeterY(qRound(perMm * 1000));
        image.fill(Qt::white);
        QPainter painter(&image);
        (void)PageRenderer(cache).paint(painter, page);
    });
    QStringList said;
    const double checked = timed([&] { said = WordContrast::faintWords(page); });
    std::printf("page painted at 300 dpi (picture cached): %.1f ms\n", painted);
    std::printf("contrast of its words (picture read again at 2 px/mm): %.1f ms, %.2f x the "
                "paint\n",
                checked, checked / painted);
    for (const QString &line : said)
        std::printf("  %s\n", qPrintable(line));
    return 0;
}
