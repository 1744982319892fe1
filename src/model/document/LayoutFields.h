#pragma once

#include "model/document/LayoutRecord.h"

#include <QLatin1StringView>
#include <QString>
#include <array>

// One row for each of the eleven layout values, in the order of a layout file: everything the
// program says about a field lives here. Adding a value is one row here plus its widget.
struct LayoutField
{
    LayoutRecord::Line line;
    QLatin1StringView widget;      // the field's objectName: "txtFx"
    QLatin1StringView spin;        // its spin button: "UpDown3"
    QLatin1StringView owner;       // how messages name its item: "The front cover's"
    QLatin1StringView caption;     // and the field: "Left (mm)"
    QLatin1StringView accessible;  // its name to assistive technology, without " (mm)"
    QLatin1StringView defaultText; // the start-up value, also what an empty stored line gives
};

class LayoutFields
{
public:
    static constexpr int size = LayoutRecord::size;
    using Texts = std::array<QString, size>;

    [[nodiscard]] static const std::array<LayoutField, size> &all();
    [[nodiscard]] static const LayoutField &at(LayoutRecord::Line line);
    // The row whose field or spin button has this objectName, or nullptr.
    [[nodiscard]] static const LayoutField *byWidget(QStringView objectName);

    // "The front cover's Left (mm)": the field as messages name it.
    [[nodiscard]] static QString messageName(const LayoutField &field);
    // The start-up texts: 15, 15, 15, 15, 15, 140, 120, 120, 118, 150, 118.
    [[nodiscard]] static Texts defaults();
    // A stored record as field texts, the start-up value where a line is empty or missing.
    [[nodiscard]] static Texts withDefaults(const LayoutRecord &record);
    // The layout in force: the program folder's currentconfig.ini, defaults where it says
    // nothing. What the window shows at start and what the command line prints by default.
    [[nodiscard]] static Texts inForce();

    // The layout files of the program folder.
    [[nodiscard]] static QString currentConfigPath(); // currentconfig.ini
    [[nodiscard]] static QString defaultConfigPath(); // default.cfg
};
