#pragma once

#include "model/printer/PrinterAlignment.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

// The four readings a ruler would give, taken from a photo or a scan of the alignment sheet
// lying on a darker surface: the paper's edges, the sheet's chessboard fields, the lens's
// distortion and the view's perspective give where the printer put the sheet on the paper, and
// so where its two crosses lie from the paper's left and top edges. The photo is decoded by the
// program's own picture readers (upright as its EXIF asks, reduced when huge); the measuring is
// done by a module (OpenCV) loaded only now.
class SheetPhoto
{
public:
    // The longest side a photo is measured at; larger ones are reduced first.
    static constexpr int largestSide = 4800;

    struct Result
    {
        QString error; // empty when read: else one sentence that says what to do
        PrinterAlignment::Readings readings;
        QImage picture;         // what was measured, grey
        QList<QPolygonF> edges; // the paper's four edges as found, in the picture's pixels
        QList<QPointF> corners; // the chessboard corners found
        QPointF markA, markB;   // where the crosses' centres lie in the picture
        double k1 = 0, k2 = 0;  // the lens's radial distortion
        double fitMm = 0;       // how closely the pattern fits the paper it was found on
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    // Reads a photo file (any picture the program reads: JPEG, HEIC, PNG ...) of the sheet as
    // printed on paper of this size (portrait, mm).
    [[nodiscard]] static Result read(const QString &path, QSizeF paper);
    // The same for a picture already in memory (a scan).
    [[nodiscard]] static Result readPicture(const QImage &picture, QSizeF paper);

    // The picture with what was found drawn over it, at most limit pixels in each direction.
    [[nodiscard]] static QImage annotated(const Result &result, QSize limit);

    // Where the module is looked for first (tests: the build folder); then beside the
    // executable, then in the installed library folder.
    static void setModuleFolder(const QString &folder);
    // A function of one of the program's modules, loaded now (from the first folder above that
    // holds it) and kept loaded; null with the reason in problem.
    [[nodiscard]] static QFunctionPointer moduleFunction(const QString &name, const char *function,
                                                         QString *problem);
    // Empty when the photo reading module loads, else why not.
    [[nodiscard]] static QString moduleProblem();
};
