// Typed track lists (.txt) come from anywhere a user picks.
#include "FuzzInput.h"

#include "model/tracks/TextTrackReader.h"
#include "model/tracks/TrackTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const TrackSource::Result result = TextTrackReader::read(fuzzinput::bytes(data, size));
    // Every length read is shown again as the command line and the cover show it.
    for (const TrackList::Disc &disc : result.list.discs)
        for (const Track &track : disc.tracks)
            if (track.length)
                (void)TrackTime::parse(TrackTime::format(*track.length));
    return 0;
}
