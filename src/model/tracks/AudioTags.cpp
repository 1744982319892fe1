#include "model/tracks/AudioTags.h"

#include "model/tracks/TrackTime.h"
#include "platform/FileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <memory>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

using namespace Qt::StringLiterals;

namespace {

// Far below any stream that decodes (silence in Opus or FLAC takes some bytes a second): a
// header claiming more time than this allows has no stream behind it.
constexpr qint64 leastBytesPerSecond = 2;
// Tags before the audio are read whole to be mended; larger ones are left to TagLib.
constexpr qint64 mostTagBytes = 16 << 20;

quint32 be32(QByteArrayView b, qsizetype at)
{
    return quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 |
           quint32(uchar(b[at + 2])) << 8 | quint32(uchar(b[at + 3]));
}

quint32 le32(QByteArrayView b, qsizetype at)
{
    return quint32(uchar(b[at + 3])) << 24 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at]));
}

// ID3v2's sizes use 7 bits a byte; as TagLib does, a size with a high bit set is taken as plain.
quint32 syncsafe(const QByteArray &b, qsizetype at)
{
    const quint32 plain = be32(b, at);
    if (plain & 0x80808080u)
        return plain;
    return (plain & 0x7f000000u) >> 3 | (plain & 0x7f0000u) >> 2 | (plain & 0x7f00u) >> 1 |
           (plain & 0x7fu);
}

QByteArray syncsafeBytes(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        out[i] = char(value & 0x7f);
    return out;
}

QByteArray readAt(QFile &file, qint64 at, qint64 size)
{
    if (!file.seek(at))
        return {};
    return file.read(size);
}

QString printableId(const QByteArray &id)
{
    for (const char c : id)
        if (c < 0x20 || c > 0x7e)
            return {};
    return QString::fromLatin1(id);
}

// A tag's bytes with its damaged parts left out, and what those were.
struct Mended
{
    QByteArray bytes;
    QStringList damaged;
};

// An ID3v2.3 or 2.4 tag whose frames do not all read: TagLib stops at the first frame whose
// size runs past the tag, losing the frames after it. Here that frame is left out and reading
// goes on at the next frame that fits and is followed by the end, padding or another frame.
std::optional<Mended> mendId3v2(const QByteArray &tag)
{
    if (tag.size() < 10 || !tag.startsWith("ID3"))
        return std::nullopt;
    const int version = uchar(tag[3]);
    // An unsynchronised tag or one with an extended header is left to TagLib.
    if ((version != 3 && version != 4) || (uchar(tag[5]) & 0xc0))
        return std::nullopt;
    const qsizetype end = tag.size();
    const auto frameAt = [&](qsizetype at) -> qint64 {
        if (at + 10 > end)
            return -1;
        for (qsizetype i = at; i < at + 4; ++i)
            if (!((tag[i] >= 'A' && tag[i] <= 'Z') || (tag[i] >= '0' && tag[i] <= '9')))
                return -1;
        const qint64 size = version == 4 ? syncsafe(tag, at + 4) : be32(tag, at + 4);
        return size > 0 && at + 10 + size <= end ? size : -1;
    };
    Mended mended;
    QByteArray frames;
    qsizetype at = 10;
    while (at + 10 <= end && tag[at] != '\0') {
        if (const qint64 size = frameAt(at); size >= 0) {
            frames += tag.mid(at, 10 + size);
            at += 10 + size;
            continue;
        }
        const QString id = printableId(tag.mid(at, 4));
        mended.damaged << (id.isEmpty() ? u"a damaged ID3v2 frame"_s
                                        : u"a damaged ID3v2 frame (%1)"_s.arg(id));
        qsizetype next = at + 1;
        for (; next + 10 <= end; ++next) {
            const qint64 size = frameAt(next);
            if (size < 0)
                continue;
            const qsizetype after = next + 10 + size;
            if (after + 10 > end || tag[after] == '\0' || frameAt(after) >= 0)
                break;
        }
        at = next;
    }
    if (mended.damaged.isEmpty())
        return std::nullopt;
    mended.bytes = QByteArray("ID3") + char(version) + '\0' + '\0' +
                   syncsafeBytes(quint32(frames.size())) + frames;
    return mended;
}

