#include "app/AlignCommandLine.h"

#include "model/AlignmentSheet.h"
#include "model/AlignmentStore.h"

#include <QDate>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

AlignCommandLine::Outcome failure(const QString &why)
{
    return {1, {}, why};
}

std::optional<PrinterAlignment::Readings> parseReadings(const QString &text, QString *error)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        *error = u"--measured needs four numbers, AX,AY,BX,BY in millimetres"_s;
        return std::nullopt;
    }
    double values[4];
    const char *names[] = {"AX", "AY", "BX", "BY"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = QLocale::c().toDouble(parts[i].trimmed(), &ok);
        if (!ok || !std::isfinite(values[i])) {
            *error = u"--measured: %1 \"%2\" is not a number of millimetres (use \".\" as the "
                     "decimal point)"_s.arg(QLatin1StringView(names[i]), parts[i].trimmed());
            return std::nullopt;
        }
    }
    return PrinterAlignment::Readings{values[0], values[1], values[2], values[3]};
}

} // namespace

std::optional<QSizeF> AlignCommandLine::printerPaper(const QString &printer, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) {
        *error = u"no such printer: %1"_s.arg(printer);
        return std::nullopt;
    }
    const QPageSize paper = info.defaultPageSize();
    if (!paper.isValid()) {
        *error = u"printer %1 names no paper"_s.arg(printer);
        return std::nullopt;
    }
    return paper.size(QPageSize::Millimeter);
}

AlignCommandLine::Outcome AlignCommandLine::align(const QString &printer, QSizeF paper,
                                                  const std::optional<QString> &measured,
                                                  bool reset)
{
    AlignmentStore store;
    if (reset) {
        if (measured)
            return failure(u"--measured and --reset cannot go together"_s);
        if (const QString error = store.remove(printer); !error.isEmpty())
            return failure(error);
        return {0, u"%1: no correction\n"_s.arg(printer), {}};
    }
    if (!measured) {
        const std::optional<AlignmentStore::Entry> entry = store.entry(printer);
        if (!entry)
            return {0, u"%1: no correction\n"_s.arg(printer), {}};
        const std::optional<PrinterAlignment> alignment =
            PrinterAlignment::fromReadings(entry->readings, entry->paper, nullptr, QLocale::c());
        const PrinterAlignment::Readings &r = entry->readings;
        return {0,
                u"%1: %2 (measured %3,%4,%5,%6 on %7x%8 mm paper on %9)\n"_s.arg(
                    printer, alignment ? alignment->describe(QLocale::c()) : QString(),
                    QString::number(r.aLeft), QString::number(r.aTop), QString::number(r.bLeft),
                    QString::number(r.bTop), QString::number(entry->paper.width()),
                    QString::number(entry->paper.height()), entry->date.toString(Qt::ISODate)),
                {}};
    }
    QString error;
    const std::optional<PrinterAlignment::Readings> readings = parseReadings(*measured, &error);
    if (!readings)
        return failure(error);
    PrinterAlignment::Problem problem;
    const std::optional<PrinterAlignment> alignment =
        PrinterAlignment::fromReadings(*readings, paper, &problem, QLocale::c());
    if (!alignment)
        return failure(problem.message);
    if (const QString saved = store.save(printer, {*readings, paper, QDate::currentDate()});
        !saved.isEmpty())
        return failure(saved);
    return {0, u"%1: %2\n"_s.arg(printer, alignment->describe(QLocale::c())), {}};
}

AlignCommandLine::Outcome AlignCommandLine::printSheet(const QString &printer, const QString &pdf,
                                                       const std::optional<QPageSize> &paper)
{
    const QDate today = QDate::currentDate();
    if (!pdf.isEmpty()) {
        const QString error =
            AlignmentSheet::writePdf(pdf, paper.value_or(QPageSize(QPageSize::A4)), printer, today);
        return error.isEmpty() ? Outcome{} : failure(error);
    }
    const QPrinterInfo info =
        printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return failure(printer.isEmpty() ? u"no default printer; name one with --printer"_s
                                         : u"no such printer: %1"_s.arg(printer));
    QPrinter device(info, QPrinter::HighResolution);
    if (paper && !device.setPageSize(*paper))
        return failure(u"printer %1 has no paper %2"_s.arg(info.printerName(), paper->name()));
    const QString error = AlignmentSheet::print(device, today);
    return error.isEmpty() ? Outcome{} : failure(error);
}
