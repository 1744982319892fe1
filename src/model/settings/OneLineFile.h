#pragma once

#include "platform/FileResult.h"

#include <QString>

// The program's one-line settings files (skin.ini, col.ini): text in the locale's encoding, one
// value on the first line. Readers look at the first line only; writers replace the whole file.
class OneLineFile
{
public:
    using WriteResult = FileResult; // ok, or why not ("Permission denied")

    // The first line: up to CR LF, a CR alone or an LF, or to the end of a file without a line
    // end. Empty when the file is missing, is not a regular file or cannot be read (the reason
    // is logged).
    [[nodiscard]] static QString readFirstLine(const QString &path);

    // Replaces the file with the line followed by CR LF. The old file stays whole when the
    // write fails.
    [[nodiscard]] static WriteResult write(const QString &path, const QString &line);
};
