#include "model/tracks/TocReader.h"

#include <QRegularExpression>
#include <discid/discid.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 sectorsPerSecond = 75;
// Every disc's first track starts after the two seconds of lead-in.
constexpr qint64 leadIn = 150;
// A little over the longest disc there is (99:59:74 plus the lead-in's two seconds).
constexpr qint64 mostSectors = 100 * 60 * sectorsPerSecond + 150;

} // namespace

TrackSource::Result TocReader::read(const QString &toc)
{
    const QStringList words = toc.split(QRegularExpression(u"[\\s+]+"_s), Qt::SkipEmptyParts);
    if (words.size() < 4)
        return TrackSource::failure(
            u"a TOC is FIRST LAST LEADOUT and an offset for each track, in sectors"_s);
    if (words.size() > 3 + 99)
        return TrackSource::failure(u"more than 99 tracks' offsets"_s);
    QList<qint64> numbers;
    for (const QString &word : words) {
        bool ok = false;
        const qint64 value = word.size() <= 7 ? word.toLongLong(&ok) : 0;
        if (!ok || value < 0)
            return TrackSource::failure(u"\"%1\" is not a whole number of sectors"_s.arg(word));
        numbers << value;
    }
    return fromNumbers(numbers[0], numbers[1], numbers[2], numbers.mid(3));
}

TrackSource::Result TocReader::fromNumbers(qint64 first, qint64 last, qint64 leadOut,
                                           const QList<qint64> &offsets)
{
    if (first < 1 || first > 99 || last < first || last > 99)
        return TrackSource::failure(
            u"tracks %1 to %2: track numbers run from 1 to 99, first to last"_s.arg(first).arg(
                last));
    if (offsets.size() != last - first + 1)
        return TrackSource::failure(u"tracks %1 to %2 need %3 offsets, not %4"_s.arg(first)
                                        .arg(last)
                                        .arg(last - first + 1)
                                        .arg(offsets.size()));
    if (offsets.first() < leadIn)
        return TrackSource::failure(
            u"track %1 starts at %2, inside the lead-in: a disc's first track starts at %3 or "
            "later"_s.arg(first)
                .arg(offsets.first())
                .arg(leadIn));
    if (leadOut > mostSectors)
        return TrackSource::failure(
            u"lead-out %1 is past the end of the longest disc (%2 sectors)"_s.arg(leadOut).arg(
                mostSectors));
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const qint64 end = i + 1 < offsets.size() ? offsets[i + 1] : leadOut;
        if (offsets[i] < 0 || offsets[i] >= end)
            return TrackSource::failure(
                i + 1 < offsets.size()
                    ? u"track %1 starts at %2, not before track %3 at %4"_s.arg(first + i)
                          .arg(offsets[i])
                          .arg(first + i + 1)
                          .arg(end)
                    : u"track %1 starts at %2, not before the lead-out at %3"_s.arg(first + i)
                          .arg(offsets[i])
                          .arg(end));
    }

    QList<Track> tracks;
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const qint64 end = i + 1 < offsets.size() ? offsets[i + 1] : leadOut;
        Track track;
        track.title = u"Track %1"_s.arg(first + i);
        track.length = (end - offsets[i]) * 1000 / sectorsPerSecond;
        tracks.append(track);
    }
    TrackSource::Result result;
    result.list = TrackList::fromTracks(tracks);

    // libdiscid's table: [0] the lead-out, then each track's offset at its own number.
    int table[100] = {};
    table[0] = int(leadOut);
    for (qsizetype i = 0; i < offsets.size(); ++i)
        table[first + i] = int(offsets[i]);
    const std::unique_ptr<DiscId, void (*)(DiscId *)> disc(discid_new(), discid_free);
    if (!disc || !discid_put(disc.get(), int(first), int(last), table))
        return TrackSource::failure(u"not a TOC that a disc can have: %1"_s.arg(
            disc ? QString::fromUtf8(discid_get_error_msg(disc.get())) : QString()));
    result.list.discId = QString::fromLatin1(discid_get_id(disc.get()));
    result.list.musicBrainzToc =
        QString::fromLatin1(discid_get_toc_string(disc.get())).replace(u' ', u'+');
    return result;
}
