// Print Front with a 24-megapixel working copy to a PDF: the renderer (picture reduced once to
// its box at the printer's resolution, at most 600 dpi, while the working copy is read) against
// drawing the full-size picture as it is. Then the peak memory of a cold Print Front from a
// 200-megapixel working copy, in a child process. Prints times, sizes and their ratios;
// asserts nothing.
#include "model/common/PageOrientation.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/BitmapWriter.h"
#include "model/pictures/PictureCache.h"
#include "model/printer/PageGeometry.h"
#include "platform/ProgramFolder.h"

#include "BenchSupport.h"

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
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::median;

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

// A working copy of a phone's full size, written a block of rows at a time.
bool writePhoneWorkingCopy(const QString &path, QSize size)
{
    BitmapWriter out(path);
    if (!out.open(size))
        return false;
    const qint64 stride = BitmapWriter::rowBytes(size.width());
    const int perBlock = 64;
    std::vector<uchar> block(std::size_t(stride * perBlock));
    for (int top = 0; top < size.height(); top += perBlock) {
        const int count = std::min(perBlock, size.height() - top);
        for (int i = 0; i < count; ++i)
            for (int x = 0; x < size.width(); ++x) {
                uchar *p = block.data() + stride * i + x * 3;
                p[0] = uchar(x * 255 / size.width());
                p[1] = uchar((top + i) * 255 / size.height());
                p[2] = uchar((x ^ (top + i)) & 0xff);
            }
        if (!out.writeRows(size.height() - top - count, count, block.data()))
            return false;
    }
    return out.commit();
}

// Print Front, cold, in this process, from the program folder's tmp1.
int printOnce(const QString &folder, const QString &pdf)
{
    ProgramFolder::setPath(folder);
    const PrintJobs::Result job = PrintJobs::page(PrintJobs::Job::Front, PrintFields::defaults(),
                                                  PrintJobs::Pictures::workingCopies(PictureFill()),
                                                  PageOrientation::Portrait);
    PictureCache cache;
    return PageRenderer(cache).writePdf(pdf, QPageSize(QPageSize::A4), job.page, kPdfDpi).isEmpty()
               ? 0
               : 1;
}

// Processor time of this process, all threads: steadier than wall time on a busy machine.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--print") == 0)
        return printOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QImageReader::setAllocationLimit(1024);
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());

    const QSize photoSize(6000, 4000);
    photo(photoSize.width(), photoSize.height()).save(ProgramFolder::file(u"tmp1"_s), "BMP");
    const PrintJobs::Result job = PrintJobs::page(PrintJobs::Job::Front, PrintFields::defaults(),
                                                  PrintJobs::Pictures::workingCopies(PictureFill()),
                                                  PageOrientation::Portrait);
    const QString scaledPdf = folder.filePath(u"scaled.pdf"_s);
    const QString plainPdf = folder.filePath(u"plain.pdf"_s);

    constexpr int rounds = 3;
    QList<double> scaledMs, plainMs, repaintMs, scaledCpu, plainCpu;
    for (int i = 0; i < rounds; ++i) {
        PictureCache cache; // cold: decoding and scaling are part of the job
        QElapsedTimer t;
        t.start();
        double cpu = cpuMs();
        (void)PageRenderer(cache).writePdf(scaledPdf, QPageSize(QPageSize::A4), job.page, kPdfDpi);
        scaledMs << t.nsecsElapsed() / 1e6;
        scaledCpu << cpuMs() - cpu;
        t.restart();
        // What the print after a preview costs: the scaled picture comes from the cache.
        (void)PageRenderer(cache).writePdf(scaledPdf, QPageSize(QPageSize::A4), job.page, kPdfDpi);
        repaintMs << t.nsecsElapsed() / 1e6;
        t.restart();
        cpu = cpuMs();
        writeUnscaled(plainPdf, job.page);
        plainMs << t.nsecsElapsed() / 1e6;
        plainCpu << cpuMs() - cpu;
    }

    const double scaledSize = QFileInfo(scaledPdf).size(), plainSize = QFileInfo(plainPdf).size();
    const QSize box = PageRenderer::picturePixels(job.page.items.at(1).mm, kPdfDpi / 25.4);
    std::printf("Print Front, %dx%d working copy, A4 PDF at %d dpi (median of %d)\n",
                photoSize.width(), photoSize.height(), kPdfDpi, rounds);
    std::printf("  full-size picture:  %8.1f ms  %10.0f bytes\n", median(plainMs), plainSize);
    std::printf("  renderer (cold):    %8.1f ms  %10.0f bytes\n", median(scaledMs), scaledSize);
    std::printf("  renderer (cached):  %8.1f ms\n", median(repaintMs));
    std::printf("  time ratio  %.3f (target <= 0.5); processor time: %.0f against %.0f ms, "
                "ratio %.3f\n",
                median(scaledMs) / median(plainMs), median(scaledCpu), median(plainCpu),
                median(scaledCpu) / median(plainCpu));
    std::printf("  size ratio  %.3f (target <= 0.1)\n", scaledSize / plainSize);
    std::printf("  box 120 x 120 mm at min(%d, 600) dpi: %dx%d px\n", kPdfDpi, box.width(),
                box.height());
    std::printf("  embedded by the renderer: %s\n", qPrintable(embeddedPictures(scaledPdf)));
    std::printf("  embedded full-size:       %s\n", qPrintable(embeddedPictures(plainPdf)));

    // 200 megapixels: only the renderer; the full picture would take 800 MB to draw.
    const QSize phone(16320, 12240);
    if (!writePhoneWorkingCopy(ProgramFolder::file(u"tmp1"_s), phone))
        return 1;
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
        const QByteArray dir = folder.path().toLocal8Bit();
        const QByteArray pdf = folder.filePath(u"phone.pdf"_s).toLocal8Bit();
        execl(self.constData(), self.constData(), "--print", dir.constData(), pdf.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::printf("Print Front, %dx%d working copy (%.0f MB), cold, own process: %.0f ms, "
                "peak %.1f MB (target < 150 MB)%s\n",
                phone.width(), phone.height(), double(BitmapWriter::fileBytes(phone)) / (1 << 20),
                double(t.elapsed()), double(usage.ru_maxrss) / 1024,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " FAILED");
    return 0;
}
