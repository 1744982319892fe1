// Opening a 24-megapixel and a 200-megapixel JPEG into a pane (decode, pane copy, working copy
// written) against `djpeg -bmp` on the same file, both as child processes so time and peak
// memory compare alike; then what the three panes hold after opening three such photos.
// Prints, never asserts.
#include "app/MainWindow.h"
#include "commands/LayoutCommands.h"
#include "model/pictures/JpegReader.h"
#include "model/pictures/PictureFile.h"
#include "model/pictures/PictureOpener.h"
#include "platform/ProgramFolder.h"
#include "platform/QtPlatform.h"
#include "widgets/PicturePane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
struct Run
{
    double wall = 0, cpu = 0; // seconds
    long peakKb = 0;
};

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs a program and reports its own time and peak resident memory.
Run child(const std::vector<std::string> &argv)
{
    std::fflush(stdout);
    Run run;
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = now() - start;
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    return run;
}

long residentKb()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The open path of a pane, on its own in this process: front pane's display limit.
int openOnce(int argc, char *argv[], const QString &picture, const QString &workingCopy)
{
    QCoreApplication app(argc, argv);
    const PictureOpener::Result r = PictureOpener::open(picture, QSize(370, 370), workingCopy);
    return r.loaded && r.written ? 0 : 1;
}

