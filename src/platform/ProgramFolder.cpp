#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &folder()
{
    static QString f;
    return f;
}
} // namespace

QString ProgramFolder::path()
{
    if (folder().isEmpty() && QCoreApplication::instance())
        folder() = QCoreApplication::applicationDirPath();
    return folder();
}

void ProgramFolder::setPath(const QString &f)
{
    folder() = QDir(f).absolutePath();
}

QString ProgramFolder::file(const QString &name)
{
    return QDir(path()).filePath(name);
}
