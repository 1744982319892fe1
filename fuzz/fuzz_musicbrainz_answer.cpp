// MusicBrainz's answer to a disc look-up, as it comes from the network: JSON of any shape.
#include "FuzzInput.h"

#include "model/tracks/MusicBrainz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const MusicBrainz::Answer answer = MusicBrainz::parse(
        fuzzinput::bytes(data, size), QStringLiteral("az9JLhYBH_X9joNJsZiFF.sbzwo-"));
    for (const MusicBrainz::Release &release : answer.releases)
        (void)release.tracks.size();
    return 0;
}
