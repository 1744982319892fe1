/*
 * Maps a pane number, counted from 0, to paths, an image format and a caption, by table except for
 * the computed working copy name.
 */
#include "model/settings/PaneFiles.h"

#include "platform/ProgramFolder.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {
struct Pane
{
    QLatin1StringView picture; // the shipped default, also compiled in under the same name
    const char *format;
    QLatin1StringView caption;
};

// A row's position is its pane number, so the order matters; at() throws for a number outside 0 to
// 2.
constexpr std::array<Pane, PaneFiles::count> kPanes = {{
    {"front1.jpg"_L1, "jpeg", "front cover"_L1},
    {"back1.jpg"_L1, "jpeg", "back cover"_L1},
    {"label1.gif"_L1, "gif", "CD label"_L1},
}};
} // namespace

QString PaneFiles::workingCopy(int pane)
{
    // The names count from 1: pane 0 gives tmp1.
    return ProgramFolder::file(u"tmp%1"_s.arg(pane + 1));
}

QString PaneFiles::defaultPicture(int pane)
{
    return ProgramFolder::file(kPanes.at(std::size_t(pane)).picture);
}

QString PaneFiles::builtinPicture(int pane)
{
    return u":/"_s + kPanes.at(std::size_t(pane)).picture;
}

const char *PaneFiles::builtinFormat(int pane)
{
    return kPanes.at(std::size_t(pane)).format;
}

QString PaneFiles::caption(int pane)
{
    return kPanes.at(std::size_t(pane)).caption;
}
