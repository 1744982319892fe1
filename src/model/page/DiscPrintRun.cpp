/*
 * Prepares and sends the print-on-disc job: it settles the disc settings, asks the queue what tray
 * and pages it offers, makes the page, writes it as a PDF and hands that to CUPS. A Target carries
 * the results from step to step, so prepare() or prepareDocument() has to fill it before a page is
 * made, written or sent. Texts returned as QString are error messages, and an empty one means
 * success. The CUPS library is loaded once and shared by all calls.
 */
#include "model/page/DiscPrintRun.h"

#include "model/page/DiscPage.h"
#include "model/page/PageRenderer.h"
#include "model/pictures/PictureCache.h"
#include "model/printer/AlignmentStore.h"
#include "platform/LateLibrary.h"
#include "platform/Logging.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cups/cups.h>
// The PPD is the queue's own description of its options: the one place a Gutenprint queue
// names its disc tray, its disc pages and its adjustments' ranges.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

using namespace Qt::StringLiterals;

namespace {
// libcups is loaded on the first disc job (see LateLibrary): Qt's own printing reaches CUPS
// through its print support plugin, so nothing else of the program needs it.
#define ORLENBY_CUPS_FUNCTIONS(F)                                                                  \
    F(cupsAddOption)                                                                               \
    F(cupsCopyDestInfo)                                                                            \
    F(cupsFindDestSupported)                                                                       \
    F(cupsFreeDestInfo)                                                                            \
    F(cupsFreeDests)                                                                               \
    F(cupsFreeOptions)                                                                             \
    F(cupsGetNamedDest)                                                                            \
    F(cupsGetPPD2)                                                                                 \
    F(cupsLastErrorString)                                                                         \
    F(cupsPrintFile)                                                                               \
    F(ippGetCount)                                                                                 \
    F(ippGetString)

// One pointer for each function in the list above. The same list also yields the names to look up
// and the taking of the slots, so a function added there reaches all three in the same order.
struct Cups
{
    ORLENBY_CUPS_FUNCTIONS(ORLENBY_LATE_POINTER)
};

struct LoadedCups
{
    Cups functions;
    QString why;
    bool ok = false;
};

const LoadedCups &loadedCups()
{
    // Initialised on the first call and kept for the life of the program, a failure included: a
    // library that did not load is not tried again.
    static const LoadedCups once = [] {
        LoadedCups l;
        static constexpr const char *names[] = {ORLENBY_CUPS_FUNCTIONS(ORLENBY_LATE_NAME)};
        QFunctionPointer slots[std::size(names)] = {};
        l.ok = LateLibrary::resolve(ORLENBY_LIBCUPS_SONAME, names, slots, int(std::size(names)),
                                    &l.why);
        Cups &functions = l.functions;
        int i = 0;
        ORLENBY_CUPS_FUNCTIONS(ORLENBY_LATE_TAKE)
        return l;
    }();
    return once;
}

// Every caller has checked cupsProblem() first.
const Cups &cups()
{
    return loadedCups().functions;
}

// Empty when the library is loaded; the first call does the loading.
QString cupsProblem()
{
    return loadedCups().ok
               ? QString()
               : u"printing on a disc needs libcups, which could not be loaded (%1)"_s.arg(
                     loadedCups().why);
}
} // namespace

