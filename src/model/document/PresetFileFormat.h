#pragma once

#include "model/document/LayoutPresets.h"

// The preset files (the shipped catalogue's *.ini and the user's presets.ini): one [preset]
// group a preset, read through the INI layer, and rewritten keeping every group it does not
// replace as it stood, the damaged ones too.
class PresetFileFormat
{
public:
    // A preset file as it stands; kind is what its presets are unless they say (kind=).
    [[nodiscard]] static PresetFile read(const QString &path, LayoutPreset::Kind kind);
    // The user's presets; damaged entries are skipped and logged.
    [[nodiscard]] static QList<LayoutPreset> loadUser(const QString &path);
    // Adds the preset to the file, replacing one of the same name; a file that cannot be read
    // whole (over readCap, or unreadable) is not rewritten, and the error names it.
    [[nodiscard]] static FileResult saveUser(const QString &path, const LayoutPreset &preset);
    // The largest preset file read (256 KB, some 3000 presets).
    static constexpr qint64 readCap = LayoutPresets::readCap;
};
