#pragma once

#include <QString>
#include <QtGlobal>

// A C library loaded the first time it is needed, by its SONAME, instead of linked in: a linked
// library is mapped, relocated and initialised at every start of the program, used or not.
// Each user keeps its functions in a table of pointers (see ORLENBY_LATE_POINTER below).
class LateLibrary
{
public:
    // Loads soName (e.g. "libzip.so.4") and resolves names[i] into slots[i]. False, with the
    // reason in *why, when the library or any of the functions is missing. The library stays
    // loaded for the rest of the run.
    static bool resolve(const char *soName, const char *const *names, QFunctionPointer *slots,
                        int count, QString *why);
    // Whether the library is in the process already (loaded by a table, or by a Qt plugin).
    [[nodiscard]] static bool isLoaded(const char *soName);
};

// For an X-macro list of a library's functions: one pointer of the function's own type each,
// and its name beside it.
#define ORLENBY_LATE_POINTER(name) decltype(&::name) name = nullptr;
#define ORLENBY_LATE_NAME(name) #name,
// Takes the resolved slots into a table named functions, in the list's order (i counts).
#define ORLENBY_LATE_TAKE(name)                                                                    \
    functions.name = reinterpret_cast<decltype(functions.name)>(slots[i++]);
