#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One audio file's tags and length, read with TagLib: MP3 (ID3v1 and ID3v2), FLAC, Ogg Vorbis,
// Opus, M4A and WAV among others.
class AudioTags
{
public:
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    int track = 0;                // 0: none
    int disc = 0;                 // 0: none
    std::optional<qint64> length; // milliseconds, from the audio itself

    // The file's tags, or none with why in *why (not a regular file, not audio TagLib can
    // read, no audio in it).
    [[nodiscard]] static std::optional<AudioTags> read(const QString &path, QString *why);
    // Whether a file of this name is one the folder reader looks at.
    [[nodiscard]] static bool isAudioName(const QString &fileName);
};
