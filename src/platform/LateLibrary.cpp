/*
 * Fills a caller's table of function pointers from a library opened at run time, giving up at the
 * first name it lacks, and can also tell whether a library is in the process without loading it.
 */
#include "platform/LateLibrary.h"

#include "platform/Logging.h"

#include <QLibrary>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

bool LateLibrary::resolve(const char *soName, const char *const *names, QFunctionPointer *slots,
                          int count, QString *why)
{
    QLibrary library(QString::fromLatin1(soName));
    if (!library.load()) {
        *why = library.errorString();
        qCInfo(lcModules, "%s", qPrintable(*why));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // After a false return the earlier slots are already filled and this one is null, so
        // callers must go by the result.
        slots[i] = library.resolve(names[i]);
        if (!slots[i]) {
            // QLibrary's own reason here is often only "Unknown error".
            *why = u"%1 has no function %2"_s.arg(QString::fromLatin1(soName),
                                                  QString::fromLatin1(names[i]));
            qCInfo(lcModules, "%s", qPrintable(*why));
            return false;
        }
    }
    return true; // QLibrary does not unload on destruction
}

bool LateLibrary::isLoaded(const char *soName)
{
    void *handle = dlopen(soName, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle); // only the reference RTLD_NOLOAD took
    return handle != nullptr;
}
