/*
 * Turns ruler readings into a scale and a shift per axis, and undoes that error for points and
 * whole pages. Texts are parsed first, then the readings are checked and fitted, and the resulting
 * object does not change with use. lands() is the printer's error itself; correct() and the two
 * transforms are its inverse and divide by the scales. Fitted scales lie within 3 % of 1, but the
 * constructor taking two axes checks nothing, so its caller must not pass a scale of zero.
 */
#include "model/printer/PrinterAlignment.h"

#include "model/common/StrictNumber.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct FieldInfo
{
    PrinterAlignment::Field field;
    QString name; // as the dialog labels it
    QString edge; // the paper's edge it is measured from
};

const FieldInfo &info(PrinterAlignment::Field field)
{
    static const FieldInfo table[] = {
        {PrinterAlignment::Field::ALeft, u"A from the left edge"_s, u"left"_s},
        {PrinterAlignment::Field::ATop, u"A from the top edge"_s, u"top"_s},
        {PrinterAlignment::Field::BLeft, u"B from the left edge"_s, u"left"_s},
        {PrinterAlignment::Field::BTop, u"B from the top edge"_s, u"top"_s},
    };
    // The table follows the enum, whose first value is None, hence the minus one. None has no row
    // and must not be passed.
    return table[static_cast<int>(field) - 1];
}

QString mm(double value, const QLocale &locale)
{
    return locale.toString(value, 'f', 1);
}

// s and d from two marks' expected (c) and measured (a) positions along one axis.
PrinterAlignment::Axis fit(double c1, double a1, double c2, double a2)
{
    // On A4, marks expected at 20 and 190 mm and measured at 21.3 and 191.5 give s = 170.2 / 170 =
    // 1.0012 and d = 21.3 - 20.02 = 1.28. The expected positions must differ, which fromReadings()
    // checks first.
    const double s = (a2 - a1) / (c2 - c1);
    return {s, a1 - s * c1};
}

} // namespace

PrinterAlignment::Readings PrinterAlignment::expected(QSizeF paper)
{
    // A4, 210x297, gives 20, 20, 190 and 277.
    return {markInset, markInset, paper.width() - markInset, paper.height() - markInset};
}

std::optional<PrinterAlignment> PrinterAlignment::fromReadings(const Readings &readings,
                                                               QSizeF paper, Problem *problem,
                                                               const QLocale &locale)
{
    const auto fail = [&](Field field, const QString &message) {
        if (problem)
            *problem = {field, message};
        return std::nullopt;
    };
    const Readings want = expected(paper);
    // Both sides must exceed 40 mm, or mark B would not lie beyond mark A and the fit would divide
    // by zero or turn negative. Written as a negation so that a NaN size fails too.
    if (!(want.bLeft - want.aLeft > 0 && want.bTop - want.aTop > 0))
        return fail(Field::None, u"The paper is too small for the alignment sheet."_s);
    const std::pair<Field, std::pair<double, double>> each[] = {
        {Field::ALeft, {readings.aLeft, want.aLeft}},
        {Field::ATop, {readings.aTop, want.aTop}},
        {Field::BLeft, {readings.bLeft, want.bLeft}},
        {Field::BTop, {readings.bTop, want.bTop}},
    };
    for (const auto &[field, values] : each) {
        const auto [got, should] = values;
        // NaN compares false with everything, so it needs its own test. A reading exactly 10 mm
        // off still passes.
        if (!std::isfinite(got) || std::abs(got - should) > largestShift)
            return fail(field,
                        u"%1: %2 mm is more than %3 mm away from the %4 mm a perfect printer "
                        "gives. Measure from the paper's %5 edge to the centre of the cross."_s.arg(
                            info(field).name, mm(got, locale), locale.toString(largestShift),
                            mm(should, locale), info(field).edge));
    }
    const Axis across = fit(want.aLeft, readings.aLeft, want.bLeft, readings.bLeft);
    const Axis down = fit(want.aTop, readings.aTop, want.bTop, readings.bTop);
    const auto scaleProblem = [&](const Axis &axis, double apart, double should,
                                  const QString &direction, Field field) {
        return fail(field,
                    u"%1, A and B are %2 mm apart where a perfect printer gives %3 mm (%4 %): more "
                    "than %5 % off. Check both readings from the %6 edge."_s.arg(
                        direction, mm(apart, locale), mm(should, locale),
                        locale.toString(axis.s * 100.0, 'f', 1),
                        locale.toString(largestScaleError * 100.0), info(field).edge));
    };
    // A little room for the readings' rounding to 0.1 mm.
    const double limit = largestScaleError + 1e-9;
    // Two readings can each pass the shift check and still disagree: 12 and 198 mm across A4 are
    // 186 mm apart instead of 170, a scale of 1.094. The problem is pinned on B's field, though
    // either reading may be wrong.
    if (std::abs(across.s - 1.0) > limit)
        return scaleProblem(across, readings.bLeft - readings.aLeft, want.bLeft - want.aLeft,
                            u"Across the paper"_s, Field::BLeft);
    if (std::abs(down.s - 1.0) > limit)
        return scaleProblem(down, readings.bTop - readings.aTop, want.bTop - want.aTop,
                            u"Down the paper"_s, Field::BTop);
    // Clears what an earlier failed call may have left in the caller's object.
    if (problem)
        *problem = {};
    return PrinterAlignment(across, down);
}

