// "orlenby print front --front photo.jpg --pdf out.pdf" with a 200-megapixel photo, against
// "djpeg -bmp" decoding the same file: wall time and peak memory of each, in child processes
// (median of three). The command line reduces the rows to the box's size as they decode; the
// reference decodes every pixel. Prints times, peaks and ratios; asserts nothing.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::makePhoto;
using BenchSupport::median;

struct Run
{
    double ms = 0;
    double peakMB = 0;
    bool ok = false;
};

// One child, its standard output to output (a file), its wall time and peak resident memory.
Run measure(const QByteArrayList &argv, const QByteArray &output)
{
    std::vector<char *> args;
    for (const QByteArray &a : argv)
        args.push_back(const_cast<char *>(a.constData()));
    args.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!output.isEmpty() && !std::freopen(output.constData(), "wb", stdout))
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {double(t.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024,
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString orlenby = QDir(QCoreApplication::applicationDirPath()).filePath(u"orlenby"_s);
    if (!QFileInfo(orlenby).isExecutable() ||
        QStandardPaths::findExecutable(u"djpeg"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"cjpeg"_s).isEmpty()) {
        std::printf("needs orlenby beside this program, cjpeg and djpeg (libjpeg-turbo-progs)\n");
        return 1;
    }
    QTemporaryDir dir;
    const int width = 16320, height = 12240;
    const QString photo = dir.filePath(u"photo.jpg"_s);
    if (!makePhoto(photo, width, height)) {
        std::printf("could not make the photo\n");
        return 1;
    }
    const QByteArray folder = dir.filePath(u"folder"_s).toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QByteArray pdf = dir.filePath(u"out.pdf"_s).toLocal8Bit();
    const QByteArray bmp = dir.filePath(u"out.bmp"_s).toLocal8Bit();
    const QByteArray jpeg = photo.toLocal8Bit();

    constexpr int rounds = 3;
    QList<double> printMs, printPeak, djpegMs, djpegPeak;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        const Run p = measure({orlenby.toLocal8Bit(), "--folder", folder, "print", "front",
                               "--front", jpeg, "--pdf", pdf},
                              {});
        const Run d = measure({"djpeg", "-bmp", jpeg}, bmp);
        ok = ok && p.ok && d.ok;
        printMs << p.ms;
        printPeak << p.peakMB;
        djpegMs << d.ms;
        djpegPeak << d.peakMB;
        QFile::remove(QString::fromLocal8Bit(bmp));
    }
    std::printf("print front, %dx%d JPEG (%.1f MB), A4 PDF (median of %d)%s\n", width, height,
                double(QFileInfo(photo).size()) / (1 << 20), rounds, ok ? "" : " FAILED");
    std::printf("  orlenby print:  %8.0f ms  peak %6.1f MB (target < 150 MB)\n", median(printMs),
                median(printPeak));
    std::printf("  djpeg -bmp:     %8.0f ms  peak %6.1f MB\n", median(djpegMs), median(djpegPeak));
    std::printf("  time ratio %.3f (target < 1), peak ratio %.3f\n",
                median(printMs) / median(djpegMs), median(printPeak) / median(djpegPeak));
    return ok ? 0 : 1;
}
