#include "model/tracks/MusicBrainz.h"

#include "BuildInfo.h"
#include "model/common/WebSites.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One GET's outcome: the HTTP status (0 when none came) and the body, or why there is none.
struct Fetched
{
    int status = 0;
    QByteArray body;
    std::optional<QString> failure; // a sentence naming the service
};

QString seconds(int ms)
{
    return QString::number(ms / 1000.0) + u" s"_s;
}

QString serverKey(const QUrl &url)
{
    return url.scheme() + u"://"_s + url.host() + u':' +
           QString::number(url.port(url.scheme() == u"https"_s ? 443 : 80));
}

qint64 processMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// A GET of url, no sooner than the gate allows, ended after timeoutMs or once more than
// maxBytes came. service names who is asked in the sentences of failure.
void get(QNetworkAccessManager &network, const QUrl &url, const QString &service, int timeoutMs,
         qint64 maxBytes, std::function<void(const Fetched &)> done)
{
    const qint64 wait =
        MusicBrainz::Gate::shared().reserve(serverKey(url), processMs(), MusicBrainz::requestGapMs);
    QPointer<QNetworkAccessManager> guard(&network);
    QTimer::singleShot(wait, &network, [guard, url, service, timeoutMs, maxBytes, done] {
        if (!guard)
            return;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, MusicBrainz::userAgent());
        request.setRawHeader("Accept", "application/json");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = guard->get(request);
        struct State
        {
            QByteArray body;
            bool timedOut = false;
            bool tooLarge = false;
        };
        auto state = std::make_shared<State>();
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, state] {
            state->timedOut = true;
            reply->abort();
        });
        timer->start(timeoutMs);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, maxBytes] {
            state->body += reply->readAll();
            if (state->body.size() > maxBytes) {
                state->tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [reply, state, service, timeoutMs, maxBytes, done] {
                reply->deleteLater();
                Fetched fetched;
                if (!state->tooLarge && reply->isOpen()) {
                    state->body += reply->readAll();
                    state->tooLarge = state->body.size() > maxBytes;
                }
                fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (state->timedOut) {
                    fetched.failure = service + u" did not answer within "_s + seconds(timeoutMs);
                } else if (state->tooLarge) {
                    fetched.failure =
                        service + u"'s answer is larger than %1 bytes"_s.arg(maxBytes);
                } else if (fetched.status == 0 && reply->error() != QNetworkReply::NoError) {
                    fetched.failure = service + u" could not be reached: "_s + reply->errorString();
                }
                fetched.body = state->body;
                done(fetched);
            });
    });
}

QString statusSentence(const QString &service, int status)
{
    return service + u" answered with HTTP status %1"_s.arg(status);
}

Problem problem(const QUrl &url, const QString &reason)
{
    return Problem{Problem::Kind::TracksUnreadable, url.toDisplayString(), reason};
}

QString artistCredit(const QJsonValue &value)
{
    QString out;
    for (const QJsonValue &credit : value.toArray()) {
        const QJsonObject object = credit.toObject();
        QString name = object.value(u"name"_s).toString();
        if (name.isEmpty())
            name = object.value(u"artist"_s).toObject().value(u"name"_s).toString();
        out += name + object.value(u"joinphrase"_s).toString();
    }
    return out.trimmed();
}

MusicBrainz::Release readRelease(const QJsonObject &object, const QString &discId)
{
    MusicBrainz::Release release;
    release.id = object.value(u"id"_s).toString();
    release.title = object.value(u"title"_s).toString();
    release.artist = artistCredit(object.value(u"artist-credit"_s));
    release.date = object.value(u"date"_s).toString();
    release.country = object.value(u"country"_s).toString();
    const QJsonArray media = object.value(u"media"_s).toArray();
    QJsonObject chosen = media.isEmpty() ? QJsonObject() : media.first().toObject();
    for (const QJsonValue &medium : media) {
        bool holds = false;
        for (const QJsonValue &disc : medium.toObject().value(u"discs"_s).toArray())
            holds = holds || (!discId.isEmpty() && disc.toObject().value(u"id"_s) == discId);
        if (holds) {
            chosen = medium.toObject();
            break;
        }
    }
    const int discNumber = qMax(1, chosen.value(u"position"_s).toInt(1));
    for (const QJsonValue &value : chosen.value(u"tracks"_s).toArray()) {
        const QJsonObject track = value.toObject();
        Track out;
        out.number = track.value(u"position"_s).toInt(int(release.tracks.size()) + 1);
        out.title = track.value(u"title"_s).toString();
        if (out.title.isEmpty())
            out.title = track.value(u"recording"_s).toObject().value(u"title"_s).toString();
        out.artist = artistCredit(track.value(u"artist-credit"_s));
        QJsonValue length = track.value(u"length"_s);
        if (!length.isDouble())
            length = track.value(u"recording"_s).toObject().value(u"length"_s);
        if (length.isDouble() && length.toDouble() >= 0 && length.toDouble() < 1e12)
            out.length = qint64(length.toDouble());
        out.disc = discNumber;
        release.tracks.append(out);
    }
    return release;
}

} // namespace

QUrl MusicBrainz::discIdUrl(const QUrl &server, const QString &discId)
{
    QUrl url(server);
    url.setPath(server.path().chopped(server.path().endsWith(u'/') ? 1 : 0) + u"/ws/2/discid/"_s +
                discId);
    url.setQuery(u"inc=recordings+artist-credits&fmt=json"_s);
    return url;
}

QUrl MusicBrainz::tocUrl(const QUrl &server, const QString &toc)
{
    QUrl url = discIdUrl(server, u"-"_s);
    url.setQuery(u"toc="_s + toc + u"&inc=recordings+artist-credits&fmt=json"_s);
    return url;
}

