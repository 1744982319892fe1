#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// One audio file's tags and length, read with TagLib: MP3 and MP2 (ID3v1, ID3v2, APE), AAC in
// ADTS frames, FLAC and Ogg FLAC, Ogg Vorbis, Opus, Speex (also beside a video stream),
// M4A/M4B/MP4, WAV, AIFF/AIFC, WavPack, Monkey's Audio, Musepack, TTA and WMA.
//
// A field with several values (an ID3v2.4 frame, two frames, Vorbis comments, MP4 data atoms,
// APE items) gives them joined with "; ", except where the tag keeps its own join: an ARTIST
// with one value ("piman & jzig", as MusicBrainz writes an artist credit beside ARTISTS) is
// taken as it stands. A damaged ID3v2 frame or FLAC metadata block is skipped and the rest of
// the tags read; a length is taken only where the file's size can hold it.
class AudioTags
{
public:
    // Longer text is cut, at the end of a whole character, and said in notes.
    static constexpr qsizetype maxTagLength = 1000;

    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    int track = 0;                // 0: none
    int disc = 0;                 // 0: none
    std::optional<qint64> length; // milliseconds, from the audio itself
    QStringList notes;            // what was read with a fault, or cut

    // The file's tags, or none with why in *why (not a regular file, not audio TagLib can
    // read, no audio in it).
    [[nodiscard]] static std::optional<AudioTags> read(const QString &path, QString *why);
    // Whether a file of this name is one the folder reader looks at.
    [[nodiscard]] static bool isAudioName(const QString &fileName);
    // text whole if it has at most limit UTF-16 units, else its longest start of whole
    // characters (grapheme clusters) within the limit; *cut says whether it was cut.
    [[nodiscard]] static QString cut(const QString &text, qsizetype limit, bool *cut);
};
