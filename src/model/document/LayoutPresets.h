#pragma once

#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/printer/PaperFrame.h"
#include "platform/FileResult.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// A label sheet or case size: where its items lie ON THE PAPER, in mm from the paper's
// top-left corner. Applying it converts those positions to field values for the paper in force
// (the fields count from the printable area) and changes only the fields of its own items.
struct LayoutPreset
{
    enum class Kind { LabelSheet, Cover, User };

    QString id;   // what --preset takes: "avery-l6015-upper"
    QString name; // what the list shows
    QString description;
    // Earlier ids and names that still find this preset ("a4-117-upper").
    QStringList aliases;
    Kind kind = Kind::Cover;
    // The paper the sheet is made for, upright; none: any paper.
    std::optional<QSizeF> paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Placed across the paper's width / down its height (covers fit any paper this way); the
    // rectangle's own left / top count otherwise.
    bool centreAcross = false;
    bool centreDown = false;
    std::optional<QRectF> label; // left, top, diameter, diameter
    std::optional<QRectF> front;
    std::optional<QRectF> back;
    // Label sheets set the disc shape and their hole; the tray card its fold lines.
    std::optional<std::optional<double>> hole;
    std::optional<LabelSettings::Shape> shape;
    std::optional<bool> foldLines;
    // A sheet of several labels: each label's square on the paper (left, top, diameter,
    // diameter), label 1 first; label holds label 1. Empty for a preset of one label.
    QList<QRectF> places;
    // A one-label preset that is a label of a shipped sheet: the sheet's id and which of its
    // labels it is (from 1); empty and 0 otherwise.
    QString sheet;
    int place = 0;

    [[nodiscard]] bool isSheet() const { return places.size() > 1; }
};

// The outcome of applying a preset for a paper.
struct PresetApplication
{
    LayoutFields::Texts fields;
    LabelSettings label;
    // Why the preset does not suit the paper in force: an item off the printable area, another
    // paper size, the other orientation. Empty when it fits.
    QStringList problems;
    // The fields hold whole millimetres (as the print jobs read them): how far the rounding
    // moves an item from the sheet's position, at most 0.5 mm, before the remainders below
    // bring it back.
    double rounding = 0.0;
    // For each field the preset set: what its position or size lacks in the whole millimetres
    // the field holds (exact minus field value), so the jobs can still land it exactly.
    std::array<std::optional<double>, LayoutFields::size> remainders{};
    [[nodiscard]] bool fits() const { return problems.isEmpty(); }
    // Made for another paper size or the other orientation (problems says which).
    bool otherPaper = false;
    // What the job prints for the field: its whole millimetres plus the remainder.
    [[nodiscard]] double exact(LayoutRecord::Line line) const;
};

// What reading a preset file gave: its presets, and each group of lines as it stood, so that a
// rewrite keeps what the program could not read.
struct PresetFile
{
    struct Group
    {
        QString text;                       // the group's lines as they stood, comments and all
        std::optional<LayoutPreset> preset; // none: damaged, or not a preset
    };
    QList<Group> groups;
    // Why the file could not be read whole (too large, unreadable); empty when it was.
    QString unread;
    [[nodiscard]] QList<LayoutPreset> presets() const;
};

class LayoutPresets
{
public:
    // The sheets and cases shipped with the program, read once from catalogueFolder().
    [[nodiscard]] static const QList<LayoutPreset> &builtIn();
    // Where the shipped catalogue is read from: the installation's share/orlenby/presets when
    // it holds one (so a packager or an administrator can correct or add a sheet without a
    // rebuild), else the copy compiled into the program (a build folder, the tests, a program
    // unpacked into a folder of its own).
    [[nodiscard]] static QString catalogueFolder();
    // Every *.ini of folder in name order, label sheets before cases.
    [[nodiscard]] static QList<LayoutPreset> loadCatalogue(const QString &folder);
    // Built-in presets with their whole sheets (each before its labels), then the user's from
    // presets.ini.
    [[nodiscard]] static QList<LayoutPreset> all(const QString &userFile = userFilePath());
    // By id, name or an earlier name, ignoring case; none when no preset is called that.
    [[nodiscard]] static std::optional<LayoutPreset> find(const QList<LayoutPreset> &presets,
                                                          const QString &idOrName);

    // What --preset NAME names: the preset called that (by id, name or an earlier name),
    // else the one sheet (or one preset of no sheet) whose words Find matches; a label of a
    // sheet counts as its sheet. candidates: the ids that fit when none or several do.
    struct Named
    {
        std::optional<LayoutPreset> preset;
        QStringList candidates;
    };
    [[nodiscard]] static Named named(const QList<LayoutPreset> &presets, const QString &name);
    // The sheet of id among presets; none when there is no such sheet.
    [[nodiscard]] static std::optional<LayoutPreset> sheetOf(const QList<LayoutPreset> &presets,
                                                             const QString &id);
    // The sheets of a catalogue made whole: the labels of one sheet (ids that differ only in
    // "-upper", "-lower" or "-N", on the same paper) give a sheet preset with every place,
    // listed before them; each label learns its sheet.
    [[nodiscard]] static QList<LayoutPreset> withSheets(QList<LayoutPreset> presets);

    // Whether every word of filter is found in the preset's maker, code, name or description,
    // ignoring case, spaces and punctuation ("zweckform l7676", "LA505", "avery 8931").
    [[nodiscard]] static bool matches(const LayoutPreset &preset, const QString &filter);
    // Placing a preset and making one from the fields (PresetPlacement), and the preset files
    // (PresetFileFormat), reached from the catalogue too.
    [[nodiscard]] static PresetApplication apply(const LayoutPreset &preset,
                                                 const PaperFrame &frame,
                                                 const LayoutFields::Texts &fields,
                                                 const LabelSettings &label);

    // A user preset from the fields in force: their positions taken onto the paper of frame,
    // so the preset works on another printer too. No value when a field does not read as the
    // print jobs read it; why in error.
    // fine: the fractions of a millimetre the jobs add to the fields (a preset's, still in
    // force), so that a layout made from a preset is kept as exactly as it prints.
    [[nodiscard]] static std::optional<LayoutPreset>
    fromFields(const QString &name, const LayoutFields::Texts &fields, const LabelSettings &label,
               const PaperFrame &frame, QString *error = nullptr,
               const std::array<double, LayoutFields::size> &fine = {});

    // presets.ini in the program folder.
    [[nodiscard]] static QString userFilePath();
    // The user's presets; damaged entries are skipped and logged.
    [[nodiscard]] static QList<LayoutPreset> loadUser(const QString &path);
    // A preset file as it stands; kind is what its presets are unless they say (kind=).
    [[nodiscard]] static PresetFile readFile(const QString &path, LayoutPreset::Kind kind);
    // Adds the preset to the file, replacing one of the same name. Every other group is kept
    // as it stood, the damaged ones too; a file that cannot be read whole (over 256 KB, or
    // unreadable) is not rewritten, and the error names it.
    [[nodiscard]] static FileResult saveUser(const QString &path, const LayoutPreset &preset);
    // The largest preset file read (256 KB, some 3000 presets).
    static constexpr qint64 readCap = 256 * 1024;

    // A length as the presets speak of it: up to two decimals, no trailing zeros ("46.5").
    [[nodiscard]] static QString millimetres(double value);

    // One line per preset: id, name, paper and where its items lie on the paper. What
    // "orlenby presets" prints.
    [[nodiscard]] static QStringList listing(const QList<LayoutPreset> &presets);
    // Where a user finds their sheet's figures and how to check them.
    [[nodiscard]] static QString help();
};
