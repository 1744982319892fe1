#pragma once

#include <QtGlobal>

// While one lives, the lines Qt's picture decoders log themselves ("Corrupt JPEG data ...", a
// WebP or TIFF plugin's warnings, libtiff's own) go to the log (orlenby.pictures) instead of
// standard error: the picture's refusal is said once, by the program, in its own words. Other
// messages pass on as before. Qt's PNG reader lets libpng print its errors itself, past any
// handler: PNG files are read with PngReader instead.
class DecoderMessages
{
public:
    DecoderMessages();
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages &) = delete;
    DecoderMessages &operator=(const DecoderMessages &) = delete;

private:
    bool mInstalled = false;
};
