#pragma once

#include "InstanceGuard.h"

#include <QString>
#include <memory>

class QLockFile;

// A lock file in the user's runtime folder named after the program folder: one user's instance
// never blocks another user's, and a lock left by a crashed instance is taken over.
class InstanceLock : public InstanceGuard
{
public:
    InstanceLock();
    ~InstanceLock() override;
    bool acquire(const QString &programFolder) override;
    [[nodiscard]] static QString lockFilePath(const QString &programFolder);

private:
    std::unique_ptr<QLockFile> mLock;
};
