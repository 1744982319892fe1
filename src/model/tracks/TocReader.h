#pragma once

#include "model/tracks/TrackSource.h"

#include <QString>

// A disc's table of contents as text, "FIRST LAST LEADOUT OFFSET1 ... OFFSETn" in sectors
// (75 a second, the first track usually at 150), as cd-discid --musicbrainz and MusicBrainz
// write it, with blanks or "+" between the numbers. Gives "Track 1"... with their lengths, the
// MusicBrainz disc ID (computed by libdiscid) and the TOC as MusicBrainz's toc parameter
// takes it.
class TocReader
{
public:
    // toc: the text after "toc:".
    [[nodiscard]] static TrackSource::Result read(const QString &toc);
};
