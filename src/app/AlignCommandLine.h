#pragma once

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <optional>

// The alignment's commands for the command line, taking values already parsed:
//   orlenby align --printer NAME [--measured AX,AY,BX,BY | --reset]
//   orlenby print alignment [--printer NAME | --pdf FILE] [--paper SIZE]
class AlignCommandLine
{
public:
    // Exit status 0 with text for standard output, or 1 with one line for standard error.
    struct Outcome
    {
        int status = 0;
        QString output;
        QString message;
    };

    // The paper a printer prints on by default (portrait, mm), or why there is none.
    [[nodiscard]] static std::optional<QSizeF> printerPaper(const QString &printer, QString *error);

    // "--measured AX,AY,BX,BY" (mm, "." as the decimal point) stores the readings, taken on
    // paper of this size, and prints the correction; "--reset" removes the printer's entry;
    // neither prints the stored correction.
    [[nodiscard]] static Outcome align(const QString &printer, QSizeF paper,
                                       const std::optional<QString> &measured, bool reset);
    // Prints the alignment sheet on the printer (its own paper unless one is given), or writes
    // it into a PDF file of the paper (A4 unless one is given).
    [[nodiscard]] static Outcome printSheet(const QString &printer, const QString &pdf,
                                            const std::optional<QPageSize> &paper);
};
