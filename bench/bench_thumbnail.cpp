// "orlenby thumbnail PROJECT OUT.png 256", as a file manager calls it, for a project whose
// front cover is a 24-megapixel JPEG, linked and packed: wall time and peak memory of the
// whole process (median of five) against the desktop's own thumbnailer on the same JPEG
// ("gdk-pixbuf-thumbnailer -s 256", the goal: at most 1.0x), the 0.3 s a thumbnailer may take,
// and "djpeg -scale 1/8" decoding the same photo as the floor of any reduced decode. The runs
// have a temporary folder of their own, which must stay empty: a thumbnail writes nothing but
// its PNG. Prints; asserts nothing.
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
#include <array>
#include <cstdio>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/time.h>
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
    double cpuMs = 0; // user and system time: what the run costs whatever else the machine does
};

// One child, its standard output to output (a file), its wall time and peak resident memory.
Run measure(const QByteArrayList &argv, const QByteArray &output)
{
    std::vector<char *> args;
    for (const QByteArray &a : argv)
        args.push_back(const_cast<char *>(a.constData()));
    args.push_back(nullptr);
    std::fflush(stdout); // a child that reopens standard output would write it again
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
    const auto ms = [](const timeval &tv) {
        return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3;
    };
    return {double(t.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024,
            WIFEXITED(status) && WEXITSTATUS(status) == 0, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString orlenby = QDir(QCoreApplication::applicationDirPath()).filePath(u"orlenby"_s);
    if (!QFileInfo(orlenby).isExecutable() ||
        QStandardPaths::findExecutable(u"djpeg"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"cjpeg"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"gdk-pixbuf-thumbnailer"_s).isEmpty()) {
        std::printf("needs orlenby beside this program, cjpeg and djpeg (libjpeg-turbo-progs) "
                    "and gdk-pixbuf-thumbnailer (libgdk-pixbuf2.0-bin)\n");
        return 1;
    }
    QTemporaryDir dir;
    const int width = 6000, height = 4000;
    const QString photo = dir.filePath(u"photo.jpg"_s);
    if (!makePhoto(photo, width, height)) {
        std::printf("could not make the photo\n");
        return 1;
    }
    const QByteArray folder = dir.filePath(u"folder"_s).toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QByteArray exe = orlenby.toLocal8Bit();
    const QByteArray jpeg = photo.toLocal8Bit();
    const QByteArray png = dir.filePath(u"thumb.png"_s).toLocal8Bit();
    const QByteArray ppm = dir.filePath(u"scaled.ppm"_s).toLocal8Bit();
    bool ok = true;
    QList<QByteArray> projects;
    for (const char *kind : {"linked", "packed"}) {
        const QByteArray project =
            dir.filePath(QLatin1StringView(kind) + u".orlenby"_s).toLocal8Bit();
        QByteArrayList save = {exe,     "--folder", folder, "project", "save",
                               project, "--front",  jpeg,   "--title", "Thumbnail bench"};
        if (kind == QByteArrayView("packed"))
            save << "--pack";
        ok = measure(save, {}).ok && ok;
        projects << project;
    }

    // What the thumbnails leave behind shows here.
    const QString tmp = dir.filePath(u"tmp"_s);
    QDir().mkpath(tmp);
    qputenv("TMPDIR", QFile::encodeName(tmp));
    // As in a desktop session: without it Qt makes a runtime folder of its own in TMPDIR.
    const QString runtime = dir.filePath(u"runtime"_s);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    constexpr int rounds = 5;
    constexpr double targetMs = 300;
    std::printf("thumbnail 256 px of a project whose front is a %dx%d JPEG (%.1f MB), median of "
                "%d%s\n",
                width, height, double(QFileInfo(photo).size()) / (1 << 20), rounds,
                ok ? "" : " (a project could not be saved)");
    QList<double> djpegMs, djpegCpu;
    for (int i = 0; i < rounds; ++i) {
        const Run d = measure({"djpeg", "-scale", "1/8", jpeg}, ppm);
        ok = ok && d.ok;
        djpegMs << d.ms;
        djpegCpu << d.cpuMs;
    }
    const QByteArray gdkPng = dir.filePath(u"gdk.png"_s).toLocal8Bit();
    QList<double> gdkMs, gdkCpu, gdkPeak;
    for (int i = 0; i < rounds; ++i) {
        const Run g = measure({"gdk-pixbuf-thumbnailer", "-s", "256", jpeg, gdkPng}, {});
        ok = ok && g.ok;
        gdkMs << g.ms;
        gdkCpu << g.cpuMs;
        gdkPeak << g.peakMB;
    }
    QFile::remove(QString::fromLocal8Bit(gdkPng));
    // Every name made in the two folders while the thumbnails run, even one removed again.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::array<QString, 2> watched{dir.path(), tmp};
    for (const QString &folder : watched)
        (void)inotify_add_watch(watch, QFile::encodeName(folder).constData(),
                                IN_CREATE | IN_MOVED_TO);
    const char *names[] = {"linked", "packed"};
    for (qsizetype k = 0; k < projects.size(); ++k) {
        QList<double> ms, cpu, peak;
        for (int i = 0; i < rounds; ++i) {
            const Run t = measure({exe, "thumbnail", projects.at(k), png, "256"}, {});
            ok = ok && t.ok;
            ms << t.ms;
            cpu << t.cpuMs;
            peak << t.peakMB;
        }
        std::printf("  %s: %6.0f ms wall, %6.0f ms CPU, peak %6.1f MB; ratio to "
                    "gdk-pixbuf-thumbnailer %.2f wall, %.2f CPU (goal <= 1.0); to the 0.3 s "
                    "target %.3f wall\n",
                    names[k], median(ms), median(cpu), median(peak), median(ms) / median(gdkMs),
                    median(cpu) / median(gdkCpu), median(ms) / targetMs);
    }
    std::printf("  gdk-pixbuf-thumbnailer -s 256: %6.0f ms wall, %6.0f ms CPU, peak %6.1f MB\n",
                median(gdkMs), median(gdkCpu), median(gdkPeak));
    QStringList made;
    alignas(inotify_event) char events[16384];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (char *at = events; at < events + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // The PNG itself, and the temporary name it is written under where the file system
            // has no unnamed temporary files.
            const bool png = name == u"thumb.png"_s || name.startsWith(u".thumb.png."_s);
            if (!png && !made.contains(name))
                made << name;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    std::printf("  made besides the PNG, here or in TMPDIR: %s\n",
                made.isEmpty() ? "nothing" : qPrintable(made.join(u", "_s)));
    std::printf("  djpeg -scale 1/8: %6.0f ms wall, %6.0f ms CPU (the decode alone)\n",
                median(djpegMs), median(djpegCpu));
    return ok ? 0 : 1;
}
