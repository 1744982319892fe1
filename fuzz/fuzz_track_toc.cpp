// A table of contents typed or pasted on the command line ("toc:..."), handed to libdiscid
// once it reads as one.
#include "FuzzInput.h"

#include "model/tracks/TocReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const TrackSource::Result result =
        TocReader::read(QString::fromUtf8(fuzzinput::bytes(data, size)));
    (void)result.list.totalLength();
    return 0;
}
