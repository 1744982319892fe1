// The TIFF strip and tile reader on a file in memory: header, its budget, then the rows, as a
// working copy and a print read them. Pictures larger than a fuzzing run can afford are read as far
// as the header, as a small budget would refuse them.
#include "FuzzInput.h"

#include "model/TiffReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray file = fuzzinput::bytes(data, size);
    if (!TiffReader::isTiff(file))
        return 0;
    TiffReader reader(file);
    reader.limitMemory(64 << 20);
    if (!reader.readHeader())
        return 0;
    const QSize picture = reader.size();
    QString how;
    if (picture.isEmpty() || qint64(picture.width()) * picture.height() > 4'000'000 ||
        reader.decoderBytes(how) > (64 << 20))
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
