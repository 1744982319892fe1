#pragma once

#include <QtGlobal>

// While one lives, the lines Qt's picture decoders print themselves ("libpng error: Read
// Error", "Corrupt JPEG data ...", a TIFF plugin's warnings) go to the log (orlenby.pictures)
// instead of standard error: the picture's refusal is said once, by the program, in its own
// words. Other messages pass on as before. For the main thread's decoding only.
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
