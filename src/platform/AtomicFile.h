#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

// Replaces a file whole, or not at all. What is written goes to a temporary file in the
// target's folder; commit() checks that every write and the final flush succeeded and that
// the file holds every byte written, and only then renames it over the target. A failed or
// abandoned write removes the temporary file and leaves the target exactly as it was: a full
// disk or a read-only folder never turns a good file into a short or empty one.
//
// The target is written where it really is: a symbolic link to a regular file keeps the link
// and has its target replaced. Anything that is not a regular file (a folder, a device, a
// FIFO, a socket, a link that leads nowhere sensible) is refused and left alone.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &target);
    ~AtomicFile(); // discards what was written unless commit() succeeded
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Derived data (a working copy, a PDF a program can write again) may skip the flush to
    // the disk before the rename; the checks of every write stay.
    void setDurable(bool durable) { mDurable = durable; }

    [[nodiscard]] FileResult open();
    // Where to write once open() succeeded. Unbuffered: a failing write fails at once.
    [[nodiscard]] QIODevice *device() const;
    [[nodiscard]] FileResult commit();
    void discard();

    // The path that is really replaced (a link's target), known after open().
    [[nodiscard]] QString resolvedTarget() const { return mResolved; }

    // Opens, writes the bytes and commits in one step.
    [[nodiscard]] static FileResult write(const QString &target, const QByteArray &bytes);

private:
    class Device;
    QString mTarget;
    QString mResolved;
    QString mTemp;
    std::unique_ptr<Device> mDevice;
    bool mDurable = true;
};
