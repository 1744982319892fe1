#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <optional>

// Text files that list tracks (cue sheets, playlists, typed lists), in whatever encoding the
// program that wrote them used: a byte order mark wins (UTF-8, UTF-16 and UTF-32, either byte
// order); else UTF-16 told by its zero bytes; else UTF-8 when the bytes are valid UTF-8; else
// the encoding uchardet finds in them. Where uchardet is unsure (no answer, or its fallback to
// Western European) the locale's legacy code page is taken when the text decodes in it: a
// Russian ripper writes Windows-1251, a Polish one Windows-1250. The choice is logged under
// orlenby.tracks.encoding.
class TextDecoding
{
public:
    struct Text
    {
        QString text;
        QByteArray encoding; // the name it was decoded as, e.g. "UTF-8", "windows-1251"
    };

    // None when the text is in an encoding Qt cannot decode here, with the reason in *why.
    // utf8Only: a format that is UTF-8 by definition (.m3u8); a BOM or UTF-16's zero bytes
    // still win, and bytes that are not UTF-8 become U+FFFD.
    [[nodiscard]] static std::optional<Text> decodeFile(QByteArrayView bytes, QString *why,
                                                        const QLocale &locale = QLocale(),
                                                        bool utf8Only = false);

    // A short text with no mark of its encoding (a CD-TEXT field): UTF-8 where it is valid,
    // else Latin-1. Too few bytes to detect anything from.
    [[nodiscard]] static QString decode(const QByteArray &bytes);
};
