/*
 * Finds a function in one of the program's modules, first in a copy already loaded, then by
 * loading from a list of folders in turn, with the one given to setFolder ahead of the rest. The
 * first folder that yields the function ends the search; otherwise the reasons gathered on the way
 * become one message and the result is null.
 */
#include "platform/ProgramModules.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {
QString &folder()
{
    static QString set;
    return set;
}
} // namespace

void ProgramModules::setFolder(const QString &path)
{
    folder() = path;
}

QFunctionPointer ProgramModules::function(const QString &name, const char *function,
                                          QString *problem)
{
    const QByteArray soName = "lib" + QFile::encodeName(name) + ".so";
    // RTLD_NOLOAD only looks: for "orlenby-help" it asks after "liborlenby-help.so" and gives null
    // if that is not loaded yet.
    if (void *loaded = dlopen(soName.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
        auto *found = reinterpret_cast<QFunctionPointer>(dlsym(loaded, function));
        dlclose(loaded); // the reference RTLD_NOLOAD took; the module stays
        if (found)
            return found;
    }
    QStringList folders;
    if (!folder().isEmpty())
        folders << folder();
    const QString executable = QCoreApplication::applicationDirPath();
    folders << executable << QDir(executable).filePath(QString::fromUtf8(ORLENBY_MODULE_RELATIVE))
            << QString::fromUtf8(ORLENBY_MODULE_DIR);
    QStringList tried;
    for (const QString &path : folders) {
        // The bare name is enough here, as QLibrary tries the platform's prefix and suffix itself.
        QLibrary library(QDir(path).filePath(name));
        if (!library.load()) {
            tried << library.errorString();
            continue;
        }
        // The library stays loaded: QLibrary does not unload on destruction.
        if (const QFunctionPointer found = library.resolve(function))
            return found;
        tried << library.errorString();
    }
    *problem = u"a part of this installation is missing (%1)"_s.arg(tried.join(u"; "_s));
    qCWarning(lcModules, "%s", qPrintable(*problem));
    return nullptr;
}
