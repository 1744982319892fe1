// Cue sheets come with ripped albums from anywhere, in any encoding. The files they name are
// looked for in the run's own empty folder.
#include "FuzzInput.h"

#include "model/tracks/CueReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const TrackSource::Result result =
        CueReader::read(fuzzinput::bytes(data, size), fuzzinput::folder().path());
    (void)result.list.totalLength();
    return 0;
}
