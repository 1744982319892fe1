#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One track of an album as a source describes it. Its number is its place on its disc as the
// list is printed, whatever the source numbered it.
struct Track
{
    int number = 0;
    QString title;
    QString artist;               // empty when the source names none
    std::optional<qint64> length; // milliseconds
    int disc = 1;
    QString file; // the audio file it was read from, empty for a typed list or a TOC

    friend bool operator==(const Track &, const Track &) = default;
};
