#pragma once

#include "cli/PrintRequest.h"

#include <QByteArrayList>
#include <QCommandLineOption>
#include <QList>
#include <QString>

// "orlenby print JOB ...": the arguments read into a print request, the texts that explain
// them, and a run that reports as a script expects: exit status 0 printed, 1 with one line on
// standard error, 2 wrong usage (an unknown option, a value that does not read) with one line.
class ArgumentParser;

class PrintCommandLine
{
public:
    struct Parsed
    {
        PrintRequest request;
        bool help = false;
        QString error; // wrong usage: why
    };

    // The arguments after "print", as bytes.
    [[nodiscard]] static Parsed parse(const QByteArrayList &arguments);
    // The options that say what is printed rather than where (the layout, the pictures, the
    // label, the words, the fill, a project), shared with "project save".
    [[nodiscard]] static QList<QCommandLineOption> documentOptions();
    // Their texts that may be empty ("" clears a word).
    [[nodiscard]] static QStringList mayBeEmpty();
    // Reads them from a parser into request; empty, or the line of wrong usage.
    [[nodiscard]] static QString readDocumentOptions(const ArgumentParser &parser,
                                                     PrintRequest &request);
    // For --help or wrong usage: writes the text and returns the exit status (0 or 2).
    [[nodiscard]] static int answerUsage(const Parsed &parsed);
    // Before the application object is made: printing needs no screen, and standard error is
    // kept for the one line that says what went wrong.
    static void prepareProcess();
    // Carries the request out within the running application; writes the line of a failure.
    // folder: --folder as given, empty for the usual program folder.
    [[nodiscard]] static int run(const QByteArray &folder, const PrintRequest &request);

    // Every line starts with indent.
    [[nodiscard]] static QString usage(const QString &indent = {});
    // What the job and each option mean, for --help.
    [[nodiscard]] static QString help();

    // "orlenby presets": the label sheets and case sizes --preset takes, with where their
    // items lie on the paper, on standard output. folder as for run().
    [[nodiscard]] static int listPresets(const QByteArray &folder);
    [[nodiscard]] static QString presetsHelp();
};
