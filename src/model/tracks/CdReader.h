#pragma once

#include "model/tracks/TrackSource.h"

#include <QList>
#include <QString>

// An audio CD in a drive, or a disc image (a cue sheet with its .bin, a cdrdao .toc, a Nero
// .nrg), read with libcdio: its audio tracks with their lengths, the CD-TEXT titles and
// performers where the disc has them ("Track 1"... where not), and the MusicBrainz disc ID and
// TOC as TocReader makes them, once TocReader finds the table one a disc can have. Reads the
// table of contents and CD-TEXT only, never audio, and never the network. A cdrdao .toc whose
// track modes would make libcdio 2.1 divide by zero is refused before libcdio sees it.
class CdReader
{
public:
    // What libcdio read of a disc: tracks numbered first, first + 1 ..., sectors counted from
    // the disc's start as MusicBrainz counts them (the first track usually at 150).
    struct Disc
    {
        struct Entry
        {
            qint64 start = 0;
            bool audio = true;
            QString title, performer; // CD-TEXT, empty when the disc has none
        };
        int first = 1;
        QList<Entry> tracks;
        qint64 leadOut = 0;
        // The data tracks at the end are a session of their own, as on an enhanced CD, whose
        // audio session ends 11400 sectors before them.
        bool laterSession = false;
        QString title, performer;
    };

    // device: a drive ("/dev/sr0") or a disc image file; empty for the default drive.
    [[nodiscard]] static TrackSource::Result read(const QString &device);
    // The track list of what was read; data tracks are left out of the list, and trailing ones
    // out of the disc ID too.
    [[nodiscard]] static TrackSource::Result fromDisc(const Disc &disc);
    // CD-TEXT as libcdio hands it over (UTF-8, recoded from the disc's Latin-1): UTF-8 that an
    // image's author typed and libcdio took for Latin-1 is restored; control characters go.
    [[nodiscard]] static QString cdText(const char *text);
};
