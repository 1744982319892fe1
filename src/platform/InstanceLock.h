#pragma once

#include "platform/InstanceGuard.h"

#include <QString>
#include <memory>

class QLockFile;

// One instance per user and program folder. The lock is a file in the user's own runtime
// folder, named after the user id and the program folder: one user's instance never blocks
// another user's, a second program folder runs beside the first, and a lock left behind by a
// crashed instance (its process is gone) is taken over at the next start. The lock is held
// until this object is destroyed.
class InstanceLock : public InstanceGuard
{
public:
    // lockFolder: where the lock files live; empty means the user's runtime folder.
    explicit InstanceLock(const QString &lockFolder = {});
    ~InstanceLock() override;
    bool acquire(const QString &programFolder) override;
    [[nodiscard]] QString lockFilePath(const QString &programFolder) const;

private:
    QString mLockFolder;
    std::unique_ptr<QLockFile> mLock;
};
