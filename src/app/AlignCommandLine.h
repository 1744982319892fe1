#pragma once

#include <QByteArrayList>
#include <QSizeF>
#include <QString>
#include <optional>

// "orlenby align --printer NAME [--measured AX,AY,BX,BY | --reset]": a printer's alignment
// from the command line. Reports as a script expects: exit status 0 with the correction on
// standard output, 1 with one line on standard error, 2 wrong usage with one line.
class AlignCommandLine
{
public:
    struct Parsed
    {
        QString printer;
        std::optional<QString> measured; // "AX,AY,BX,BY", mm with "." as the decimal point
        bool reset = false;
        bool help = false;
        QString error; // wrong usage: why
    };

    // Exit status 0 with text for standard output, or 1 with one line for standard error.
    struct Outcome
    {
        int status = 0;
        QString output;
        QString message;
    };

    // The arguments after "align", as bytes.
    [[nodiscard]] static Parsed parse(const QByteArrayList &arguments);
    // For --help or wrong usage: writes the text and returns the exit status (0 or 2).
    [[nodiscard]] static int answerUsage(const Parsed &parsed);
    // Carries the command out within the running application and writes its output or the
    // line of its failure. folder: --folder as given, empty for the usual program folder.
    [[nodiscard]] static int run(const QByteArray &folder, const Parsed &parsed);

    // The paper a printer prints on by default (portrait, mm), or why there is none.
    [[nodiscard]] static std::optional<QSizeF> printerPaper(const QString &printer, QString *error);

    // "--measured" stores the readings, taken on paper of this size, and gives the correction;
    // "--reset" removes the printer's entry; neither gives the stored correction.
    [[nodiscard]] static Outcome align(const QString &printer, QSizeF paper,
                                       const std::optional<QString> &measured, bool reset);

    // Every line starts with indent.
    [[nodiscard]] static QString usage(const QString &indent = {});
    // What the command and each option mean, for --help.
    [[nodiscard]] static QString help();
};
