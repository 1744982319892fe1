/*
 * Maps a pane index, counted from 0, to its working copy, its default picture in the program
 * folder and the compiled-in copy of that picture. The file names count from 1, so pane 0 has tmp1
 * and :/front1.jpg.
 */
#include "model/PaneFiles.h"

#include "platform/ProgramFolder.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {
struct Pane
{
    QLatin1StringView picture; // the shipped default, also compiled in under the same name
    const char *format;
};

constexpr std::array<Pane, PaneFiles::count> kPanes = {{
    {"front1.jpg"_L1, "jpeg"},
    {"back1.jpg"_L1, "jpeg"},
    {"label1.gif"_L1, "gif"},
}};
} // namespace

QString PaneFiles::workingCopy(int pane)
{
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
