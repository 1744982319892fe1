#include "model/document/CoverPart.h"

#include "model/settings/PaneFiles.h"

// Each part has its pane's files.
static_assert(PaneFiles::count == CoverParts::count);

const QList<CoverParts::Row> &CoverParts::all()
{
    static const QList<Row> rows{
        {CoverPart::Front, LayoutRecord::Fw, LayoutRecord::Fh, false, LayoutRecord::Fx,
         LayoutRecord::Fy},
        {CoverPart::Back, LayoutRecord::Rw, LayoutRecord::Rh, true, LayoutRecord::Rx,
         LayoutRecord::Ry},
        {CoverPart::Label, LayoutRecord::Offset, LayoutRecord::Offset, false, LayoutRecord::Xcoord,
         LayoutRecord::Ycoord},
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
