#pragma once

#include <QFile>
#include <QString>

// A file that lives only in memory (memfd_create) and goes with this object: readers that take
// a path read it as /proc/self/fd/N, and nothing is ever written to a file system. For the few
// megabytes of one picture a command reads out of a project.
class MemoryFile
{
public:
    explicit MemoryFile(const char *name);
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // False, with errorString(), when no such file could be made.
    [[nodiscard]] bool isValid() const { return mFd >= 0; }
    [[nodiscard]] QString errorString() const { return mError; }
    // Where the bytes are written; read them again through path().
    [[nodiscard]] QIODevice &device() { return mFile; }
    [[nodiscard]] QString path() const;

private:
    int mFd = -1;
    QFile mFile;
    QString mError;
};
