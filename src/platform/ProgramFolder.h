#pragma once

#include <QString>

// The folder that holds every file the program owns: the executable's folder unless
// --folder names another. Resolved here and nowhere else.
class ProgramFolder
{
public:
    [[nodiscard]] static QString path();
    static void setPath(const QString &folder);
    // The full path of a file the program owns, e.g. file(u"skin.ini"_s).
    [[nodiscard]] static QString file(const QString &name);
};
