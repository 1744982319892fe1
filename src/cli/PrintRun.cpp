#include "cli/PrintRun.h"

#include "cli/OutputGuard.h"
#include "cli/PresetWarnings.h"
#include "cli/RunDocument.h"
#include "cli/RunPrinter.h"
#include "model/common/StrictNumber.h"
#include "model/document/LayoutFields.h"
#include "model/document/LayoutPresets.h"
#include "model/document/LoadedSheet.h"
#include "model/document/SheetLabels.h"
#include "model/page/AlignmentSheet.h"
#include "model/page/BookletImposition.h"
#include "model/page/BookletSheets.h"
#include "model/page/CalibrationPage.h"
#include "model/page/DiscPrintRun.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/page/PrintPlan.h"
#include "model/page/TrayInside.h"
#include "model/page/WordContrast.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureCache.h"
#include "model/pictures/PictureLoader.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PaperFrame.h"
#include "model/settings/SettingsStore.h"
#include "model/text/CoverText.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Logging.h"
#include "platform/NativePath.h"
#include "platform/Problem.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = PrintRun::Outcome;
using Job = PrintRequest::Job;

Outcome failure(const QString &message)
{
    qCInfo(lcPrint) << "print refused:" << message;
    return {1, message, {}};
}

const QString whats[] = {u"front cover picture"_s, u"back cover picture"_s, u"CD label picture"_s};

// ---- the pictures ------------------------------------------------------------------------

struct PictureItem
{
    int pane = 0;        // 0 front cover, 1 back cover, 2 label
    QString what;        // "front cover picture"
    QString option;      // "--front"
    QByteArray given;    // the option's file; empty for the working copy
    QString workingCopy; // tmp1 ...
    QString display;     // the file's name in messages
    std::unique_ptr<InputFile> file;
};

// Opens the item's file. A working copy that is not there means the window never had a
// picture for the item: the message says what to do about it.
QString openPicture(PictureItem &item, OutputGuard &guard)
{
    const QByteArray native =
        item.given.isEmpty() ? QFile::encodeName(item.workingCopy) : item.given;
    if (item.display.isEmpty())
        item.display = item.given.isEmpty() ? NativePath::display(item.workingCopy)
                                            : NativePath::display(item.given);
    if (item.given.isEmpty()) {
        struct stat st
        {
        };
        if (::lstat(native.constData(), &st) != 0 && errno == ENOENT)
            return u"no %1 yet: open one in the program or pass %2 FILE"_s.arg(item.what,
                                                                               item.option);
    }
    item.file = std::make_unique<InputFile>(native);
    if (const FileResult opened = item.file->open(PrintRun::pipePictureCap); !opened.ok)
        return u"%1 %2: %3"_s.arg(item.what, item.display, opened.error);
    if (item.file->truncated())
        return u"%1 %2: too large: more than %3 MB came through the pipe"_s.arg(
            item.what, item.display, QString::number(PrintRun::pipePictureCap >> 20));
    guard.addOpened(u"the "_s + item.what, item.file->device(), item.file->inode());
    return {};
}

// The picture's file and header against the command line's budget, before anything is decoded
// or written; damaged data is found while the page is made, before the PDF is replaced.
QString checkPicture(const PictureItem &item)
{
    const QString why = PictureLoader::check(item.file->path(), PictureBudget::commandLine());
    if (why.isEmpty())
        return {};
    return u"%1 %2: %3"_s.arg(item.what, item.display, why);
}

// ---- the plan ----------------------------------------------------------------------------

QString calibrationProblem(const PrintFields &fields)
{
    for (const LayoutRecord::Line line : {LayoutRecord::Xcoord, LayoutRecord::Ycoord})
        if (!StrictNumber::toDouble(fields[line]))
            return u"%1 is not a number: \"%2\""_s.arg(
                LayoutFields::messageName(LayoutFields::at(line)), fields[line]);
    return {};
}

// offsets: a sheet's labels from the one the fields place; empty for that label alone.
QString calibrate(QPaintDevice &device, const PrintFields &fields,
                  const CalibrationCircles &circles,
                  const std::optional<PrinterAlignment> &alignment = std::nullopt,
                  const QList<QPointF> &offsets = {})
{
    const auto readCentre = [&] { return PrintPlan::calibrationCentre(fields, circles); };
    switch (CalibrationPage::print(device, readCentre, circles, alignment, offsets)) {
    case CalibrationPage::Result::Printed: return {};
    case CalibrationPage::Result::NotANumber: return u"the label position is not a number"_s;
    case CalibrationPage::Result::DeviceFailed:
    case CalibrationPage::Result::Aborted: break;
    }
    return u"the page could not be made"_s;
}

