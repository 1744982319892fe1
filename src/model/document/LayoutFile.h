#pragma once

#include "model/document/LayoutRecord.h"
#include "platform/FileResult.h"

#include <QString>

// Reads and writes layout files: currentconfig.ini, the user's *.cfg files and default.cfg.
// Eleven lines in the order of LayoutRecord, each the value's bytes followed by CR LF.
//
// Reading takes the first eleven lines and ignores the rest. A line ends at CR LF, at CR alone
// or at LF alone; the last line may go without a line end. A file picked by mistake must not
// hold the program up, so no more than eleven lines of at most maxLineLength bytes are read:
// a longer line, or one holding a NUL byte, is not a layout line, and reading stops before it.
class LayoutFile
{
public:
    static constexpr qsizetype maxLineLength = 4096;
    // The most that eleven lines of the longest length with CR LF can take.
    static constexpr qsizetype readLimit = LayoutRecord::size * (maxLineLength + 2);

    struct ReadResult
    {
        LayoutRecord record; // the lines read; the others empty
        int lines = 0;       // how many lines were read, 0 to 11
        QString error;       // why fewer than eleven were read
        [[nodiscard]] bool complete() const { return lines == LayoutRecord::size; }
    };
    using WriteResult = FileResult; // ok, or why not ("No space left on device")

    [[nodiscard]] static ReadResult read(const QString &path);
    // Splits the start of a file into its lines; the end of bytes is taken as the end of file.
    [[nodiscard]] static ReadResult parse(const QByteArray &bytes);

    // The file's bytes: eleven lines, each ending in CR LF.
    [[nodiscard]] static QByteArray format(const LayoutRecord &record);
    // Replaces the file whole; if anything fails, a file that was there keeps its old content.
    [[nodiscard]] static WriteResult write(const QString &path, const LayoutRecord &record);
};
