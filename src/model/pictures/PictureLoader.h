#pragma once

#include "model/pictures/PictureBudget.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class RowReader;

// Reads a picture file of any format Qt reads (JPEG, GIF, BMP, PNG, WebP, TIFF ...) and HEIF
// (HEIC, AVIF), whatever its name says. The picture comes upright, as its EXIF orientation
// asks, and transparent parts are laid on white, the colour of the paper it is printed on.
//
// Outside files are not trusted: an empty, cut-off, damaged or unreadable file is refused, and
// so is a header that claims more than the budget allows, before any pixel memory is taken.
// Decoders' own messages go to the log (orlenby.pictures), never to standard error.
class PictureLoader
{
public:
    struct Result
    {
        QImage picture; // null when refused
        QString error;
        [[nodiscard]] bool ok() const { return !picture.isNull(); }
    };

    // The picture decoded whole: only when its header says it fits the budget's memory.
    [[nodiscard]] static Result load(const QString &path,
                                     const PictureBudget &budget = PictureBudget::window());

    // What reduced() or load() would refuse from the file and its header, without decoding a
    // pixel: empty when the picture may be read within budget.
    [[nodiscard]] static QString check(const QString &path, const PictureBudget &budget);

    // The picture upright and reduced (area averaged) to pixels, or kept at its own size on an
    // axis where it has fewer. JPEG, PNG and TIFF are reduced a few rows at a time as they
    // decode (JPEG first scaled by the decoder), so memory stays small whatever their size;
    // other formats are decoded whole within the budget. Null with error when refused.
    [[nodiscard]] static QImage reduced(const QString &path, QSize pixels,
                                        const PictureBudget &budget, QString &error);

    // A row reader's header (read) against the budget: its pixels, and what its decoder takes
    // at once beside a block of rows.
    [[nodiscard]] static QString headerProblem(const RowReader &reader,
                                               const PictureBudget &budget);

    // The picture's size upright, from its header alone; invalid when it has none that reads.
    // Nothing is said of a damaged file: it is said where the picture is read.
    [[nodiscard]] static QSize uprightSize(const QString &path);

    // The file name extensions of every picture load() reads, lower case, sorted: Qt's image
    // formats, HEIF's, and the other names JPEG files go by.
    [[nodiscard]] static QStringList fileSuffixes();

    // Lays transparent parts of a picture on white; a picture without alpha is returned as is.
    [[nodiscard]] static QImage onWhite(QImage picture);
};