// Where the time goes: decoding alone, and the flush to the disk that an atomic replace
// adds for a file of the working copy's size.
int parts(int argc, char *argv[], const QString &picture, const QString &workingCopy)
{
    QCoreApplication app(argc, argv);
    double t = now();
    qint64 bytes = 0;
    {
        const PictureFile file(picture);
        JpegReader jpeg(file.data());
        if (!file.ok() || !jpeg.readHeader() || !jpeg.start())
            return 1;
        const int width = jpeg.size().width();
        std::vector<uchar> row(std::size_t(width) * 3);
        uchar *rows[] = {row.data()};
        for (int y = 0; y < jpeg.size().height(); ++y)
            if (jpeg.read(rows, 1) != 1)
                return 1;
        if (!jpeg.finish())
            return 1;
        bytes = qint64((width * 3 + 3) / 4 * 4) * jpeg.size().height() + 54;
    }
    const double decode = now() - t;

    QFile file(workingCopy + u".sync"_s);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray block(4 << 20, 'x');
    t = now();
    for (qint64 left = bytes; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    file.flush();
    const double write = now() - t;
    t = now();
    fdatasync(file.handle());
    const double sync = now() - t;
    file.remove();
    std::printf("  in parts: decode alone %.0f ms; writing %.0f MB %.0f ms, its fdatasync %.0f "
                "ms\n",
                decode * 1000, double(bytes) / (1 << 20), write * 1000, sync * 1000);
    return 0;
}

// The main window, then three photos opened into its panes.
int panes(const QString &folder, const QString &picture)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_open";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ProgramFolder::setPath(folder);
    QtPlatform platform;
    MainWindow window(platform.platform());
    window.load();
    const long empty = residentKb();
    qint64 copies = 0;
    for (int i = 0; i < LayoutCommands::paneCount; ++i) {
        if (!window.layoutCommands().openPictureFile(i, picture))
            return 1;
        copies += window.layoutCommands().panes()[std::size_t(i)]->displayCopy().sizeInBytes();
    }
    const long opened = residentKb();
    std::printf("panes: resident %.1f MB at start, %.1f MB after three photos: +%.1f MB "
                "(target < 5 MB); the three display copies take %.2f MB\n",
                double(empty) / 1024, double(opened) / 1024, double(opened - empty) / 1024,
                double(copies) / (1024 * 1024));
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--open")
        return openOnce(argc, argv, QString::fromLocal8Bit(argv[2]),
                        QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--parts")
        return parts(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--panes")
        return panes(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(u"convert"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"djpeg"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"cjpeg"_s).isEmpty()) {
        std::puts("needs ImageMagick's convert, djpeg and cjpeg");
        return 0;
    }
    QTemporaryDir dir;
    const QString photo = dir.filePath(u"photo.jpg"_s);
    std::puts("making a 6000 x 4000 JPEG ...");
    QProcess::execute(u"convert"_s,
                      {u"-size"_s, u"6000x4000"_s, u"gradient:navy-orange"_s, u"-attenuate"_s,
                       u"0.3"_s, u"+noise"_s, u"Gaussian"_s, u"-quality"_s, u"90"_s, photo});
    // A current phone's full size in fine stripes, so the file stays small (a real photo's
    // would be ~40 MB; the decoder's work per pixel is much the same). cjpeg is fed one row at
    // a time.
    const QString phone = dir.filePath(u"phone.jpg"_s);
    std::puts("making a 16320 x 12240 JPEG ...");
    {
        QProcess cjpeg;
        cjpeg.start(u"cjpeg"_s, {u"-quality"_s, u"90"_s, u"-outfile"_s, phone});
        cjpeg.waitForStarted();
        cjpeg.write(QByteArray("P6\n16320 12240\n255\n"));
        QByteArray row;
        for (int x = 0; x < 16320; ++x)
            row.append(char(40 + x % 7)).append(char(90 + x % 5)).append(char(160));
        for (int y = 0; y < 12240; ++y) {
            cjpeg.write(row);
            while (cjpeg.bytesToWrite() > (4 << 20))
                if (!cjpeg.waitForBytesWritten(60000))
                    return 1;
        }
        cjpeg.closeWriteChannel();
        cjpeg.waitForFinished(300000);
    }
    if (!QFile::exists(photo) || !QFile::exists(phone))
        return 1;

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string out = dir.filePath(u"tmp1"_s).toStdString();
    const std::string ref = dir.filePath(u"djpeg.bmp"_s).toStdString();
    struct Case
    {
        QString file;
        const char *name;
        int rounds;
        double timeTarget, memoryTarget;
        const char *memoryNote;
    };
    const Case cases[] = {
        {photo, "24 MP", 5, 0.8, 0.5, "ratio"},
        {phone, "200 MP", 3, 1.0, 150, "MB"},
    };
    for (const Case &c : cases) {
        const std::string file = c.file.toStdString();
        std::printf("%s: %s, %.1f MB\n", c.name, qPrintable(QFileInfo(c.file).fileName()),
                    double(QFile(c.file).size()) / (1024 * 1024));
        std::vector<double> ourWall, ourCpu, refWall, refCpu;
        long ourPeak = 0, refPeak = 0;
        for (int i = 0; i < c.rounds; ++i) {
            const Run r = child({"djpeg", "-bmp", "-outfile", ref, file});
            QFile::remove(QString::fromStdString(ref));
            const Run o = child({self, "--open", file, out});
            refWall.push_back(r.wall);
            refCpu.push_back(r.cpu);
            ourWall.push_back(o.wall);
            ourCpu.push_back(o.cpu);
            refPeak = std::max(refPeak, r.peakKb);
            ourPeak = std::max(ourPeak, o.peakKb);
        }
        std::printf("  djpeg -bmp:  wall %.0f ms, cpu %.0f ms, peak %.1f MB (median of %d)\n",
                    median(refWall) * 1000, median(refCpu) * 1000, double(refPeak) / 1024,
                    c.rounds);
        std::printf("  open:        wall %.0f ms, cpu %.0f ms, peak %.1f MB\n",
                    median(ourWall) * 1000, median(ourCpu) * 1000, double(ourPeak) / 1024);
        std::printf("  ratio time:  wall %.2f, cpu %.2f (target <= %.1f)\n",
                    median(ourWall) / median(refWall), median(ourCpu) / median(refCpu),
                    c.timeTarget);
        if (std::string(c.memoryNote) == "ratio")
            std::printf("  ratio peak memory: %.2f (target <= %.1f)\n",
                        double(ourPeak) / double(refPeak), c.memoryTarget);
        else
            std::printf("  peak memory: %.1f MB (target < %.0f MB)\n", double(ourPeak) / 1024,
                        c.memoryTarget);
        child({self, "--parts", file, out});
        QFile::remove(QString::fromStdString(out));
    }

    const Run p = child({self, "--panes", dir.path().toStdString(), photo.toStdString()});
    return p.peakKb > 0 ? 0 : 1;
}
