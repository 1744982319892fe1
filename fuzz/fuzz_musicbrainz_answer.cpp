// MusicBrainz's answer to a disc look-up, as it comes from the network: JSON of any shape.
#include "FuzzInput.h"

#include "model/tracks/MusicBrainz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const MusicBrainz::Answer answer = MusicBrainz::parse(
        fuzzinput::bytes(data, size), QStringLiteral("az9JLhYBH_X9joNJsZiFF.sbzwo-"));
    // A release handed on always reads: an ID, a title and tracks.
    for (const MusicBrainz::Release &release : answer.releases)
        if (release.id.isEmpty() || release.title.isEmpty() || release.tracks.isEmpty())
            std::abort();
    if (answer.problem && !answer.releases.isEmpty())
        std::abort();
    return 0;
}
