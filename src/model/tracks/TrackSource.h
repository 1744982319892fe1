#pragma once

#include "model/tracks/TrackList.h"
#include "platform/Problem.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where a track list comes from: a folder of audio files, a cue sheet, a playlist (.m3u,
// .m3u8, .pls), a text file of titles (.txt), or a disc's table of contents written as
// "toc:FIRST LAST LEADOUT OFFSET...", or an audio CD: "cd" in the default drive, "cd:DEVICE" in
// another drive or a disc image file. Everything here reads local files and drives only.
class TrackSource
{
public:
    struct Result
    {
        TrackList list;
        QStringList skipped;            // files left out: "name: why"
        QStringList notes;              // read, with a fault or a cut: "name: what"
        std::optional<Problem> problem; // nothing readable: subject the source, and why
    };

    // Files of a kind larger than this are refused: no track list comes near it.
    static constexpr qint64 maxFileBytes = 1 << 20;

    // name: how the source is named and what its kind is judged by (its suffix), when path is
    // a stand-in for it (a /proc/self/fd path for a name that is not valid in the locale).
    // Reads here, with the C and C++ libraries that a hostile file can crash: defined in the
    // track readers' library (TrackSourceRead.cpp), which only the reader process, the fuzz
    // targets and the readers' tests link. The program reads through TrackReaderProcess.
    [[nodiscard]] static Result read(const QString &source, const QString &name = {});

    // "cd" or "cd:DEVICE": a disc in a drive, or a disc image.
    [[nodiscard]] static bool isDisc(const QString &source);
    // A disc or "toc:...": a source with a table of contents, whose disc MusicBrainz can look up.
    [[nodiscard]] static bool hasToc(const QString &source);

    // A result that only says why nothing was read.
    [[nodiscard]] static Result failure(const QString &reason);
};
