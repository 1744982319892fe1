#pragma once

#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/document/LayoutPresets.h"
#include "model/printer/PaperFrame.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The label, fold-line and preset options of one print job from the command line, as parsed
// texts. They change the job only; the stored settings and layout stay as they are.
struct JobLabelOptions
{
    std::optional<QString> shape;  // --label-shape square|disc
    std::optional<QString> hole;   // --hole MM|none
    std::optional<QString> bleed;  // --bleed MM
    bool cutLines = false;         // --cut-lines
    bool foldLines = false;        // --fold-lines
    std::optional<QString> preset; // --preset NAME

    // What the job prints with: the preset first (as the dialog applies it, for the job's
    // paper), then each option over it. error names the first option that does not read or a
    // preset that is unknown or does not fit the paper.
    struct Result
    {
        LayoutFields::Texts fields;
        LabelSettings label;
        // The preset's fine positions (see FinePositions), for this job only.
        std::array<std::optional<double>, LayoutFields::size> remainders{};
        std::optional<LayoutPreset> preset; // the preset applied, if any
        QString error;
        // The error is one of usage: --preset's words fit several presets.
        bool wrongUsage = false;
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };
    [[nodiscard]] Result apply(const LayoutFields::Texts &fields, const LabelSettings &stored,
                               const PaperFrame &frame, const QList<LayoutPreset> &presets) const;
};