// Whether each frame of an ID3v2.3 or 2.4 tag fits it, from the frames' headers alone: the
// cheap look that tells whether the tag needs mending.
bool id3v2FramesFit(QFile &file, const QByteArray &head, qint64 end)
{
    const int version = uchar(head[3]);
    if ((version != 3 && version != 4) || (uchar(head[5]) & 0xc0))
        return true;
    for (qint64 at = 10; at + 10 <= end;) {
        const QByteArray header = readAt(file, at, 10);
        if (header.size() < 10)
            return false;
        if (header[0] == '\0')
            return true;
        for (qsizetype i = 0; i < 4; ++i)
            if (!((header[i] >= 'A' && header[i] <= 'Z') || (header[i] >= '0' && header[i] <= '9')))
                return false;
        const qint64 size = version == 4 ? syncsafe(header, 4) : be32(header, 4);
        if (size <= 0 || at + 10 + size > end)
            return false;
        at += 10 + size;
    }
    return true;
}

// Whether a FLAC VORBIS_COMMENT block's lengths fit it exactly.
bool commentFits(QByteArrayView block)
{
    const qsizetype size = block.size();
    if (size < 8)
        return false;
    qint64 at = 4 + qint64(le32(block, 0));
    if (at + 4 > size)
        return false;
    const quint32 count = le32(block, at);
    at += 4;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > size)
            return false;
        at += 4 + qint64(le32(block, at));
        if (at > size)
            return false;
    }
    return at == size;
}

// A FLAC PICTURE block's length as its own fields give it, or -1; at is its header.
qint64 pictureLength(QFile &file, qint64 at)
{
    const qint64 body = at + 4;
    qint64 length = 4;                                          // the picture's type
    for (int lengthField = 0; lengthField < 2; ++lengthField) { // MIME type, description
        const QByteArray bytes = readAt(file, body + length, 4);
        if (bytes.size() < 4)
            return -1;
        length += 4 + qint64(be32(bytes, 0));
    }
    length += 16; // width, height, depth, colours
    const QByteArray data = readAt(file, body + length, 4);
    if (data.size() < 4)
        return -1;
    return length + 4 + qint64(be32(data, 0));
}

