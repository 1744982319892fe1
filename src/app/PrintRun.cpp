#include "app/PrintRun.h"

#include "model/AlignmentSheet.h"
#include "model/CalibrationPage.h"
#include "model/FinePositions.h"
#include "model/LabelSettings.h"
#include "model/LayoutFields.h"
#include "model/LayoutFile.h"
#include "model/LocalText.h"
#include "model/PageFit.h"
#include "model/PageGeometry.h"
#include "model/PageOrientation.h"
#include "model/PageRenderer.h"
#include "model/PaperFrame.h"
#include "model/PaperMismatch.h"
#include "model/PictureCache.h"
#include "model/PictureLoader.h"
#include "model/PrintJobs.h"
#include "model/StrictNumber.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/InputFile.h"
#include "platform/Logging.h"
#include "platform/NativePath.h"
#include "platform/ProgramFolder.h"

#include <QDate>
#include <QFile>
#include <QImageReader>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <list>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = PrintRun::Outcome;
using Job = PrintRequest::Job;

Outcome failure(const QString &message)
{
    qCInfo(lcPrint) << "print refused:" << message;
    return {1, message, {}};
}

// A file the run reads, so that the output can be told apart from it.
struct Input
{
    QString what;        // "the front cover picture"
    bool exists = false; // when false, only the canonical name is known
    quint64 device = 0, inode = 0;
    QByteArray canonical;
};

// The canonical name of a file that may not exist yet: its folder's real path plus its name.
QByteArray canonicalName(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : native.left(qMax(slash, 1));
    const QByteArray name = native.mid(slash + 1);
    char buffer[PATH_MAX];
    if (!::realpath(folder.constData(), buffer))
        return native;
    return QByteArray(buffer) + '/' + name;
}

Input inputOf(const QString &what, const QByteArray &native)
{
    Input input{what, false, 0, 0, canonicalName(native)};
    struct stat st
    {
    };
    if (::stat(native.constData(), &st) == 0) {
        input.exists = true;
        input.device = quint64(st.st_dev);
        input.inode = quint64(st.st_ino);
    }
    return input;
}

// ---- the layout --------------------------------------------------------------------------

struct Layout
{
    QStringList lines; // the eleven field texts in layout file order
    QString error;
};

Layout layoutFrom(const PrintRequest &request, std::list<Input> &inputs)
{
    Layout layout;
    if (request.layout.isEmpty()) {
        // The layout the window starts with: currentconfig.ini, defaults where it says nothing.
        inputs.push_back(inputOf(u"the layout file currentconfig.ini"_s,
                                 QFile::encodeName(LayoutFields::currentConfigPath())));
        for (const QString &text : LayoutFields::inForce())
            layout.lines << text;
        return layout;
    }
    const QString name = NativePath::display(request.layout);
    InputFile file(request.layout);
    if (const FileResult opened = file.open(LayoutFile::readLimit); !opened.ok) {
        layout.error = u"layout file %1: %2"_s.arg(name, opened.error);
        return layout;
    }
    inputs.push_back({u"the layout file"_s, true, file.device(), file.inode(), {}});
    const FileReader::Result read = FileReader::read(file.path(), LayoutFile::readLimit);
    if (!read.ok()) {
        layout.error = u"layout file %1: %2"_s.arg(name, read.status.error);
        return layout;
    }
    const LayoutFile::ReadResult parsed = LayoutFile::parse(read.data);
    if (!parsed.complete()) {
        // A file that merely ends early reads whole once it is given more line ends; one that
        // does not holds a line that no field can take.
        const bool short_ =
            LayoutFile::parse(read.data + QByteArray(LayoutRecord::size, '\n')).complete();
        if (short_)
            layout.error = u"layout file %1 has %2 lines; it needs %3"_s.arg(name)
                               .arg(parsed.lines)
                               .arg(LayoutRecord::size);
        else
            layout.error = u"layout file %1: %2 (line %3) is not a value the program can read: %4"_s
                               .arg(name, LayoutFields::messageName(
                                              LayoutFields::at(LayoutRecord::Line(parsed.lines))))
                               .arg(parsed.lines + 1)
                               .arg(parsed.error);
        return layout;
    }
    for (int i = 0; i < LayoutRecord::size; ++i)
        layout.lines << LocalText::decode(parsed.record[i]);
    return layout;
}

