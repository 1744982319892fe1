// Disc images come from anywhere, and libcdio parses them as it reads a CD: the input's first
// byte chooses a Nero .nrg ('N'), a cue sheet (odd) or a cdrdao .toc, the rest is the file. Both
// find a .bin of silence beside them, named as a .toc usually names it and as libcdio looks for a
// cue sheet's.
#include "FuzzInput.h"

#include "model/tracks/CdReader.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QString folder = fuzzinput::folder().path();
    static const bool silence = [&folder] {
        const QByteArray bin(2352 * 75 * 4, '\0');
        writeFile(folder + u"/disc.bin"_s, bin);
        writeFile(folder + u"/image.bin"_s, bin);
        return true;
    }();
    (void)silence;
    if (size == 0)
        return 0;
    const QString image = folder + (data[0] == 'N' ? u"/image.nrg"_s
                                    : data[0] & 1  ? u"/image.cue"_s
                                                   : u"/image.toc"_s);
    writeFile(image, fuzzinput::bytes(data + 1, size - 1));
    const TrackSource::Result result = CdReader::read(image);
    (void)result.list.totalLength();
    return 0;
}
