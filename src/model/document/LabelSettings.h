#pragma once

#include "platform/FileResult.h"

class IniFile;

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

    // orlenby.ini in the program folder.
    [[nodiscard]] static QString filePath();
    // The settings stored in the program folder: defaults where the file is missing, and for
    // every value it holds that does not read (each such value is logged).
    [[nodiscard]] static LabelSettings inForce();
    // From the settings file at path (orlenby.ini's format).
    [[nodiscard]] static LabelSettings load(const QString &path);
    // Replaces the [label] group of the settings file at path, keeping the rest of the file.
    [[nodiscard]] FileResult save(const QString &path) const;
    [[nodiscard]] static LabelSettings fromIni(const IniFile &file);
    void store(IniFile &file) const;
    // label.ini as earlier versions kept it: the keys in whatever group they stand.
    [[nodiscard]] static LabelSettings parse(const QByteArray &text, const QString &source);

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