QPageLayout DiscPrintRun::layoutOf(const Target &target)
{
    // An exact match keeps Qt from taking a standard paper of nearly this size for the disc page.
    // The margins are zero because the ring already limits the ink.
    const QPageSize size(QSizeF(target.job.pagePoints, target.job.pagePoints), QPageSize::Point,
                         u"Disc"_s, QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

DiscSettings DiscPrintRun::settings(const Options &options, QString *error)
{
    DiscSettings disc = DiscSettings::inForce();
    // Mini comes first because it drops the stored outer diameter, and an outer diameter given in
    // the options must survive that. Settings that are already mini keep theirs.
    if (options.mini && !disc.mini) {
        disc.mini = true;
        disc.outer.reset(); // a full disc's ring means nothing on a mini disc
    }
    if (options.discOuter)
        disc.outer = options.discOuter;
    if (options.discInner)
        disc.inner = *options.discInner;
    if (options.discMargin)
        disc.margin = *options.discMargin;
    // The check runs after all options are in, so it judges the combination that will be used.
    if (error)
        *error = disc.check();
    return disc;
}

// Reads what the queue offers from its PPD, or failing that from its IPP attributes. An empty
// result stands for a missing library or an unknown queue.
DiscPrinter DiscPrintRun::offeredBy(const QString &printer)
{
    if (!cupsProblem().isEmpty())
        return {}; // send() says why
    const QByteArray name = printer.toUtf8();
    // CUPS copies the queue's PPD into a file of its own, which is ours to remove.
    const char *ppd = cups().cupsGetPPD2(CUPS_HTTP_DEFAULT, name.constData());
#pragma GCC diagnostic pop
    if (ppd) {
        const QString path = QFile::decodeName(ppd);
        DiscPrinter found = DiscPrinter::fromPpdFile(path);
        QFile::remove(path);
        return found;
    }
    qCInfo(lcPrint) << "no PPD for" << printer
                    << "- asking the printer:" << cups().cupsLastErrorString();
    // A driverless queue: its media sources and sizes as it reports them.
    cups_dest_t *dest = cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return {};
    QStringList sources, media;
    // Without this information both lists stay empty, and the result is built from empty lists.
    if (cups_dinfo_t *info = cups().cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        const auto strings = [&](const char *attribute, QStringList &out) {
            ipp_attribute_t *a =
                cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, attribute);
            // A missing attribute ends the loop at once. The values are copied into QStrings
            // because they belong to info, which is freed below.
            for (int i = 0; a && i < cups().ippGetCount(a); ++i)
                if (const char *v = cups().ippGetString(a, i, nullptr))
                    out << QString::fromUtf8(v);
        };
        strings("media-source", sources);
        strings("media", media);
        cups().cupsFreeDestInfo(info);
    }
    // The count is 1 because cupsGetNamedDest gives a single destination; info, which was made
    // from it, goes first.
    cups().cupsFreeDests(1, dest);
    return DiscPrinter::fromIpp(sources, media);
}

QString DiscPrintRun::prepare(const Options &options, Target &target, bool alignment)
{
    QString error;
    target.disc = settings(options, &error);
    if (!error.isEmpty())
        return error;
    // A PDF with no printer named needs no queue: the page size follows from the disc settings
    // alone, and neither CUPS nor the default printer is asked.
    if (options.printer.isEmpty() && options.toPdf) {
        target.job.pagePoints = DiscPrinter::pagePointsFor(target.disc);
        return {};
    }
    if (const QString problem = prepareFor(options.printer, target, alignment); !problem.isEmpty())
        return problem;
    // With --pdf the page is the one this printer would be sent, uncorrected.
    if (options.toPdf)
        target.job.pageShift = {};
    return {};
}

// Expects target.disc to be set already, as the job is worked out from it. Fills in the printer,
// what it offers, the correction and the job, in that order, each step using the ones before.
QString DiscPrintRun::prepareFor(const QString &printer, Target &target, bool alignment)
{
    QPrinterInfo info =
        printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return printer.isEmpty()
                   ? u"no default printer; name one with --printer or write a PDF with --pdf"_s
                   : u"no such printer: %1"_s.arg(printer);
    // The real name replaces an empty one, so the stored correction is looked up under the printer
    // that is used.
    target.printer = info.printerName();
    target.offered = offeredBy(target.printer);
    // The tray's stored correction: the next print moves back by as much as the last one
    // landed off.
    target.measured =
        AlignmentStore().discMeasured(target.printer, target.offered.tray).value_or(QPointF());
    // An alignment page prints uncorrected, so that what is read off it is the whole error and not
    // what remains after an earlier correction.
    if (alignment)
        target.measured = {};
    // The sign turns here: a print measured 0.5 mm too far right asks for a move of -0.5.
    target.job = target.offered.job(target.disc, -target.measured, target.printer);
    return target.job.error;
}

PrintJobs::Result DiscPrintRun::page(const Target &target, const PrintPlan::Request &planned)
{
    return DiscPage::make(planned.fields, planned.pictures, planned.label, planned.text,
                          target.disc, target.sideMillimetres(), target.job.pageShift);
}

// No shift is passed, unlike in page(): the cross stays at the page's centre.
PageDescription DiscPrintRun::alignmentPage(const Target &target)
{
    return DiscPage::alignment(target.disc, target.sideMillimetres());
}

std::optional<Problem> DiscPrintRun::writePdf(PageRenderer &renderer, QIODevice &device,
                                              const Target &target, const PageDescription &page)
{
    // An unreadable picture fails the PDF here, whereas sendPage() leaves its place empty.
    return renderer.writePdf(device, layoutOf(target), page, PageRenderer::MissingPicture::Fail);
}

QString DiscPrintRun::send(const Target &target, const QString &pdf, const QString &title)
{
    if (const QString problem = cupsProblem(); !problem.isEmpty())
        return problem;
    cups_option_t *options = nullptr;
    int count = 0;
    // Each call may move the array and gives back the new count, so both are fed into the next.
    // CUPS keeps its own copies, which lets the temporary byte arrays go.
    for (const auto &[name, value] : target.job.options)
        count = cups().cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count,
                                     &options);
    qCInfo(lcPrint) << "disc job to" << target.printer << target.job.options;
    const int id = cups().cupsPrintFile(target.printer.toUtf8().constData(),
                                        QFile::encodeName(pdf).constData(),
                                        title.toUtf8().constData(), count, options);
    cups().cupsFreeOptions(count, options);
    // CUPS numbers its jobs from 1, so 0 means that none was created.
    if (id == 0)
        return u"printing on %1: %2"_s.arg(target.printer,
                                           QString::fromUtf8(cups().cupsLastErrorString()));
    return {};
}