// A FLAC file whose metadata blocks do not all read (a block's size too short, so that the
// next header is read inside it): TagLib refuses the whole file, or loses what follows.
// Here STREAMINFO and the VORBIS_COMMENT are kept, a damaged block left out, and reading goes
// on where the damaged block really ends (a picture says its own length) or at the next
// comment block that fits.
std::optional<Mended> mendFlac(QFile &file)
{
    const qint64 size = file.size();
    qint64 at = 0;
    const QByteArray head = readAt(file, 0, 10);
    if (head.startsWith("ID3") && head.size() == 10)
        at = 10 + syncsafe(head, 6) + ((uchar(head[5]) & 0x10) ? 10 : 0);
    if (readAt(file, at, 4) != "fLaC")
        return std::nullopt;
    at += 4;
    QByteArray streamInfo, comment;
    Mended mended;
    for (int blocks = 0; blocks < 1000 && at + 4 <= size; ++blocks) {
        const QByteArray header = readAt(file, at, 4);
        const bool last = uchar(header[0]) & 0x80;
        const int type = uchar(header[0]) & 0x7f;
        const qint64 length = qint64(be32(header, 0) & 0xffffffu);
        bool fits = type <= 6 && at + 4 + length <= size && (type != 0 || length == 34) &&
                    (type == 0) == (blocks == 0);
        if (fits && type == 6)
            fits = pictureLength(file, at) == length;
        QByteArray body;
        if (fits && (type == 0 || type == 4)) {
            body = readAt(file, at + 4, length);
            fits = type == 0 || commentFits(body);
        }
        if (fits) {
            if (type == 0)
                streamInfo = body;
            else if (type == 4 && comment.isEmpty())
                comment = body;
            at += 4 + length;
            if (last)
                break;
            continue;
        }
        if (blocks == 0)
            return std::nullopt;
        mended.damaged << u"a damaged FLAC metadata block"_s;
        // Where the damage is a picture's size, the picture knows its own end.
        if (const qint64 picture = type == 6 ? pictureLength(file, at) : -1;
            picture > length && at + 4 + picture + 4 <= size) {
            at += 4 + picture;
            continue;
        }
        if (!comment.isEmpty())
            break;
        const QByteArray rest = readAt(file, at + 1, std::min(size - at - 1, mostTagBytes));
        for (qsizetype i = 0; i + 4 <= rest.size(); ++i) {
            if ((uchar(rest[i]) & 0x7f) != 4)
                continue;
            const qsizetype bodyLength = qsizetype(be32(rest, i) & 0xffffffu);
            // A view: a copy for each candidate would make a long scan quadratic.
            if (i + 4 + bodyLength > rest.size() ||
                !commentFits(QByteArrayView(rest).sliced(i + 4, bodyLength)))
                continue;
            comment = rest.mid(i + 4, bodyLength);
            break;
        }
        break;
    }
    if (mended.damaged.isEmpty() || streamInfo.isEmpty())
        return std::nullopt;
    const auto block = [](int type, bool last, const QByteArray &body) {
        const auto length = quint32(body.size());
        return QByteArray(1, char(type | (last ? 0x80 : 0))) + char(length >> 16) +
               char(length >> 8) + char(length) + body;
    };
    mended.bytes = "fLaC" + block(0, comment.isEmpty(), streamInfo);
    if (!comment.isEmpty())
        mended.bytes += block(4, true, comment);
    return mended;
}

// An ADTS stream's length from its frames' headers, or -1 where the frames do not run on.
qint64 adtsMilliseconds(QFile &file)
{
    static constexpr int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};
    const qint64 size = file.size();
    qint64 at = 0;
    const QByteArray head = readAt(file, 0, 10);
    if (head.startsWith("ID3") && head.size() == 10)
        at = 10 + syncsafe(head, 6) + ((uchar(head[5]) & 0x10) ? 10 : 0);
    qint64 samples = 0;
    int rate = 0;
    while (at + 7 <= size) {
        const QByteArray h = readAt(file, at, 7);
        if (h.size() < 7 || uchar(h[0]) != 0xff || (uchar(h[1]) & 0xf6) != 0xf0)
            break;
        const int index = (uchar(h[2]) >> 2) & 0x0f;
        const qint64 length =
            qint64(uchar(h[3]) & 0x03) << 11 | qint64(uchar(h[4])) << 3 | uchar(h[5]) >> 5;
        if (index >= int(std::size(rates)) || length < 7 || (rate && rates[index] != rate))
            break;
        rate = rates[index];
        samples += 1024 * ((uchar(h[6]) & 0x03) + 1);
        at += length;
    }
    return rate == 0 ? -1 : samples * 1000 / rate;
}

const QStringList &oggSuffixes()
{
    static const QStringList suffixes = {u"ogg"_s, u"oga"_s, u"ogv"_s, u"opus"_s, u"spx"_s};
    return suffixes;
}

enum class OggKind { Vorbis, Opus, Speex, Flac };

struct OggAudio
{
    QByteArray bytes;
    OggKind kind;
};

