// Saving and opening a packed project with three 24-megapixel JPEGs (noise at quality 95, made
// once per run), against copying the same three files with cp (a QProcess running
// `cp FRONT BACK LABEL FOLDER`). Prints the median milliseconds of each and their ratios.
// Saving flushes the project to the disk before it replaces the old one (the file layer's rule
// for the user's own files), cp does not: the save is measured against cp followed by
// `sync -d` of the copies (goal: at most 1.3), opening against cp alone (goal: under 1.5).
// Asserts nothing.
#include "model/document/Document.h"
#include "model/project/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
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

QString makePhoto(const QString &path, quint32 seed)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        random.fillRange(line, image.width());
    }
    if (!image.save(path, "JPEG", 95))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString photos = dir.filePath(u"photos"_s);
    QDir().mkpath(photos);
    std::printf("making three 24-megapixel JPEGs...\n");
    Project project = Document().content();
    QStringList pictures;
    qint64 bytes = 0;
    for (int pane = 0; pane < 3; ++pane) {
        QString &origin = project.parts[pane].picture.origin;
        origin = makePhoto(QDir(photos).filePath(u"photo%1.jpg"_s.arg(pane)), 1000 + pane);
        pictures << origin;
        bytes += QFileInfo(origin).size();
    }
    std::printf("pictures: %.1f MB together\n", double(bytes) / 1e6);

    const QString copies = dir.filePath(u"copies"_s);
    QDir().mkpath(copies);
    const double cp = timed([&] {
        QProcess process;
        process.start(u"cp"_s, QStringList(pictures) << copies);
        process.waitForFinished(-1);
    });

    const QString file = dir.filePath(u"album.orlenby"_s);
    const double save = timed([&] {
        if (const FileResult r = ProjectFile::save(project, file, ProjectFile::Mode::Packed); !r)
            std::fprintf(stderr, "save failed: %s\n", qPrintable(r.error));
    });
    const QString unpacked = dir.filePath(u"unpacked"_s);
    const double open = timed([&] {
        const ProjectFile::Opened opened = ProjectFile::open(file, unpacked);
        if (!opened.ok())
            std::fprintf(stderr, "open failed: %s\n", qPrintable(opened.problem->reason));
    });
    const double sync = timed([&] {
        QProcess process;
        process.start(u"cp"_s, QStringList(pictures) << copies);
        process.waitForFinished(-1);
        QProcess::execute(u"sync"_s, {u"-d"_s, QDir(copies).filePath(u"photo0.jpg"_s),
                                      QDir(copies).filePath(u"photo1.jpg"_s),
                                      QDir(copies).filePath(u"photo2.jpg"_s)});
    });
    std::printf("project file: %.1f MB\n", double(QFileInfo(file).size()) / 1e6);
    std::printf("cp of the three pictures:          %8.1f ms\n", cp);
    std::printf("cp, then sync -d of the copies:    %8.1f ms\n", sync);
    std::printf("save packed (flushed to the disk): %8.1f ms  ratio to cp %.2f, to cp+sync %.2f "
                "(goal <= 1.3)\n",
                save, save / cp, save / sync);
    std::printf("open packed (pictures unpacked):   %8.1f ms  ratio to cp %.2f (goal < 1.5)\n",
                open, open / cp);
    return 0;
}
