#pragma once

#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QIODevice;
class QPageSize;
class QPainter;
class QPrinter;

// The alignment sheet: two marks, A 20 mm from the paper's left and top edges and B 20 mm from
// its right and bottom edges, each a thin cross in a small circle, with what to measure beside
// each and a plain title. Printed portrait on the whole paper and never corrected: it is what
// the correction is measured from. On paper large enough it also carries what a camera reads:
// chessboard fields spread from the middle to the corners (their corners are found to a fraction
// of a pixel, and their spread shows the lens's distortion) and a solid square near the top
// right that tells which way up the sheet lies in a photo.
class AlignmentSheet
{
public:
    // A chessboard field: columns x rows squares of patternSquare mm, the top-left one black.
    struct Field
    {
        QPointF topLeft; // mm on the paper
        int columns = 0;
        int rows = 0;
        [[nodiscard]] QRectF rect() const;
        // Where the corner between squares (i, j) and (i + 1, j + 1) is: i < columns - 1, j <
        // rows - 1.
        [[nodiscard]] QPointF innerCorner(int i, int j) const;
    };
    static constexpr double patternSquare = 5.0; // mm

    static constexpr double crossLength = 10.0; // mm, each of the cross's two lines
    static constexpr double lineWidth = 0.2;    // mm
    static constexpr double circleRadius = 6.0; // mm, around the cross

    // The marks' centres on portrait paper of this size, mm from its top-left corner.
    [[nodiscard]] static QPointF markA(QSizeF paper);
    [[nodiscard]] static QPointF markB(QSizeF paper);
    // Whether paper of this size carries the camera's pattern, and where it lies.
    [[nodiscard]] static bool hasPattern(QSizeF paper);
    [[nodiscard]] static QList<Field> patternFields(QSizeF paper);
    [[nodiscard]] static QRectF turnMark(QSizeF paper);
    // How far from the paper's edges the printer must print to show a whole mark.
    [[nodiscard]] static double reachNeeded();

    // Why this printer cannot print the sheet on its paper (its printable area does not reach
    // a mark); empty when it can.
    [[nodiscard]] static QString problem(const QPrinter &printer);
    // Prints the sheet on the printer, portrait, titled with the printer's name and the day.
    // The printer's orientation and margins are as before afterwards. Empty text on success,
    // else what went wrong.
    [[nodiscard]] static QString print(QPrinter &printer, const QDate &date);
    // The sheet as a PDF of this paper, for a printer named printerName, written to device.
    // Empty text on success, else what went wrong.
    [[nodiscard]] static QString writePdf(QIODevice &device, const QPageSize &paper,
                                          const QString &printerName, const QDate &date);
    // Paints the sheet on a painter whose origin is the paper's top-left corner and whose unit
    // is unitsPerMillimetre device units.
    static void paint(QPainter &painter, double unitsPerMillimetre, QSizeF paper,
                      const QString &printerName, const QDate &date);
};
