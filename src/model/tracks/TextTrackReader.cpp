#include "model/tracks/TextTrackReader.h"

#include "model/tracks/TextDecoding.h"
#include "model/tracks/TrackTime.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

TrackSource::Result TextTrackReader::read(const QByteArray &bytes)
{
    QString why;
    const std::optional<TextDecoding::Text> text = TextDecoding::decodeFile(bytes, &why);
    if (!text)
        return TrackSource::failure(why);
    static const QRegularExpression withLength(u"^(.*\\S)[ \\t]+([0-9:]+)$"_s);
    QList<Track> tracks;
    for (const QString &raw : text->text.split(QRegularExpression(u"\r\n|\r|\n"_s))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (tracks.size() == TrackList::maxTracks)
            return TrackSource::failure(u"more than %1 titles in it"_s.arg(TrackList::maxTracks));
        Track track;
        track.title = line.left(1000);
        if (const QRegularExpressionMatch m = withLength.match(line); m.hasMatch()) {
            if (const std::optional<qint64> length = TrackTime::parse(m.capturedView(2))) {
                track.title = m.captured(1).left(1000);
                track.length = length;
            }
        }
        tracks.append(track);
    }
    if (tracks.isEmpty())
        return TrackSource::failure(u"no titles in it"_s);
    TrackSource::Result result;
    result.list = TrackList::fromTracks(tracks);
    return result;
}
