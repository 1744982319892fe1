// The track list kept in tracks.json and in project files, as a person or another version may
// have left it: JSON of any shape. A list it reads, written again, reads back the same.
#include "FuzzInput.h"

#include "model/tracks/TrackListJson.h"

#include <QJsonDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QJsonDocument document = QJsonDocument::fromJson(fuzzinput::bytes(data, size));
    if (!document.isObject())
        return 0;
    QString error;
    const std::optional<TrackList> list = TrackListJson::fromJson(document.object(), &error);
    if (!list)
        return 0;
    const std::optional<TrackList> again = TrackListJson::fromJson(
        QJsonDocument::fromJson(TrackListJson::toBytes(*list)).object(), &error);
    if (!again || *again != *list)
        std::abort();
    return 0;
}