PrintPlan::Job planJob(Job job)
{
    switch (job) {
    case Job::Front:
    case Job::Booklet: return PrintPlan::Job::Front;
    case Job::Back: return PrintPlan::Job::Back;
    case Job::Both: return PrintPlan::Job::FrontAndBack;
    case Job::Calibration: return PrintPlan::Job::Calibration;
    case Job::Label:
    case Job::Disc:
    case Job::DiscAlignment:
    case Job::Alignment: break;
    }
    return PrintPlan::Job::CdLabel;
}

// A family that is not installed is set in another one without a word from Qt: said once per
// family, with the one the words come out in. Only blocks that print words count.
QStringList fontWarnings(const CoverText &text, const QList<int> &parts)
{
    QStringList warnings, seen;
    for (const int part : parts)
        for (const TextBlock &block : text.parts[std::size_t(part)]) {
            const QString &family = block.style.family;
            if (text.words(block).trimmed().isEmpty() || family.isEmpty() ||
                seen.contains(family, Qt::CaseInsensitive))
                continue;
            seen << family;
            if (QFontDatabase::hasFamily(family))
                continue;
            warnings << u"no font family \"%1\" here: the words are set in %2."_s.arg(
                family, QFontInfo(QFont(family)).family());
        }
    return warnings;
}

// What the plan is made of for this run, gathered in one place: the document as built for the
// run (fields, label, words, fill), the paper the page lies on and, for a printer, the paper it
// holds and its alignment. The pictures' files are added once they are open.
PrintPlan::Request planRequest(const PrintRequest &request, const Document &document,
                               const PaperFrame &frame, const QPrinter *printer)
{
    PrintPlan::Request plan;
    plan.job = planJob(request.job);
    plan.fields = document.printFields();
    plan.label = document.label();
    plan.text = document.coverText();
    plan.tracks = document.tracks();
    plan.paper = frame;
    plan.pictures.placeAs(document.content());
    if (printer && request.pdf.isEmpty()) {
        plan.loaded = QPrinterInfo::printerInfo(printer->printerName()).defaultPageSize();
        plan.printerName = printer->printerName();
        plan.alignment = AlignmentStore().forDevice(*printer);
    }
    return plan;
}

QList<QPointF> sheetOffsets(const PrintPlan::Request &planned)
{
    QList<QPointF> offsets;
    for (const PrintPlan::SheetLabel &label : planned.sheet)
        offsets << label.offset;
    return offsets;
}

// The labels of a whole sheet the label job or the calibration page prints: every label of a
// --preset sheet, or those --labels names (of the --preset's sheet, else of the sheet last
// applied in the window). Empty, or the line of wrong usage; nothing is written then.
QString chooseSheetLabels(const PrintRequest &request, const RunDocument &run,
                          const PaperFrame &frame, PrintPlan::Request &planned)
{
    if (request.job != Job::Label && request.job != Job::Calibration)
        return {};
    if (!request.labels && !(run.preset && run.preset->isSheet()))
        return {};
    const QList<LayoutPreset> presets = LayoutPresets::all();
    std::optional<LayoutPreset> sheet;
    if (run.preset && run.preset->isSheet())
        sheet = run.preset;
    else if (const QString id =
                 run.preset ? run.preset->sheet : SettingsStore().read<LoadedSheet>().id;
             !id.isEmpty())
        sheet = LayoutPresets::sheetOf(presets, id);
    const QString given = request.labels ? SheetLabels::text(*request.labels) : QString();
    if (!sheet)
        return run.preset
                   ? u"--labels %1: preset %2 is not a label sheet"_s.arg(given, run.preset->id)
                   : u"--labels %1: which sheet? name it with --preset"_s.arg(given);
    const std::optional<SheetLabels::InForce> in =
        SheetLabels::inForce(*sheet, frame, planned.fields);
    if (!in)
        return u"--labels %1: the label fields hold no label of %2; name it with --preset"_s.arg(
            given, sheet->id);
    QList<int> chosen;
    for (int n = 1; n <= in->count(); ++n)
        chosen << n;
    if (request.labels) {
        if (const QList<int> lacking = SheetLabels::missing(*request.labels, in->count());
            !lacking.isEmpty())
            return u"--labels %1: %2 has labels 1 to %3, not %4"_s.arg(given, sheet->id)
                .arg(in->count())
                .arg(SheetLabels::text(lacking));
        chosen = *request.labels;
    }
    for (const int n : std::as_const(chosen))
        planned.sheet << PrintPlan::SheetLabel{n, in->offsets[n - 1]};
    // An album of several discs puts disc 1, disc 2 ... on the labels; --disc N one disc on all.
    if (!request.disc)
        planned.designFor = PrintPlan::discDesigns(run.document.content(), planned.sheet);
    return {};
}

