#include "model/tracks/MusicBrainz.h"
#include "model/tracks/WebAccess.h"

#include "BuildInfo.h"
#include "model/tracks/MusicBrainzRequest.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <variant>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMusicBrainz, "orlenby.musicbrainz", QtInfoMsg)

namespace {

using Fetched = MusicBrainzRequest::Fetched;

QString statusSentence(const QString &service, int status)
{
    return service + u" answered with HTTP status %1"_s.arg(status);
}

Problem problem(const QUrl &url, const QString &reason)
{
    return Problem{Problem::Kind::TracksUnreadable, url.toDisplayString(), reason};
}

Problem notFound()
{
    return Problem{
        Problem::Kind::TracksUnreadable, {}, QString::fromLatin1(MusicBrainz::notInMusicBrainz)};
}

// Absent and null are no text; anything else but a string does not read.
bool optionalText(const QJsonValue &value, QString *out)
{
    if (value.isString())
        *out = value.toString();
    return value.isString() || value.isUndefined() || value.isNull();
}

// The names as credited, joined by their join phrases; nothing when the credit does not read.
std::optional<QString> artistCredit(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isArray())
        return std::nullopt;
    QString out;
    for (const QJsonValue &credit : value.toArray()) {
        if (!credit.isObject())
            return std::nullopt;
        const QJsonObject object = credit.toObject();
        QString name, join, own;
        if (!optionalText(object.value(u"name"_s), &name) ||
            !optionalText(object.value(u"joinphrase"_s), &join))
            return std::nullopt;
        if (name.isEmpty()) {
            const QJsonValue artist = object.value(u"artist"_s);
            if (!artist.isObject() || !optionalText(artist.toObject().value(u"name"_s), &own))
                return std::nullopt;
            name = own;
        }
        out += name + join;
    }
    return out.trimmed();
}

// A track count or position: a whole number from 1.
std::optional<int> position(const QJsonValue &value)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 1 || number > 9999 || number != double(int(number)))
        return std::nullopt;
    return int(number);
}

// The release, or why it does not read.
std::variant<MusicBrainz::Release, QString> readRelease(const QJsonObject &object,
                                                        const QString &discId)
{
    MusicBrainz::Release release;
    const QJsonValue id = object.value(u"id"_s);
    if (!id.isString() || id.toString().trimmed().isEmpty())
        return u"it has no ID"_s;
    release.id = id.toString();
    const QJsonValue title = object.value(u"title"_s);
    if (!title.isString())
        return u"its title is not text"_s;
    release.title = title.toString().trimmed();
    if (release.title.isEmpty())
        return u"its title is empty"_s;
    const std::optional<QString> artist = artistCredit(object.value(u"artist-credit"_s));
    if (!artist)
        return u"its artist credit is not a list of names"_s;
    release.artist = *artist;
    if (!optionalText(object.value(u"date"_s), &release.date))
        return u"its date is not text"_s;
    if (!optionalText(object.value(u"country"_s), &release.country))
        return u"its country is not text"_s;

    const QJsonValue mediaValue = object.value(u"media"_s);
    if (!mediaValue.isArray() && !mediaValue.isUndefined() && !mediaValue.isNull())
        return u"its media are not a list"_s;
    const QJsonArray media = mediaValue.toArray();
    if (media.isEmpty())
        return u"it has no media"_s;
    for (const QJsonValue &medium : media)
        if (!medium.isObject())
            return u"its media are not objects"_s;
    QJsonObject chosen = media.first().toObject();
    for (const QJsonValue &medium : media) {
        bool holds = false;
        for (const QJsonValue &disc : medium.toObject().value(u"discs"_s).toArray())
            holds = holds || (!discId.isEmpty() && disc.toObject().value(u"id"_s) == discId);
        if (holds) {
            chosen = medium.toObject();
            break;
        }
    }
    const QJsonValue discPosition = chosen.value(u"position"_s);
    const std::optional<int> disc = position(discPosition);
    if (!disc && !discPosition.isUndefined() && !discPosition.isNull())
        return u"its disc number is not a whole number"_s;
    const QJsonValue tracksValue = chosen.value(u"tracks"_s);
    if (!tracksValue.isArray() && !tracksValue.isUndefined() && !tracksValue.isNull())
        return u"its disc's tracks are not a list"_s;
    const QJsonArray tracks = tracksValue.toArray();
    if (tracks.isEmpty())
        return u"its disc has no tracks"_s;
    for (const QJsonValue &value : tracks) {
        const int index = int(release.tracks.size()) + 1;
        if (!value.isObject())
            return u"its disc's tracks are not objects"_s;
        const QJsonObject track = value.toObject();
        const QJsonValue recordingValue = track.value(u"recording"_s);
        if (!recordingValue.isObject() && !recordingValue.isUndefined() && !recordingValue.isNull())
            return u"track %1's recording is not an object"_s.arg(index);
        const QJsonObject recording = recordingValue.toObject();
        Track out;
        out.number = position(track.value(u"position"_s)).value_or(index);
        QJsonValue trackTitle = track.value(u"title"_s);
        if (!trackTitle.isString())
            trackTitle = recording.value(u"title"_s);
        if (!trackTitle.isString())
            return u"track %1 has no title"_s.arg(index);
        out.title = trackTitle.toString();
        const std::optional<QString> trackArtist = artistCredit(track.value(u"artist-credit"_s));
        if (!trackArtist)
            return u"track %1's artist credit is not a list of names"_s.arg(index);
        out.artist = *trackArtist;
        QJsonValue length = track.value(u"length"_s);
        for (const QJsonValue &given : {length, recording.value(u"length"_s)})
            if (!given.isDouble() && !given.isUndefined() && !given.isNull())
                return u"track %1's length is not a number"_s.arg(index);
        if (!length.isDouble())
            length = recording.value(u"length"_s);
        if (length.isDouble() && length.toDouble() >= 0 && length.toDouble() < 1e12)
            out.length = qint64(length.toDouble());
        out.disc = disc.value_or(1);
        release.tracks.append(out);
    }
    return release;
}

