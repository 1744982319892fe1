/*
 * Finds the folder with the program's files and remembers it for the rest of the run. path()
 * resolves it lazily on the first call that finds it unset, and file() goes through path(); both
 * share one static string with setPath(). A folder given to setPath() before that first call
 * therefore replaces the automatic choice, and nothing is created or copied. resolve() itself
 * leaves the remembered folder alone and only reports its result.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// Empty means not settled yet, which is what path() tests.
QString &folder()
{
    static QString f;
    return f;
}

// Copies every file of the shipped folder that the target lacks; never replaces one.
QString fillFrom(const QString &shipped, const QString &target, QStringList &copied)
{
    // A missing shipped folder is no error: nothing is copied and the target is used as it stands.
    const QDir from(shipped);
    if (!from.exists())
        return {};
    QString error;
    for (const QFileInfo &entry : from.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString to = QDir(target).filePath(entry.fileName());
        if (QFileInfo::exists(to))
            continue;
        if (!QFile::copy(entry.filePath(), to)) {
            // Only the first failure is reported, but the remaining files are still tried.
            if (error.isEmpty())
                error = u"cannot copy %1 to %2"_s.arg(entry.filePath(), target);
            continue;
        }
        // Installed files are often read-only; the user's copy is the user's own.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
        copied << entry.fileName();
    }
    return error;
}
} // namespace

QString ProgramFolder::path()
{
    // applicationDirPath() needs the application object. Without one the result is empty and not
    // remembered, so a later call tries again.
    if (folder().isEmpty() && QCoreApplication::instance()) {
        const Resolution r =
            resolve(QCoreApplication::applicationDirPath(), QString(), userDataFolder());
        if (!r.error.isEmpty())
            qWarning("orlenby: %s", qPrintable(r.error));
        // Kept even after an error, so the warning comes once and the folder is not resolved again
        // on each call.
        folder() = r.path;
    }
    return folder();
}

void ProgramFolder::setPath(const QString &f)
{
    // Made absolute at once, so a later change of working directory does not move it.
    folder() = QDir(f).absolutePath();
}

QString ProgramFolder::file(const QString &name)
{
    return QDir(path()).filePath(name);
}

QString ProgramFolder::userDataFolder()
{
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // With /srv/data the result is /srv/data/orlenby; a relative "data" falls back to
    // ~/.local/share/orlenby.
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg)
                             ? xdg
                             : QDir(QDir::homePath()).filePath(u".local/share"_s);
    return QDir::cleanPath(QDir(base).filePath(u"orlenby"_s));
}

QString ProgramFolder::shippedFolder(const QString &executableFolder)
{
    // bin/ and share/ side by side, as a standard prefix lays them out.
    return QDir::cleanPath(QDir(executableFolder).filePath(u"../share/orlenby"_s));
}

ProgramFolder::Resolution ProgramFolder::resolve(const QString &executableFolder,
                                                 const QString &chosen,
                                                 const QString &userDataFolder)
{
    Resolution r;
    // A chosen folder wins without being checked, created or filled.
    if (!chosen.isEmpty()) {
        r.source = Resolution::Source::Chosen;
        r.path = QDir(chosen).absolutePath();
        return r;
    }
    if (QFileInfo::exists(QDir(executableFolder).filePath(u"default.cfg"_s))) {
        r.source = Resolution::Source::Executable;
        r.path = QDir(executableFolder).absolutePath();
        return r;
    }
    r.source = Resolution::Source::UserData;
    r.path = QDir(userDataFolder).absolutePath();
    // mkpath() also succeeds when the folder is already there, so a file added to the installation
    // later still reaches existing users.
    if (!QDir().mkpath(r.path)) {
        r.error = u"cannot create %1"_s.arg(r.path);
        return r;
    }
    r.error = fillFrom(shippedFolder(executableFolder), r.path, r.copied);
    return r;
}
