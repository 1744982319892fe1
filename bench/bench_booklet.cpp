// "orlenby print booklet --pages 16" against "orlenby print front", both from the same
// 24-megapixel front cover photo into a PDF, in child processes (median of five): the booklet
// draws the photo on page 1 and a few pages of notes on every inside page, eight sheet sides
// in all, and should take under three times the front cover's time, the photo decoded once
// and reduced to its box. Prints times and the ratio; asserts nothing.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::makePhoto;
using BenchSupport::median;

// One run of the program, its wall time in ms; negative when it failed.
double timed(const QString &program, const QStringList &arguments)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::printf("failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString orlenby = QDir(QCoreApplication::applicationDirPath()).filePath(u"orlenby"_s);
    if (!QFileInfo(orlenby).isExecutable() ||
        QStandardPaths::findExecutable(u"cjpeg"_s).isEmpty()) {
        std::printf("needs orlenby beside this program and cjpeg (libjpeg-turbo-progs)\n");
        return 1;
    }
    QTemporaryDir dir;
    const int width = 6000, height = 4000;
    const QString photo = dir.filePath(u"photo.jpg"_s);
    if (!makePhoto(photo, width, height)) {
        std::printf("could not make the photo\n");
        return 1;
    }
    const QString folder = dir.filePath(u"folder"_s);
    QDir().mkpath(folder);
    // Notes enough to fill most of the inside pages.
    QByteArray notes;
    for (int n = 1; n <= 110; ++n)
        notes += "Verse " + QByteArray::number(n) +
                 ": the harbour lights keep burning all the long night through\\n";
    QFile ini(QDir(folder).filePath(u"orlenby.ini"_s));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[booklet]\nnotes=" + notes + "\n") < 0)
        return 1;
    ini.close();

    const QStringList common{u"--folder"_s, folder, u"print"_s};
    const QStringList picture{u"--front"_s, photo};
    constexpr int rounds = 5;
    QList<double> front, booklet;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        const double f = timed(orlenby, common + QStringList{u"front"_s} + picture +
                                            QStringList{u"--pdf"_s, dir.filePath(u"front.pdf"_s)});
        const double b =
            timed(orlenby, common + QStringList{u"booklet"_s, u"--pages"_s, u"16"_s} + picture +
                               QStringList{u"--pdf"_s, dir.filePath(u"booklet.pdf"_s)});
        ok = ok && f > 0 && b > 0;
        front << f;
        booklet << b;
    }
    std::printf("%dx%d JPEG front cover, A4 PDF (median of %d)%s\n", width, height, rounds,
                ok ? "" : " FAILED");
    std::printf("  print front:              %8.0f ms\n", median(front));
    std::printf("  print booklet --pages 16: %8.0f ms  (8 sheet sides, %.0f KB)\n", median(booklet),
                double(QFileInfo(dir.filePath(u"booklet.pdf"_s)).size()) / 1024);
    std::printf("  time ratio %.3f (target < 3)\n", median(booklet) / median(front));
    return ok ? 0 : 1;
}
