#include "model/pictures/KeptPictures.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace Qt::StringLiterals;

KeptPictures::KeptPictures(QString parent) : mParent(std::move(parent)) {}

KeptPictures::~KeptPictures() = default;

QString KeptPictures::keep(const QString &path)
{
    if (!mFolder) {
        auto folder = std::make_unique<QTemporaryDir>(mParent + u"/.undo-XXXXXX"_s);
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
    qint64 total = 0;
    for (const QString &f : mFiles)
        total += QFileInfo(f).size();
    return total;
}

QStringList KeptPictures::removeLeftovers(const QString &parent)
{
    QStringList removed;
    const QDir dir(parent);
    // The names QTemporaryDir gives: ".undo-" and six characters. A link is never followed.
    for (const QFileInfo &info :
         dir.entryInfoList({u".undo-??????"_s}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        if (QDir(info.absoluteFilePath()).removeRecursively())
            removed << info.fileName();
        else
            qCWarning(lcPictures) << "cannot remove undo's leftover folder"
                                  << info.absoluteFilePath();
    }
    return removed;
}
