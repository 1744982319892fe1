#pragma once

#include <QString>

struct LayoutPreset;

// What the command line says of a preset that does not suit its job.
class PresetWarnings
{
public:
    // A warning that a job printing these items uses nothing the preset sets, naming the preset
    // as the user did; empty when the preset sets something the job prints.
    [[nodiscard]] static QString unusedBy(const LayoutPreset &preset, const QString &name,
                                          bool label, bool front, bool back);
};