// Whether the JSON text holds no more objects, lists and values than a disc's answer could;
// strings are skipped, as their brackets and commas are text.
bool withinBounds(const QByteArray &json)
{
    qint64 containers = 0, values = 1;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++containers > MusicBrainz::maxAnswerContainers)
                return false;
        } else if (c == ',') {
            if (++values > MusicBrainz::maxAnswerValues)
                return false;
        }
    }
    return true;
}

} // namespace

QUrl MusicBrainz::discIdUrl(const QUrl &server, const QString &discId)
{
    QUrl url(server);
    url.setPath(server.path().chopped(server.path().endsWith(u'/') ? 1 : 0) + u"/ws/2/discid/"_s +
                discId);
    // A CD stub is what someone typed in for a disc, not a release: left out.
    url.setQuery(u"inc=recordings+artist-credits&cdstubs=no&fmt=json"_s);
    return url;
}

QUrl MusicBrainz::tocUrl(const QUrl &server, const QString &toc)
{
    QUrl url = discIdUrl(server, u"-"_s);
    url.setQuery(u"toc="_s + toc + u"&inc=recordings+artist-credits&cdstubs=no&fmt=json"_s);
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
           QByteArray::number(BuildInfo::versionRevision) + " ( " + BuildInfo::contact + " )";
}

bool MusicBrainz::isServerUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

MusicBrainz::Answer MusicBrainz::parse(const QByteArray &json, const QString &discId)
{
    Answer answer;
    const auto fail = [&answer](const QString &reason) {
        answer.problem = Problem{Problem::Kind::TracksUnreadable, {}, reason};
        return answer;
    };
    if (!withinBounds(json))
        return fail(u"MusicBrainz's answer holds more than a disc's releases could"_s);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(u"MusicBrainz's answer is not JSON"_s);
    const QJsonObject object = document.object();
    const QJsonValue releases = object.value(u"releases"_s);
    // Asked for without them, yet a server may still answer with one.
    if (releases.isUndefined() &&
        (object.contains(u"tracks"_s) || object.contains(u"track-count"_s))) {
        answer.cdStub = true;
        return answer;
    }
    if (!releases.isArray())
        return fail(u"MusicBrainz's answer names no releases"_s);
    const QJsonArray list = releases.toArray();
    QString firstWhy;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue value = list.at(i);
        const QString which = value[u"id"_s].isString() && !value[u"id"_s].toString().isEmpty()
                                  ? value[u"id"_s].toString()
                                  : u"number %1"_s.arg(i + 1);
        if (!value.isObject()) {
            firstWhy = firstWhy.isEmpty()
                           ? u"MusicBrainz's release number %1 is not an object"_s.arg(i + 1)
                           : firstWhy;
            continue;
        }
        const auto read = readRelease(value.toObject(), discId);
        if (const auto *release = std::get_if<Release>(&read)) {
            answer.releases.append(*release);
            continue;
        }
        const QString why =
            u"MusicBrainz's release %1 does not read: %2"_s.arg(which, std::get<QString>(read));
        qCInfo(lcMusicBrainz).noquote() << "left out:" << why;
        if (firstWhy.isEmpty())
            firstWhy = why;
    }
    if (answer.releases.isEmpty() && !firstWhy.isEmpty())
        return fail(firstWhy);
    return answer;
}