// An Ogg file's audio stream as a file of its own, when the file holds another stream too (a
// video): TagLib 1.13 takes a file's first packets, whatever their stream, as its audio's. The
// stream's first pages hold its headers and tags; its last page gives its length.
std::optional<OggAudio> oggAudio(QFile &file)
{
    struct Page
    {
        qint64 at = 0, length = 0;
        quint32 serial = 0;
        uchar flags = 0;
        QByteArray start;
    };
    const qint64 size = file.size();
    const auto pageAt = [&](qint64 at) -> std::optional<Page> {
        const QByteArray header = readAt(file, at, 27);
        if (header.size() < 27 || !header.startsWith("OggS"))
            return std::nullopt;
        const int segments = uchar(header[26]);
        const QByteArray table = readAt(file, at + 27, segments);
        if (table.size() < segments)
            return std::nullopt;
        qint64 body = 0;
        for (const char lacing : table)
            body += uchar(lacing);
        Page page{at, 27 + segments + body, le32(header, 14), uchar(header[5]), {}};
        if (at + page.length > size)
            return std::nullopt;
        page.start = readAt(file, at + 27 + segments, std::min<qint64>(body, 8));
        return page;
    };
    static const std::pair<QByteArray, OggKind> kinds[] = {{"\x01vorbis", OggKind::Vorbis},
                                                           {"OpusHead", OggKind::Opus},
                                                           {"Speex   ", OggKind::Speex},
                                                           {"\x7f"
                                                            "FLAC",
                                                            OggKind::Flac}};
    std::optional<quint32> serial;
    OggAudio audio{{}, OggKind::Vorbis};
    bool other = false, ended = false;
    qint64 at = 0;
    for (int pages = 0; at < size && pages < 64 && audio.bytes.size() < mostTagBytes;) {
        const std::optional<Page> page = pageAt(at);
        if (!page)
            break;
        at += page->length;
        if (!serial && (page->flags & 0x02))
            for (const auto &[start, kind] : kinds)
                if (page->start.startsWith(start)) {
                    serial = page->serial;
                    audio.kind = kind;
                }
        if (!serial || page->serial != *serial) {
            other = true;
            continue;
        }
        audio.bytes += readAt(file, page->at, page->length);
        ++pages;
        if (page->flags & 0x04) {
            ended = true;
            break;
        }
    }
    if (!serial || !other || audio.bytes.isEmpty())
        return std::nullopt;
    // The stream's last page, looked for backwards from the file's end.
    const qint64 lowest = std::max(at, size - mostTagBytes);
    for (qint64 end = size; !ended && end > lowest;) {
        const qint64 from = std::max(lowest, end - (1 << 16));
        const QByteArray chunk = readAt(file, from, end - from + 3);
        for (qsizetype i = chunk.lastIndexOf("OggS"); i >= 0 && !ended;
             i = i > 0 ? chunk.lastIndexOf("OggS", i - 1) : -1) {
            if (from + i >= end)
                continue;
            if (const std::optional<Page> page = pageAt(from + i);
                page && page->serial == *serial) {
                audio.bytes += readAt(file, page->at, page->length);
                ended = true;
            }
        }
        end = from;
    }
    if (!ended)
        return std::nullopt;
    return audio;
}

std::unique_ptr<TagLib::File> openOgg(TagLib::IOStream *stream, OggKind kind)
{
    constexpr auto style = TagLib::AudioProperties::Average;
    switch (kind) {
    case OggKind::Vorbis: return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, true, style);
    case OggKind::Opus: return std::make_unique<TagLib::Ogg::Opus::File>(stream, true, style);
    case OggKind::Speex: return std::make_unique<TagLib::Ogg::Speex::File>(stream, true, style);
    case OggKind::Flac: return std::make_unique<TagLib::Ogg::FLAC::File>(stream, true, style);
    }
    return {};
}

QString joined(const TagLib::StringList &values)
{
    QStringList parts;
    for (const TagLib::String &value : values)
        if (const QString part = QString::fromUtf8(value.toCString(true)).trimmed();
            !part.isEmpty() && !parts.contains(part))
            parts << part;
    return parts.join(u"; "_s);
}

TagLib::StringList values(const TagLib::PropertyMap &map, const char *key)
{
    const auto found = map.find(key);
    return found == map.end() ? TagLib::StringList() : found->second;
}

