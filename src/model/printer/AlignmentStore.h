#pragma once

#include "model/printer/PrinterAlignment.h"
#include "model/settings/IniFile.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

class QPaintDevice;

// The printers' alignments, kept in alignment.ini in the program folder: one group per printer,
// named by the printer's name percent-encoded (a name may hold any character), with the four
// readings, the portrait paper size they were taken on and the day:
//
//     [Office%20Laser]
//     readings=21.3,19.2,191.5,278.0
//     paper=210x297
//     date=2026-12-15
//
// Read leniently (IniFile): a missing or damaged entry means no correction for that printer,
// with a warning on the alignment log. Written whole and atomically, the other groups, and
// comments, as they stood.
class AlignmentStore
{
public:
    static constexpr qint64 largestFile = 1 << 20;

    struct Entry
    {
        PrinterAlignment::Readings readings;
        QSizeF paper; // mm, portrait
        QDate date;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // alignment.ini in the program folder.
    AlignmentStore();
    explicit AlignmentStore(QString file) : mFile(std::move(file)) {}
    [[nodiscard]] static QString defaultFile();

    // The printer's entry; none when it has none or it is damaged (logged).
    [[nodiscard]] std::optional<Entry> entry(const QString &printer) const;
    // The correction for printing on this paper: none without an entry, or when the entry was
    // taken on paper of another size (logged), since a printer's feed differs by paper.
    [[nodiscard]] std::optional<PrinterAlignment> alignment(const QString &printer,
                                                            QSizeF paper) const;
    // What a job going to device is corrected with: a real printer's alignment for the paper
    // it prints on (see PageGeometry::isRealPrinter); none for a PDF, a file or the preview.
    [[nodiscard]] std::optional<PrinterAlignment> forDevice(const QPaintDevice &device) const;
    // Replaces the printer's entry. An empty text on success, else why not.
    [[nodiscard]] QString save(const QString &printer, const Entry &entry);
    // Removes the printer's entry (nothing to do without one).
    [[nodiscard]] QString remove(const QString &printer);

    [[nodiscard]] static QString groupName(const QString &printer);

    // A disc tray's correction, in a group of its own per printer and tray
    // ("[disc:NAME:TRAY]", both percent-encoded, so it never reads as a printer's):
    // how far a disc print's centre landed from the disc's centre, mm, right and down.
    [[nodiscard]] std::optional<QPointF> discMeasured(const QString &printer,
                                                      const QString &tray) const;
    [[nodiscard]] QString saveDisc(const QString &printer, const QString &tray, QPointF measured,
                                   const QDate &date);
    [[nodiscard]] QString removeDisc(const QString &printer, const QString &tray);
    [[nodiscard]] static QString discGroupName(const QString &printer, const QString &tray);
    [[nodiscard]] static bool samePaper(QSizeF a, QSizeF b);

private:
    // The file as it stands; error says why an existing file could not be read.
    [[nodiscard]] IniFile readFile(QString *error = nullptr) const;
    [[nodiscard]] QString writeFile(const IniFile &file) const;

    QString mFile;
};
