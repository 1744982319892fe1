#pragma once

#include "platform/FileResult.h"

#include <QString>
#include <optional>

template <class Value> class SettingsGroup;

// The printable disc a "Print on Disc" job prints on: its printable ring and how far inside it
// ink stops. Kept in the [disc] group of orlenby.ini, never in the layout files.
struct DiscSettings
{
    // A 120 mm disc's printable ring as disc boxes give it; 43 mm is the usual hub, 15 mm
    // the smallest of "print to hub" discs.
    static constexpr double minimumOuter = 116.0, maximumOuter = 120.0;
    static constexpr double minimumInner = 15.0, maximumInner = 46.0;
    static constexpr double defaultOuter = 116.0, defaultInner = 43.0;
    // An 80 mm disc prints on the drivers' 3-inch page (184 pt), which bounds its ring.
    static constexpr double miniOuter = 184.0 * 25.4 / 72.0;
    static constexpr double minimumMiniOuter = 50.0;
    static constexpr double maximumMargin = 2.0;
    // Half a millimetre keeps ink off the hub and the tray with a tray's usual play.
    static constexpr double defaultMargin = 0.5;

    std::optional<double> outer; // none: the disc's own default (defaultOuter or miniOuter)
    double inner = defaultInner;
    bool mini = false;
    double margin = defaultMargin;

    [[nodiscard]] double outerDiameter() const
    {
        return outer.value_or(mini ? miniOuter : defaultOuter);
    }
    // The ring ink stays in: outer less the margin on each side, inner plus it.
    [[nodiscard]] double inkOuter() const { return outerDiameter() - 2 * margin; }
    [[nodiscard]] double inkInner() const { return inner + 2 * margin; }
    // Empty when the values make a ring, else one sentence saying which is wrong.
    [[nodiscard]] QString check() const;

    // Readers of the values as typed; none and why when the text is not one in its range.
    [[nodiscard]] static std::optional<double> parseOuter(const QString &text, bool mini,
                                                          QString *error = nullptr);
    [[nodiscard]] static std::optional<double> parseInner(const QString &text,
                                                          QString *error = nullptr);
    [[nodiscard]] static std::optional<double> parseMargin(const QString &text,
                                                           QString *error = nullptr);

    // The [disc] group: a ring that cannot be (its values read each on its own) is logged
    // and the defaults hold.
    [[nodiscard]] static const SettingsGroup<DiscSettings> &settings();
    [[nodiscard]] static DiscSettings inForce();
    [[nodiscard]] static DiscSettings load(const QString &path);
    [[nodiscard]] FileResult save(const QString &path) const;

    friend bool operator==(const DiscSettings &, const DiscSettings &) = default;
};
