#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

// Replaces a file whole, or not at all. What is written goes to a file of its own in the
// target's folder; commit() checks that every write and the final flush succeeded and that
// the file holds every byte written, and only then gives it the target's name. A failed or
// abandoned write leaves the target exactly as it was: a full disk or a read-only folder never
// turns a good file into a short or empty one.
//
// Where the file system allows it, the new file has no name until it is complete (O_TMPFILE),
// so a process killed half-way leaves nothing behind; elsewhere it is a hidden ".NAME.XXXXXX"
// beside the target, which removeStaleTemporaries() clears from the program folder.
//
// The target is written where it really is: a symbolic link to a regular file keeps the link
// and has its target replaced, but only a link that the kernel's protected_symlinks rule would
// let open() follow, whatever the system's own setting: another user's link in a sticky,
// world-writable folder such as /tmp is refused, as is anything that is not a regular file (a
// folder, a device, a FIFO, a socket, a link that leads nowhere sensible).
class AtomicFile
{
public:
    explicit AtomicFile(const QString &target);
    // A target named by its bytes, as the command line gives it: the bytes are kept even where
    // they are not valid in the locale's encoding.
    explicit AtomicFile(const QByteArray &nativeTarget);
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
    [[nodiscard]] QString resolvedTarget() const;
    // Whether the open file has no name yet (O_TMPFILE), known after open().
    [[nodiscard]] bool isUnnamed() const { return mUnnamed; }
    // Off: every write takes the named temporary file, as on a file system without unnamed
    // ones (vfat, older NFS). For tests of that path.
    static void setUnnamedFiles(bool allowed);

    // Opens, writes the bytes and commits in one step.
    [[nodiscard]] static FileResult write(const QString &target, const QByteArray &bytes);

    // What writing a name would replace: the file's real path with every link followed (and
    // checked) as open() does it, whether it exists, and which file it is.
    struct Target
    {
        QByteArray path;
        bool exists = false;
        quint64 device = 0, inode = 0;
    };
    // Fails, with the reason, where open() would refuse the name.
    [[nodiscard]] static FileResult resolve(const QByteArray &native, Target &target);

    // The kernel's protected_symlinks rule: a link in a folder that is sticky and writable by
    // everyone is followed only for the link's owner or when the folder's owner made it.
    [[nodiscard]] static bool mayFollowLink(uint linkOwner, uint folderMode, uint folderOwner,
                                            uint user);

    // The start of the hidden temporary file's name for a write of name: ".NAME."; six
    // letters and digits follow.
    [[nodiscard]] static QString temporaryPrefix(const QString &name);
    // Removes from folder the temporary files that killed writes left there: names of one of
    // the prefixes followed by six letters and digits, regular files of this user's only,
    // never through a link, and only when untouched for at least minimumAgeSeconds, since a
    // write that is still running keeps its file's time fresh. Returns the names removed.
    static QStringList removeStaleTemporaries(const QString &folder, const QStringList &prefixes,
                                              qint64 minimumAgeSeconds);

private:
    class Device;
    QString mTarget;    // for messages
    QByteArray mNative; // the name as the system takes it
    QByteArray mResolved;
    QByteArray mName; // the resolved target's name in its folder
    QByteArray mTemp; // the named temporary file's name in the folder, when there is one
    int mFolder = -1; // the resolved target's folder
    bool mExists = false;
    bool mUnnamed = false;
    std::unique_ptr<Device> mDevice;
    bool mDurable = true;
};
