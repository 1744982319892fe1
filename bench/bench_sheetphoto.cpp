// Reading a 12-megapixel photo of the alignment sheet (decode, edges, pattern, lens, readings)
// against decoding the same JPEG with the program's own reader, in one process, the best of a
// few runs each. Prints, never asserts.
#include "SheetPhotoMaker.h"
#include "model/page/SheetPhoto.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    SheetPhotoRecipe recipe;
    recipe.dx = 1.2;
    recipe.dy = -0.7;
    recipe.sx = 1.004;
    recipe.sy = 0.997;
    recipe.tilt = 15;
    recipe.distortion = -0.015;
    recipe.blur = 1.2;
    const QString path = dir.filePath(u"sheet.jpg"_s);
    if (!SheetPhotoMaker::writeJpeg(SheetPhotoMaker::make(recipe), path, 90)) {
        std::fprintf(stderr, "cannot write the photo\n");
        return 1;
    }
    // The module is loaded before the runs: this program links OpenCV already (for its photo).
    if (const QString problem = SheetPhoto::moduleProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const int runs = 5;
    double decode = 1e9, read = 1e9, measure = 1e9;
    for (int i = 0; i < runs; ++i) {
        QString error;
        timer.restart();
        const QImage picture =
            PictureLoader::reduced(path, QSize(4000, 4000), PictureBudget::window(), error);
        decode = std::min(decode, timer.nsecsElapsed() / 1e6);
        timer.restart();
        const SheetPhoto::Result result = SheetPhoto::read(path, recipe.paper);
        read = std::min(read, timer.nsecsElapsed() / 1e6);
        if (!result.ok()) {
            std::fprintf(stderr, "not read: %s\n", qPrintable(result.error));
            return 1;
        }
        timer.restart();
        (void)SheetPhoto::readPicture(picture, recipe.paper);
        measure = std::min(measure, timer.nsecsElapsed() / 1e6);
    }
    std::printf("12 MP photo of the alignment sheet (3000 x 4000 JPEG), best of %d:\n", runs);
    std::printf("  decoding the JPEG (PictureLoader):   %7.1f ms\n", decode);
    std::printf("  reading the sheet from the file:     %7.1f ms  (%.2f x decoding; target < 2000 "
                "ms)\n",
                read, read / decode);
    std::printf("  of which measuring the decoded photo: %6.1f ms\n", measure);
    return 0;
}
