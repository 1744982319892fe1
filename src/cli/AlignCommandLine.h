#pragma once

#include <QByteArrayList>
#include <QSizeF>
#include <QString>
#include <optional>

// "orlenby align --printer NAME [--measured AX,AY,BX,BY | --photo FILE | --reset]": a
// printer's alignment from the command line, typed or read from a photo of the sheet. Reports as a
// script expects: exit status 0 with the correction on standard output, 1 with one line on standard
// error, 2 wrong usage with one line.
class AlignCommandLine
{
public:
    struct Parsed
    {
        QString printer;
        std::optional<QString> measured; // "AX,AY,BX,BY", mm with "." as the decimal point
        std::optional<QString> photo;    // a photo or scan of the sheet
        bool reset = false;
        bool disc = false; // --disc: the printer's disc tray; --measured is then DX,DY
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
    // "--photo" reads them from a photo of the sheet and does the same; "--reset" removes the
    // printer's entry; none of them gives the stored correction.
    [[nodiscard]] static Outcome align(const QString &printer, QSizeF paper,
                                       const std::optional<QString> &measured, bool reset,
                                       const std::optional<QString> &photo = std::nullopt);

    // The disc tray's alignment: --measured "DX,DY" (how far the print's centre landed from
    // the disc's centre, mm, right and down) stored for the printer and tray, --reset removes
    // it, neither shows it.
    [[nodiscard]] static Outcome alignDisc(const QString &printer, const QString &tray,
                                           const std::optional<QString> &measured, bool reset);
    // The largest offset a tray's print is taken to land off by, mm each way.
    static constexpr double largestDiscOffset = 40.0;

    // Every line starts with indent.
    [[nodiscard]] static QString usage(const QString &indent = {});
    // What the command and each option mean, for --help.
    [[nodiscard]] static QString help();
};