// An artist credit in one value keeps its own join ("piman & jzig"); several values, or the
// list beside it (ARTISTS) where it is missing, are joined.
QString artists(const TagLib::PropertyMap &map, const char *one, const char *list)
{
    const QString credit = joined(values(map, one));
    return credit.isEmpty() ? joined(values(map, list)) : credit;
}

// "3", "3/12", "03 of 12": the number before anything else.
int leadingNumber(const QString &value)
{
    qsizetype digits = 0;
    while (digits < value.size() && digits < 4 && value[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : value.left(digits).toInt();
}

} // namespace

QString AudioTags::cut(const QString &text, qsizetype limit, bool *cut)
{
    *cut = text.size() > limit;
    if (!*cut)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(int(limit));
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, graphemes.position())).trimmed();
}

bool AudioTags::isAudioName(const QString &fileName)
{
    static const QStringList suffixes = {
        u"mp3"_s,  u"mp2"_s, u"flac"_s, u"ogg"_s, u"oga"_s, u"opus"_s, u"spx"_s,
        u"m4a"_s,  u"m4b"_s, u"mp4"_s,  u"aac"_s, u"wav"_s, u"aif"_s,  u"aiff"_s,
        u"aifc"_s, u"wv"_s,  u"ape"_s,  u"mpc"_s, u"tta"_s, u"wma"_s,  u"ogv"_s};
    return suffixes.contains(QFileInfo(fileName).suffix().toLower());
}

