#include "model/page/BookletImposition.h"

#include <algorithm>

QList<BookletImposition::Side> BookletImposition::sides(int pages)
{
    if (pages == 2)
        return {{1, false, 2, 1}};
    if (pages < 4 || pages % 4 != 0)
        return {};
    QList<Side> out;
    for (int s = 0; s < pages / 4; ++s) {
        // The outer sheet carries the first and last pages; each sheet within, the next two
        // from either end.
        out.append({s + 1, false, pages - 2 * s, 1 + 2 * s});
        out.append({s + 1, true, 2 + 2 * s, pages - 1 - 2 * s});
    }
    return out;
}

QList<BookletImposition::Side> BookletImposition::frontsThenBacks(int pages)
{
    QList<Side> out = sides(pages);
    std::stable_partition(out.begin(), out.end(), [](const Side &side) { return !side.back; });
    return out;
}
