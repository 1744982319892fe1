/*
 * Keeps one alignment entry per printer in a small text file and turns it into the correction for
 * a print. A lookup goes from readGroups to entry, which finds the printer's group and has parse
 * check it; alignment then compares the paper. Saving and removing read all groups, change the
 * printer's own and write the whole file anew, so a failed read stops them. Nothing is cached: a
 * lookup reads the file again. The writing calls return an empty string for success, otherwise the
 * reason.
 */
#include "model/AlignmentStore.h"

#include "model/PageGeometry.h"
#include "model/ProgramFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"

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
    // The decimal sign stays a point whatever the locale: a comma would split one reading into two
    // when parse reads the list back.
    return QString::number(value, 'g', 12);
}

// The value of key in a group's lines, or a null string.
QString value(const QStringList &lines, QLatin1StringView key)
{
    QString found;
    for (const QString &line : lines) {
        // There is no early return, so when a key stands twice the last line counts. A line that
        // begins with "=" has no key and is passed over.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && QStringView(line).left(equals).trimmed() == key)
            found = line.mid(equals + 1).trimmed();
    }
    return found;
}

// The entry from a group's lines, or why it is damaged.
std::optional<AlignmentStore::Entry> parse(const QStringList &lines, QString *why)
{
    // A missing key gives a null string, which splits into one empty part and so fails the count
    // as well.
    const QStringList readings = value(lines, "readings"_L1).split(u',');
    if (readings.size() != 4) {
        *why = u"readings are not four numbers"_s;
        return std::nullopt;
    }
    AlignmentStore::Entry entry;
    // The order must match the one in which save writes the readings.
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
    // "210x297" gives 210 and 297 mm. With any other number of parts both sizes stay unset and the
    // test below refuses the entry.
    const QStringList paper = value(lines, "paper"_L1).split(u'x');
    const std::optional<double> width = paper.size() == 2 ? number(paper[0]) : std::nullopt;
    const std::optional<double> height = paper.size() == 2 ? number(paper[1]) : std::nullopt;
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 10000 || *height > 10000) {
        *why = u"no paper size"_s;
        return std::nullopt;
    }
    entry.paper = QSizeF(*width, *height);
    // The day is for the user's information only: a wrong one damages nothing.
    entry.date = QDate::fromString(value(lines, "date"_L1), Qt::ISODate);
    // Four good numbers can still make no usable alignment, so they go through the same check that
    // save makes.
    PrinterAlignment::Problem problem;
    if (!PrinterAlignment::fromReadings(entry.readings, entry.paper, &problem, QLocale::c())) {
        *why = problem.message;
        return std::nullopt;
    }
    return entry;
}

// Through the file layer: a full disk never replaces a good file with a short one.
QString replaceFile(const QString &path, const QByteArray &bytes)
{
    const FileResult written = AtomicFile::write(path, bytes);
    // A null string means success, and save and remove hand it on as such.
    return written.ok ? QString() : u"cannot write %1: %2"_s.arg(path, written.error);
}

} // namespace

AlignmentStore::AlignmentStore() : mFile(defaultFile()) {}

QString AlignmentStore::defaultFile()
{
    return ProgramFiles::path(ProgramFiles::File::Alignment);
}

