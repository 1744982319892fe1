#pragma once

#include "model/common/WebSites.h"
#include "model/tracks/Track.h"
#include "platform/Problem.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class WebAccess;

// orlenby.musicbrainz: the look-up's requests, redirects, and releases left out.
Q_DECLARE_LOGGING_CATEGORY(lcMusicBrainz)

// Looks a disc up in MusicBrainz's web service by its disc ID, falling back to the fuzzy
// search by its table of contents when the ID is unknown, and fetches a release's front cover
// from the Cover Art Archive. The asynchronous calls suit a window; the *Now ones wait in a
// local event loop, for the command line. Answers are checked, never trusted: anything that is
// not the JSON expected ends in a Problem, and no answer can take more than its limit of
// memory (see MusicBrainzRequest).
class MusicBrainz
{
public:
    struct Settings
    {
        QUrl server{QString::fromLatin1(WebSites::musicBrainzServer)};
        QUrl coverArtServer{QString::fromLatin1(WebSites::coverArtServer)};
        int timeoutMs = 10000; // for each request
        // Cover pictures larger than this are refused: no front cover comes near 30 MB.
        qint64 maxCoverBytes = qint64(30) << 20;
        // Where the time of the last request to each server is kept for every run of the
        // program (MusicBrainzGate); empty: the user's runtime folder, else the cache folder.
        QString gateFolder;
    };

    struct Release
    {
        QString id; // the release's MBID
        QString title;
        QString artist; // the artist credit, names joined by their join phrases
        QString date;
        QString country;
        QList<Track> tracks; // of the medium holding the disc, else the first
        friend bool operator==(const Release &, const Release &) = default;
    };

    // From lookUp: the releases, at least one, or the problem; a disc MusicBrainz does not
    // know is the problem notInMusicBrainz, without a subject. From parse: the releases that
    // read, none when the answer names none or is a CD stub.
    struct Answer
    {
        QList<Release> releases;
        std::optional<Problem> problem;
        bool cdStub = false; // the answer is a CD stub, not a release
    };

    struct Cover
    {
        QByteArray bytes;
        std::optional<Problem> problem;
    };

    // A disc's answer, even one of 30 releases of two discs each, stays several times below
    // these (under a megabyte, some 7000 objects and lists, 30000 values); the counts keep
    // what the JSON reader builds from the bytes within bounds: it takes a hundred bytes and
    // more for each object or list, some 35 MB at these limits.
    static constexpr qint64 maxAnswerBytes = qint64(4) << 20;
    static constexpr qint64 maxAnswerContainers = 50000;
    static constexpr qint64 maxAnswerValues = 500000;
    // MusicBrainz asks for no more than one request a second from each client.
    static constexpr qint64 requestGapMs = 1000;
    static constexpr const char *notInMusicBrainz = "this disc is not in MusicBrainz";

    static void lookUp(WebAccess &network, const Settings &settings, const QString &discId,
                       const QString &toc, std::function<void(const Answer &)> done);
    static void frontCover(WebAccess &network, const Settings &settings, const QString &releaseId,
                           std::function<void(const Cover &)> done);
    [[nodiscard]] static Answer lookUpNow(const Settings &settings, const QString &discId,
                                          const QString &toc);
    [[nodiscard]] static Cover frontCoverNow(const Settings &settings, const QString &releaseId);

    [[nodiscard]] static QUrl discIdUrl(const QUrl &server, const QString &discId);
    // toc: "FIRST+LAST+LEADOUT+OFFSET...", as TrackList::musicBrainzToc holds it.
    [[nodiscard]] static QUrl tocUrl(const QUrl &server, const QString &toc);
    [[nodiscard]] static QUrl frontCoverUrl(const QUrl &server, const QString &releaseId);
    // "Orlenby/VERSION ( CONTACT )", as MusicBrainz asks clients to name themselves; the
    // contact is a setting of the build.
    [[nodiscard]] static QByteArray userAgent();
    // An http or https address with a host.
    [[nodiscard]] static bool isServerUrl(const QUrl &url);

    // The releases of a /ws/2/discid answer (by ID or by TOC). discId picks each release's
    // medium. A release that does not read (a field of the wrong type, no media, a disc
    // without tracks, no title) is left out; a problem when none of them reads or the bytes
    // are not such an answer.
    [[nodiscard]] static Answer parse(const QByteArray &json, const QString &discId);
    // Whether the bytes start as a JPEG, PNG, GIF or WebP picture.
    [[nodiscard]] static bool isPicture(const QByteArray &bytes);
};
