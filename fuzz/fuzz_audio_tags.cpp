// Audio files come from anywhere, and their tags are read by TagLib and, where damaged, mended
// here: the input's first byte chooses the file's kind by its suffix, the rest is the file.
#include "FuzzInput.h"

#include "model/tracks/AudioTags.h"

#include <QFile>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    if (size == 0)
        return 0;
    static const QString suffixes[] = {u"mp3"_s, u"flac"_s, u"aac"_s, u"m4a"_s, u"ogg"_s,
                                       u"oga"_s, u"mpc"_s,  u"wav"_s, u"tta"_s, u"spx"_s};
    const QString path =
        fuzzinput::folder().path() + u"/audio."_s + suffixes[data[0] % std::size(suffixes)];
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(fuzzinput::bytes(data + 1, size - 1));
    file.close();
    QString why;
    const std::optional<AudioTags> tags = AudioTags::read(path, &why);
    if (tags)
        (void)(tags->title.size() + tags->notes.size());
    return 0;
}
