#pragma once

#include "cli/PrintRequest.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// "orlenby project save FILE [--pack] [OPTIONS]": the document "orlenby print" would print,
// with the same options over the folder's (or a project's), saved as a project file. Exit
// status 0 saved, 1 with one line on standard error, 2 wrong usage with one line.
class ProjectCommandLine
{
public:
    struct Parsed
    {
        PrintRequest request; // the options that say what is printed
        QByteArray file;      // the project file to write
        bool pack = false;    // the pictures go into the file
        bool help = false;
        QString error; // wrong usage: why
    };

    // The arguments after "project", as bytes.
    [[nodiscard]] static Parsed parse(const QByteArrayList &arguments);
    // For --help or wrong usage: writes the text and returns the exit status (0 or 2).
    [[nodiscard]] static int answerUsage(const Parsed &parsed);
    // folder: --folder as given, empty for the usual program folder.
    [[nodiscard]] static int run(const QByteArray &folder, const Parsed &parsed);

    [[nodiscard]] static QString usage(const QString &indent = {});
    [[nodiscard]] static QString help();
};
