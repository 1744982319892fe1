#pragma once

#include <QString>
#include <QtGlobal>

// The program's own modules (liborlenby-NAME.so): the parts that link a large library only
// they need (OpenCV, SANE, Qt Help, Qt Network), loaded with QLibrary the first time they are
// used so that the start never maps them. Looked for in the folder set here (tests), beside the
// executable (a build folder), in the library folder's orlenby/ relative to the executable (a
// package installed under another prefix), and where the build installs them.
class ProgramModules
{
public:
    static void setFolder(const QString &folder);
    // The function of module name ("orlenby-scanner"), or null with *problem saying why (a part
    // of the installation missing). A module already in the process (linked into a test) is
    // used as it is.
    [[nodiscard]] static QFunctionPointer function(const QString &name, const char *function,
                                                   QString *problem);
};