QString DiscPrintRun::prepareDocument(const QString &printer, const PrintPlan::Request &planned,
                                      Target &target, PageDescription &page, bool *noTray)
{
    target.disc = DiscSettings::inForce();
    const QString problem = prepareFor(printer, target, false);
    // Set before the problem is returned, so the caller can tell a printer without a disc tray
    // from other failures. A target with no printer name does not count as one without a tray.
    if (noTray)
        *noTray = !target.printer.isEmpty() && !target.offered.hasTray();
    if (!problem.isEmpty())
        return problem;
    // The class name is needed because the parameter page hides the method. The page handed in is
    // written only once this has succeeded.
    const PrintJobs::Result made = DiscPrintRun::page(target, planned);
    if (!made.ok())
        return made.error->message;
    page = made.page;
    return {};
}

QString DiscPrintRun::sendPage(const Target &target, const PageDescription &page)
{
    PictureCache cache;
    PageRenderer renderer(cache);
    // The folder and the PDF in it last until this method returns, which is after send() has
    // passed the file to CUPS.
    QTemporaryDir folder;
    QFile file(folder.filePath(u"disc.pdf"_s));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return u"printing on %1: no temporary file for the job (%2)"_s.arg(target.printer,
                                                                           file.errorString());
    // The window prints a picture it cannot read as an empty place, as its other jobs do.
    const std::optional<Problem> failed =
        renderer.writePdf(file, layoutOf(target), page, PageRenderer::MissingPicture::LeaveEmpty);
    // Closed before sending, because CUPS opens the file by name and would miss anything still in
    // the buffer.
    file.close();
    if (failed)
        return u"printing on %1: %2"_s.arg(target.printer, failed->reason);
    return send(target, file.fileName(), page.title);
}
