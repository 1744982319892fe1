#pragma once

#include "model/document/CoverPart.h"

#include <QHashFunctions>
#include <compare>

// One row of the document's parts: its kind and its number among the rows of that kind (disc
// 2's label is {Label, 2}). A bare CoverPart, where the document's calls take one, names the
// kind's row in its pane's place, which is number 1 unless another row of the kind is shown
// there; so a CoverPart does not turn into a PartId unasked.
struct PartId
{
    CoverPart kind = CoverPart::Front;
    int number = 1;

    constexpr PartId() = default;
    constexpr PartId(CoverPart kind, int number) : kind(kind), number(number) {}

    friend constexpr bool operator==(const PartId &, const PartId &) = default;
    friend constexpr auto operator<=>(const PartId &, const PartId &) = default;
};

inline size_t qHash(const PartId &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(id.kind), id.number);
}