QUrl MusicBrainz::frontCoverUrl(const QUrl &server, const QString &releaseId)
{
    QUrl url(server);
    url.setPath(server.path().chopped(server.path().endsWith(u'/') ? 1 : 0) + u"/release/"_s +
                releaseId + u"/front"_s);
    return url;
}

QByteArray MusicBrainz::userAgent()
{
    return QByteArray(BuildInfo::productName) + '/' + QByteArray::number(BuildInfo::versionMajor) +
           '.' + QByteArray::number(BuildInfo::versionMinor) + '.' +
           QByteArray::number(BuildInfo::versionRevision) + " ( " + WebSites::makerAddress + " )";
}

bool MusicBrainz::isServerUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

MusicBrainz::Answer MusicBrainz::parse(const QByteArray &json, const QString &discId)
{
    Answer answer;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        answer.problem =
            Problem{Problem::Kind::TracksUnreadable, {}, u"MusicBrainz's answer is not JSON"_s};
        return answer;
    }
    const QJsonValue releases = document.object().value(u"releases"_s);
    if (!releases.isArray()) {
        answer.problem = Problem{
            Problem::Kind::TracksUnreadable, {}, u"MusicBrainz's answer names no releases"_s};
        return answer;
    }
    for (const QJsonValue &value : releases.toArray())
        if (value.isObject())
            answer.releases.append(readRelease(value.toObject(), discId));
    return answer;
}

bool MusicBrainz::isPicture(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n") ||
           bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a") ||
           (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

qint64 MusicBrainz::Gate::reserve(const QString &server, qint64 nowMs, qint64 gapMs)
{
    QMutexLocker lock(&mMutex);
    const auto next = mNext.constFind(server);
    const qint64 start = next == mNext.cend() ? nowMs : qMax(nowMs, *next);
    mNext.insert(server, start + gapMs);
    return start - nowMs;
}

MusicBrainz::Gate &MusicBrainz::Gate::shared()
{
    static Gate gate;
    return gate;
}

void MusicBrainz::lookUp(QNetworkAccessManager &network, const Settings &settings,
                         const QString &discId, const QString &toc,
                         std::function<void(const Answer &)> done)
{
    const QString service = u"MusicBrainz"_s;
    // The fuzzy search by TOC, for a disc ID nobody has submitted yet.
    auto byToc = [&network, settings, discId, toc, service, done] {
        const QUrl url = tocUrl(settings.server, toc);
        get(network, url, service, settings.timeoutMs, maxAnswerBytes,
            [url, discId, service, done](const Fetched &fetched) {
                Answer answer;
                if (fetched.failure)
                    answer.problem = problem(url, *fetched.failure);
                else if (fetched.status != 200)
                    answer.problem = problem(url, statusSentence(service, fetched.status));
                else
                    answer = parse(fetched.body, discId);
                if (answer.problem && answer.problem->subject.isEmpty())
                    answer.problem->subject = url.toDisplayString();
                done(answer);
            });
    };
    const QUrl url = discIdUrl(settings.server, discId);
    get(network, url, service, settings.timeoutMs, maxAnswerBytes,
        [url, discId, toc, service, done, byToc](const Fetched &fetched) {
            Answer answer;
            if (fetched.failure) {
                answer.problem = problem(url, *fetched.failure);
            } else if (fetched.status == 404) {
                if (!toc.isEmpty())
                    return byToc();
            } else if (fetched.status != 200) {
                answer.problem = problem(url, statusSentence(service, fetched.status));
            } else {
                answer = parse(fetched.body, discId);
                if (!answer.problem && answer.releases.isEmpty() && !toc.isEmpty())
                    return byToc();
                if (answer.problem)
                    answer.problem->subject = url.toDisplayString();
            }
            done(answer);
        });
}

void MusicBrainz::frontCover(QNetworkAccessManager &network, const Settings &settings,
                             const QString &releaseId, std::function<void(const Cover &)> done)
{
    const QUrl url = frontCoverUrl(settings.coverArtServer, releaseId);
    const QString service = u"The Cover Art Archive"_s;
    get(network, url, service, settings.timeoutMs, settings.maxCoverBytes,
        [url, service, done](const Fetched &fetched) {
            Cover cover;
            if (fetched.failure)
                cover.problem = problem(url, *fetched.failure);
            else if (fetched.status == 404)
                cover.problem = problem(url, u"the Cover Art Archive has no front cover for it"_s);
            else if (fetched.status != 200)
                cover.problem = problem(url, statusSentence(service, fetched.status));
            else if (!isPicture(fetched.body))
                cover.problem =
                    problem(url, u"the Cover Art Archive's answer is not a JPEG, PNG, GIF or "
                                 "WebP picture"_s);
            else
                cover.bytes = fetched.body;
            done(cover);
        });
}

MusicBrainz::Answer MusicBrainz::lookUpNow(const Settings &settings, const QString &discId,
                                           const QString &toc)
{
    QNetworkAccessManager network;
    QEventLoop loop;
    Answer answer;
    lookUp(network, settings, discId, toc, [&](const Answer &got) {
        answer = got;
        loop.quit();
    });
    loop.exec();
    return answer;
}

MusicBrainz::Cover MusicBrainz::frontCoverNow(const Settings &settings, const QString &releaseId)
{
    QNetworkAccessManager network;
    QEventLoop loop;
    Cover cover;
    frontCover(network, settings, releaseId, [&](const Cover &got) {
        cover = got;
        loop.quit();
    });
    loop.exec();
    return cover;
}
