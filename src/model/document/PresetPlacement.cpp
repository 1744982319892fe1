/*
 * Converts between presets, which are measured in millimetres from the paper's corner, and the
 * layout fields, which are whole millimetres from the corner of the printable area. apply() goes
 * from preset to fields and keeps what rounding took away in remainders; fromFields() goes back
 * and adds such fractions again through fine. Paper that does not match and items off the
 * printable area do not stop apply(): they are listed as problems beside the result.
 */
#include "model/document/PresetPlacement.h"

#include "model/common/LenientNumber.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = LayoutPreset::Kind;
using L = LayoutRecord::Line;

QString mm(double value)
{
    return LayoutPresets::millimetres(value);
}

// The item's rectangle on the paper of frame.
QRectF placed(const LayoutPreset &p, const QRectF &r, const PaperFrame &frame)
{
    // Centring replaces the rectangle's own position on that axis: an item 120 wide on paper 210
    // wide starts at 45, whatever its left edge says.
    QRectF out = r;
    if (p.centreAcross)
        out.moveLeft((frame.paper.width() - r.width()) / 2);
    if (p.centreDown)
        out.moveTop((frame.paper.height() - r.height()) / 2);
    return out;
}

QString whole(double value)
{
    return QString::number(static_cast<long long>(std::llround(value)));
}

} // namespace

