#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QFile;

// Reads files that a user or a settings file names. Only regular files are opened, and the
// check comes before the open, so a FIFO, a device or a folder never blocks or floods the
// program; at most a cap that fits the file is read.
class FileReader
{
public:
    struct Result
    {
        FileResult status;
        QByteArray data;
        bool truncated = false; // the file is longer than the cap: data holds its start
        [[nodiscard]] bool ok() const { return status.ok; }
    };

    [[nodiscard]] static Result read(const QString &path, qint64 cap);
    // A small settings file of the program's, read leniently: its bytes, or none when it is
    // missing (silently), cannot be read or is larger than cap (logged, naming what the file
    // holds and what is used instead).
    [[nodiscard]] static std::optional<QByteArray>
    readSettings(const QString &path, qint64 cap, const char *what, const char *instead);
    // Opens a regular file for reading, for readers that need a device (picture decoders);
    // null, with the reason in status, for anything else. Built-in files (":/...") open too.
    [[nodiscard]] static std::unique_ptr<QFile> open(const QString &path, FileResult &status);
    // Whether path names a regular file that can be opened for reading; why not otherwise.
    [[nodiscard]] static FileResult checkReadable(const QString &path);
    // The same words the readers use for an errno value.
    [[nodiscard]] static QString describeError(int error);
};
