/*
 * Checks and carries out the command that stores, shows or removes a printer's alignment, for its
 * paper or for its disc tray. The work falls in two stages: parse turns the arguments into a
 * Parsed without touching printer or store, and run then sets the program folder, asks the system
 * about the printer and hands over to align or alignDisc. Those two open an AlignmentStore of
 * their own and return an Outcome, which run prints. Mistakes found by parse end in status 2
 * through answerUsage, those found later in status 1, which is why the text of the readings is
 * checked in both stages.
 */
#include "cli/AlignCommandLine.h"

#include "cli/ArgumentParser.h"
#include "cli/CommandLine.h"
#include "model/page/DiscPrintRun.h"

#include "model/page/SheetPhoto.h"
#include "model/printer/AlignmentStore.h"
#include "platform/DisplayText.h"

#include <QDate>
#include <QPrinterInfo>
#include <QStringList>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Builds the status 1 outcome. run looks at the status alone to choose between message and output,
// so a reason returned with status 0 would not be shown.
AlignCommandLine::Outcome failure(const QString &why)
{
    return {1, {}, why};
}

// Splits at the commas and takes the parts in the order AX, AY, BX, BY. Only the form is checked
// here; whether the readings suit the paper is left to PrinterAlignment::fromReadings. error must
// point to a string and is written only on failure.
std::optional<PrinterAlignment::Readings> parseReadings(const QString &text, QString *error)
{
    const QStringList parts = text.split(u',');
    // A comma cannot serve as the decimal point: "20,5,30,5,180,5,270,5" splits into eight parts
    // and is refused here. Empty text gives one empty part and is refused too.
    if (parts.size() != 4) {
        *error = u"--measured %1: four numbers are needed, AX,AY,BX,BY in millimetres"_s.arg(text);
        return std::nullopt;
    }
    double values[4];
    const char *names[] = {"AX", "AY", "BX", "BY"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // The C locale fixes "." as the decimal point whatever the user's locale is. An empty
        // part, as in "20,,180,270", fails the conversion, and the message names AY.
        values[i] = QLocale::c().toDouble(parts[i].trimmed(), &ok);
        if (!ok || !std::isfinite(values[i])) {
            *error =
                u"--measured %1: %2 \"%3\" is not a number of millimetres (use \".\" as "
                "the decimal point)"_s.arg(text, QLatin1StringView(names[i]), parts[i].trimmed());
            return std::nullopt;
        }
    }
    return PrinterAlignment::Readings{values[0], values[1], values[2], values[3]};
}

// "DX,DY": a disc print's offset, mm, each within the largest a tray is taken to be off by.
std::optional<QPointF> parseDiscOffset(const QString &text, QString *error)
{
    const QStringList parts = text.split(u',');
    bool okX = false, okY = false;
    // With a count of parts other than two, neither conversion runs and both flags stay false, so
    // "1,5,2" ends in the same message as a part that is not a number.
    const double x = parts.size() == 2 ? QLocale::c().toDouble(parts[0].trimmed(), &okX) : 0;
    const double y = parts.size() == 2 ? QLocale::c().toDouble(parts[1].trimmed(), &okY) : 0;
    const double most = AlignCommandLine::largestDiscOffset;
    // The limits are included: 40 and -40 pass, 40.5 does not. The finite check is needed for NaN,
    // which compares false with everything and would slip past the range test.
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > most ||
        std::abs(y) > most) {
        *error = u"--measured %1: with --disc, two numbers DX,DY in millimetres from -%2 to "
                 "%2 (right and down positive, \".\" as the decimal point)"_s.arg(text)
                     .arg(most);
        return std::nullopt;
    }
    return QPointF(x, y);
}

} // namespace

// The indent is repeated on each line, so the text fits under a "Usage:" heading at whatever depth
// the caller prints it.
QString AlignCommandLine::usage(const QString &indent)
{
    return indent + u"orlenby [--folder DIR] align --printer NAME [--measured AX,AY,BX,BY |\n"_s +
           indent + u"                                              --photo FILE | --reset]\n"_s +
           indent +
           u"orlenby [--folder DIR] align --printer NAME --disc [--measured DX,DY | --reset]\n"_s;
}

