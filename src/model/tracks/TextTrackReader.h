#pragma once

#include "model/tracks/TrackSource.h"

#include <QByteArray>

// A typed list: one title a line, optionally followed by its length ("m:ss" or "h:mm:ss")
// after blanks or a tab. Lines of only whitespace are ignored; the text is in whatever encoding
// TextDecoding finds.
class TextTrackReader
{
public:
    [[nodiscard]] static TrackSource::Result read(const QByteArray &bytes);
};
