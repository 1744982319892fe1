/*
 * Creates the hidden scratch folders in a given parent folder and, through removeLeftovers(),
 * deletes those an earlier run left behind; the two agree only through the pattern of the folder
 * names.
 */
#include "platform/ScratchFolder.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

std::unique_ptr<QTemporaryDir> ScratchFolder::make(const QString &parent, QLatin1StringView kind)
{
    return std::make_unique<QTemporaryDir>(parent + u'/' + kind + u"-XXXXXX"_s);
}

QStringList ScratchFolder::removeLeftovers(const QString &parent)
{
    QStringList patterns;
    // The names QTemporaryDir gives: the kind, "-" and six characters.
    for (const QLatin1StringView kind : kinds)
        patterns << kind + u"-??????"_s;
    QStringList removed;
    const QDir dir(parent);
    // QDir::Hidden is needed because the names begin with a dot; NoSymLinks keeps links out of the
    // list handed to removeRecursively().
    for (const QFileInfo &info :
         dir.entryInfoList(patterns, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (QDir(info.absoluteFilePath()).removeRecursively())
            removed << info.fileName();
        else
            qCWarning(lcFiles) << "cannot remove the leftover scratch folder"
                               << info.absoluteFilePath();
    }
    return removed;
}
