#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// The program's command line: global options, then an optional command and its arguments.
// Arguments are bytes, as the system gives them, so that file names keep theirs.
struct CommandLine
{
    enum class Action {
        Run,
        Help,
        Version,
        Print,
        Align,
        Presets,
        Tracks,
        Project,
        Thumbnail,
        Error
    };

    Action action = Action::Run;
    QByteArray folder;          // --folder DIR
    QByteArrayList commandArgs; // what follows the command's name
    QByteArray project;         // Run: the project file to open in the window, as given
    QString error;              // why the line is wrong, for Action::Error

    [[nodiscard]] static QByteArrayList arguments(int argc, const char *const *argv); // no argv[0]
    [[nodiscard]] static CommandLine parse(const QByteArrayList &arguments);
    [[nodiscard]] static QString usage();
    // A word that is not a command but names a project: a name ending in .orlenby, or a file.
    [[nodiscard]] static bool isProjectArgument(const QByteArray &argument);
    // Makes --folder the program folder for a command; empty when that worked, else the line
    // that says why not. An empty folder keeps the usual one. Either way the folder is cleared
    // of what killed writes left there.
    [[nodiscard]] static QString useFolder(const QByteArray &folder);
    // A command's --help (its usage and help texts on standard output, status 0) or its wrong
    // usage (see wrongUsage).
    [[nodiscard]] static int answerUsage(bool help, const QString &error, const QString &usage,
                                         const QString &helpText);
    // Wrong usage: one line on standard error naming the option, the value and what it may be,
    // and status 2. A failure of the run itself is status 1.
    [[nodiscard]] static int wrongUsage(const QString &error);
};