bool MusicBrainz::isPicture(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n") ||
           bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a") ||
           (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

void MusicBrainz::lookUp(WebAccess &network, const Settings &settings, const QString &discId,
                         const QString &toc, std::function<void(const Answer &)> done)
{
    MusicBrainzRequest::Options options;
    options.service = u"MusicBrainz"_s;
    options.timeoutMs = settings.timeoutMs;
    options.maxBytes = maxAnswerBytes;
    options.gateFolder = settings.gateFolder;
    // What one answer says: the releases, the problem, or nothing (the disc is not there).
    const auto read = [discId, options](const QUrl &url, const Fetched &fetched) {
        Answer answer;
        if (fetched.failure) {
            answer.problem = problem(url, *fetched.failure);
        } else if (fetched.status == 404) {
        } else if (fetched.status != 200) {
            answer.problem = problem(url, statusSentence(options.service, fetched.status));
        } else {
            answer = parse(fetched.body, discId);
            if (answer.problem)
                answer.problem->subject = url.toDisplayString();
        }
        return answer;
    };
    const auto finish = [done](Answer answer) {
        if (!answer.problem && answer.releases.isEmpty())
            answer.problem = notFound();
        done(answer);
    };
    // The fuzzy search by TOC, for a disc ID nobody has submitted yet.
    auto byToc = [&network, settings, toc, options, read, finish] {
        const QUrl url = tocUrl(settings.server, toc);
        MusicBrainzRequest::get(network, url, options, [url, read, finish](const Fetched &fetched) {
            finish(read(url, fetched));
        });
    };
    const QUrl url = discIdUrl(settings.server, discId);
    MusicBrainzRequest::get(network, url, options,
                            [url, toc, read, finish, byToc](const Fetched &fetched) {
                                const Answer answer = read(url, fetched);
                                if (!answer.problem && answer.releases.isEmpty() && !toc.isEmpty())
                                    return byToc();
                                finish(answer);
                            });
}

void MusicBrainz::frontCover(WebAccess &network, const Settings &settings, const QString &releaseId,
                             std::function<void(const Cover &)> done)
{
    const QUrl url = frontCoverUrl(settings.coverArtServer, releaseId);
    MusicBrainzRequest::Options options;
    options.service = u"The Cover Art Archive"_s;
    options.timeoutMs = settings.timeoutMs;
    options.maxBytes = settings.maxCoverBytes;
    options.json = false;
    options.gateFolder = settings.gateFolder;
    MusicBrainzRequest::get(network, url, options, [url, options, done](const Fetched &fetched) {
        Cover cover;
        if (fetched.failure)
            cover.problem = problem(url, *fetched.failure);
        else if (fetched.status == 404)
            cover.problem = problem(url, u"the Cover Art Archive has no front cover for it"_s);
        else if (fetched.status != 200)
            cover.problem = problem(url, statusSentence(options.service, fetched.status));
        else if (!isPicture(fetched.body))
            cover.problem = problem(url, u"the Cover Art Archive's answer is not a JPEG, PNG, "
                                         "GIF or WebP picture"_s);
        else
            cover.bytes = fetched.body;
        done(cover);
    });
}

MusicBrainz::Answer MusicBrainz::lookUpNow(const Settings &settings, const QString &discId,
                                           const QString &toc)
{
    WebAccess network;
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
    WebAccess network;
    QEventLoop loop;
    Cover cover;
    frontCover(network, settings, releaseId, [&](const Cover &got) {
        cover = got;
        loop.quit();
    });
    loop.exec();
    return cover;
}
