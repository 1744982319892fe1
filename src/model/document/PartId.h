#pragma once

#include "model/document/CoverPart.h"

#include <QHashFunctions>
#include <compare>

// One row of the document's parts: its kind and its number among the rows of that kind (disc
// 2's label is {Label, 2}). A bare CoverPart names the kind's row in its pane's place, which
// is number 1 unless another row of the kind is shown there.
struct PartId
{
    CoverPart kind = CoverPart::Front;
    int number = 1;

    constexpr PartId() = default;
    // Implicit, so that the parts' own calls with a CoverPart keep reading as they did.
    constexpr PartId(CoverPart kind, int number = 1) : kind(kind), number(number) {}

    friend constexpr bool operator==(const PartId &, const PartId &) = default;
    friend constexpr auto operator<=>(const PartId &, const PartId &) = default;
};

inline size_t qHash(const PartId &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(id.kind), id.number);
}
