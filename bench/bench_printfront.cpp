// Print Front with a 24-megapixel working copy to a PDF: the renderer (picture scaled once to
// its box at the printer's resolution, at most 600 dpi) against drawing the full-size picture
// as it is. Prints times, sizes and their ratios; asserts nothing.
#include "model/PageGeometry.h"
#include "model/PageRenderer.h"
#include "model/PictureCache.h"
#include "model/PrintJobs.h"
#include "platform/ProgramFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPdfDpi = 1200;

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

// Print Front drawn the plain way: the whole picture, as decoded, into the box.
void writeUnscaled(const QString &file, const PageDescription &page)
{
    QPdfWriter writer(file);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     PageOrientations::toPageLayout(page.orientation),
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.setTransform(PageGeometry::millimetres(writer));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(Qt::black, PageRenderer::boxPenMillimetres));
    for (const PageDescription::Item &item : page.items) {
        if (item.kind == PageDescription::Item::Kind::Box)
            painter.drawRect(item.mm);
        else
            painter.drawImage(item.mm, QImage(item.path));
    }
}

QString embeddedPictures(const QString &pdf)
{
    if (QStandardPaths::findExecutable(u"pdfimages"_s).isEmpty())
        return u"(pdfimages not installed)"_s;
    QProcess p;
    p.start(u"pdfimages"_s, {u"-list"_s, pdf});
    p.waitForFinished(60000);
    QStringList sizes;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.simplified().split(u' ');
        if (f.size() > 4)
            sizes << f.at(3) + u'x' + f.at(4) + u' ' + f.at(2);
    }
    return sizes.join(u", "_s);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(1024);
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());

    const QSize photoSize(6000, 4000);
    photo(photoSize.width(), photoSize.height()).save(ProgramFolder::file(u"tmp1"_s), "BMP");
    const PrintJobs::Result job =
        PrintJobs::page(PrintJobs::Job::Front, PrintFields::defaults(),
                        PrintJobs::Pictures::workingCopies(), PageOrientation::Portrait);
    const QString scaledPdf = folder.filePath(u"scaled.pdf"_s);
    const QString plainPdf = folder.filePath(u"plain.pdf"_s);

    constexpr int rounds = 3;
    QList<double> scaledMs, plainMs, repaintMs;
    for (int i = 0; i < rounds; ++i) {
        PictureCache cache; // cold: decoding and scaling are part of the job
        QElapsedTimer t;
        t.start();
        (void)PageRenderer(cache).writePdf(scaledPdf, QPageSize(QPageSize::A4), job.page, kPdfDpi);
        scaledMs << t.nsecsElapsed() / 1e6;
        t.restart();
        // What the print after a preview costs: the scaled picture comes from the cache.
        (void)PageRenderer(cache).writePdf(scaledPdf, QPageSize(QPageSize::A4), job.page, kPdfDpi);
        repaintMs << t.nsecsElapsed() / 1e6;
        t.restart();
        writeUnscaled(plainPdf, job.page);
        plainMs << t.nsecsElapsed() / 1e6;
    }

    const double scaledSize = QFileInfo(scaledPdf).size(), plainSize = QFileInfo(plainPdf).size();
    const QSize box = PageRenderer::picturePixels(job.page.items.at(1).mm, kPdfDpi / 25.4);
    std::printf("Print Front, %dx%d working copy, A4 PDF at %d dpi (median of %d)\n",
                photoSize.width(), photoSize.height(), kPdfDpi, rounds);
    std::printf("  full-size picture:  %8.1f ms  %10.0f bytes\n", median(plainMs), plainSize);
    std::printf("  renderer (cold):    %8.1f ms  %10.0f bytes\n", median(scaledMs), scaledSize);
    std::printf("  renderer (cached):  %8.1f ms\n", median(repaintMs));
    std::printf("  time ratio  %.3f (target <= 0.7)\n", median(scaledMs) / median(plainMs));
    std::printf("  size ratio  %.3f (target <= 0.1)\n", scaledSize / plainSize);
    std::printf("  box 120 x 120 mm at min(%d, 600) dpi: %dx%d px\n", kPdfDpi, box.width(),
                box.height());
    std::printf("  embedded by the renderer: %s\n", qPrintable(embeddedPictures(scaledPdf)));
    std::printf("  embedded full-size:       %s\n", qPrintable(embeddedPictures(plainPdf)));
    return 0;
}