// The exit statuses told here are produced by run (0 and 1) and by CommandLine::answerUsage (0 and
// 2), so the text and those methods have to change together.
QString AlignCommandLine::help()
{
    return u"Lining up a printer (\"align\"), after \"print alignment\" printed its sheet:\n"
           "  --printer NAME the printer whose sheet was measured; alone, shows the correction\n"
           "                 stored for it\n"
           "  --measured AX,AY,BX,BY\n"
           "                 the four readings off the sheet in millimetres, \".\" as the decimal\n"
           "                 point: mark A from the paper's left edge and from its top edge,\n"
           "                 then mark B the same way; stores them and shows the correction.\n"
           "                 From then on every job printed on that printer is corrected\n"
           "  --photo FILE   reads the four readings from a photo or a scan of the sheet\n"
           "                 (JPEG, HEIC, PNG ...: the sheet on a darker surface, all four\n"
           "                 edges in view), then as --measured\n"
           "  --reset        removes the printer's correction\n"
           "  --disc         the printer's disc tray instead of its paper: after \"print disc\"\n"
           "                 printed the disc alignment on a disc in the tray, --measured DX,DY\n"
           "                 is how far the print's centre landed from the disc's centre in\n"
           "                 millimetres, right and down positive; the next disc prints moved\n"
           "                 back by as much, through the driver's own adjustment where it has\n"
           "                 one. --reset forgets the tray's correction\n"
           "  Exit status: 0 done; 1 the run failed (no such printer, a reading too far\n"
           "  off, a photo that cannot be read), named on one line of standard error;\n"
           "  2 wrong usage (readings that do not read as four numbers), one line naming\n"
           "  the option and the value.\n"_s;
}

