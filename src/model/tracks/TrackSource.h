#pragma once

#include "model/tracks/TrackList.h"
#include "platform/Problem.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where a track list comes from: a folder of audio files, a cue sheet, a playlist (.m3u,
// .m3u8, .pls), a text file of titles (.txt), or a disc's table of contents written as
// "toc:FIRST LAST LEADOUT OFFSET...". Everything here reads local files only.
class TrackSource
{
public:
    struct Result
    {
        TrackList list;
        QStringList skipped;            // files left out: "name: why"
        std::optional<Problem> problem; // nothing readable: subject the source, and why
    };

    // Files of a kind larger than this are refused: no track list comes near it.
    static constexpr qint64 maxFileBytes = 1 << 20;

    // name: how the source is named and what its kind is judged by (its suffix), when path is
    // a stand-in for it (a /proc/self/fd path for a name that is not valid in the locale).
    [[nodiscard]] static Result read(const QString &source, const QString &name = {});

    // A result that only says why nothing was read.
    [[nodiscard]] static Result failure(const QString &reason);
};
