#pragma once

#include "model/tracks/MusicBrainz.h"
#include "model/tracks/TrackSource.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ArgumentParser;

// --musicbrainz [--musicbrainz-server URL] [--coverart-server URL], as "orlenby tracks" and
// "orlenby print --tracks" take them, and the look-up both make: the first release MusicBrainz
// knows of a disc read offline, in place of what the disc itself says.
struct MusicBrainzLookUp
{
    bool wanted = false;            // nothing else touches the network
    QString server, coverArtServer; // checked http or https addresses, or empty

    [[nodiscard]] static QList<QCommandLineOption> options();
    // Reads the options for the track source given (empty: none); the wrong usage, or empty.
    [[nodiscard]] QString read(const ArgumentParser &parser, const QByteArray &source);
    [[nodiscard]] MusicBrainz::Settings settings() const;

    struct Found
    {
        TrackSource::Result result; // the release's tracks, title and artist, with the disc's ID
        MusicBrainz::Release release;
        QStringList otherReleases; // their IDs
        std::optional<Problem> problem;
    };
    // shown: the source as the user named it. Waits for the answer.
    [[nodiscard]] Found find(const QString &shown, const TrackSource::Result &offline) const;
};
