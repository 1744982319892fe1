#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// The program's command line: global options, then an optional command and its arguments.
// Arguments are bytes, as the system gives them, so that file names keep theirs.
struct CommandLine
{
    enum class Action { Run, Help, Version, Print, Presets, Error };

    Action action = Action::Run;
    QByteArray folder;          // --folder DIR
    QByteArrayList commandArgs; // what follows "print" (or "presets")
    QString error;              // why the line is wrong, for Action::Error

    [[nodiscard]] static QByteArrayList arguments(int argc, const char *const *argv); // no argv[0]
    [[nodiscard]] static CommandLine parse(const QByteArrayList &arguments);
    [[nodiscard]] static QString usage();
};
