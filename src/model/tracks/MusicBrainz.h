#pragma once

#include "model/common/WebSites.h"
#include "model/tracks/Track.h"
#include "platform/Problem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Looks a disc up in MusicBrainz's web service by its disc ID, falling back to the fuzzy
// search by its table of contents when the ID is unknown, and fetches a release's front cover
// from the Cover Art Archive. The asynchronous calls suit a window; the *Now ones wait in a
// local event loop, for the command line. Answers are checked, never trusted: anything that is
// not the JSON expected ends in a Problem.
class MusicBrainz
{
public:
    struct Settings
    {
        QUrl server{QString::fromLatin1(WebSites::musicBrainzServer)};
        QUrl coverArtServer{QString::fromLatin1(WebSites::coverArtServer)};
        int timeoutMs = 10000;
        // Cover pictures larger than this are refused: no front cover comes near 30 MB.
        qint64 maxCoverBytes = qint64(30) << 20;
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

    struct Answer
    {
        QList<Release> releases;
        std::optional<Problem> problem;
    };

    struct Cover
    {
        QByteArray bytes;
        std::optional<Problem> problem;
    };

    // Nor does any answer of MusicBrainz's come near this.
    static constexpr qint64 maxAnswerBytes = qint64(30) << 20;
    // MusicBrainz asks for no more than one request a second from each client.
    static constexpr qint64 requestGapMs = 1000;

    static void lookUp(QNetworkAccessManager &network, const Settings &settings,
                       const QString &discId, const QString &toc,
                       std::function<void(const Answer &)> done);
    static void frontCover(QNetworkAccessManager &network, const Settings &settings,
                           const QString &releaseId, std::function<void(const Cover &)> done);
    [[nodiscard]] static Answer lookUpNow(const Settings &settings, const QString &discId,
                                          const QString &toc);
    [[nodiscard]] static Cover frontCoverNow(const Settings &settings, const QString &releaseId);

    [[nodiscard]] static QUrl discIdUrl(const QUrl &server, const QString &discId);
    // toc: "FIRST+LAST+LEADOUT+OFFSET...", as TrackList::musicBrainzToc holds it.
    [[nodiscard]] static QUrl tocUrl(const QUrl &server, const QString &toc);
    [[nodiscard]] static QUrl frontCoverUrl(const QUrl &server, const QString &releaseId);
    // "Orlenby/VERSION ( CONTACT )", as MusicBrainz asks clients to name themselves.
    [[nodiscard]] static QByteArray userAgent();
    // An http or https address with a host.
    [[nodiscard]] static bool isServerUrl(const QUrl &url);

    // The releases of a /ws/2/discid answer (by ID or by TOC). discId picks each release's
    // medium; a problem when the bytes are not such an answer.
    [[nodiscard]] static Answer parse(const QByteArray &json, const QString &discId);
    // Whether the bytes start as a JPEG, PNG, GIF or WebP picture.
    [[nodiscard]] static bool isPicture(const QByteArray &bytes);

    // Keeps requests to one server a gap apart, across the whole process.
    class Gate
    {
    public:
        // How long to wait before a request to server at nowMs; books the request at its
        // start (now plus the wait).
        [[nodiscard]] qint64 reserve(const QString &server, qint64 nowMs, qint64 gapMs);
        [[nodiscard]] static Gate &shared();

    private:
        QMutex mMutex;
        QHash<QString, qint64> mNext;
    };
};
