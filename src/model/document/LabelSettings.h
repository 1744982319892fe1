#pragma once

#include "platform/FileResult.h"

template <class> class SettingsGroup;

#include <QByteArray>
#include <QString>
#include <optional>

// How the disc label and the back cover's fold lines print, beyond the eleven layout fields.
// Kept in the [label] group of orlenby.ini (SettingsFile), so the layout files stay as they
// are. The defaults print exactly the designed page: a square label picture and no extra lines.
struct LabelSettings
{
    enum class Shape { Square, Disc };

    static constexpr double defaultHole = 41.0; // mm: the common disc-label hole
    static constexpr double minimumHole = 5.0;  // mm: below this no sheet or disc has a hole
    static constexpr double maximumHole = 60.0; // mm
    static constexpr double maximumBleed = 2.0; // mm

    Shape shape = Shape::Square;
    // The hole's diameter in mm; none for full-face labels and printing straight on the disc.
    std::optional<double> hole = defaultHole;
    // How far the picture runs past the outer edge and into the hole, 0 to maximumBleed mm, so
    // that a die-cut label shows no white rim.
    double bleed = 0.0;
    bool cutLines = false;  // thin circles at the real outer edge and hole, for plain paper
    bool foldLines = false; // the tray card's two dashed spine fold lines on the back cover

    [[nodiscard]] bool isDisc() const { return shape == Shape::Disc; }

    // The [label] group of orlenby.ini: shape, hole, bleed, cutLines and foldLines, each value
    // that does not read keeping its default. Read and written through SettingsStore.
    [[nodiscard]] static const SettingsGroup<LabelSettings> &settings();

    // Readers of the values as a user types them (a command line, a settings file); each
    // gives no value, and why in error, when the text is not one.
    [[nodiscard]] static std::optional<Shape> parseShape(const QString &text,
                                                         QString *error = nullptr);
    // A diameter in mm or "none".
    [[nodiscard]] static std::optional<std::optional<double>> parseHole(const QString &text,
                                                                        QString *error = nullptr);
    [[nodiscard]] static std::optional<double> parseBleed(const QString &text,
                                                          QString *error = nullptr);
    [[nodiscard]] static QString shapeName(Shape shape);
    // "41 mm" or "none".
    [[nodiscard]] static QString holeText(const std::optional<double> &hole);

    friend bool operator==(const LabelSettings &, const LabelSettings &) = default;
};
