#pragma once

#include "model/tracks/TrackSource.h"

#include <QByteArray>

// A cue sheet (see CueSheet for what is read of it): the album's TITLE and PERFORMER, REM DATE
// and GENRE, each track's, and lengths from the INDEX times (75 frames a second). A track that
// ends its file (the last one, or each one in a sheet with a file per track) takes its length
// from that file when it is in the sheet's folder. Data tracks are left out, each named in
// skipped; REM DISCNUMBER makes the tracks that disc's.
class CueReader
{
public:
    // folder: where the files the sheet names are looked for.
    [[nodiscard]] static TrackSource::Result read(const QByteArray &bytes, const QString &folder);
};
