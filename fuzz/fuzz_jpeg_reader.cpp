// The streaming JPEG reader on a file in memory: header, then the rows, as a working copy and a
// print read them. Pictures larger than a fuzzing run can afford are read as far as the header.
#include "FuzzInput.h"

#include "model/pictures/JpegReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray file = fuzzinput::bytes(data, size);
    if (!JpegReader::isJpeg(file))
        return 0;
    JpegReader reader(file);
    fuzzinput::readRows(reader);
    return 0;
}
