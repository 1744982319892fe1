#pragma once

#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <optional>

// A printer's own error, read off the alignment sheet with a ruler. Along each axis of the
// paper the printer puts what it is told to print at c millimetres from the paper's edge at
// a = s * c + d. Mark A is printed 20 mm from the paper's left and top edges, mark B 20 mm from
// its right and bottom edges; the two measured positions give s and d per axis.
class PrinterAlignment
{
public:
    static constexpr double markInset = 20.0;    // mm from the paper's edges to a mark's centre
    static constexpr double largestShift = 10.0; // mm a reading may lie from where it belongs
    static constexpr double largestScaleError = 0.03; // 3 %

    // The four readings, in millimetres from the paper's left and top edges.
    struct Readings
    {
        double aLeft = 0, aTop = 0, bLeft = 0, bTop = 0;
        friend bool operator==(const Readings &, const Readings &) = default;
    };
    struct Axis
    {
        double s = 1.0; // scale
        double d = 0.0; // shift at the paper's edge, mm
    };
    // Which reading a problem is about, so a dialog can point at its field.
    enum class Field { None, ALeft, ATop, BLeft, BTop };
    struct Problem
    {
        Field field = Field::None;
        QString message;
    };

    PrinterAlignment() = default; // prints exactly where it is told
    PrinterAlignment(Axis across, Axis down) : mAcross(across), mDown(down) {}

    // Where a perfect printer puts the marks on portrait paper of this size (mm).
    [[nodiscard]] static Readings expected(QSizeF paper);
    // The alignment the readings show, or why they cannot be right.
    [[nodiscard]] static std::optional<PrinterAlignment> fromReadings(const Readings &readings,
                                                                      QSizeF paper,
                                                                      Problem *problem = nullptr,
                                                                      const QLocale &locale = {});
    // The four field texts read in the locale, then as above.
    [[nodiscard]] static std::optional<PrinterAlignment>
    fromTexts(const QString &aLeft, const QString &aTop, const QString &bLeft, const QString &bTop,
              QSizeF paper, Readings *readings, Problem *problem, const QLocale &locale = {});

    [[nodiscard]] Axis across() const { return mAcross; }
    [[nodiscard]] Axis down() const { return mDown; }
    [[nodiscard]] bool isIdentity() const;

    // Where to print so that a point lands at p (paper frame, mm from the top-left corner).
    [[nodiscard]] QPointF correct(QPointF p) const;
    // Where a point told to print at c lands.
    [[nodiscard]] QPointF lands(QPointF c) const;
    // correct() as a transform in the paper's frame.
    [[nodiscard]] QTransform paperTransform() const;
    // The same correction for a page as the print system lays it on the paper: portrait as it
    // is; landscape turned a quarter turn anticlockwise onto portrait paper of this size, so its
    // top runs along the paper's left edge. Maps page millimetres from the page's top-left
    // corner to the page millimetres to print at.
    [[nodiscard]] QTransform pageTransform(bool landscape, QSizeF paper) const;

    // In plain words, e.g. "prints 1.3 mm too far right and 0.8 mm too high; 0.4 % too wide,
    // 0.2 % too short". The shift is the one at mark A.
    [[nodiscard]] QString describe(const QLocale &locale = {}) const;

private:
    Axis mAcross, mDown;
};
