#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "cli/MusicBrainzLookUp.h"
#include "model/tracks/TrackSource.h"

// "orlenby tracks SOURCE [--json] [--musicbrainz ...]": what a track-list source holds, as text
// or JSON, or for a TOC or a CD what MusicBrainz knows of the disc. Exit status 0 with the list on
// standard output (and a warning line on standard error for each file left out), 1 with one
// line naming the source and why nothing was read, 2 wrong usage.
class TracksCommandLine
{
public:
    struct Parsed
    {
        QByteArray source;
        bool json = false;
        bool help = false;
        MusicBrainzLookUp musicBrainz; // --musicbrainz and its servers
        QByteArray cover;              // --cover FILE: where the front cover goes
        QString error;                 // wrong usage: why
    };

    // The arguments after "tracks", as bytes.
    [[nodiscard]] static Parsed parse(const QByteArrayList &arguments);
    // For --help or wrong usage: writes the text and returns the exit status (0 or 2).
    [[nodiscard]] static int answerUsage(const Parsed &parsed);
    // Reads the source and writes what it found. folder: --folder as given.
    [[nodiscard]] static int run(const QByteArray &folder, const Parsed &parsed);

    // The listing as the command prints it.
    [[nodiscard]] static QString text(const TrackList &list);
    // releaseId: the MusicBrainz release the list came from, if any.
    [[nodiscard]] static QByteArray json(const QString &source, const TrackSource::Result &result,
                                         const QString &releaseId = {});

    [[nodiscard]] static QString usage(const QString &indent = {});
    [[nodiscard]] static QString help();

private:
    // --musicbrainz: the first release MusicBrainz knows of the TOC read offline.
    [[nodiscard]] static int lookUp(const QString &shown, const Parsed &parsed,
                                    const TrackSource::Result &offline);
};