std::optional<AudioTags> AudioTags::read(const QString &path, QString *why)
{
    // A FIFO or a device would block or never end.
    if (const FileResult readable = FileReader::checkReadable(path); !readable.ok) {
        *why = readable.error;
        return std::nullopt;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QByteArray native = QFile::encodeName(path);
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly)) {
        *why = raw.errorString();
        return std::nullopt;
    }
    AudioTags tags;
    // An ADIF stream says nothing of its length but an average bit rate.
    if (suffix == u"aac" && readAt(raw, 0, 4) == "ADIF") {
        *why = u"AAC in ADIF, whose length TagLib cannot tell"_s;
        return std::nullopt;
    }

    // TagLib 1.13 reads MP2 and AAC only through its MPEG reader: the tags around the frames,
    // not ADTS frames' length, which is counted here.
    const bool mpegByName = suffix == u"aac" || suffix == u"mp2";
    std::unique_ptr<TagLib::ByteVectorStream> ownStream;
    std::unique_ptr<TagLib::File> own;
    TagLib::FileRef ref;
    TagLib::File *file = nullptr;
    if (mpegByName) {
        own = std::make_unique<TagLib::MPEG::File>(native.constData(), suffix == u"mp2",
                                                   TagLib::AudioProperties::Average);
        file = own.get();
    } else if (suffix != u"ogv") {
        ref = TagLib::FileRef(native.constData(), true, TagLib::AudioProperties::Average);
        file = ref.isNull() ? nullptr : ref.file();
    }
    // An Ogg file with a video stream: its audio stream's pages are read on their own.
    if (oggSuffixes().contains(suffix) && !(file && file->isValid())) {
        if (std::optional<OggAudio> audio = oggAudio(raw)) {
            ownStream = std::make_unique<TagLib::ByteVectorStream>(
                TagLib::ByteVector(audio->bytes.constData(), uint(audio->bytes.size())));
            own = openOgg(ownStream.get(), audio->kind);
            file = own.get();
        }
    }
    const bool valid = file && file->isValid();
    TagLib::PropertyMap properties = valid ? file->properties() : TagLib::PropertyMap();
    std::optional<qint64> length;
    if (valid && suffix == u"aac") {
        if (const qint64 ms = adtsMilliseconds(raw); ms > 0)
            length = ms;
    } else if (valid && file->audioProperties()) {
        length = file->audioProperties()->lengthInMilliseconds();
    }

    // Damaged tags are mended in memory and read by TagLib from there.
    std::optional<Mended> mended;
    auto *flac = dynamic_cast<TagLib::FLAC::File *>(file);
    if (suffix == u"flac" && (!valid || (flac && !flac->hasXiphComment())))
        mended = mendFlac(raw);
    else if (valid && dynamic_cast<TagLib::MPEG::File *>(file)) {
        const QByteArray head = readAt(raw, 0, 10);
        if (head.startsWith("ID3") && head.size() == 10) {
            const qint64 tagBytes = 10 + qint64(syncsafe(head, 6));
            if (tagBytes <= mostTagBytes && !id3v2FramesFit(raw, head, tagBytes))
                mended = mendId3v2(readAt(raw, 0, tagBytes));
        }
    }
    if (mended) {
        TagLib::ByteVectorStream stream(
            TagLib::ByteVector(mended->bytes.constData(), uint(mended->bytes.size())));
        if (suffix == u"flac") {
            TagLib::FLAC::File repaired(&stream, TagLib::ID3v2::FrameFactory::instance(), true,
                                        TagLib::AudioProperties::Average);
            if (repaired.isValid()) {
                properties = repaired.properties();
                if (!valid && repaired.audioProperties())
                    length = repaired.audioProperties()->lengthInMilliseconds();
            } else {
                mended.reset();
            }
        } else {
            TagLib::MPEG::File repaired(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
            if (repaired.hasID3v2Tag())
                properties = repaired.ID3v2Tag()->properties();
        }
        if (mended)
            for (const QString &damage : std::as_const(mended->damaged))
                tags.notes << damage + u" skipped; the rest of the tags read"_s;
    }
    if (!valid && !mended) {
        *why = u"not an audio file that can be read, or damaged"_s;
        return std::nullopt;
    }
    if (!length || *length <= 0) {
        *why = u"no audio found in it"_s;
        return std::nullopt;
    }
    // A header can claim any length; the file must be large enough to hold that much audio.
    if (raw.size() < *length / 1000 * leastBytesPerSecond) {
        *why = u"its header claims %1 of audio in %2 bytes: no stream that decodes"_s
                   .arg(TrackTime::format(*length))
                   .arg(raw.size());
        return std::nullopt;
    }
    tags.length = length;

    const auto field = [&tags](const QString &text, const QString &name) {
        bool wasCut = false;
        QString kept = cut(text, maxTagLength, &wasCut);
        if (wasCut)
            tags.notes << u"its %1 cut to %2 of its %3 characters"_s.arg(name)
                              .arg(kept.size())
                              .arg(text.size());
        return kept;
    };
    tags.title = field(joined(values(properties, "TITLE")), u"title"_s);
    tags.artist = field(artists(properties, "ARTIST", "ARTISTS"), u"artist"_s);
    tags.album = field(joined(values(properties, "ALBUM")), u"album"_s);
    tags.albumArtist = field(artists(properties, "ALBUMARTIST", "ALBUMARTISTS"), u"album artist"_s);
    tags.track = leadingNumber(joined(values(properties, "TRACKNUMBER")));
    tags.disc = leadingNumber(joined(values(properties, "DISCNUMBER")));
    // Formats whose tags TagLib maps to no properties still give the common fields.
    if (valid && !mended) {
        if (const TagLib::Tag *tag = file->tag()) {
            if (tags.title.isEmpty())
                tags.title =
                    field(QString::fromUtf8(tag->title().toCString(true)).trimmed(), u"title"_s);
            if (tags.artist.isEmpty())
                tags.artist =
                    field(QString::fromUtf8(tag->artist().toCString(true)).trimmed(), u"artist"_s);
            if (tags.album.isEmpty())
                tags.album =
                    field(QString::fromUtf8(tag->album().toCString(true)).trimmed(), u"album"_s);
            if (tags.track == 0)
                tags.track = int(std::min(tag->track(), 9999u));
        }
    }
    return tags;
}
