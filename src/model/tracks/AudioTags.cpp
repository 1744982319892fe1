#include "model/tracks/AudioTags.h"

#include "platform/FileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

using namespace Qt::StringLiterals;

namespace {

// Tags can hold megabytes; a title on a cover never needs more than this.
constexpr qsizetype maxTagLength = 1000;

QString text(const TagLib::String &value)
{
    return QString::fromUtf8(value.toCString(true)).left(maxTagLength).trimmed();
}

QString property(const TagLib::PropertyMap &map, const char *key)
{
    const auto found = map.find(key);
    return found == map.end() || found->second.isEmpty() ? QString() : text(found->second.front());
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

bool AudioTags::isAudioName(const QString &fileName)
{
    static const QStringList suffixes = {u"mp3"_s,  u"flac"_s, u"ogg"_s, u"oga"_s, u"opus"_s,
                                         u"m4a"_s,  u"mp4"_s,  u"aac"_s, u"wav"_s, u"aif"_s,
                                         u"aiff"_s, u"wv"_s,   u"ape"_s, u"mpc"_s, u"wma"_s};
    return suffixes.contains(QFileInfo(fileName).suffix().toLower());
}

std::optional<AudioTags> AudioTags::read(const QString &path, QString *why)
{
    // A FIFO or a device would block or never end.
    if (const FileResult readable = FileReader::checkReadable(path); !readable.ok) {
        *why = readable.error;
        return std::nullopt;
    }
    const QByteArray native = QFile::encodeName(path);
    TagLib::FileRef file(native.constData(), true, TagLib::AudioProperties::Average);
    if (file.isNull() || !file.file()->isValid()) {
        *why = u"not an audio file that can be read, or damaged"_s;
        return std::nullopt;
    }
    const TagLib::AudioProperties *audio = file.audioProperties();
    if (!audio || audio->lengthInMilliseconds() <= 0) {
        *why = u"no audio found in it"_s;
        return std::nullopt;
    }
    AudioTags tags;
    tags.length = audio->lengthInMilliseconds();
    if (const TagLib::Tag *tag = file.tag()) {
        tags.title = text(tag->title());
        tags.artist = text(tag->artist());
        tags.album = text(tag->album());
        tags.track = int(std::min(tag->track(), 9999u));
    }
    // Album artist and disc number are not in TagLib's common tag; each format maps them to
    // these names.
    const TagLib::PropertyMap properties = file.file()->properties();
    tags.albumArtist = property(properties, "ALBUMARTIST");
    tags.disc = leadingNumber(property(properties, "DISCNUMBER"));
    return tags;
}