// ---- the pictures ------------------------------------------------------------------------

struct PictureItem
{
    QString what;        // "front cover picture"
    QString option;      // "--front"
    QByteArray given;    // the option's file; empty for the working copy
    QString workingCopy; // tmp1 ...
    QString display;     // the file's name in messages
    std::unique_ptr<InputFile> file;
};

// Opens the item's file. A working copy that is not there means the window never had a
// picture for the item: the message says what to do about it.
QString openPicture(PictureItem &item, std::list<Input> &inputs)
{
    const QByteArray native =
        item.given.isEmpty() ? QFile::encodeName(item.workingCopy) : item.given;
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
    inputs.push_back({u"the "_s + item.what, true, item.file->device(), item.file->inode(), {}});
    return {};
}

// The checks and limits of a picture opened in the window, on the file as it is now.
QString checkPicture(const PictureItem &item)
{
    const PictureLoader::Result loaded = PictureLoader::load(item.file->path());
    if (loaded.ok())
        return {};
    QString why = loaded.error;
    // Qt's words for a file that no decoder recognises.
    if (why.contains("Unsupported image format"_L1, Qt::CaseInsensitive) ||
        why.contains("Unknown error"_L1, Qt::CaseInsensitive))
        why = u"not a picture (or not one of the formats the program reads)"_s;
    else if (why.contains("Unable to read image data"_L1, Qt::CaseInsensitive))
        why = u"the picture data is damaged"_s;
    return u"%1 %2: %3"_s.arg(item.what, item.display, why);
}

// ---- where the page goes -----------------------------------------------------------------

std::optional<QPageSize> paperNamed(const QString &name)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pageId = QPageSize::PageSizeId(id);
        if (pageId == QPageSize::Custom)
            continue;
        if (QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0 ||
            QPageSize::name(pageId).compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(pageId);
    }
    return std::nullopt;
}

// The printer the page goes to, or whose page and printable area a PDF takes.
// paper: the one --paper names, if any.
QString makePrinter(const PrintRequest &request, std::optional<QPageSize> &paper,
                    std::unique_ptr<QPrinter> &printer)
{
    if (!request.paper.isEmpty()) {
        paper = paperNamed(request.paper);
        if (!paper)
            return u"no such paper size: %1"_s.arg(request.paper);
    }
    if (request.printer.isEmpty() && !request.pdf.isEmpty())
        return {};
    QPrinterInfo info;
    if (!request.printer.isEmpty()) {
        // An unknown name would silently print somewhere else.
        info = QPrinterInfo::printerInfo(request.printer);
        if (info.isNull())
            return u"no such printer: %1"_s.arg(request.printer);
    } else {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return u"no default printer; name one with --printer or write a PDF with --pdf"_s;
    }
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (paper) {
        bool supported = false;
        for (const QPageSize &size : info.supportedPageSizes())
            supported = supported || size.isEquivalentTo(*paper);
        if (!supported || !printer->setPageSize(*paper))
            return u"printer %1 has no paper %2"_s.arg(info.printerName(), request.paper);
    }
    printer->setPageOrientation(request.orientation);
    if (!PageGeometry::usePrintableArea(*printer))
        return u"printer %1 refuses its own printable area"_s.arg(info.printerName());
    return {};
}

