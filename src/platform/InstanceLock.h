#pragma once

#include "platform/InstanceGuard.h"

#include <QString>

// One instance per user and program folder, whatever the environment. The lock is found from
// the folder itself: it is named after the folder's device and inode, so every path that leads
// to the folder (a link, "..", a trailing slash) finds the same lock; and it lives in a fixed
// private folder of the user's, /tmp/orlenby-<uid> (mode 0700, owned by the user), not in a
// place that TMPDIR or XDG_RUNTIME_DIR could move. One user's instance never blocks another's,
// a second program folder runs beside the first. The lock is the kernel's (flock on the lock
// file): it is held until this object is destroyed and ends with the process however that
// ends, so a crashed instance leaves nothing that blocks the next start, and taking it writes
// and flushes nothing. Where no lock can be made at all, the program still starts.
class InstanceLock : public InstanceGuard
{
public:
    // base: the folder that holds each user's lock folder; empty means /tmp.
    explicit InstanceLock(const QString &base = {});
    ~InstanceLock() override;
    bool acquire(const QString &programFolder) override;
    // Where the lock for programFolder lives.
    [[nodiscard]] QString lockFilePath(const QString &programFolder) const;

private:
    QString mBase;
    int mFd = -1; // the open lock file, while the lock is held
};