// Stops at the first mistake and leaves its text in error, so the order of the checks decides
// which one is reported. The caller must look at help and error before using the other fields,
// since those not yet reached still hold their defaults.
AlignCommandLine::Parsed AlignCommandLine::parse(const QByteArrayList &arguments)
{
    Parsed parsed;
    // false lets options stand before or after other words, as no further command follows here;
    // positional words are refused below.
    ArgumentParser parser({QCommandLineOption(u"printer"_s, {}, u"NAME"_s),
                           QCommandLineOption(u"measured"_s, {}, u"AX,AY,BX,BY"_s),
                           QCommandLineOption(u"photo"_s, {}, u"FILE"_s),
                           QCommandLineOption(u"reset"_s), QCommandLineOption(u"disc"_s),
                           QCommandLineOption(QStringList{u"h"_s, u"help"_s})},
                          false);
    if (const QString error = parser.parse(arguments); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    // Help is answered before the remaining checks, so "align --help" works without --printer. An
    // unknown option is still reported first.
    if (parser.isSet(u"help"_s)) {
        parsed.help = true;
        return parsed;
    }
    if (const QByteArrayList words = parser.positional(); !words.isEmpty()) {
        parsed.error = u"unknown argument: "_s + ArgumentParser::display(words.first());
        return parsed;
    }
    parsed.printer = ArgumentParser::display(parser.value(u"printer"_s));
    // Catches an absent --printer; an empty value written as "--printer=" was already refused by
    // the parser.
    if (parsed.printer.isEmpty()) {
        parsed.error = u"which printer? name it with --printer"_s;
        return parsed;
    }
    parsed.disc = parser.isSet(u"disc"_s);
    if (parsed.disc && parser.isSet(u"photo"_s)) {
        parsed.error = u"--photo reads the paper sheet; it cannot go with --disc"_s;
        return parsed;
    }
    // With --disc the value is a pair, so it gets its own check and returns before the paper's
    // one: "1.5,-0.5" passes here, while the check for four readings below would refuse it.
    if (parsed.disc && parser.isSet(u"measured"_s)) {
        parsed.measured = ArgumentParser::display(parser.value(u"measured"_s));
        QString why;
        // The parsed offset is dropped: the text itself is kept, and alignDisc reads it again.
        if (!parseDiscOffset(*parsed.measured, &why))
            parsed.error = why;
        else if (parser.isSet(u"reset"_s))
            parsed.error = u"--measured and --reset cannot go together"_s;
        return parsed;
    }
    if (parser.isSet(u"measured"_s)) {
        parsed.measured = ArgumentParser::display(parser.value(u"measured"_s));
        // Readings that do not read are wrong usage; readings too far off for the printer's
        // paper are found by the run.
        QString why;
        if (!parseReadings(*parsed.measured, &why)) {
            parsed.error = why;
            return parsed;
        }
    }
    if (parser.isSet(u"photo"_s))
        parsed.photo = ArgumentParser::display(parser.value(u"photo"_s));
    parsed.reset = parser.isSet(u"reset"_s);
    // A photo, typed readings and a reset are different actions, so at most one may be given. With
    // none of them the stored correction is shown.
    if (parsed.measured && parsed.reset)
        parsed.error = u"--measured and --reset cannot go together"_s;
    else if (parsed.photo && (parsed.measured || parsed.reset))
        parsed.error = parsed.reset ? u"--photo and --reset cannot go together"_s
                                    : u"--photo and --measured cannot go together"_s;
    return parsed;
}

// Call this only when help or error is set: with neither, it would report wrong usage with an
// empty message and return 2.
int AlignCommandLine::answerUsage(const Parsed &parsed)
{
    return CommandLine::answerUsage(parsed.help, parsed.error, usage(u"  "_s), help());
}

// outcome starts at status 0, which here means that nothing has failed yet. Each step runs only
// while that holds, so the first failure is the one printed.
int AlignCommandLine::run(const QByteArray &folder, const Parsed &parsed)
{
    Outcome outcome;
    // Comes before the steps that open an AlignmentStore, so that --folder is in force by then.
    if (const QString problem = CommandLine::useFolder(folder); !problem.isEmpty())
        outcome = failure(problem);
    if (outcome.status == 0 && parsed.disc) {
        // Unlike the paper's correction, the tray's cannot be removed once the printer is gone:
        // the store is asked by printer and tray, and the tray's name is taken from the printer's
        // options.
        const QPrinterInfo info = QPrinterInfo::printerInfo(parsed.printer);
        const DiscPrinter offered =
            info.isNull() ? DiscPrinter() : DiscPrintRun::offeredBy(parsed.printer);
        if (info.isNull())
            outcome = failure(u"no such printer: %1"_s.arg(parsed.printer));
        else if (!offered.hasTray())
            outcome =
                failure(u"printer %1 has no disc tray among its options"_s.arg(parsed.printer));
        else
            outcome = alignDisc(parsed.printer, offered.tray, parsed.measured, parsed.reset);
    }
    QString error;
    std::optional<QSizeF> paper;
    // A printer that is gone can still lose its entry; anything else names a printer there is.
    if (outcome.status == 0 && !parsed.disc) {
        // paper stays empty when this fails. With --reset that is let through, and the QSizeF()
        // handed on below is not looked at, because align's reset branch does not use the paper.
        paper = printerPaper(parsed.printer, &error);
        if (!paper && !parsed.reset)
            outcome = failure(error);
    }
    if (outcome.status == 0 && !parsed.disc)
        outcome = align(parsed.printer, paper.value_or(QSizeF()), parsed.measured, parsed.reset,
                        parsed.photo);
    // A failure goes to standard error only, so a script reading standard output gets no half
    // answer.
    if (outcome.status != 0) {
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(outcome.message)));
        return outcome.status;
    }
    std::fputs(qPrintable(DisplayText::lines(outcome.output)), stdout);
    return 0;
}

// Returns the default page size in millimetres, for A4 210 by 297. A missing printer and a printer
// without a valid default size both give nullopt with error set, so error must point to a string.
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

