#include "model/document/CoverPart.h"

using namespace Qt::StringLiterals;

const QList<CoverParts::Row> &CoverParts::all()
{
    static const QList<Row> rows{
        {CoverPart::Front, "front"_L1, LayoutRecord::Fw, LayoutRecord::Fh, false},
        {CoverPart::Back, "back"_L1, LayoutRecord::Rw, LayoutRecord::Rh, true},
        {CoverPart::Label, "label"_L1, LayoutRecord::Offset, LayoutRecord::Offset, false},
    };
    return rows;
}

const CoverParts::Row &CoverParts::at(CoverPart part)
{
    return all().at(index(part));
}

std::optional<CoverPart> CoverParts::fromIndex(int index)
{
    if (index < 0 || index >= all().size())
        return std::nullopt;
    return all().at(index).part;
}