QString AlignmentStore::groupName(const QString &printer)
{
    // Percent encoding leaves plain ASCII without brackets or line breaks, so no printer name can
    // upset a group header: "Office [2]" becomes "Office%20%5B2%5D". With another encoding,
    // entries already saved would no longer be found.
    return QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

bool AlignmentStore::samePaper(QSizeF a, QSizeF b)
{
    // Paper sizes come back rounded to whole points from some drivers.
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

QList<AlignmentStore::Group> AlignmentStore::readGroups(QString *error) const
{
    QList<Group> groups;
    const QFileInfo info(mFile);
    // A file that does not exist is an empty list and no error, so the first save can go ahead.
    if (!info.exists())
        return groups;
    const auto fail = [&](const QString &why) {
        qCWarning(lcAlignment, "%s: no printer is corrected", qPrintable(why));
        if (error)
            *error = why;
        return groups;
    };
    // Never open a FIFO or a device named like our file: it could block or never end.
    if (!info.isFile() || info.size() > largestFile)
        return fail(u"%1 is not a small regular file"_s.arg(mFile));
    QFile file(mFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot read %1: %2"_s.arg(mFile, file.errorString()));
    // The read is capped again, since the file may have grown after its size was checked.
    const QString all = QString::fromUtf8(file.read(largestFile));
    Group *current = nullptr;
    for (QString line : all.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            groups.append({line.mid(1, line.size() - 2), {}});
            // Appending can move the groups in memory, so the pointer is taken anew after each
            // append.
            current = &groups.last();
        } else if (current && !line.isEmpty()) {
            // Lines are kept as text without being understood, so writing the file back preserves
            // what other printers' groups hold.
            current->lines.append(line);
        }
    }
    return groups;
}

QString AlignmentStore::writeGroups(const QList<Group> &groups) const
{
    QString all;
    for (const Group &group : groups) {
        // One blank line parts the groups. readGroups drops blank lines, so they do not pile up
        // over repeated saves.
        if (!all.isEmpty())
            all += u'\n';
        all += u'[' + group.header + u"]\n"_s;
        for (const QString &line : group.lines)
            all += line + u'\n';
    }
    return replaceFile(mFile, all.toUtf8());
}

std::optional<AlignmentStore::Entry> AlignmentStore::entry(const QString &printer) const
{
    const QString header = groupName(printer);
    const QList<Group> groups = readGroups();
    for (const Group &group : groups) {
        if (group.header != header)
            continue;
        // The first group with this header decides: if it is damaged, a later one is not tried.
        QString why;
        std::optional<Entry> found = parse(group.lines, &why);
        if (!found)
            qCWarning(lcAlignment,
                      "%s: the entry for printer \"%s\" is damaged (%s): printing "
                      "without correction",
                      qPrintable(mFile), qPrintable(printer), qPrintable(why));
        return found;
    }
    return std::nullopt;
}

std::optional<PrinterAlignment> AlignmentStore::alignment(const QString &printer,
                                                          QSizeF paper) const
{
    const std::optional<Entry> found = entry(printer);
    if (!found)
        return std::nullopt;
    if (!samePaper(found->paper, paper)) {
        qCInfo(lcAlignment,
               "printer \"%s\" was aligned on %gx%g mm paper, not %gx%g mm: printing without "
               "correction",
               qPrintable(printer), found->paper.width(), found->paper.height(), paper.width(),
               paper.height());
        return std::nullopt;
    }
    // parse has already accepted these values, so no problem is asked for. The stored paper is
    // used, not the slightly different size a driver may report.
    return PrinterAlignment::fromReadings(found->readings, found->paper, nullptr, QLocale::c());
}

QString AlignmentStore::save(const QString &printer, const Entry &entry)
{
    // The check comes before the file is touched, so a refused entry leaves the old one in place.
    PrinterAlignment::Problem problem;
    if (!PrinterAlignment::fromReadings(entry.readings, entry.paper, &problem, QLocale::c()))
        return problem.message;
    const PrinterAlignment::Readings &r = entry.readings;
    const QStringList lines = {
        u"readings=%1,%2,%3,%4"_s.arg(text(r.aLeft), text(r.aTop), text(r.bLeft), text(r.bTop)),
        u"paper=%1x%2"_s.arg(text(entry.paper.width()), text(entry.paper.height())),
        u"date=%1"_s.arg(entry.date.toString(Qt::ISODate)),
    };
    const QString header = groupName(printer);
    QString error;
    QList<Group> groups = readGroups(&error);
    if (!error.isEmpty())
        return error; // other printers' entries would be lost
    // Removing all groups with this header first leaves one entry for the printer, which moves to
    // the end of the file.
    groups.removeIf([&](const Group &g) { return g.header == header; });
    groups.append({header, lines});
    return writeGroups(groups);
}

QString AlignmentStore::remove(const QString &printer)
{
    const QString header = groupName(printer);
    QString error;
    QList<Group> groups = readGroups(&error);
    if (!error.isEmpty())
        return error;
    // Having nothing to remove counts as success, and the file is not written.
    if (groups.removeIf([&](const Group &g) { return g.header == header; }) == 0)
        return {};
    return writeGroups(groups);
}

std::optional<PrinterAlignment> AlignmentStore::forDevice(const QPaintDevice &device) const
{
    // The cast below holds only for a QPrinter, so this test must come first.
    if (!PageGeometry::isRealPrinter(device))
        return std::nullopt;
    const auto &printer = static_cast<const QPrinter &>(device);
    // A QPageSize carries no orientation, so a landscape page still matches an entry made on the
    // same paper upright.
    return alignment(printer.printerName(),
                     printer.pageLayout().pageSize().size(QPageSize::Millimeter));
}
