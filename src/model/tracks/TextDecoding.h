#pragma once

#include <QByteArray>
#include <QString>

// Text files that list tracks: UTF-8 (a byte-order mark ignored); a file that is not valid
// UTF-8 is read as Latin-1, as older cue sheets and .m3u playlists often are.
class TextDecoding
{
public:
    [[nodiscard]] static QString decode(const QByteArray &bytes);
};
