#pragma once

#include "platform/InstanceGuard.h"

#include <QString>

#include <optional>

// One instance per program folder, whoever starts it and from whatever environment. The lock is
// the folder's own: the kernel's flock on the folder itself, which every user's program takes,
// so a second start on the folder is refused even when another user's window holds it, and
// every path that leads to the folder (a link, "..", a trailing slash) meets the same lock.
// Nobody else can switch it off: there is no file to plant, pre-create or replace, and only the
// folder's owner decides who may open it. It is held until this object is destroyed and ends
// with the process however that ends, is closed on exec, and taking it writes nothing.
//
// Where the folder's file system cannot lock a folder (NFS lends only file locks), a lock file
// in the folder stands in for it: .orlenby.lock, a regular file reached without following a
// link. Where neither can be had (a read-only folder on such a file system), a lock file in the
// user's private runtime folder ($XDG_RUNTIME_DIR, only when it is the user's own folder and
// closed to others) still keeps one copy per user. A place that another user made or can
// change is never used; when nothing can be locked, the program starts and says why in the log.
class InstanceLock : public InstanceGuard
{
public:
    // The ways to lock a folder, in the order acquire() tries them.
    enum class Method { Folder, FileInFolder, RuntimeFolder };
    enum class State { Held, Busy, Unavailable };

    // runtimeFolder: the user's private runtime folder; empty means $XDG_RUNTIME_DIR.
    explicit InstanceLock(const QString &runtimeFolder = {});
    ~InstanceLock() override;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    bool acquire(const QString &programFolder) override;
    // One method alone; a lock it takes is kept by this object. reason says why it is
    // Unavailable.
    State tryMethod(Method method, const QString &programFolder, QString *reason = nullptr);
    // How the lock is held now, if it is.
    [[nodiscard]] std::optional<Method> heldBy() const { return mHeldBy; }

    // The lock file's name in the program folder, when the folder itself cannot be locked.
    static constexpr const char *folderLockName = ".orlenby.lock";

private:
    void release();

    QString mRuntimeFolder;
    int mFd = -1; // the open folder or lock file, while the lock is held
    std::optional<Method> mHeldBy;
};
