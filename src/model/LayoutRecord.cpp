/*
 * Pairs two tables of eleven entries by index, names in one and default texts in the other, so an
 * entry moved in one must move in the other: index 5 gives txtRy and 140. An index outside 0 to
 * 10, negative included, makes at() throw.
 */
#include "model/LayoutRecord.h"

using namespace Qt::StringLiterals;

namespace {
constexpr std::array<QLatin1StringView, LayoutRecord::size> kFields = {
    "txtXcoord"_L1, "txtYcoord"_L1, "txtFx"_L1, "txtFy"_L1, "txtRx"_L1,     "txtRy"_L1,
    "txtFh"_L1,     "txtFw"_L1,     "txtRh"_L1, "txtRw"_L1, "txtOffset"_L1,
};
constexpr std::array<QLatin1StringView, LayoutRecord::size> kDefaults = {
    "15"_L1,  "15"_L1,  "15"_L1,  "15"_L1,  "15"_L1,  "140"_L1,
    "120"_L1, "120"_L1, "118"_L1, "150"_L1, "118"_L1,
};
} // namespace

QLatin1StringView LayoutRecord::fieldName(int line)
{
    return kFields.at(std::size_t(line));
}

QLatin1StringView LayoutRecord::defaultText(int line)
{
    return kDefaults.at(std::size_t(line));
}

LayoutRecord LayoutRecord::initial()
{
    LayoutRecord r;
    for (int i = 0; i < size; ++i)
        r[i] = QByteArray(defaultText(i).data(), defaultText(i).size());
    return r;
}