std::optional<PrinterAlignment>
PrinterAlignment::fromTexts(const QString &aLeft, const QString &aTop, const QString &bLeft,
                            const QString &bTop, QSizeF paper, Readings *readings, Problem *problem,
                            const QLocale &locale)
{
    Readings values;
    const std::pair<Field, std::pair<const QString *, double *>> each[] = {
        {Field::ALeft, {&aLeft, &values.aLeft}},
        {Field::ATop, {&aTop, &values.aTop}},
        {Field::BLeft, {&bLeft, &values.bLeft}},
        {Field::BTop, {&bTop, &values.bTop}},
    };
    // Stops at the first text that is not a number, in the order of the table, so one problem is
    // reported at a time.
    for (const auto &[field, text] : each) {
        const std::optional<double> value = StrictNumber::toDouble(*text.first, locale);
        if (!value) {
            if (problem)
                *problem = {field,
                            text.first->trimmed().isEmpty()
                                ? u"%1: enter the distance in millimetres, for example %2."_s.arg(
                                      info(field).name, locale.toString(20.5, 'f', 1))
                                : u"%1: \u201c%2\u201d is not a number of millimetres."_s.arg(
                                      info(field).name, text.first->trimmed())};
            return std::nullopt;
        }
        *text.second = *value;
    }
    // Set only once all four texts are numbers, but before the range checks: the caller gets the
    // readings even when they are then refused.
    if (readings)
        *readings = values;
    return fromReadings(values, paper, problem, locale);
}

bool PrinterAlignment::isIdentity() const
{
    // Exact comparison is enough here: perfect readings on A4 give 170 / 170 = 1 and 20 - 20 = 0
    // without rounding. A tiny deviation merely counts as a correction.
    return mAcross.s == 1.0 && mAcross.d == 0.0 && mDown.s == 1.0 && mDown.d == 0.0;
}

QPointF PrinterAlignment::correct(QPointF p) const
{
    // Solves a = s * c + d for c. With s = 1.01 and d = 1, a point wanted at 102 is printed at
    // 100, and lands() takes 100 back to 102.
    return {(p.x() - mAcross.d) / mAcross.s, (p.y() - mDown.d) / mDown.s};
}

QPointF PrinterAlignment::lands(QPointF c) const
{
    return {mAcross.s * c.x() + mAcross.d, mDown.s * c.y() + mDown.d};
}

QTransform PrinterAlignment::paperTransform() const
{
    // The shift is divided by the scale as well, because (p - d) / s is p / s - d / s.
    return {1.0 / mAcross.s, 0, 0, 1.0 / mDown.s, -mAcross.d / mAcross.s, -mDown.d / mDown.s};
}

QTransform PrinterAlignment::pageTransform(bool landscape, QSizeF paper) const
{
    if (!landscape)
        return paperTransform();
    // A landscape page's point (x, y) lies on the paper at (y, paper height - x).
    const QTransform onPaper(0, -1, 1, 0, 0, paper.height());
    // QTransform applies the left factor first: page to paper, correct there, back to the page. On
    // A4 the page point (30, 40) lies at (40, 267) on the paper; a printer 1 mm too far right
    // needs (39, 267), which is (30, 39) on the page. A sideways error on the paper thus becomes a
    // vertical one on a landscape page.
    return onPaper * paperTransform() * onPaper.inverted();
}

QString PrinterAlignment::describe(const QLocale &locale) const
{
    // Rounded before the tests for zero, so that an error of 0.04 is left out instead of being
    // shown as "0.0".
    const auto rounded = [](double v) { return std::round(v * 10.0) / 10.0; };
    // Where mark A lands minus where it belongs, not d alone, which is the shift at the paper's
    // edge. An A reading of 21.3 mm gives 1.3.
    const double right = rounded(mAcross.s * markInset + mAcross.d - markInset);
    const double low = rounded(mDown.s * markInset + mDown.d - markInset);
    const double wide = rounded((mAcross.s - 1.0) * 100.0);
    const double tall = rounded((mDown.s - 1.0) * 100.0);
    const auto part = [&](double value, const QString &unit, const QString &plus,
                          const QString &minus) {
        // The words carry the sign, so the number is shown without one.
        return u"%1%2 %3"_s.arg(locale.toString(std::abs(value), 'f', 1), unit,
                                value > 0 ? plus : minus);
    };
    QStringList shifts, scales;
    if (right != 0)
        shifts << part(right, u" mm"_s, u"too far right"_s, u"too far left"_s);
    if (low != 0)
        shifts << part(low, u" mm"_s, u"too low"_s, u"too high"_s);
    if (wide != 0)
        scales << part(wide, u" %"_s, u"too wide"_s, u"too narrow"_s);
    if (tall != 0)
        scales << part(tall, u" %"_s, u"too long"_s, u"too short"_s);
    if (shifts.isEmpty() && scales.isEmpty())
        return u"prints where it should: no correction needed"_s;
    // With a scale error the shift changes across the sheet, so the place is called right only at
    // mark A.
    if (shifts.isEmpty())
        return u"prints in the right place at mark A; "_s + scales.join(u", "_s);
    QString text = u"prints "_s + shifts.join(u" and "_s);
    if (!scales.isEmpty())
        text += u"; "_s + scales.join(u", "_s);
    return text;
}
