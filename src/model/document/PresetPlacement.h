#pragma once

#include "model/document/LayoutPresets.h"

// Where a preset's items land in the fields for a paper, and a preset made from the fields:
// positions on the paper one way, field values (counted from the printable area) the other.
class PresetPlacement
{
public:
    // The fields and label settings with the preset's items placed for the paper of frame;
    // only the fields of its own items change. Why it does not suit the paper in problems.
    [[nodiscard]] static PresetApplication apply(const LayoutPreset &preset,
                                                 const PaperFrame &frame,
                                                 const LayoutFields::Texts &fields,
                                                 const LabelSettings &label);

    // A user preset from the fields in force: their positions taken onto the paper of frame.
    // No value when a field does not read as the print jobs read it; why in error. fine: the
    // fractions of a millimetre the jobs add to the fields.
    [[nodiscard]] static std::optional<LayoutPreset>
    fromFields(const QString &name, const LayoutFields::Texts &fields, const LabelSettings &label,
               const PaperFrame &frame, QString *error = nullptr,
               const std::array<double, LayoutFields::size> &fine = {});

    // Whether two upright papers are the same size, within a millimetre.
    [[nodiscard]] static bool samePaper(QSizeF a, QSizeF b);
};
