#pragma once

#include "model/tracks/TrackList.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// A track list as JSON: the form `orlenby tracks --json` prints, kept in tracks.json between
// runs and inside project files. Reading is lenient with what a newer version adds (unknown
// keys are ignored) and strict about shape: a list that is not what this writes is refused
// whole, with the reason.
class TrackListJson
{
public:
    // A kept file larger than this is not a track list: 999 tracks with long titles stay far
    // below it.
    static constexpr qint64 maxFileBytes = qint64(4) << 20;
    // Longer titles and names are cut here: no cover prints more.
    static constexpr int maxTextLength = 1000;

    [[nodiscard]] static QJsonObject toJson(const TrackList &list);
    [[nodiscard]] static std::optional<TrackList> fromJson(const QJsonObject &object,
                                                           QString *error = nullptr);

    // tracks.json in the program folder.
    [[nodiscard]] static QString filePath();
    // The kept list; empty when there is none or it does not read (logged).
    [[nodiscard]] static TrackList load(const QString &path);
    // An empty list removes nothing: it is written as an empty list.
    [[nodiscard]] static QByteArray toBytes(const TrackList &list);
};
