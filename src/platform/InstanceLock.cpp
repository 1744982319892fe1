#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

InstanceLock::InstanceLock(const QString &lockFolder) : mLockFolder(lockFolder) {}

InstanceLock::~InstanceLock() = default;

QString InstanceLock::lockFilePath(const QString &programFolder) const
{
    QString canonical = QFileInfo(programFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir(programFolder).absolutePath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString dir = mLockFolder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The user id keeps locks of different users apart even in a shared temporary folder.
    return QDir(dir).filePath(
        u"orlenby-%1-%2.lock"_s.arg(::getuid()).arg(QString::fromLatin1(hash)));
}

bool InstanceLock::acquire(const QString &programFolder)
{
    auto lock = std::make_unique<QLockFile>(lockFilePath(programFolder));
    // A lock whose process is gone is stale at once; a live process keeps it however long.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        mLock = std::move(lock);
        return true;
    }
    // The lock could not be made at all (no runtime folder, no space): that must not keep the
    // user out of the program.
    return lock->error() != QLockFile::LockFailedError;
}
