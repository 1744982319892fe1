#include "model/tracks/TrackListJson.h"

#include "model/settings/ProgramFiles.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QJsonValue lengthValue(const std::optional<qint64> &ms)
{
    return ms ? QJsonValue(double(*ms)) : QJsonValue(QJsonValue::Null);
}

// At most TrackListJson::maxTextLength UTF-16 units, never half of a character made of two.
QString cut(const QString &text)
{
    qsizetype length = TrackListJson::maxTextLength;
    if (text.size() <= length)
        return text;
    if (text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

// A string member: absent or null reads as empty; anything else that is not a string is a
// fault.
bool readText(const QJsonObject &object, QLatin1StringView key, QString &out, QString &error)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) {
        out.clear();
        return true;
    }
    if (!v.isString()) {
        error = u"\"%1\" is not text"_s.arg(key);
        return false;
    }
    out = cut(v.toString());
    return true;
}

// Words kept for the cover that an older version did not write and a hand may have typed as a
// number ("date": 1999): text or a number reads, anything else reads as empty.
QString readWords(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue v = object.value(key);
    if (v.isString())
        return cut(v.toString());
    // The range first: a double beyond it has no integer to compare with.
    if (const double d = v.toDouble(0.5);
        v.isDouble() && d > -1e15 && d < 1e15 && d == std::trunc(d))
        return QString::number(qint64(d));
    return {};
}

// A whole number in range; absent reads as fallback.
bool readNumber(const QJsonObject &object, QLatin1StringView key, qint64 low, qint64 high,
                qint64 fallback, qint64 &out, QString &error)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined()) {
        out = fallback;
        return true;
    }
    const double d = v.toDouble(-1);
    // The range first: a double beyond it has no integer to compare with.
    if (!v.isDouble() || !(d >= double(low) && d <= double(high)) || d != double(qint64(d))) {
        error = u"\"%1\" is not a whole number from %2 to %3"_s.arg(key).arg(low).arg(high);
        return false;
    }
    out = qint64(d);
    return true;
}

// Ten days: no album lasts longer, and a double holds every millisecond up to it exactly.
constexpr qint64 maxLengthMs = qint64(10) * 24 * 3600 * 1000;
} // namespace

QJsonObject TrackListJson::toJson(const TrackList &list)
{
    QJsonArray discs;
    for (const TrackList::Disc &disc : list.discs) {
        QJsonArray tracks;
        for (const Track &track : disc.tracks)
            tracks.append(QJsonObject{{u"number"_s, track.number},
                                      {u"title"_s, track.title},
                                      {u"artist"_s, track.artist},
                                      {u"length"_s, lengthValue(track.length)},
                                      {u"file"_s, track.file}});
        discs.append(QJsonObject{{u"number"_s, disc.number}, {u"tracks"_s, tracks}});
    }
    QJsonObject object{{u"title"_s, list.title},
                       {u"artist"_s, list.artist},
                       {u"length"_s, lengthValue(list.unknownLengths() == 0
                                                     ? std::optional<qint64>(list.totalLength())
                                                     : std::nullopt)},
                       {u"discs"_s, discs}};
    // Each on its own: a kept list edited by hand may have one without the other.
    if (!list.discId.isEmpty())
        object.insert(u"discId"_s, list.discId);
    if (!list.musicBrainzToc.isEmpty())
        object.insert(u"toc"_s, list.musicBrainzToc);
    // Only where known, so that a list without them reads and writes as before.
    if (!list.date.isEmpty())
        object.insert(u"date"_s, list.date);
    if (!list.genre.isEmpty())
        object.insert(u"genre"_s, list.genre);
    return object;
}

std::optional<TrackList> TrackListJson::fromJson(const QJsonObject &object, QString *errorOut)
{
    QString error;
    const auto fail = [&]() -> std::optional<TrackList> {
        if (errorOut)
            *errorOut = error;
        return std::nullopt;
    };
    TrackList list;
    if (!readText(object, "title"_L1, list.title, error) ||
        !readText(object, "artist"_L1, list.artist, error) ||
        !readText(object, "discId"_L1, list.discId, error) ||
        !readText(object, "toc"_L1, list.musicBrainzToc, error))
        return fail();
    list.date = readWords(object, "date"_L1);
    list.genre = readWords(object, "genre"_L1);
    const QJsonValue discs = object.value("discs"_L1);
    if (!discs.isUndefined() && !discs.isArray()) {
        error = u"\"discs\" is not a list"_s;
        return fail();
    }
    int count = 0;
    for (const QJsonValue &d : discs.toArray()) {
        // A disc without a number takes its place as one, which must stay a disc number.
        if (list.discs.size() >= TrackList::maxTracks) {
            error = u"more than %1 discs"_s.arg(TrackList::maxTracks);
            return fail();
        }
        if (!d.isObject()) {
            error = u"a disc is not an object"_s;
            return fail();
        }
        const QJsonObject discObject = d.toObject();
        TrackList::Disc disc;
        qint64 number = 0;
        if (!readNumber(discObject, "number"_L1, 1, TrackList::maxDiscNumber, list.discs.size() + 1,
                        number, error))
            return fail();
        disc.number = int(number);
        const QJsonValue tracks = discObject.value("tracks"_L1);
        if (!tracks.isUndefined() && !tracks.isArray()) {
            error = u"a disc's \"tracks\" is not a list"_s;
            return fail();
        }
        for (const QJsonValue &t : tracks.toArray()) {
            if (++count > TrackList::maxTracks) {
                error = u"more than %1 tracks"_s.arg(TrackList::maxTracks);
                return fail();
            }
            if (!t.isObject()) {
                error = u"a track is not an object"_s;
                return fail();
            }
            const QJsonObject trackObject = t.toObject();
            Track track;
            track.disc = disc.number;
            qint64 trackNumber = 0;
            if (!readNumber(trackObject, "number"_L1, 0, TrackList::maxTracks,
                            disc.tracks.size() + 1, trackNumber, error) ||
                !readText(trackObject, "title"_L1, track.title, error) ||
                !readText(trackObject, "artist"_L1, track.artist, error) ||
                !readText(trackObject, "file"_L1, track.file, error))
                return fail();
            track.number = int(trackNumber);
            const QJsonValue length = trackObject.value("length"_L1);
            if (!length.isUndefined() && !length.isNull()) {
                qint64 ms = 0;
                if (!readNumber(trackObject, "length"_L1, 0, maxLengthMs, 0, ms, error))
                    return fail();
                track.length = ms;
            }
            disc.tracks.append(track);
        }
        list.discs.append(disc);
    }
    return list;
}

QString TrackListJson::filePath()
{
    return ProgramFiles::path(ProgramFiles::File::Tracks);
}

QByteArray TrackListJson::toBytes(const TrackList &list)
{
    return QJsonDocument(toJson(list)).toJson(QJsonDocument::Indented);
}

TrackList TrackListJson::load(const QString &path)
{
    const std::optional<QByteArray> bytes =
        FileReader::readSettings(path, maxFileBytes, "the track list", "no track list");
    if (!bytes)
        return {};
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parsed);
    QString error;
    std::optional<TrackList> list;
    if (parsed.error != QJsonParseError::NoError)
        error = parsed.errorString();
    else if (!document.isObject())
        error = u"not a JSON object"_s;
    else
        list = fromJson(document.object(), &error);
    if (!list) {
        qCWarning(lcFiles).noquote()
            << "the track list in" << path << u"does not read (%1): no track list"_s.arg(error);
        return {};
    }
    return *list;
}
