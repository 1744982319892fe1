#pragma once

#include "platform/FileResult.h"

#include <QString>

template <class Value> class SettingsGroup;

// How the design view guides the hand: the safe margin drawn inside each part's cut edge (words
// kept inside it survive a cut that is a little off) and whether items snap to the part's lines
// and to each other. Kept in the [design] group of orlenby.ini; nothing here prints.
struct DesignSettings
{
    static constexpr double defaultSafeMargin = 3.0; // mm
    static constexpr double maximumSafeMargin = 20.0;

    double safeMargin = defaultSafeMargin;
    bool snap = true;

    // The [design] group: a value that does not read keeps its default.
    [[nodiscard]] static const SettingsGroup<DesignSettings> &settings();
    // As orlenby.ini in the program folder holds them now.
    [[nodiscard]] static DesignSettings inForce();
    [[nodiscard]] FileResult save() const;

    friend bool operator==(const DesignSettings &, const DesignSettings &) = default;
};
