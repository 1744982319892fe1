#pragma once

#include <QStringList>

// "orlenby print JOB ...": prints without a window, through the same jobs and renderer.
class PrintCommandLine
{
public:
    // The arguments after "print"; returns the exit status. Makes its own application object
    // from argc and argv, one that needs no display.
    [[nodiscard]] static int run(const QStringList &arguments, int &argc, char **argv);
    [[nodiscard]] static QString usage();
};