// The checks for options that exclude each other repeat those of parse, so the rule also holds for
// a caller that comes here directly. The branches are tried in the order photo, reset, show,
// measured, and each one returns. Nothing is saved until fromReadings has accepted the readings,
// so refused ones do not reach the store.
AlignCommandLine::Outcome AlignCommandLine::align(const QString &printer, QSizeF paper,
                                                  const std::optional<QString> &measured,
                                                  bool reset, const std::optional<QString> &photo)
{
    AlignmentStore store;
    if (photo) {
        if (measured || reset)
            return failure(u"--photo goes with neither --measured nor --reset"_s);
        const SheetPhoto::Result read = SheetPhoto::read(*photo, paper);
        if (!read.ok())
            return failure(u"%1: %2"_s.arg(*photo, read.error));
        const PrinterAlignment::Readings &r = read.readings;
        PrinterAlignment::Problem problem;
        const std::optional<PrinterAlignment> alignment =
            PrinterAlignment::fromReadings(r, paper, &problem, QLocale::c());
        if (!alignment)
            return failure(u"%1: %2"_s.arg(*photo, problem.message));
        // save returns an empty string on success. It is given the readings and the paper they
        // were taken on, not the correction, which the showing branch below works out again.
        if (const QString saved = store.save(printer, {r, paper, QDate::currentDate()});
            !saved.isEmpty())
            return failure(saved);
        // Rounds for display only: a reading of 20.004 is shown as 20.00 but saved as it was read.
        const auto n = [](double v) { return QString::number(v, 'f', 2); };
        return {0,
                u"%1: %2 (read from the photo: %3,%4,%5,%6)\n"_s.arg(
                    printer, alignment->describe(QLocale::c()), n(r.aLeft), n(r.aTop), n(r.bLeft),
                    n(r.bTop)),
                {}};
    }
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
        // Uses the paper stored with the readings, not the one passed in, so a later change of the
        // printer's default paper does not alter the correction shown. If the stored readings give
        // no correction, the line still lists them, with an empty description.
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
    // parse has looked at this text already; reading it again yields the numbers and covers a
    // direct caller.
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

// Stores the offset as measured and shows its opposite as the move. For "1.5,-0.5" the print
// landed 1.5 mm right and 0.5 mm up, so the output says moved -1.50 mm right, 0.50 mm down. reset
// is looked at first, so measured would be ignored if both were given; parse refuses that pair.
AlignCommandLine::Outcome AlignCommandLine::alignDisc(const QString &printer, const QString &tray,
                                                      const std::optional<QString> &measured,
                                                      bool reset)
{
    AlignmentStore store;
    const QString where = u"%1, tray %2"_s.arg(printer, tray);
    const auto mm = [](double v) { return QString::number(v, 'f', 2); };
    if (reset) {
        if (const QString error = store.removeDisc(printer, tray); !error.isEmpty())
            return failure(error);
        return {0, u"%1: no correction\n"_s.arg(where), {}};
    }
    if (!measured) {
        // The store gives back the measured offset, hence the minus signs on the move and none on
        // the values in brackets.
        const std::optional<QPointF> stored = store.discMeasured(printer, tray);
        if (!stored)
            return {0, u"%1: no correction\n"_s.arg(where), {}};
        return {0,
                u"%1: discs print moved %2 mm right, %3 mm down (measured %4,%5)\n"_s.arg(
                    where, mm(-stored->x()), mm(-stored->y()), mm(stored->x()), mm(stored->y())),
                {}};
    }
    QString error;
    const std::optional<QPointF> offset = parseDiscOffset(*measured, &error);
    if (!offset)
        return failure(error);
    // parseDiscOffset has checked the range, so what is saved lies within largestDiscOffset on
    // both axes.
    if (const QString saved = store.saveDisc(printer, tray, *offset, QDate::currentDate());
        !saved.isEmpty())
        return failure(saved);
    return {0,
            u"%1: discs print moved %2 mm right, %3 mm down\n"_s.arg(where, mm(-offset->x()),
                                                                     mm(-offset->y())),
            {}};
}
