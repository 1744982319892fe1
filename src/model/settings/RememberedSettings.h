#pragma once

#include "model/common/PageOrientation.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class IniFile;
class QPrinter;
struct FileDialogState;
struct PrinterDialogState;

// What the program remembers between starts beyond the layout: the printer, paper and
// orientation last confirmed in Printer Setup, and the folder the file dialogs last showed.
// They live in the [printer] and [folders] groups of orlenby.ini (SettingsFile), never in the
// eleven-line layout files. A damaged group is ignored, and logged, as if it were missing: the
// program then starts with the default printer.
class RememberedSettings
{
public:
    struct Printer
    {
        QString name;      // empty: the default printer (also for printing to a file)
        QString paperName; // as the printer names it, for a custom size
        QSizeF paperMm;    // portrait width and height; empty: the printer's own paper
        PageOrientation orientation = PageOrientation::Portrait;
        friend bool operator==(const Printer &, const Printer &) = default;
    };
    struct Values
    {
        std::optional<Printer> printer;
        QString folder; // empty: none remembered
        friend bool operator==(const Values &, const Values &) = default;
    };

    static constexpr qint64 maximumFileSize = 64 * 1024;

    // orlenby.ini in the program folder.
    [[nodiscard]] static QString path();

    // From the settings file at path: a missing file gives no values, silently; a damaged
    // group or an unreadable file none of its values, and a log line that says why.
    [[nodiscard]] static Values read(const QString &file);
    // Replaces the [printer] and [folders] groups of the settings file, keeping the rest.
    [[nodiscard]] static FileResult write(const QString &file, const Values &values);
    [[nodiscard]] static Values fromIni(const IniFile &file);
    static void store(IniFile &file, const Values &values);
    // settings.ini as earlier versions kept it; nullopt and the reason when the text is
    // damaged, which made them ignore the whole file.
    [[nodiscard]] static std::optional<Values> parse(const QByteArray &text, QString *why,
                                                     const QString &source = {});

    // The load step: the dialogs' states take what orlenby.ini remembers. A printer that no
    // longer exists gives way to the default one, keeping the paper and orientation.
    static void load(PrinterDialogState &printerDialog, FileDialogState &fileDialog);
    // Printer Setup was confirmed: remember its printer, paper and orientation.
    static void rememberPrinter(const PrinterDialogState &printerDialog);
    // A file dialog closed with a file: remember the folder it showed.
    static void rememberFolder(const FileDialogState &fileDialog);

    // A printer set up as remembered: the named one when it still exists, else the default.
    [[nodiscard]] static std::shared_ptr<QPrinter> makePrinter(const Printer &printer);
    [[nodiscard]] static Printer fromPrinter(const QPrinter &printer, PageOrientation orientation);
};
