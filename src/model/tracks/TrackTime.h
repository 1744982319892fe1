#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// A track's length as people write it: "m:ss" or "h:mm:ss".
class TrackTime
{
public:
    // Milliseconds, or none when the text is not such a length (seconds and minutes under 60
    // after the first part; at most 99 hours or 5999 minutes).
    [[nodiscard]] static std::optional<qint64> parse(QStringView text);
    // "5:12", "1:02:03"; rounded to the nearest second.
    [[nodiscard]] static QString format(qint64 milliseconds);
};
