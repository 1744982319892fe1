#pragma once

#include "model/tracks/TrackSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What the track reader process (orlenby-read-tracks) writes on its standard output, one line
// at a time: "progress DONE TOTAL" as each audio file of a folder is reached, then the result
// as one line of JSON, {"list": the list as TrackListJson writes it, "skipped": ["file: why"],
// "problem": {"subject", "reason"}} ("problem" only when nothing was read), then nothing more.
// Its exit status is 0 after the result, outOfMemory when memory ran out, usage when it was
// started wrongly.
class TrackReaderAnswer
{
public:
    static constexpr int usage = 2;
    static constexpr int outOfMemory = 3;

    struct Line
    {
        enum class Kind { Progress, Result, Fault };
        Kind kind = Kind::Fault;
        int done = 0, total = 0;    // Progress
        TrackSource::Result result; // Result
        QString fault;              // Fault: why the line does not read
    };

    [[nodiscard]] static QByteArray progressLine(int done, int total);
    [[nodiscard]] static QByteArray resultLine(const TrackSource::Result &result);
    // line: without its newline.
    [[nodiscard]] static Line read(QByteArrayView line);
};
