/*
 * Keeps printer corrections in one ini file and hands them out for a printer, paper or disc tray.
 * A lookup loads the file, finds the group by its encoded name and puts the stored text through
 * range checks, so a damaged entry costs only its correction. A change loads the file afresh,
 * drops the old group, appends the new one and writes everything back, and stops before writing if
 * the file could not be read. The path is the only state held between calls.
 */
#include "model/printer/AlignmentStore.h"

#include "model/settings/ProgramFiles.h"
#include "platform/Logging.h"

#include "model/printer/PageGeometry.h"
#include "model/settings/ProgramFiles.h"
#include "platform/AtomicFile.h"
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // always "." as the decimal point
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString text(double value)
{
    // Twelve significant digits without trailing zeros: 191.5 stays "191.5", and binary noise such
    // as 0.30000000000000004 becomes "0.3". The point is the decimal sign in every locale, as
    // number() needs.
    return QString::number(value, 'g', 12);
}

// The value of key in a group, trimmed, or a null string.
QString value(const IniFile::Group &group, QStringView key)
{
    const IniFile::Line *line = group.entry(key);
    return line ? line->value.trimmed() : QString();
}

// The entry from a group's lines, or why it is damaged.
std::optional<AlignmentStore::Entry> parse(const IniFile::Group &lines, QString *why)
{
    // A missing entry gives a null string, which splits into one empty part and so fails the count
    // below.
    const QStringList readings = value(lines, u"readings").split(u',');
    if (readings.size() != 4) {
        *why = u"readings are not four numbers"_s;
        return std::nullopt;
    }
    AlignmentStore::Entry entry;
    // The same order in which save() writes the numbers; only the position tells them apart.
    double *into[] = {&entry.readings.aLeft, &entry.readings.aTop, &entry.readings.bLeft,
                      &entry.readings.bTop};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = number(readings[i]);
        if (!v) {
            *why = u"reading %1 is not a number"_s.arg(i + 1);
            return std::nullopt;
        }
        *into[i] = *v;
    }
    const QStringList paper = value(lines, u"paper").split(u'x');
    // "210x297" gives 210 and 297. Any other number of parts leaves both empty, so the one check
    // below covers bad syntax and bad sizes alike.
    const std::optional<double> width = paper.size() == 2 ? number(paper[0]) : std::nullopt;
    const std::optional<double> height = paper.size() == 2 ? number(paper[1]) : std::nullopt;
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 10000 || *height > 10000) {
        *why = u"no paper size"_s;
        return std::nullopt;
    }
    entry.paper = QSizeF(*width, *height);
    // The day is for the user's information only: a wrong one damages nothing.
    entry.date = QDate::fromString(value(lines, u"date"), Qt::ISODate);
    PrinterAlignment::Problem problem;
    // The file can be edited by hand, so the readings must pass the same test as in save(). An A
    // reading of 35 mm from the left, 15 mm from where it belongs, makes the entry damaged.
    if (!PrinterAlignment::fromReadings(entry.readings, entry.paper, &problem, QLocale::c())) {
        *why = problem.message;
        return std::nullopt;
    }
    return entry;
}

} // namespace

AlignmentStore::AlignmentStore() : mFile(defaultFile()) {}

QString AlignmentStore::defaultFile()
{
    return ProgramFiles::path(ProgramFiles::File::Alignment);
}

