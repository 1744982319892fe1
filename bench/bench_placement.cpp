// A 24-megapixel working copy placed by hand in the front cover's box (zoomed eight times into
// a corner and turned), drawn to a PDF and to a pane-sized image, against the same picture
// drawn as it always was (centred, cropped to fill). Prints times, PDF sizes, the pixels each
// draw read into memory and their ratios; asserts nothing.
#include "model/common/PageOrientation.h"
#include "model/document/PicturePlacement.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"
#include "platform/ProgramFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width) & 0xff, (y * 255 / height + ((x ^ y) & 15)) & 0xff,
                           (128 + int(60 * std::sin((x + y) * 0.01))) & 0xff);
    }
    return image;
}

PageDescription frontPage(const QString &picture, const PartPicture &placed)
{
    PrintJobs::Pictures pictures(picture, {}, {});
    pictures.fill.setMode(0, placed.fill);
    pictures.placed[0] = placed;
    return PrintJobs::page(PrintJobs::Job::Front, PrintFields::defaults(), pictures,
                           PageOrientation::Portrait)
        .page;
}

struct Measured
{
    double pdfMs = 0;
    qint64 pdfBytes = 0;
    double paneMs = 0;
    qint64 pixelsRead = 0;
};

// The pixels the renderer asks of the file for the page's picture at perMm.
qint64 pixelsRead(const PageDescription &page, double perMm)
{
    for (const PageDescription::Item &item : page.items) {
        if (item.kind != PageDescription::Item::Kind::Picture)
            continue;
        if (item.source.isNull())
            return qint64(PageRenderer::picturePixels(item.mm.normalized(), perMm).width()) *
                   PageRenderer::picturePixels(item.mm.normalized(), perMm).height();
        const QRect region = item.source.toAlignedRect();
        const QSize pixels = PageRenderer::picturePixels(
            PageRenderer::placedTransform(item).mapRect(QRectF(region)), perMm);
        return std::min<qint64>(qint64(pixels.width()) * pixels.height(),
                                qint64(region.width()) * region.height());
    }
    return 0;
}

Measured measure(const QString &picture, const PartPicture &placed, const QString &pdf)
{
    const PageDescription page = frontPage(picture, placed);
    Measured m;
    QElapsedTimer timer;
    PictureCache pdfCache;
    timer.start();
    const QString problem = PageRenderer(pdfCache).writePdf(pdf, QPageSize(QPageSize::A4), page);
    m.pdfMs = timer.nsecsElapsed() / 1e6;
    if (!problem.isEmpty())
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(problem));
    m.pdfBytes = QFileInfo(pdf).size();
    m.pixelsRead = pixelsRead(page, 600 / 25.4);
    // A pane-sized drawing (4 px/mm), the way a view of the part repaints, from a fresh cache.
    QImage pane(210 * 4, 297 * 4, QImage::Format_RGB32);
    pane.setDotsPerMeterX(4000);
    pane.setDotsPerMeterY(4000);
    PictureCache paneCache;
    timer.restart();
    {
        QPainter painter(&pane);
        PageRenderer(paneCache).paint(painter, page);
    }
    m.paneMs = timer.nsecsElapsed() / 1e6;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    const QString picture = folder.filePath(u"tmp1"_s);
    photo(6000, 4000).save(picture, "BMP");

    PartPicture centred;
    centred.fill = PictureFill::Mode::Crop;
    PartPicture zoomed = centred;
    zoomed.zoom = PicturePlacement::maximumZoom;
    zoomed.cropOffset = {-1, -1};
    zoomed.quarterTurns = 1;

    const Measured plain = measure(picture, centred, folder.filePath(u"plain.pdf"_s));
    const Measured placed = measure(picture, zoomed, folder.filePath(u"placed.pdf"_s));
    // Had only the crop cut the zoomed picture, the whole of it would be read: far more than
    // 600 dpi asks at that size, so the file's own pixels.
    const qint64 whole = qint64(6000) * 4000;

    std::printf("24-megapixel working copy in the 120 mm front box, cropped to fill\n");
    std::printf("  centred (reference):      PDF %7.1f ms %9lld bytes, pane %6.1f ms, "
                "%lld pixels read\n",
                plain.pdfMs, static_cast<long long>(plain.pdfBytes), plain.paneMs,
                static_cast<long long>(plain.pixelsRead));
    std::printf("  zoomed 8x, turned:        PDF %7.1f ms %9lld bytes, pane %6.1f ms, "
                "%lld pixels read\n",
                placed.pdfMs, static_cast<long long>(placed.pdfBytes), placed.paneMs,
                static_cast<long long>(placed.pixelsRead));
    std::printf("  ratios placed/centred:    PDF time %.2f, PDF size %.3f, pane time %.2f, "
                "pixels read %.4f\n",
                placed.pdfMs / plain.pdfMs, double(placed.pdfBytes) / plain.pdfBytes,
                placed.paneMs / plain.paneMs, double(placed.pixelsRead) / plain.pixelsRead);
    std::printf("  drawn whole and cut by the crop, the zoomed picture would read %lld pixels: "
                "%.0fx the region read\n",
                static_cast<long long>(whole), double(whole) / placed.pixelsRead);
    return 0;
}
