#pragma once

#include <QString>
#include <QStringList>

// The program's command line: global options, then an optional command and its arguments.
struct CommandLine
{
    enum class Action { Run, Help, Version, Print, Error };

    Action action = Action::Run;
    QString folder;          // --folder DIR
    QStringList commandArgs; // what follows "print"
    QString error;           // why the line is wrong, for Action::Error

    [[nodiscard]] static CommandLine parse(const QStringList &arguments); // without argv[0]
    [[nodiscard]] static QString usage();
};