bool PresetPlacement::samePaper(QSizeF a, QSizeF b)
{
    // Width is compared with width, so a sheet turned on its side does not match; apply() passes
    // the frame's upright size for this reason.
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

double PresetApplication::exact(LayoutRecord::Line line) const
{
    // The whole number in the field plus the fraction lost from it; a field without a remainder
    // counts as it stands.
    return fields[std::size_t(line)].toDouble() + remainders[std::size_t(line)].value_or(0.0);
}

PresetApplication PresetPlacement::apply(const LayoutPreset &preset, const PaperFrame &frame,
                                         const LayoutFields::Texts &fields,
                                         const LabelSettings &label)
{
    // Starts from the caller's fields and label, so whatever the preset does not mention keeps its
    // value.
    PresetApplication a;
    a.fields = fields;
    a.label = label;
    const QPointF origin(frame.printable.left(), frame.printable.top());
    const QRectF area = frame.printableRect();

    if (preset.paper && !PresetPlacement::samePaper(*preset.paper, frame.upright()))
        a.problems << u"made for %1 x %2 mm paper; the paper in force is %3 (%4 x %5 mm)"_s.arg(
            mm(preset.paper->width()), mm(preset.paper->height()), frame.name,
            mm(frame.upright().width()), mm(frame.upright().height()));
    if (preset.orientation != frame.orientation)
        a.problems << (preset.orientation == QPageLayout::Landscape
                           ? u"needs the paper in landscape"_s
                           : u"needs the paper in portrait"_s);
    // Must be read before the items are placed, because check() adds problems of its own that have
    // nothing to do with the paper.
    a.otherPaper = !a.problems.isEmpty();

    // For 12.4 the field becomes "12", the remainder 0.4, and rounding rises to 0.4 unless it is
    // already larger.
    const auto set = [&](L line, double value, double exact) {
        a.fields[std::size_t(line)] = whole(value);
        a.rounding = std::max(a.rounding, std::abs(std::round(value) - exact));
        a.remainders[std::size_t(line)] = exact - double(std::llround(value));
    };
    const auto check = [&](const QString &item, const QRectF &r) {
        // The largest overrun of the four sides, negative when the item lies inside. The small
        // margin keeps floating-point noise from being reported.
        const double off = std::max({area.left() - r.left(), area.top() - r.top(),
                                     r.right() - area.right(), r.bottom() - area.bottom()});
        if (off > 0.005)
            a.problems << u"the %1 runs %2 mm off the printable area"_s.arg(item, mm(off));
    };

    if (preset.label) {
        const QRectF r = placed(preset, *preset.label, frame);
        // The diameter first: the label keeps its centre when it is rounded.
        const double d = std::round(r.width());
        // A sheet label at 10.3 with a width of 116.6 gets the diameter 117. Its centre stays at
        // 68.6, so the corner moves to 10.1 and the field says 10.
        const QPointF corner = r.center() - QPointF(d / 2, d / 2) - origin;
        a.fields[L::Offset] = whole(d);
        a.remainders[L::Offset] = r.width() - d;
        set(L::Xcoord, corner.x(), corner.x());
        set(L::Ycoord, corner.y(), corner.y());
        // With every remainder added the label lands on the sheet's own corner and diameter.
        const QPointF exact = r.topLeft() - origin;
        // Replaces the remainders that set() has just stored, so it must follow those calls. They
        // were measured from the corner of the rounded diameter: in the example above 0.1, where
        // 0.3 is needed to get from 10 back to 10.3.
        a.remainders[L::Xcoord] = exact.x() - std::round(corner.x());
        a.remainders[L::Ycoord] = exact.y() - std::round(corner.y());
        // The label counts by the distance its corner moves, both axes together, which is at least
        // as much as either alone.
        a.rounding = std::max(
            a.rounding,
            QLineF(QPointF(std::round(corner.x()), std::round(corner.y())), corner).length());
        check(u"label"_s, r);
    }
    const auto box = [&](const QString &item, const QRectF &r0, L x, L y, L w, L h) {
        const QRectF r = placed(preset, r0, frame);
        const QPointF corner = r.topLeft() - origin;
        set(x, corner.x(), corner.x());
        set(y, corner.y(), corner.y());
        set(w, r.width(), r.width());
        set(h, r.height(), r.height());
        check(item, r);
    };
    if (preset.front)
        box(u"front cover"_s, *preset.front, L::Fx, L::Fy, L::Fw, L::Fh);
    if (preset.back)
        box(u"back cover"_s, *preset.back, L::Rx, L::Ry, L::Rw, L::Rh);

    // Only a setting the preset holds replaces the caller's. The hole is assigned as an optional,
    // so a preset can also say that there is none.
    if (preset.shape)
        a.label.shape = *preset.shape;
    if (preset.hole)
        a.label.hole = *preset.hole;
    if (preset.foldLines)
        a.label.foldLines = *preset.foldLines;
    return a;
}

// Returns nothing for a blank name or at the first field that does not convert; error may be null,
// and is then left alone.
std::optional<LayoutPreset>
PresetPlacement::fromFields(const QString &name, const LayoutFields::Texts &fields,
                            const LabelSettings &label, const PaperFrame &frame, QString *error,
                            const std::array<double, LayoutFields::size> &fine)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        if (error)
            *error = u"a preset needs a name"_s;
        return std::nullopt;
    }
    std::array<double, LayoutFields::size> v{};
    for (const LayoutField &f : LayoutFields::all()) {
        const LenientNumber n = LenientNumber::convert(fields[std::size_t(f.line)]);
        if (!n.ok()) {
            if (error)
                *error = u"%1 value is out of range"_s.arg(LayoutFields::messageName(f));
            return std::nullopt;
        }
        // fine is added after the check, so only the field's own number is tested for range.
        v[std::size_t(f.line)] = n.value + fine[std::size_t(f.line)];
    }
    // The reverse of the origin taken off in apply(): with a printable area that starts at 5, a
    // field of 40 gives 45 on the paper.
    const double ox = frame.printable.left(), oy = frame.printable.top();
    LayoutPreset p;
    p.id = trimmed;
    p.name = trimmed;
    p.kind = Kind::User;
    p.orientation = frame.orientation;
    p.description = u"Saved from the fields on %1 paper."_s.arg(frame.name);
    // The label is a square whose side is the diameter from the Offset field.
    p.label = QRectF(v[L::Xcoord] + ox, v[L::Ycoord] + oy, v[L::Offset], v[L::Offset]);
    p.front = QRectF(v[L::Fx] + ox, v[L::Fy] + oy, v[L::Fw], v[L::Fh]);
    p.back = QRectF(v[L::Rx] + ox, v[L::Ry] + oy, v[L::Rw], v[L::Rh]);
    p.shape = label.shape;
    p.hole = label.hole;
    p.foldLines = label.foldLines;
    return p;
}