// Whether the PDF may be written where the request says: never over a folder, a device or
// one of the run's own inputs, never over a file its owner has write-protected.
QString checkPdfTarget(const QByteArray &native, const std::list<Input> &inputs)
{
    const QString name = NativePath::display(native);
    struct stat st
    {
    };
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return u"PDF file %1: is a folder"_s.arg(name);
        if (!S_ISREG(st.st_mode))
            return u"PDF file %1: is not a regular file"_s.arg(name);
        for (const Input &input : inputs)
            if (input.exists && input.device == quint64(st.st_dev) &&
                input.inode == quint64(st.st_ino))
                return u"PDF file %1: is %2 of this job; it would be overwritten"_s.arg(name,
                                                                                        input.what);
        if (::access(native.constData(), W_OK) != 0)
            return u"PDF file %1: %2"_s.arg(name, FileReader::describeError(errno));
        return {};
    }
    if (errno != ENOENT)
        return u"PDF file %1: %2"_s.arg(name, FileReader::describeError(errno));
    const QByteArray canonical = canonicalName(native);
    for (const Input &input : inputs)
        if (!input.exists && input.canonical == canonical)
            return u"PDF file %1: is %2 of this job"_s.arg(name, input.what);
    return {};
}

// Whether the PDF's folder is there to write in, so that a run that could never write its
// page says so before any picture is read.
QString checkPdfFolder(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : native.left(qMax(slash, 1));
    struct stat st
    {
    };
    int error = 0;
    if (::stat(folder.constData(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (::access(folder.constData(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return {};
    return u"PDF file %1: %2"_s.arg(NativePath::display(native), FileReader::describeError(error));
}

QString calibrationProblem(const QStringList &fields)
{
    for (const LayoutRecord::Line line : {LayoutRecord::Xcoord, LayoutRecord::Ycoord})
        if (!StrictNumber::toDouble(fields[line]))
            return u"%1 is not a number: \"%2\""_s.arg(
                LayoutFields::messageName(LayoutFields::at(line)), fields[line]);
    return {};
}

QString calibrate(QPaintDevice &device, const PrintFields &fields,
                  const CalibrationCircles &circles)
{
    constexpr auto x = LayoutRecord::Xcoord, y = LayoutRecord::Ycoord;
    const auto readCentre = [&]() -> std::optional<QPointF> {
        const std::optional<QPointF> centre =
            CalibrationPage::centre(fields[x], fields[y], QLocale::system(), circles.toCentre);
        if (!centre)
            return centre;
        return *centre + QPointF(fields.fine[x], fields.fine[y]);
    };
    switch (CalibrationPage::print(device, readCentre, circles)) {
    case CalibrationPage::Result::Printed: return {};
    case CalibrationPage::Result::NotANumber: return u"the label position is not a number"_s;
    case CalibrationPage::Result::DeviceFailed:
    case CalibrationPage::Result::Aborted: break;
    }
    return u"the page could not be made"_s;
}

PrintJobs::Job jobOf(Job job)
{
    switch (job) {
    case Job::Front: return PrintJobs::Job::Front;
    case Job::Back: return PrintJobs::Job::Back;
    case Job::Both: return PrintJobs::Job::FrontAndBack;
    case Job::Label:
    case Job::Calibration:
    case Job::Alignment: break;
    }
    return PrintJobs::Job::CdLabel;
}

// The alignment sheet, never corrected: on the printer (its own paper unless --paper names
// one), or as a PDF of the printer's paper, of --paper, or else of A4.
PrintRun::Outcome alignmentSheet(const PrintRequest &request)
{
    std::optional<QPageSize> paper;
    std::unique_ptr<QPrinter> printer;
    if (const QString problem = makePrinter(request, paper, printer); !problem.isEmpty())
        return failure(problem);
    const QDate today = QDate::currentDate();
    if (request.pdf.isEmpty()) {
        if (const QString problem = AlignmentSheet::print(*printer, today); !problem.isEmpty())
            return failure(u"printing on %1: %2"_s.arg(printer->printerName(), problem));
        return {};
    }
    if (const QString problem = checkPdfTarget(request.pdf, {}); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = checkPdfFolder(request.pdf); !problem.isEmpty())
        return failure(problem);
    const QPageSize size =
        printer ? printer->pageLayout().pageSize() : paper.value_or(QPageSize(QPageSize::A4));
    const QString pdfName = NativePath::display(request.pdf);
    AtomicFile out(request.pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    if (const QString problem = AlignmentSheet::writePdf(
            *out.device(), size, printer ? printer->printerName() : QString(), today);
        !problem.isEmpty())
        return failure(u"PDF file %1: %2"_s.arg(pdfName, problem));
    if (const FileResult written = out.commit(); !written.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
    return {};
}

} // namespace

std::optional<QPageSize> PrintRun::paperNamed(const QString &name)
{
    return ::paperNamed(name);
}

PrintRun::Outcome PrintRun::carryOut(const PrintRequest &request)
{
    if (request.job == Job::Alignment)
        return alignmentSheet(request);
    // The limit the window decodes pictures with, for the checks and for the page alike.
    QImageReader::setAllocationLimit(PictureLoader::allocationLimitMB);
    std::list<Input> inputs;

    const Layout layout = layoutFrom(request, inputs);
    if (!layout.error.isEmpty())
        return failure(layout.error);

    std::optional<QPageSize> paper;
    std::unique_ptr<QPrinter> printer;
    if (const QString problem = makePrinter(request, paper, printer); !problem.isEmpty())
        return failure(problem);

    // The label options and a preset change this job only, for its paper: the printer's, or
    // the whole sheet a PDF is written on.
    const PaperFrame frame =
        printer
            ? PaperFrame::of(*printer)
            : PaperFrame::wholeSheet(paper.value_or(QPageSize(QPageSize::A4)), request.orientation);
    const JobLabelOptions::Result options = request.labelOptions.apply(
        PrintFields::fromLines(layout.lines).texts, LabelSettings::inForce(), frame,
        request.labelOptions.preset ? LayoutPresets::all() : QList<LayoutPreset>());
    if (!options.ok())
        return failure(options.error);
    PrintFields fields{options.fields};
    FinePositions fine = FinePositions::inForce();
    fine.take(options.fields, options.remainders);
    fields.fine = fine.remainders(fields.texts);

    const PageOrientation orientation = request.orientation == QPageLayout::Portrait
                                            ? PageOrientation::Portrait
                                            : PageOrientation::Landscape;
    std::optional<CalibrationCircles> circles;
    if (request.job == Job::Calibration) {
        QStringList lines;
        for (const QString &text : fields.texts)
            lines << text;
        if (const QString problem = calibrationProblem(lines); !problem.isEmpty())
            return failure(problem);
        circles = CalibrationCircles::forDiameterField(fields[LayoutRecord::Offset], options.label,
                                                       fields.fine[LayoutRecord::Offset]);
        if (!circles)
            return failure(
                PrintJobs::fieldError(LayoutRecord::Offset, fields[LayoutRecord::Offset])->message);
    } else if (const PrintJobs::Result checked =
                   PrintJobs::page(jobOf(request.job), fields, {}, orientation, options.label);
               !checked.ok()) {
        return failure(checked.error->message);
    }

    // The job's pictures, opened (not yet decoded) in the order the job draws them.
    std::list<PictureItem> pictures;
    const PrintJobs::Pictures copies = PrintJobs::Pictures::workingCopies();
    const auto want = [&](const QString &what, const QString &option, const QByteArray &given,
                          const QString &workingCopy) {
        pictures.push_back({what, option, given, workingCopy, {}, {}});
    };
    if (request.job == Job::Front || request.job == Job::Both)
        want(u"front cover picture"_s, u"--front"_s, request.front, copies.front);
    if (request.job == Job::Back || request.job == Job::Both)
        want(u"back cover picture"_s, u"--back"_s, request.back, copies.back);
    if (request.job == Job::Label)
        want(u"CD label picture"_s, u"--label"_s, request.label, copies.label);
    PrintJobs::Pictures paths;
    paths.fill = copies.fill; // fill.ini, as the window prints, unless --fill says otherwise
    if (request.fill)
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            paths.fill.setMode(pane, *request.fill);

    // Where the page goes is settled before any picture is looked at: a run that cannot write
    // its PDF says that, not what a picture lacks. The pictures are known by name here.
    if (!request.pdf.isEmpty()) {
        for (const PictureItem &item : pictures)
            inputs.push_back(
                inputOf(u"the "_s + item.what,
                        item.given.isEmpty() ? QFile::encodeName(item.workingCopy) : item.given));
        if (const QString problem = checkPdfTarget(request.pdf, inputs); !problem.isEmpty())
            return failure(problem);
        if (const QString problem = checkPdfFolder(request.pdf); !problem.isEmpty())
            return failure(problem);
    }

    for (PictureItem &item : pictures) {
        if (const QString problem = openPicture(item, inputs); !problem.isEmpty())
            return failure(problem);
        (item.option == "--front"_L1  ? paths.front
         : item.option == "--back"_L1 ? paths.back
                                      : paths.label) = item.file->path();
    }
    const PageDescription page =
        request.job == Job::Calibration
            ? PageDescription()
            : PrintJobs::page(jobOf(request.job), fields, paths, orientation, options.label).page;
    // Said before the page is made; the job still prints.
    const QStringList warnings = PageFit::messages(PageFit::check(page, paths, frame));

    for (const PictureItem &item : pictures)
        if (const QString problem = checkPicture(item); !problem.isEmpty())
            return failure(problem);

    // A picture that passed its check and still cannot be drawn: named as the checks name it.
    const auto unreadPicture = [&pictures](const QString &problem) -> QString {
        for (const PictureItem &item : pictures)
            if (problem.endsWith(item.file->path()))
                return u"%1 %2: cannot be read while printing"_s.arg(item.what, item.display);
        return {};
    };

    PictureCache cache;
    PageRenderer renderer(cache);
    if (request.pdf.isEmpty()) {
        // Paper chosen for the job that the printer does not hold: printed anyway, but said.
        QStringList said = warnings;
        if (request.job != Job::Calibration)
            said += PaperMismatch::messages(
                page, paths, PaperFrame::of(*printer),
                QPrinterInfo::printerInfo(printer->printerName()).defaultPageSize(),
                printer->printerName());
        const QString problem =
            request.job == Job::Calibration
                ? calibrate(*printer, fields, *circles)
                : renderer.print(*printer, page, PageRenderer::MissingPicture::Fail);
        if (const QString unread = unreadPicture(problem); !unread.isEmpty())
            return failure(unread);
        if (!problem.isEmpty())
            return failure(u"printing on %1: %2"_s.arg(printer->printerName(), problem));
        return {0, {}, said};
    }

    // The printer's page and printable area, or else the whole sheet of the paper asked for.
    QPageLayout pageLayout(paper.value_or(QPageSize(QPageSize::A4)), request.orientation,
                           QMarginsF(), QPageLayout::Millimeter);
    if (printer)
        pageLayout = QPageLayout(printer->pageLayout().pageSize(), request.orientation,
                                 PageGeometry::printableMargins(*printer), QPageLayout::Millimeter);
    const QString pdfName = NativePath::display(request.pdf);
    AtomicFile out(request.pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    const QString problem =
        request.job == Job::Calibration
            ? PageRenderer::writePdf(
                  *out.device(), pageLayout, QString(),
                  [&](QPdfWriter &writer) { return calibrate(writer, fields, *circles); })
            : renderer.writePdf(*out.device(), pageLayout, page,
                                PageRenderer::MissingPicture::Fail);
    if (const QString unread = unreadPicture(problem); !unread.isEmpty())
        return failure(unread);
    if (!problem.isEmpty())
        return failure(u"PDF file %1: %2"_s.arg(pdfName, problem));
    if (const FileResult written = out.commit(); !written.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
    return {0, {}, warnings};
}
