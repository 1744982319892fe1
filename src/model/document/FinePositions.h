#pragma once

#include "model/document/LayoutFields.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

struct PresetApplication;
template <class> class SettingsGroup;

// The fields hold whole millimetres, yet a sheet's labels sit at fractions of one. When a
// preset fills the fields, what each field lacks is kept here (the [fine] group of orlenby.ini)
// with the value the preset put in the field; the jobs add it only while the field still holds
// exactly that value, so editing a field simply leaves its remainder behind.
struct FinePositions
{
    struct Entry
    {
        QString value;        // the field's text as the preset set it
        double remainder = 0; // mm to add to it
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    using Remainders = std::array<double, LayoutFields::size>;

    // A remainder is less than a millimetre; a larger one in the file is damage.
    static constexpr double largestRemainder = 1.0;

    std::array<std::optional<Entry>, LayoutFields::size> entries{};

    // What to add to each field of these texts: 0 where the field holds another value.
    [[nodiscard]] Remainders remainders(const LayoutFields::Texts &fields) const;
    using Taken = std::array<std::optional<double>, LayoutFields::size>;
    // The entries of a preset just applied replace those of the fields it set.
    void take(const PresetApplication &applied);
    void take(const LayoutFields::Texts &fields, const Taken &remainders);

    // The [fine] group of orlenby.ini: "txtFx=12 0.25", a key for each field that has an entry.
    // A missing file has no entries, a damaged one none for what does not read (logged). Read
    // and written through SettingsStore.
    [[nodiscard]] static const SettingsGroup<FinePositions> &settings();

    friend bool operator==(const FinePositions &, const FinePositions &) = default;
};
