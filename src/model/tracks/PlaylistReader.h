#pragma once

#include "model/tracks/TrackSource.h"

#include <QByteArray>

// A playlist: .m3u or .pls (in whatever encoding TextDecoding finds), or .m3u8 (UTF-8). Each
// entry's tags are read when its file is there; otherwise, or when the file cannot be read, what
// the playlist says of it (#EXTINF's length and "artist - title", or .pls's TitleN and LengthN)
// stands in. An entry with neither a readable file nor a word about it is named in skipped.
// Relative paths are taken from the playlist's folder; addresses other than file:// are
// skipped.
class PlaylistReader
{
public:
    enum class Format { M3u, M3u8, Pls };

    [[nodiscard]] static TrackSource::Result read(const QByteArray &bytes, Format format,
                                                  const QString &folder);
};