// A problem of printing in the command line's words: a picture that passed its check and
// still cannot be drawn (damaged data) named as the checks name it, anything else after where
// the page was going.
QString said(const Problem &problem, const std::list<PictureItem> &pictures, const QString &where)
{
    if (problem.kind == Problem::Kind::PictureUnreadable) {
        for (const PictureItem &item : pictures)
            if (item.file->path() == problem.subject)
                return u"%1 %2: %3"_s.arg(
                    item.what, item.display,
                    problem.reason.isEmpty() ? u"cannot be read while printing"_s : problem.reason);
        return u"%1: cannot read picture %2"_s.arg(where, problem.subject);
    }
    return u"%1: %2"_s.arg(where, problem.reason);
}

// A sheet printed uncorrected into the PDF file: never over an input or a kept file, and written
// whole or not at all. write draws it on the file and says why it could not.
Outcome uncorrectedPdf(const QByteArray &pdf, const std::function<QString(QIODevice &)> &write)
{
    if (const QString problem = OutputGuard().check(u"PDF"_s, pdf); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = OutputGuard::checkFolder(u"PDF"_s, pdf); !problem.isEmpty())
        return failure(problem);
    const QString pdfName = NativePath::display(pdf);
    AtomicFile out(pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    if (const QString problem = write(*out.device()); !problem.isEmpty())
        return failure(u"PDF file %1: %2"_s.arg(pdfName, problem));
    if (const FileResult written = out.commit(); !written.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
    return {};
}

// The alignment sheet, never corrected: on the printer (its own paper unless --paper names
// one), or as a PDF of the printer's paper, of --paper, or else of A4.
Outcome alignmentSheet(const PrintRequest &request)
{
    RunPrinter chosen;
    if (const QString problem = chosen.choose(request); !problem.isEmpty())
        return failure(problem);
    QPrinter *printer = chosen.printer();
    const QDate today = QDate::currentDate();
    if (request.pdf.isEmpty()) {
        if (const QString problem = AlignmentSheet::print(*printer, today); !problem.isEmpty())
            return failure(u"printing on %1: %2"_s.arg(printer->printerName(), problem));
        return {};
    }
    return uncorrectedPdf(request.pdf, [&](QIODevice &device) {
        return AlignmentSheet::writePdf(device, chosen.sheetSize(),
                                        printer ? printer->printerName() : QString(), today);
    });
}

// ---- the disc ----------------------------------------------------------------------------

// What the disc job is asked for: where it goes and the ring's options.
DiscPrintRun::Options discOptions(const PrintRequest &request)
{
    DiscPrintRun::Options options;
    options.printer = request.printer;
    options.toPdf = !request.pdf.isEmpty();
    options.discInner = request.discInner;
    options.discOuter = request.discOuter;
    options.discMargin = request.discMargin;
    options.mini = request.mini;
    return options;
}

// The disc page to the printer, as a PDF sent with the disc options, or to the PDF file.
Outcome printDisc(const PrintRequest &request, const DiscPrintRun::Target &disc,
                  const PrintPlan::Request &planned, PageRenderer &renderer,
                  const std::list<PictureItem> &pictures, const QStringList &warnings)
{
    if (request.pdf.isEmpty()) {
        const QString where = u"printing on %1"_s.arg(disc.printer);
        QTemporaryDir folder;
        QFile file(folder.filePath(u"disc.pdf"_s));
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
            return failure(
                u"%1: no temporary file for the job (%2)"_s.arg(where, file.errorString()));
        const PrintJobs::Result page = DiscPrintRun::page(disc, planned);
        if (!page.ok())
            return failure(page.error->message);
        const std::optional<Problem> problem =
            DiscPrintRun::writePdf(renderer, file, disc, page.page);
        file.close();
        if (problem)
            return failure(said(*problem, pictures, where));
        if (const QString failed = DiscPrintRun::send(disc, file.fileName(),
                                                      PrintJobs::title(PrintJobs::Job::CdLabel));
            !failed.isEmpty())
            return failure(failed);
        return {0, {}, warnings};
    }
    const QString pdfName = NativePath::display(request.pdf);
    AtomicFile out(request.pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    const PrintJobs::Result page = DiscPrintRun::page(disc, planned);
    if (!page.ok())
        return failure(page.error->message);
    if (const std::optional<Problem> problem =
            DiscPrintRun::writePdf(renderer, *out.device(), disc, page.page))
        return failure(said(*problem, pictures, u"PDF file %1"_s.arg(pdfName)));
    if (const FileResult written = out.commit(); !written.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
    return {0, {}, warnings};
}

// The disc alignment's crosses and rings on the printer's disc page, uncorrected.
Outcome discAlignment(const PrintRequest &request)
{
    DiscPrintRun::Target disc;
    if (const QString problem = DiscPrintRun::prepare(discOptions(request), disc, true);
        !problem.isEmpty())
        return failure(problem);
    PictureCache cache;
    PageRenderer renderer(cache);
    const PageDescription page = DiscPrintRun::alignmentPage(disc);
    if (request.pdf.isEmpty()) {
        QTemporaryDir folder;
        QFile file(folder.filePath(u"disc.pdf"_s));
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
            return failure(u"printing on %1: no temporary file for the job (%2)"_s.arg(
                disc.printer, file.errorString()));
        const std::optional<Problem> problem = DiscPrintRun::writePdf(renderer, file, disc, page);
        file.close();
        if (problem)
            return failure(u"printing on %1: %2"_s.arg(disc.printer, problem->reason));
        if (const QString failed = DiscPrintRun::send(disc, file.fileName(), page.title);
            !failed.isEmpty())
            return failure(failed);
        return {};
    }
    return uncorrectedPdf(request.pdf, [&](QIODevice &device) {
        const std::optional<Problem> problem = DiscPrintRun::writePdf(renderer, device, disc, page);
        return problem ? problem->reason : QString();
    });
}

// ---- the print's steps ----------------------------------------------------------------------

// Only the pictures the job prints and no option replaces are read out of a project.
RunDocument::ProjectPictures projectPictures(const PrintRequest &request)
{
    const QByteArray *given[] = {&request.front, &request.back, &request.label};
    std::array<bool, PaneFiles::count> read{};
    for (const int pane : PrintPlan::panes(planJob(request.job)))
        read[std::size_t(pane)] = given[pane]->isEmpty();
    return read;
}

// The fields alone, before any picture is looked at. Empty, or why not.
QString checkFields(const PrintRequest &request, const PrintPlan::Request &planned)
{
    if (request.job == Job::Calibration)
        if (const QString problem = calibrationProblem(planned.fields); !problem.isEmpty())
            return problem;
    // The disc page places the label itself: its position fields are not read.
    if (request.job == Job::Disc)
        return {};
    PrintPlan::Request fieldsOnly = planned;
    fieldsOnly.pictures = {};
    if (const PrintPlan checked = PrintPlan::make(fieldsOnly); !checked.ok())
        return checked.refused->message;
    return {};
}

// The job's pictures, known by name (not yet opened) in the order the job draws them.
QString pictureItems(const PrintRequest &request, PrintPlan::Job job, RunDocument::Project &project,
                     std::list<PictureItem> &pictures)
{
    static const QString flags[] = {u"--front"_s, u"--back"_s, u"--label"_s};
    const QByteArray *given[] = {&request.front, &request.back, &request.label};
    for (const int pane : PrintPlan::panes(job)) {
        QByteArray file = *given[pane];
        QString display;
        if (file.isEmpty() && project.open()) {
            // A picture the project names and that is not there is not swapped for another.
            if (project.opened.project.parts.at(pane).picture.origin.isEmpty() &&
                !project.opened.missing.isEmpty())
                return u"project %1: the %2 it names, %3, is not found"_s.arg(
                    project.display, whats[pane], project.opened.missing.first());
            file = QFile::encodeName(project.picture(pane));
            display = project.pictureName(file);
        }
        pictures.push_back(
            {pane, whats[pane], flags[pane], file, PaneFiles::workingCopy(pane), display, {}});
    }
    return {};
}

// Where the PDF goes is settled before any picture is looked at: a run that cannot write it
// says that, not what a picture lacks. The pictures are known by name here.
QString checkPdfTarget(const PrintRequest &request, const std::list<PictureItem> &pictures,
                       OutputGuard &guard)
{
    for (const PictureItem &item : pictures)
        guard.addInput(u"the "_s + item.what,
                       item.given.isEmpty() ? QFile::encodeName(item.workingCopy) : item.given);
    if (const QString problem = guard.check(u"PDF"_s, request.pdf); !problem.isEmpty())
        return problem;
    return OutputGuard::checkFolder(u"PDF"_s, request.pdf);
}

// Opens each picture and names its file as the part's, for the document and the plan.
QString openPictures(std::list<PictureItem> &pictures, OutputGuard &guard, Document &document,
                     PrintPlan::Request &planned)
{
    for (PictureItem &item : pictures) {
        if (const QString problem = openPicture(item, guard); !problem.isEmpty())
            return problem;
        // The page draws what the document's part names.
        const CoverPart part = *CoverParts::fromIndex(item.pane);
        PartPicture picture = document.picture(part);
        picture.workingCopy = item.file->path();
        document.setPicture(part, picture);
        planned.pictures.path(item.pane) = document.picture(part).workingCopy;
    }
    return {};
}

// What is said before the page is made; the job still prints.
QStringList warningsOf(const PrintRequest &request, const RunDocument &run, const PrintPlan &plan,
                       const PrintPlan::Request &planned)
{
    QStringList warnings = run.warnings;
    if (run.preset) {
        // A preset for items the job does not print changes nothing it prints.
        const bool label = request.job == Job::Label || request.job == Job::Calibration;
        const bool front =
            request.job == Job::Front || request.job == Job::Both || request.job == Job::Booklet;
        const bool back = request.job == Job::Back || request.job == Job::Both;
        if (const QString unused = PresetWarnings::unusedBy(
                *run.preset, *request.labelOptions.preset, label, front, back);
            !unused.isEmpty())
            warnings << unused;
    }
    // What runs off the printable area, and a stretch that bends a picture.
    // The booklet centres its spread on the sheet, not at the front cover's place.
    if (request.job != Job::Disc && request.job != Job::Booklet)
        warnings += plan.offPrintableWords();
    warnings += plan.squeezeWords(u"print it with --fill fit or --fill crop."_s);
    if (request.job != Job::Calibration)
        warnings += fontWarnings(planned.text, PrintPlan::panes(planned.job));
    warnings += plan.unfitted;
    warnings += plan.faint;
    return warnings;
}

// The page on the printer, corrected for its alignment.
Outcome printOn(QPrinter &printer, const PrintRequest &request, const PrintPlan &plan,
                const PrintPlan::Request &planned, PageRenderer &renderer,
                const std::list<PictureItem> &pictures, const QStringList &warnings)
{
    const QString where = u"printing on %1"_s.arg(printer.printerName());
    // Paper chosen for the job that the printer does not hold: printed anyway, but said.
    const QStringList printerWarnings = warnings + plan.offLoadedPaperWords();
    std::optional<Problem> problem;
    if (request.job != Job::Calibration)
        problem =
            renderer.print(printer, plan.page, PageRenderer::MissingPicture::Fail, plan.alignment);
    else if (const QString failed = calibrate(printer, planned.fields, *plan.circles,
                                              plan.alignment, sheetOffsets(planned));
             !failed.isEmpty())
        problem = Problem{Problem::Kind::DeviceFailed, printer.printerName(), failed};
    if (problem)
        return failure(said(*problem, pictures, where));
    return {0, {}, printerWarnings};
}

// The page as a PDF, replaced whole or not at all; a PDF file is never corrected for a
// printer's alignment.
Outcome writePdf(const QPageLayout &pageLayout, const PrintRequest &request, const PrintPlan &plan,
                 const PrintPlan::Request &planned, PageRenderer &renderer,
                 const std::list<PictureItem> &pictures, const QStringList &warnings)
{
    const QString pdfName = NativePath::display(request.pdf);
    const QString where = u"PDF file %1"_s.arg(pdfName);
    AtomicFile out(request.pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    std::optional<Problem> problem;
    if (request.job != Job::Calibration)
        problem = renderer.writePdf(*out.device(), pageLayout, plan.page,
                                    PageRenderer::MissingPicture::Fail);
    else if (const QString failed =
                 PageRenderer::writePdf(*out.device(), pageLayout, QString(),
                                        [&](QPdfWriter &writer) {
                                            return calibrate(writer, planned.fields, *plan.circles,
                                                             std::nullopt, sheetOffsets(planned));
                                        });
             !failed.isEmpty())
        problem = Problem{Problem::Kind::DeviceFailed, pdfName, failed};
    if (problem)
        return failure(said(*problem, pictures, where));
    if (const FileResult written = out.commit(); !written.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
    return {0, {}, warnings};
}

// ---- the booklet ---------------------------------------------------------------------------

// The booklet's kind: the document's, unless the command line asks for another.
BookletSettings bookletOf(const PrintRequest &request, const Document &document)
{
    BookletSettings booklet = document.booklet();
    if (request.folded)
        booklet.kind = BookletSettings::Kind::Folded;
    else if (request.bookletPages) {
        booklet.kind = BookletSettings::Kind::Stapled;
        booklet.pages = *request.bookletPages;
    }
    return booklet;
}

// Every side of every sheet: into the PDF one page a side, or to the printer in one two-sided
// job, or, where it prints one side at a time, the fronts and the turning page, then (once a
// line is read from standard input, or at its end) the backs as a second job.
Outcome printBooklet(const PrintRequest &request, const Document &document, RunPrinter &chosen,
                     const PaperFrame &frame, const PrintPlan::Request &planned,
                     PageRenderer &renderer, const std::list<PictureItem> &pictures,
                     QStringList warnings)
{
    const BookletSettings booklet = bookletOf(request, document);
    if (!booklet.isImposed())
        return failure(u"the front cover is a single leaf here: \"print front\" prints it, or ask "
                       u"for a booklet with --pages N or --folded"_s);
    Document::Content content = document.content();
    content.booklet = booklet;
    BookletSheets::Request sheets;
    sheets.booklet = booklet;
    sheets.pageMm = document.boxSize(CoverPart::Front);
    sheets.paperMm = frame.paper;
    sheets.pages = BookletSheets::pagesOf(content, planned.pictures.front);
    sheets.text = planned.text;
    sheets.tracks = planned.tracks;
    QPrinter *printer = request.pdf.isEmpty() ? chosen.printer() : nullptr;
    const bool twoSided = printer && QPrinterInfo::printerInfo(printer->printerName())
                                         .supportedDuplexModes()
                                         .contains(BookletImposition::duplex);
    sheets.manual = request.oneSide || (printer && !twoSided);
    const BookletSheets::Result made = BookletSheets::make(sheets);
    warnings += made.unfitted;
    const QList<PageDescription> pages = made.pages();

    if (!printer) {
        const QString pdfName = NativePath::display(request.pdf);
        AtomicFile out(request.pdf);
        if (const FileResult opened = out.open(); !opened.ok)
            return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
        if (const std::optional<Problem> problem = renderer.writePdf(
                *out.device(), chosen.sheetSize(), pages, PageRenderer::MissingPicture::Fail))
            return failure(said(*problem, pictures, u"PDF file %1"_s.arg(pdfName)));
        if (const FileResult written = out.commit(); !written.ok)
            return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
        return {0, {}, warnings};
    }

    const QString where = u"printing on %1"_s.arg(printer->printerName());
    const auto send = [&](const QList<PageDescription> &part) -> std::optional<QString> {
        if (const std::optional<Problem> problem = renderer.print(
                *printer, part, PageRenderer::MissingPicture::Fail, planned.alignment))
            return said(*problem, pictures, where);
        return std::nullopt;
    };
    if (!sheets.manual) {
        printer->setDuplex(BookletImposition::duplex);
        if (const std::optional<QString> failed = send(pages))
            return failure(*failed);
        return {0, {}, warnings};
    }
    printer->setDuplex(QPrinter::DuplexNone);
    qsizetype turn = 0;
    while (turn < made.sheets.size() && made.sheets[turn].side.sheet != 0)
        ++turn;
    if (const std::optional<QString> failed = send(pages.mid(0, turn + 1)))
        return failure(*failed);
    if (turn + 1 < pages.size()) {
        std::fprintf(stderr, "orlenby: the fronts are printing; put the sheets back in as the "
                             "last page says, then press Enter for the backs\n");
        char line[256];
        (void)std::fgets(line, sizeof line, stdin);
        if (const std::optional<QString> failed = send(pages.mid(turn + 1)))
            return failure(*failed);
    }
    return {0, {}, warnings};
}

// ---- the tray card's inside ---------------------------------------------------------------

// The tray card, then its inside on the other side of the sheet: a PDF of two pages, one job
// printed on both sides, or the card, a line read from standard input, and the inside.
Outcome printWithInside(const PrintRequest &request, Document &document, RunPrinter &chosen,
                        const PaperFrame &frame, const PrintPlan &plan, PageRenderer &renderer,
                        const std::list<PictureItem> &pictures, QStringList warnings)
{
    const PartId inside(CoverPart::Back, TrayInside::number);
    if (!request.insidePicture.isEmpty()) {
        const QString shown = NativePath::display(request.insidePicture);
        QString path;
        if (const FileResult named = NativePath::qtPath(request.insidePicture, path); !named.ok)
            return failure(u"tray card inside picture %1: %2"_s.arg(shown, named.error));
        if (const QString why = PictureLoader::check(path, PictureBudget::commandLine());
            !why.isEmpty())
            return failure(u"tray card inside picture %1: %2"_s.arg(shown, why));
        if (!document.content().row(inside)) {
            // A new row starts as a copy of the card; the inside has only its own picture.
            (void)document.addRow(CoverPart::Back);
            document.setWords(inside, {});
        }
        PartPicture picture;
        picture.origin = picture.workingCopy = path;
        document.setPicture(inside, picture);
    }
    if (!document.content().row(inside))
        return failure(u"there is no tray card inside to print: give --inside-picture PICTURE, "
                       u"or a project that has one"_s);
    QRectF box;
    for (const PageDescription::Item &item : plan.page.items)
        if (item.kind == PageDescription::Item::Kind::Box) {
            box = item.mm.normalized();
            break;
        }
    const PageDescription insidePage =
        TrayInside::page(document.content(), box, frame, plan.page.orientation);
    const QList<PageDescription> pages{plan.page, insidePage};

    QPrinter *printer = request.pdf.isEmpty() ? chosen.printer() : nullptr;
    if (!printer) {
        const QString pdfName = NativePath::display(request.pdf);
        AtomicFile out(request.pdf);
        if (const FileResult opened = out.open(); !opened.ok)
            return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
        if (const std::optional<Problem> problem =
                renderer.writePdf(*out.device(), chosen.pdfLayout(request.orientation), pages,
                                  PageRenderer::MissingPicture::Fail))
            return failure(said(*problem, pictures, u"PDF file %1"_s.arg(pdfName)));
        if (const FileResult written = out.commit(); !written.ok)
            return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
        return {0, {}, warnings};
    }
    const QString where = u"printing on %1"_s.arg(printer->printerName());
    const QPrinter::DuplexMode duplex = TrayInside::duplex(plan.page.orientation);
    const bool twoSided =
        QPrinterInfo::printerInfo(printer->printerName()).supportedDuplexModes().contains(duplex);
    const auto send = [&](const QList<PageDescription> &part) -> std::optional<QString> {
        if (const std::optional<Problem> problem =
                renderer.print(*printer, part, PageRenderer::MissingPicture::Fail, plan.alignment))
            return said(*problem, pictures, where);
        return std::nullopt;
    };
    printer->setDuplex(twoSided ? duplex : QPrinter::DuplexNone);
    if (twoSided) {
        if (const std::optional<QString> failed = send(pages))
            return failure(*failed);
        return {0, {}, warnings + plan.offLoadedPaperWords()};
    }
    if (const std::optional<QString> failed = send({plan.page}))
        return failure(*failed);
    std::fprintf(stderr, "orlenby: the tray card is printing; put the sheet back in, turned over, "
                         "then press Enter for its inside\n");
    char line[256];
    (void)std::fgets(line, sizeof line, stdin);
    if (const std::optional<QString> failed = send({insidePage}))
        return failure(*failed);
    return {0, {}, warnings + plan.offLoadedPaperWords()};
}

} // namespace

std::optional<QPageSize> PrintRun::paperNamed(const QString &name)
{
    return RunPrinter::paperNamed(name);
}

PrintRun::Outcome PrintRun::carryOut(const PrintRequest &request)
{
    if (request.job == Job::Alignment)
        return alignmentSheet(request);
    if (request.job == Job::DiscAlignment)
        return discAlignment(request);
    // The booklet's spread lies across its sheet.
    if (request.job == Job::Booklet && request.orientation != QPageLayout::Landscape) {
        PrintRequest turned = request;
        turned.orientation = QPageLayout::Landscape;
        return carryOut(turned);
    }

    // The document, with the printer chosen once the layout is read: the label options and a
    // preset change this job only, for its paper (the printer's, or the whole sheet a PDF is
    // written on).
    OutputGuard guard;
    RunPrinter chosen;
    RunDocument run;
    PaperFrame frame;
    // A disc job asks its printer for the tray before anything else is read, and chooses no
    // printer of Qt's: its page is the whole sheet a PDF would be written on.
    const bool onDisc = request.job == Job::Disc;
    DiscPrintRun::Target disc;
    const auto choosePrinter = [&](PaperFrame &paper) {
        const QString problem =
            onDisc ? DiscPrintRun::prepare(discOptions(request), disc) : chosen.choose(request);
        if (problem.isEmpty())
            frame = paper = chosen.frame(request.orientation);
        return problem;
    };
    if (const QString problem = run.make(request, guard, choosePrinter, projectPictures(request));
        !problem.isEmpty()) {
        Outcome refused = failure(problem);
        if (run.wrongUsage)
            refused.status = 2;
        return refused;
    }
    PrintPlan::Request planned = planRequest(request, run.document, frame, chosen.printer());
    if (const QString problem = chooseSheetLabels(request, run, frame, planned); !problem.isEmpty())
        return {2, problem, {}};
    if (const QString problem = checkFields(request, planned); !problem.isEmpty())
        return failure(problem);

    std::list<PictureItem> pictures;
    if (const QString problem = pictureItems(request, planned.job, run.project, pictures);
        !problem.isEmpty())
        return failure(problem);
    if (!request.pdf.isEmpty())
        if (const QString problem = checkPdfTarget(request, pictures, guard); !problem.isEmpty())
            return failure(problem);
    if (const QString problem = openPictures(pictures, guard, run.document, planned);
        !problem.isEmpty())
        return failure(problem);

    // A new album's words in black or white, whichever reads on the pictures under them.
    if (run.newAlbum)
        WordContrast::makeReadable(planned.text, PrintPlan::make(planned).page);
    const PrintPlan plan = PrintPlan::make(planned);
    const QStringList warnings = warningsOf(request, run, plan, planned);
    for (const PictureItem &item : pictures)
        if (const QString problem = checkPicture(item); !problem.isEmpty())
            return failure(problem);

    // Pictures are reduced to their boxes as they decode, within the command line's budget.
    PictureCache cache;
    cache.setBudget(PictureBudget::commandLine());
    PageRenderer renderer(cache);
    if (onDisc)
        return printDisc(request, disc, planned, renderer, pictures, warnings);
    if (request.inside)
        return printWithInside(request, run.document, chosen, frame, plan, renderer, pictures,
                               warnings);
    if (request.job == Job::Booklet)
        return printBooklet(request, run.document, chosen, frame, planned, renderer, pictures,
                            warnings);
    if (request.pdf.isEmpty())
        return printOn(*chosen.printer(), request, plan, planned, renderer, pictures, warnings);
    return writePdf(chosen.pdfLayout(request.orientation), request, plan, planned, renderer,
                    pictures, warnings);
}

PrintRun::Outcome PrintRun::saveProject(const PrintRequest &request, const QByteArray &file,
                                        bool pack)
{
    OutputGuard guard;
    RunDocument run;
    // A preset is laid out for the paper named, as a PDF of it would be.
    const auto namedPaper = [&](PaperFrame &frame) {
        frame = PaperFrame::wholeSheet(paperNamed(request.paper).value_or(QPageSize(QPageSize::A4)),
                                       request.orientation);
        return QString();
    };
    if (const QString problem = run.make(request, guard, namedPaper); !problem.isEmpty())
        return {run.wrongUsage ? 2 : 1, problem, {}};
    const RunDocument::Project &project = run.project;

    Project saved = run.document.content();
    const QByteArray *given[] = {&request.front, &request.back, &request.label};
    std::list<InputFile> opened;
    for (int pane = 0; pane < PaneFiles::count; ++pane) {
        QString &picture = saved.parts[pane].picture.origin;
        if (given[pane]->isEmpty()) {
            if (!project.open())
                continue;
            picture = project.opened.project.parts.at(pane).picture.origin;
            // A packed project's pictures live only as long as this run.
            if (!pack && !picture.isEmpty() && project.opened.mode == ProjectFile::Mode::Packed)
                return failure(
                    u"project %1 carries its pictures; save it with --pack"_s.arg(project.display));
            continue;
        }
        // A picture given is checked as print checks it; the project names the file itself,
        // so a pipe, which is read once, will not do.
        const QString shown = NativePath::display(*given[pane]);
        InputFile &input = opened.emplace_back(*given[pane]);
        if (const FileResult result = input.open(pipePictureCap); !result.ok)
            return failure(u"%1 %2: %3"_s.arg(whats[pane], shown, result.error));
        if (input.isPipe())
            return failure(u"%1 %2: is a pipe; a project names a file"_s.arg(whats[pane], shown));
        if (const QString why = PictureLoader::check(input.path(), PictureBudget::commandLine());
            !why.isEmpty())
            return failure(u"%1 %2: %3"_s.arg(whats[pane], shown, why));
        guard.addOpened(u"the "_s + whats[pane], input.device(), input.inode());
        QString path;
        (void)NativePath::qtPath(*given[pane], path);
        picture = QFileInfo(path).absoluteFilePath();
    }

    // The further discs' labels name the pictures the project does; a packed one's are this
    // run's copies.
    for (const Document::PartContent &row : saved.parts.sliced(CoverParts::count))
        if (!pack && !row.picture.origin.isEmpty() && project.open() &&
            project.opened.mode == ProjectFile::Mode::Packed)
            return failure(
                u"project %1 carries its pictures; save it with --pack"_s.arg(project.display));
    // A new album's words in black or white on its pictures, as a print of the run takes them.
    if (run.newAlbum) {
        PaperFrame frame;
        (void)namedPaper(frame);
        for (const PrintPlan::Job job : {PrintPlan::Job::FrontAndBack, PrintPlan::Job::CdLabel}) {
            PrintPlan::Request planned = planRequest(request, run.document, frame, nullptr);
            planned.job = job;
            planned.text = saved.text;
            for (int pane = 0; pane < PaneFiles::count; ++pane)
                planned.pictures.path(pane) = saved.parts[pane].picture.origin;
            WordContrast::makeReadable(saved.text, PrintPlan::make(planned).page);
        }
    }

    if (const QString problem = guard.check(u"project"_s, file); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = OutputGuard::checkFolder(u"project"_s, file); !problem.isEmpty())
        return failure(problem);
    const QString shown = NativePath::display(file);
    QString path;
    if (const FileResult named = NativePath::qtPath(file, path); !named.ok)
        return failure(u"project file %1: %2"_s.arg(shown, named.error));
    if (const FileResult written = ProjectFile::save(
            saved, path, pack ? ProjectFile::Mode::Packed : ProjectFile::Mode::Linked);
        !written.ok)
        return failure(u"project file %1: %2"_s.arg(shown, written.error));
    return {0, {}, run.warnings};
}
