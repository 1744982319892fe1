/*
 * Answers what the program says about a layout field from one constant table, kFields, and builds
 * full sets of field texts from it. Lookups go by layout line or by widget name. A text set starts
 * from the table's start-up values or from a stored record, whose blank lines the table fills in.
 */
#include "model/document/LayoutFields.h"

#include "model/common/LocalText.h"
#include "model/document/LayoutFile.h"
#include "model/settings/ProgramFiles.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto kFront = "The front cover's"_L1;
constexpr auto kBack = "The back cover's"_L1;
constexpr auto kLabel = "The CD label's"_L1;
using L = LayoutRecord::Line;

// A row's position must equal the value of its line, because at() indexes the table by that value
// while the loops store by f.line. Rows out of order would make at() return another field's names.
const std::array<LayoutField, LayoutFields::size> kFields = {{
    {L::Xcoord, "txtXcoord"_L1, "UpDown1"_L1, kLabel, "Left (mm)"_L1, "CD label left"_L1, "15"_L1},
    {L::Ycoord, "txtYcoord"_L1, "UpDown2"_L1, kLabel, "Top (mm)"_L1, "CD label top"_L1, "15"_L1},
    {L::Fx, "txtFx"_L1, "UpDown3"_L1, kFront, "Left (mm)"_L1, "Front cover left"_L1, "15"_L1},
    {L::Fy, "txtFy"_L1, "UpDown4"_L1, kFront, "Top (mm)"_L1, "Front cover top"_L1, "15"_L1},
    {L::Rx, "txtRx"_L1, "UpDown5"_L1, kBack, "Left (mm)"_L1, "Back cover left"_L1, "15"_L1},
    {L::Ry, "txtRy"_L1, "UpDown6"_L1, kBack, "Top (mm)"_L1, "Back cover top"_L1, "140"_L1},
    {L::Fh, "txtFh"_L1, "UpDown7"_L1, kFront, "Height (mm)"_L1, "Front cover height"_L1, "120"_L1},
    {L::Fw, "txtFw"_L1, "UpDown8"_L1, kFront, "Width (mm)"_L1, "Front cover width"_L1, "120"_L1},
    {L::Rh, "txtRh"_L1, "UpDown10"_L1, kBack, "Height (mm)"_L1, "Back cover height"_L1, "118"_L1},
    {L::Rw, "txtRw"_L1, "UpDown9"_L1, kBack, "Width (mm)"_L1, "Back cover width"_L1, "150"_L1},
    {L::Offset, "txtOffset"_L1, "UpDown11"_L1, kLabel, "Diameter"_L1, "CD label diameter"_L1,
     "118"_L1},
}};
} // namespace

const std::array<LayoutField, LayoutFields::size> &LayoutFields::all()
{
    return kFields;
}

const LayoutField &LayoutFields::at(LayoutRecord::Line line)
{
    return kFields.at(std::size_t(line));
}

const LayoutField *LayoutFields::byWidget(QStringView objectName)
{
    // Both the field and its spin button lead to the same row: "txtFx" and "UpDown3" each give Fx.
    for (const LayoutField &f : kFields)
        if (objectName == f.widget || objectName == f.spin)
            return &f;
    return nullptr;
}

QString LayoutFields::messageName(const LayoutField &field)
{
    return field.owner + u' ' + field.caption;
}

LayoutFields::Texts LayoutFields::defaults()
{
    Texts texts;
    for (const LayoutField &f : kFields)
        texts[std::size_t(f.line)] = f.defaultText;
    return texts;
}

LayoutFields::Texts LayoutFields::withDefaults(const LayoutRecord &record)
{
    Texts texts;
    for (const LayoutField &f : kFields) {
        // Emptiness is tested after decoding, so only a line without text takes the start-up
        // value; other text is kept without checking that it is a number.
        const QString text = LocalText::decode(record[f.line]);
        texts[std::size_t(f.line)] = text.isEmpty() ? QString(f.defaultText) : text;
    }
    return texts;
}

LayoutFields::Texts LayoutFields::inForce()
{
    // The read's error is not looked at: a file with four lines gives those four values and the
    // start-up texts for the other seven.
    return withDefaults(LayoutFile::read(currentConfigPath()).record);
}

QString LayoutFields::currentConfigPath()
{
    return ProgramFiles::path(ProgramFiles::File::CurrentConfig);
}

QString LayoutFields::defaultConfigPath()
{
    return ProgramFiles::path(ProgramFiles::File::DefaultConfig);
}
