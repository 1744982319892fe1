#include "model/pictures/KeptPictures.h"

#include "platform/Logging.h"
#include "platform/ScratchFolder.h"

#include <QFile>
#include <QHash>
#include <QStorageInfo>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

KeptPictures::KeptPictures(QString parent) : mParent(std::move(parent)) {}

KeptPictures::~KeptPictures() = default;

QString KeptPictures::keep(const QString &path)
{
    if (!mFolder) {
        auto folder = ScratchFolder::make(mParent, ScratchFolder::undo);
        if (!folder->isValid()) {
            qCWarning(lcPictures) << "no folder for undo's pictures in" << mParent << ":"
                                  << folder->errorString();
            return {};
        }
        mFolder = std::move(folder);
    }
    const QString target = mFolder->filePath(u"picture%1"_s.arg(++mNext));
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0 &&
        !QFile::copy(path, target)) {
        qCWarning(lcPictures) << "undo cannot keep" << path;
        return {};
    }
    mFiles << target;
    return target;
}

void KeptPictures::release(const QStringList &stillUsed)
{
    for (qsizetype i = mFiles.size() - 1; i >= 0; --i) {
        if (stillUsed.contains(mFiles[i]))
            continue;
        QFile::remove(mFiles[i]);
        mFiles.removeAt(i);
    }
}

qint64 KeptPictures::bytes() const
{
    struct Seen
    {
        qint64 size = 0;
        nlink_t links = 0; // the file's own count of names
        nlink_t ours = 0;  // how many of them are kept here
    };
    QHash<QPair<dev_t, ino_t>, Seen> files;
    for (const QString &f : mFiles) {
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(f).constData(), &st) != 0)
            continue;
        Seen &seen = files[{st.st_dev, st.st_ino}];
        seen.size = st.st_size;
        seen.links = st.st_nlink;
        ++seen.ours;
    }
    qint64 total = 0;
    for (const Seen &seen : std::as_const(files))
        if (seen.ours >= seen.links)
            total += seen.size;
    return total;
}

qint64 KeptPictures::limit() const
{
    const QStorageInfo storage(mFolder ? mFolder->path() : mParent);
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    if (available < 0)
        return largestLimit;
    return std::min(largestLimit, (available + bytes()) / 4);
}
