// The streaming JPEG reader on a file in memory: header, then the rows, as a working copy and a
// print read them. Pictures larger than a fuzzing run can afford are read as far as the header.
#include "FuzzInput.h"

#include "model/JpegReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray file = fuzzinput::bytes(data, size);
    if (!JpegReader::isJpeg(file))
        return 0;
    JpegReader reader(file);
    if (!reader.readHeader())
        return 0;
    (void)reader.orientation();
    const QSize picture = reader.size();
    if (picture.isEmpty() || qint64(picture.width()) * picture.height() > 4'000'000)
        return 0;
    if (!reader.start())
        return 0;
    const int rowBytes = picture.width() * 3;
    std::vector<unsigned char> buffer(std::size_t(rowBytes) * 8);
    unsigned char *rows[8];
    for (int i = 0; i < 8; ++i)
        rows[i] = buffer.data() + std::size_t(i) * std::size_t(rowBytes);
    int done = 0;
    while (done < picture.height()) {
        const int got = reader.read(rows, 8);
        if (got <= 0)
            break;
        done += got;
    }
    (void)reader.finish();
    return 0;
}