QString AlignmentStore::groupName(const QString &printer)
{
    // The encoding is pure ASCII, so Latin-1 loses nothing. Brackets, line breaks and colons in a
    // name are encoded too and cannot break the group header.
    return QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

// A point is about 0.35 mm, so rounding moves a side by less than 0.2 mm, well inside the
// tolerance. The sides are not swapped: 297x210 does not match 210x297, so both sizes must be
// upright.
bool AlignmentStore::samePaper(QSizeF a, QSizeF b)
{
    // Paper sizes come back rounded to whole points from some drivers.
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

IniFile AlignmentStore::readFile(QString *error) const
{
    IniFile::Read read = IniFile::read(mFile, largestFile);
    // Only this status fills error. Other failed reads leave it empty, so save() can go on and
    // write a new file.
    if (read.status == IniFile::Read::Status::Unreadable) {
        const QString why = u"cannot read %1: %2"_s.arg(mFile, read.error);
        qCWarning(lcAlignment, "%s: no printer is corrected", qPrintable(why));
        if (error)
            *error = why;
    }
    return read.ok() ? std::move(read.file) : IniFile(mFile);
}

QString AlignmentStore::writeFile(const IniFile &file) const
{
    // Through the file layer: a full disk never replaces a good file with a short one.
    const FileResult written = file.write(mFile);
    return written.ok ? QString() : u"cannot write %1: %2"_s.arg(mFile, written.error);
}

std::optional<AlignmentStore::Entry> AlignmentStore::entry(const QString &printer) const
{
    const IniFile file = readFile();
    const IniFile::Group *group = file.group(groupName(printer));
    if (!group)
        return std::nullopt;
    QString why;
    std::optional<Entry> found = parse(*group, &why);
    if (!found)
        qCWarning(lcAlignment,
                  "%s: the entry for printer \"%s\" is damaged (%s): printing "
                  "without correction",
                  qPrintable(u"%1:%2"_s.arg(mFile).arg(group->number)), qPrintable(printer),
                  qPrintable(why));
    return found;
}

std::optional<PrinterAlignment> AlignmentStore::alignment(const QString &printer,
                                                          QSizeF paper) const
{
    const std::optional<Entry> found = entry(printer);
    if (!found)
        return std::nullopt;
    // Refused rather than scaled to the other size, because the readings say nothing about another
    // paper.
    if (!samePaper(found->paper, paper)) {
        qCInfo(lcAlignment,
               "printer \"%s\" was aligned on %gx%g mm paper, not %gx%g mm: printing without "
               "correction",
               qPrintable(printer), found->paper.width(), found->paper.height(), paper.width(),
               paper.height());
        return std::nullopt;
    }
    // Computed from the stored paper, the one the readings were measured on, not the nearly equal
    // one asked for. entry() has already passed these values through the same check, so no problem
    // is collected.
    return PrinterAlignment::fromReadings(found->readings, found->paper, nullptr, QLocale::c());
}

QString AlignmentStore::save(const QString &printer, const Entry &entry)
{
    PrinterAlignment::Problem problem;
    // Checked before the file is touched, so refused readings leave the earlier entry in place.
    if (!PrinterAlignment::fromReadings(entry.readings, entry.paper, &problem, QLocale::c()))
        return problem.message;
    const PrinterAlignment::Readings &r = entry.readings;
    QString error;
    IniFile file = readFile(&error);
    if (!error.isEmpty())
        return error; // other printers' entries would be lost
    const QString name = groupName(printer);
    // Removing every group of this name first leaves exactly one afterwards, even if the file held
    // duplicates. The new group goes to the end.
    file.removeGroups(name);
    IniFile::Group &group = file.appendGroup(name);
    group.set(u"readings"_s,
              u"%1,%2,%3,%4"_s.arg(text(r.aLeft), text(r.aTop), text(r.bLeft), text(r.bTop)));
    group.set(u"paper"_s, u"%1x%2"_s.arg(text(entry.paper.width()), text(entry.paper.height())));
    group.set(u"date"_s, entry.date.toString(Qt::ISODate));
    return writeFile(file);
}

QString AlignmentStore::remove(const QString &printer)
{
    QString error;
    IniFile file = readFile(&error);
    if (!error.isEmpty())
        return error;
    // With nothing removed the file is not rewritten, and the empty text still reports success.
    if (file.removeGroups(groupName(printer)) == 0)
        return {};
    return writeFile(file);
}

std::optional<PrinterAlignment> AlignmentStore::forDevice(const QPaintDevice &device) const
{
    if (!PageGeometry::isRealPrinter(device))
        return std::nullopt;
    // The cast relies on isRealPrinter() having checked the device type.
    const auto &printer = static_cast<const QPrinter &>(device);
    // The page size itself is not turned by the layout's orientation, so a landscape job still
    // compares with the portrait paper in the entry.
    return alignment(printer.printerName(),
                     printer.pageLayout().pageSize().size(QPageSize::Millimeter));
}

QString AlignmentStore::discGroupName(const QString &printer, const QString &tray)
{
    // The plain colons separate the parts unambiguously, since a colon inside a name is encoded:
    // printer "a:b" with tray "c" gives "disc:a%3Ab:c".
    return u"disc:"_s + groupName(printer) + u':' + groupName(tray);
}

std::optional<QPointF> AlignmentStore::discMeasured(const QString &printer,
                                                    const QString &tray) const
{
    const IniFile file = readFile();
    const IniFile::Group *group = file.group(discGroupName(printer, tray));
    if (!group)
        return std::nullopt;
    const IniFile::Line *line = group->entry(u"measured");
    const QStringList parts = line ? line->value.trimmed().split(u',') : QStringList();
    bool okX = false, okY = false;
    // Without exactly two parts no conversion runs and both flags stay false, so a missing line
    // and a malformed one are refused by the same test.
    const double x = parts.size() == 2 ? QLocale::c().toDouble(parts[0], &okX) : 0;
    const double y = parts.size() == 2 ? QLocale::c().toDouble(parts[1], &okY) : 0;
    // "12.5,-3" is accepted; "60,0" is refused as more than 50 mm off.
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 50 ||
        std::abs(y) > 50) {
        qCWarning(lcAlignment).noquote()
            << u"%1: disc alignment of %2 ignored: no measured=DX,DY"_s.arg(mFile, printer);
        return std::nullopt;
    }
    return QPointF(x, y);
}

QString AlignmentStore::saveDisc(const QString &printer, const QString &tray, QPointF measured,
                                 const QDate &date)
{
    QString error;
    IniFile file = readFile(&error);
    if (!error.isEmpty())
        return error;
    const QString name = discGroupName(printer, tray);
    // Replaces the tray's group as save() does a printer's; the printer's own group has another
    // name and stays.
    file.removeGroups(name);
    IniFile::Group &group = file.appendGroup(name);
    group.set(u"measured"_s, u"%1,%2"_s.arg(text(measured.x()), text(measured.y())));
    group.set(u"date"_s, date.toString(Qt::ISODate));
    return writeFile(file);
}

QString AlignmentStore::removeDisc(const QString &printer, const QString &tray)
{
    QString error;
    IniFile file = readFile(&error);
    if (!error.isEmpty())
        return error;
    if (file.removeGroups(discGroupName(printer, tray)) == 0)
        return {};
    return writeFile(file);
}
