/*
 * Turns written label lists into sorted numbers and back, and finds which label of a sheet the
 * layout fields place. parse yields an ascending list without repeats, which is the form text
 * needs to join runs into ranges. inForce compares the fields with the sheet's places and keeps
 * every label's offset from the matched one; name reads those offsets to tell the labels of a
 * two-label sheet apart.
 */
#include "model/document/SheetLabels.h"

#include "model/common/LenientNumber.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Sheets hold a few dozen labels at most; a larger number is a typing slip.
constexpr int kLargest = 99;
} // namespace

// An empty text, or an empty part as in "1,,2", does not match the pattern and refuses the whole
// list. "3-4,1,3" collects 3, 4 and 1, skips the second 3 and sorts to 1, 3, 4.
std::optional<QList<int>> SheetLabels::parse(const QString &text, QString *why)
{
    static const QRegularExpression item(u"^\\s*([0-9]{1,3})\\s*(?:-\\s*([0-9]{1,3})\\s*)?$"_s);
    QList<int> labels;
    const QStringList parts = text.split(u',');
    for (const QString &part : parts) {
        const QRegularExpressionMatch m = item.match(part);
        const int from = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int to = m.hasMatch() && m.hasCaptured(2) ? m.captured(2).toInt() : from;
        if (!m.hasMatch() || from < 1 || to < from || to > kLargest) {
            if (why)
                *why = u"labels are numbers from 1 and ranges such as 1,3-4"_s;
            return std::nullopt;
        }
        for (int n = from; n <= to; ++n)
            if (!labels.contains(n))
                labels << n;
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

// Needs an ascending list without repeats. For {1, 2, 5} the inner loop takes j from 0 to 1, which
// gives "1-2", and the next round starts at 5.
QString SheetLabels::text(const QList<int> &labels)
{
    QStringList parts;
    for (qsizetype i = 0; i < labels.size();) {
        qsizetype j = i;
        while (j + 1 < labels.size() && labels[j + 1] == labels[j] + 1)
            ++j;
        parts << (j == i ? QString::number(labels[i]) : u"%1-%2"_s.arg(labels[i]).arg(labels[j]));
        i = j + 1;
    }
    return parts.join(u',');
}

QList<int> SheetLabels::missing(const QList<int> &labels, int count)
{
    QList<int> out;
    for (const int n : labels)
        if (n < 1 || n > count)
            out << n;
    return out;
}

std::optional<SheetLabels::InForce>
SheetLabels::inForce(const LayoutPreset &sheet, const PaperFrame &frame, const PrintFields &fields)
{
    if (!sheet.isSheet())
        return std::nullopt;
    const auto exact = [&fields](LayoutRecord::Line line) -> std::optional<double> {
        const LenientNumber n = LenientNumber::convert(fields[line]);
        if (!n.ok())
            return std::nullopt;
        return n.value + fields.fine[std::size_t(line)];
    };
    const std::optional<double> x = exact(LayoutRecord::Xcoord), y = exact(LayoutRecord::Ycoord),
                                d = exact(LayoutRecord::Offset);
    if (!x || !y || !d)
        return std::nullopt;
    const QPointF origin(frame.printable.left(), frame.printable.top());
    constexpr double kSame = 0.005; // mm: the fields hold the sheet's own figures
    InForce in{sheet, 0, {}};
    for (qsizetype i = 0; i < sheet.places.size(); ++i) {
        const QRectF &r = sheet.places[i];
        // The fields count from the printable area, so its origin comes off the place before the
        // two are compared. The height plays no part in the match.
        const QPointF corner = r.topLeft() - origin;
        if (std::abs(corner.x() - *x) < kSame && std::abs(corner.y() - *y) < kSame &&
            std::abs(r.width() - *d) < kSame) {
            in.at = int(i) + 1;
            break;
        }
    }
    if (in.at == 0)
        return std::nullopt;
    const QPointF from = sheet.places[in.at - 1].topLeft();
    // The matched label's own offset is zero; a label above it or to its left gets a negative one.
    for (const QRectF &r : sheet.places)
        in.offsets << r.topLeft() - from;
    return in;
}

QString SheetLabels::name(const InForce &sheet, int number)
{
    // The labels' own names say where they are: "upper label", "label 2, top right".
    const QString label = u"label %1"_s.arg(number);
    if (sheet.count() != 2 || number < 1 || number > 2)
        return label;
    // y grows downwards: with label 2 lying 100 mm below label 1, apart.y() is 100, so number 1 is
    // upper and number 2 lower. At -100 the two swap.
    const QPointF apart = sheet.offsets[1] - sheet.offsets[0];
    if (std::abs(apart.y()) >= std::abs(apart.x()))
        return label + ((number == 1) == (apart.y() > 0) ? u" (upper)"_s : u" (lower)"_s);
    return label + ((number == 1) == (apart.x() > 0) ? u" (left)"_s : u" (right)"_s);
}
