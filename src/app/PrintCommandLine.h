#pragma once

#include <QString>
#include <QStringList>

// "orlenby print JOB ...": prints without a window, through the same jobs and renderer as the
// main window, onto a printer or into a PDF file.
class PrintCommandLine
{
public:
    enum class Job { Front, Back, Both, Label, Calibration };

    struct Options
    {
        Job job = Job::Front;
        QString layout;             // --layout: a layout file of eleven lines
        QString front, back, label; // pictures instead of the working copies
        QString pdf;                // --pdf: write the page to this file
        QString printer;            // --printer: this printer instead of the default one
        QString paper;              // --paper: a paper size by name, "A4", "Letter" ...
        bool landscape = false;
    };

    struct Parsed
    {
        Options options;
        bool help = false;
        QString error; // wrong usage: why
    };

    // What a run came to: the exit status and, unless it is 0, the one line that says why.
    struct Outcome
    {
        int status = 0;
        QString message;
    };

    // The arguments after "print"; returns the exit status. Makes its own application object
    // from argc and argv, one that needs no display.
    [[nodiscard]] static int run(const QStringList &arguments, int &argc, char **argv);
    // Every line starts with indent.
    [[nodiscard]] static QString usage(const QString &indent = {});
    // What the job and each option mean, for --help.
    [[nodiscard]] static QString help();

    [[nodiscard]] static Parsed parse(const QStringList &arguments);
    // Prints as the options say, within a running application.
    [[nodiscard]] static Outcome print(const Options &options);
};
