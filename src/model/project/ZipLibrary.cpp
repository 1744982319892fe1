/*
 * Loads libzip's functions once per process and hands out the table, or the reason there is none.
 * All three accessors read one static record, so a failed load is kept and not tried again.
 */
#include "model/project/ZipLibrary.h"

using namespace Qt::StringLiterals;

namespace {
struct Loaded
{
    ZipLibrary functions;
    QString why;
    bool ok = false;
};

const Loaded &state()
{
    static const Loaded once = [] {
        Loaded l;
        // Names and slots both follow the order of the list, so a name and its function share an
        // index.
        static constexpr const char *names[] = {ORLENBY_ZIP_FUNCTIONS(ORLENBY_LATE_NAME)};
        QFunctionPointer slots[std::size(names)] = {};
        l.ok = LateLibrary::resolve(ORLENBY_LIBZIP_SONAME, names, slots, int(std::size(names)),
                                    &l.why);
        ZipLibrary &functions = l.functions;
        int i = 0;
        ORLENBY_ZIP_FUNCTIONS(ORLENBY_LATE_TAKE)
        return l;
    }();
    return once;
}
} // namespace

const ZipLibrary *ZipLibrary::get()
{
    return state().ok ? &state().functions : nullptr;
}

const ZipLibrary &ZipLibrary::loaded()
{
    return state().functions;
}

QString ZipLibrary::problem()
{
    return state().ok
               ? QString()
               : u"project files need libzip, which could not be loaded (%1)"_s.arg(state().why);
}
