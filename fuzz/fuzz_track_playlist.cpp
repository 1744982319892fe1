// Playlists (.m3u, .m3u8, .pls) from the user's music folders, other programs and the web. The
// entries are looked for in the run's own empty folder; the first byte picks the format.
#include "FuzzInput.h"

#include "model/tracks/PlaylistReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    if (size == 0)
        return 0;
    const PlaylistReader::Format format = data[0] & 1   ? PlaylistReader::Format::Pls
                                          : data[0] & 2 ? PlaylistReader::Format::M3u8
                                                        : PlaylistReader::Format::M3u;
    const TrackSource::Result result = PlaylistReader::read(fuzzinput::bytes(data + 1, size - 1),
                                                            format, fuzzinput::folder().path());
    (void)result.list.totalLength();
    return 0;
}
