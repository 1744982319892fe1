#include "app/PrintRun.h"

#include "app/DiscPrintRun.h"
#include "model/common/LocalText.h"
#include "model/common/PageOrientation.h"
#include "model/common/StrictNumber.h"
#include "model/document/Document.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/document/LayoutFile.h"
#include "model/page/AlignmentSheet.h"
#include "model/page/CalibrationPage.h"
#include "model/page/PageFit.h"
#include "model/page/PageRenderer.h"
#include "model/page/PaperMismatch.h"
#include "model/page/PictureResolution.h"
#include "model/page/PrintJobs.h"
#include "model/page/PrintPlan.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureCache.h"
#include "model/pictures/PictureLoader.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PageGeometry.h"
#include "model/printer/PaperFrame.h"
#include "model/project/ProjectFile.h"
#include "model/settings/PaneFiles.h"
#include "model/settings/ProgramFiles.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackReaderProcess.h"
#include "model/tracks/TrackSource.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/InputFile.h"
#include "platform/Logging.h"
#include "platform/MemoryFile.h"
#include "platform/NativePath.h"
#include "platform/Problem.h"
#include "platform/ProgramFolder.h"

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

// A file the PDF must never replace: one the run reads, or one the program keeps.
struct Input
{
    QString what;        // "the front cover picture"
    bool exists = false; // when false, only the canonical name is known
    quint64 device = 0, inode = 0;
    QByteArray canonical;
    // Why the PDF may not go there; empty for the usual words about an input of the job.
    QString refusal = {};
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
        return input;
    }
    // Not there (or a link to nothing yet): where a write of the name would create it.
    AtomicFile::Target target;
    if (AtomicFile::resolve(native, target).ok && !target.exists)
        input.canonical = target.path;
    return input;
}

// Every file the program keeps, refused as an output (kind: "PDF") whatever the job reads.
void addProgramFiles(std::list<Input> &inputs, const QString &kind)
{
    for (const ProgramFiles::Entry &file : ProgramFiles::all()) {
        Input input = inputOf(file.what, QFile::encodeName(file.path));
        input.refusal = u"is the program's own %1 (%2); a %3 never replaces it"_s.arg(
            file.name, file.what, kind);
        inputs.push_back(std::move(input));
    }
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
    // A project brings its own layout.
    if (request.layout.isEmpty() && !request.project.isEmpty())
        return layout;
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

// ---- a project file ----------------------------------------------------------------------

// A project opened for the run. For a print, the pictures the job reads out of a packed one,
// and the panes' own pictures where it names none, are held in memory files; nothing is
// unpacked. To save it again, a packed one's pictures are copied into a folder of the run's
// that goes with it.
struct OpenedProject
{
    QString display; // the file's name in messages
    bool isOpen = false;
    std::unique_ptr<QTemporaryDir> folder;
    std::array<std::unique_ptr<MemoryFile>, PaneFiles::count> memory;
    ProjectFile::Opened opened;
    [[nodiscard]] bool open() const { return isOpen; }
};

// read: the panes whose pictures a print takes from the project; none given, the project is
// opened to be saved again.
QString openProject(const QByteArray &native, std::list<Input> &inputs, OpenedProject &project,
                    const std::optional<std::array<bool, PaneFiles::count>> &read = {})
{
    project.display = NativePath::display(native);
    QString path;
    if (const FileResult named = NativePath::qtPath(native, path); !named.ok)
        return u"project %1: %2"_s.arg(project.display, named.error);
    // Checked before it is opened: a FIFO would block the run.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return u"project %1: %2"_s.arg(project.display, info.isDir() ? u"is a folder"_s
                                                                     : u"is not a regular file"_s);
    if (read) {
        QString noRoom;
        project.opened = ProjectFile::openInPlace(path, [&](int pane) -> QIODevice * {
            if (!(*read)[std::size_t(pane)])
                return nullptr;
            auto &memory = project.memory[std::size_t(pane)];
            memory = std::make_unique<MemoryFile>("orlenby-picture");
            if (memory->isValid())
                return &memory->device();
            noRoom = memory->errorString();
            return nullptr;
        });
        if (!noRoom.isEmpty())
            return u"project %1: no room for its pictures: %2"_s.arg(project.display, noRoom);
        for (std::size_t pane = 0; pane < project.memory.size(); ++pane)
            if (project.memory[pane] && !project.opened.entries[pane].isEmpty())
                project.opened.project.parts[pane].picture.origin = project.memory[pane]->path();
    } else {
        project.folder = std::make_unique<QTemporaryDir>();
        if (!project.folder->isValid())
            return u"project %1: no temporary folder for its pictures: %2"_s.arg(
                project.display, project.folder->errorString());
        project.opened = ProjectFile::open(path, project.folder->path());
    }
    if (project.opened.problem)
        return u"project %1: %2"_s.arg(project.display, project.opened.problem->reason);
    project.isOpen = true;
    inputs.push_back(inputOf(u"the project file"_s, native));
    return {};
}

// What opened otherwise than it was saved, said as warnings.
QStringList projectNotes(const OpenedProject &project)
{
    QStringList notes;
    if (project.open())
        for (const QString &note : project.opened.notes)
            notes << u"project %1: %2"_s.arg(project.display, note);
    return notes;
}

// The file a pane prints from a project: the one it names, else the program's own picture for
// the pane, copied into memory so that it is read like any file.
QString projectPicture(OpenedProject &project, int pane)
{
    const QString &named = project.opened.project.parts.at(pane).picture.origin;
    if (!named.isEmpty())
        return named;
    auto &memory = project.memory[std::size_t(pane)];
    memory = std::make_unique<MemoryFile>("orlenby-default-picture");
    QFile builtin(PaneFiles::builtinPicture(pane));
    if (memory->isValid() && builtin.open(QIODevice::ReadOnly))
        (void)memory->device().write(builtin.readAll());
    return memory->path();
}

// The name a message gives a picture: a project's packed one by its entry in the project.
QString pictureName(const OpenedProject &project, const QByteArray &file)
{
    for (std::size_t pane = 0; pane < project.memory.size(); ++pane)
        if (project.memory[pane] && QFile::encodeName(project.memory[pane]->path()) == file)
            return project.opened.entries[pane].isEmpty()
                       ? u"(the program's own picture)"_s
                       : u"%1 in project %2"_s.arg(project.opened.entries[pane], project.display);
    return NativePath::display(file);
}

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
QString openPicture(PictureItem &item, std::list<Input> &inputs)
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
    inputs.push_back({u"the "_s + item.what, true, item.file->device(), item.file->inode(), {}});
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

// Whether the PDF may be written where the request says: never over a folder, a device, one
// of the run's own inputs or a file the program keeps, never over a file its owner has
// write-protected, never through a link the kernel would not let open() follow. The name is
// followed as the write will follow it, so another name for the same file is caught too.
// kind: what the output is, "PDF" or "project".
QString checkTarget(const QString &kind, const QByteArray &native, std::list<Input> inputs)
{
    const QString name = NativePath::display(native);
    AtomicFile::Target target;
    if (const FileResult resolved = AtomicFile::resolve(native, target); !resolved.ok)
        return u"%1 file %2: %3"_s.arg(kind, name, resolved.error);
    addProgramFiles(inputs, kind);
    for (const Input &input : inputs) {
        const bool same = target.exists ? input.exists && input.device == target.device &&
                                              input.inode == target.inode
                                        : !input.exists && input.canonical == target.path;
        if (!same)
            continue;
        if (!input.refusal.isEmpty())
            return u"%1 file %2: %3"_s.arg(kind, name, input.refusal);
        if (target.exists)
            return u"%1 file %2: is %3 of this job; it would be overwritten"_s.arg(kind, name,
                                                                                   input.what);
        return u"%1 file %2: is %3 of this job"_s.arg(kind, name, input.what);
    }
    return {};
}

// Whether the PDF's folder is there to write in, so that a run that could never write its
// page says so before any picture is read.
QString checkFolder(const QString &kind, const QByteArray &native)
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
    return u"%1 file %2: %3"_s.arg(kind, NativePath::display(native),
                                   FileReader::describeError(error));
}

QString calibrationProblem(const PrintFields &fields)
{
    for (const LayoutRecord::Line line : {LayoutRecord::Xcoord, LayoutRecord::Ycoord})
        if (!StrictNumber::toDouble(fields[line]))
            return u"%1 is not a number: \"%2\""_s.arg(
                LayoutFields::messageName(LayoutFields::at(line)), fields[line]);
    return {};
}

QString calibrate(QPaintDevice &device, const PrintFields &fields,
                  const CalibrationCircles &circles,
                  const std::optional<PrinterAlignment> &alignment = std::nullopt)
{
    const auto readCentre = [&] { return PrintPlan::calibrationCentre(fields, circles); };
    switch (CalibrationPage::print(device, readCentre, circles, alignment)) {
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
    case Job::Front: return PrintPlan::Job::Front;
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

using TracksRead = TrackSource::Result;

// The track list of --tracks, read as "orlenby tracks" reads it, in the reader process: a name
// whose bytes are not text in the locale through a descriptor, named as typed.
TracksRead readTracks(const QByteArray &source)
{
    const QString shown = NativePath::display(source);
    QString path = QFile::decodeName(source);
    if (!TrackSource::hasToc(QString::fromLatin1(source)) && !NativePath::roundTrips(source))
        (void)NativePath::qtPath(source, path);
    return TrackReaderProcess::read(path, shown);
}

// The words this job prints: those kept in the folder, with the command line's over them.
CoverText wordsFor(const PrintRequest &request, CoverText text)
{
    if (request.noText)
        return {};
    if (request.title)
        text.title = request.title->left(CoverText::maximumLength);
    if (request.artist)
        text.artist = request.artist->left(CoverText::maximumLength);
    if (request.spine)
        text.spine = request.spine->left(CoverText::maximumLength);
    if (request.font)
        for (QList<TextBlock> &blocks : text.parts)
            for (TextBlock &block : blocks)
                block.style.family = *request.font;
    return text;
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
    plan.pictures.fill = document.fill();
    if (printer && request.pdf.isEmpty()) {
        plan.loaded = QPrinterInfo::printerInfo(printer->printerName()).defaultPageSize();
        plan.printerName = printer->printerName();
        plan.alignment = AlignmentStore().forDevice(*printer);
    }
    return plan;
}

// The document a run prints: the folder's, as the window would print it (or the project's), with
// the request's layout file, track list, preset and label options, words and fill laid over it, for
// this run only. layout: as layoutFrom read it; frame: the paper a preset is laid out for. Empty,
// or why not.
QString buildDocument(const PrintRequest &request, const Layout &layout,
                      const OpenedProject &project, const PaperFrame &frame, Document &document,
                      std::optional<LayoutPreset> &preset, QStringList &warnings)
{
    if (project.open())
        document.setContent(project.opened.project);
    else
        document.load();
    if (!layout.lines.isEmpty())
        document.setTexts(PrintFields::fromLines(layout.lines).texts);
    if (!request.tracks.isEmpty()) {
        TracksRead read = readTracks(request.tracks);
        if (read.problem)
            return read.problem->subject + u": "_s + read.problem->reason;
        if (request.musicBrainz.wanted) {
            MusicBrainzLookUp::Found found =
                request.musicBrainz.find(NativePath::display(request.tracks), read);
            if (found.problem)
                return found.problem->subject + u": "_s + found.problem->reason;
            read = std::move(found.result);
        }
        for (const QString &skipped : read.skipped)
            warnings << u"left out "_s + skipped;
        for (const QString &note : read.notes)
            warnings << u"note: "_s + note;
        // The source's album words for this run only, unless the command line gave its own.
        CoverText words = document.coverText();
        if (!request.title && !read.list.title.isEmpty())
            words.title = read.list.title.left(CoverText::maximumLength);
        if (!request.artist && !read.list.artist.isEmpty())
            words.artist = read.list.artist.left(CoverText::maximumLength);
        document.setCoverText(words);
        document.setTracks(read.list);
    }
    const JobLabelOptions::Result options = request.labelOptions.apply(
        document.texts(), document.label(), frame,
        request.labelOptions.preset ? LayoutPresets::all() : QList<LayoutPreset>());
    if (!options.ok())
        return options.error;
    preset = options.preset;
    document.place(options.fields, options.remainders);
    document.setLabel(options.label);
    document.setCoverText(wordsFor(request, document.coverText()));
    if (request.fill)
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            document.setFillMode(pane, *request.fill);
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
    if (const QString problem = checkTarget(u"PDF"_s, request.pdf, {}); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = checkFolder(u"PDF"_s, request.pdf); !problem.isEmpty())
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
    if (const QString problem = DiscPrintRun::prepare(request, disc, true); !problem.isEmpty())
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
    if (const QString problem = checkTarget(u"PDF"_s, request.pdf, {}); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = checkFolder(u"PDF"_s, request.pdf); !problem.isEmpty())
        return failure(problem);
    const QString pdfName = NativePath::display(request.pdf);
    AtomicFile out(request.pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    if (const std::optional<Problem> problem =
            DiscPrintRun::writePdf(renderer, *out.device(), disc, page))
        return failure(u"PDF file %1: %2"_s.arg(pdfName, problem->reason));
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
    if (request.job == Job::DiscAlignment)
        return discAlignment(request);
    std::list<Input> inputs;

    OpenedProject project;
    if (!request.project.isEmpty()) {
        // Only the pictures the job prints and no option replaces are read out of it.
        const QByteArray *given[] = {&request.front, &request.back, &request.label};
        std::array<bool, PaneFiles::count> read{};
        for (const int pane : PrintPlan::panes(planJob(request.job)))
            read[std::size_t(pane)] = given[pane]->isEmpty();
        if (const QString problem = openProject(request.project, inputs, project, read);
            !problem.isEmpty())
            return failure(problem);
    }
    const Layout layout = layoutFrom(request, inputs);
    if (!layout.error.isEmpty())
        return failure(layout.error);

    // A disc job asks its printer for the tray before anything else is read.
    const bool onDisc = request.job == Job::Disc;
    DiscPrintRun::Target disc;
    if (onDisc)
        if (const QString problem = DiscPrintRun::prepare(request, disc); !problem.isEmpty())
            return failure(problem);

    std::optional<QPageSize> paper;
    std::unique_ptr<QPrinter> printer;
    if (!onDisc)
        if (const QString problem = makePrinter(request, paper, printer); !problem.isEmpty())
            return failure(problem);

    // The label options and a preset change this job only, for its paper: the printer's, or
    // the whole sheet a PDF is written on.
    const PaperFrame frame =
        printer
            ? PaperFrame::of(*printer)
            : PaperFrame::wholeSheet(paper.value_or(QPageSize(QPageSize::A4)), request.orientation);
    Document document;
    std::optional<LayoutPreset> preset;
    QStringList tracksLeftOut;
    if (const QString problem =
            buildDocument(request, layout, project, frame, document, preset, tracksLeftOut);
        !problem.isEmpty())
        return failure(problem);
    PrintPlan::Request planned = planRequest(request, document, frame, printer.get());
    if (request.job == Job::Calibration)
        if (const QString problem = calibrationProblem(planned.fields); !problem.isEmpty())
            return failure(problem);
    // The disc page places the label itself: its position fields are not read.
    if (!onDisc) {
        // The fields alone, before any picture is looked at.
        PrintPlan::Request fieldsOnly = planned;
        fieldsOnly.pictures = {};
        if (const PrintPlan checked = PrintPlan::make(fieldsOnly); !checked.ok())
            return failure(checked.refused->message);
    }

    // The job's pictures, opened (not yet decoded) in the order the job draws them.
    static const QString whats[] = {u"front cover picture"_s, u"back cover picture"_s,
                                    u"CD label picture"_s};
    static const QString flags[] = {u"--front"_s, u"--back"_s, u"--label"_s};
    const QByteArray *given[] = {&request.front, &request.back, &request.label};
    std::list<PictureItem> pictures;
    for (const int pane : PrintPlan::panes(planned.job)) {
        QByteArray file = *given[pane];
        QString display;
        if (file.isEmpty() && project.open()) {
            // A picture the project names and that is not there is not swapped for another.
            if (project.opened.project.parts.at(pane).picture.origin.isEmpty() &&
                !project.opened.missing.isEmpty())
                return failure(u"project %1: the %2 it names, %3, is not found"_s.arg(
                    project.display, whats[pane], project.opened.missing.first()));
            file = QFile::encodeName(projectPicture(project, pane));
            display = pictureName(project, file);
        }
        pictures.push_back(
            {pane, whats[pane], flags[pane], file, PaneFiles::workingCopy(pane), display, {}});
    }

    // Where the page goes is settled before any picture is looked at: a run that cannot write
    // its PDF says that, not what a picture lacks. The pictures are known by name here.
    if (!request.pdf.isEmpty()) {
        for (const PictureItem &item : pictures)
            inputs.push_back(
                inputOf(u"the "_s + item.what,
                        item.given.isEmpty() ? QFile::encodeName(item.workingCopy) : item.given));
        if (const QString problem = checkTarget(u"PDF"_s, request.pdf, inputs); !problem.isEmpty())
            return failure(problem);
        if (const QString problem = checkFolder(u"PDF"_s, request.pdf); !problem.isEmpty())
            return failure(problem);
    }

    for (PictureItem &item : pictures) {
        if (const QString problem = openPicture(item, inputs); !problem.isEmpty())
            return failure(problem);
        // The page draws what the document's part names.
        const CoverPart part = *CoverParts::fromIndex(item.pane);
        PartPicture picture = document.picture(part);
        picture.workingCopy = item.file->path();
        document.setPicture(part, picture);
        planned.pictures.path(item.pane) = document.picture(part).workingCopy;
    }
    const PrintPlan plan = PrintPlan::make(planned);
    // Said before the page is made; the job still prints.
    QStringList warnings = projectNotes(project) + tracksLeftOut;
    if (preset) {
        // A preset for items the job does not print changes nothing it prints.
        const bool label = request.job == Job::Label || request.job == Job::Calibration;
        const bool front = request.job == Job::Front || request.job == Job::Both;
        const bool back = request.job == Job::Back || request.job == Job::Both;
        if (const QString unused =
                LayoutPresets::unusedBy(*preset, *request.labelOptions.preset, label, front, back);
            !unused.isEmpty())
            warnings << unused;
    }
    // What runs off the printable area, and a stretch that bends a picture.
    if (!onDisc)
        warnings += plan.offPrintableWords();
    warnings += plan.squeezeWords(u"print it with --fill fit or --fill crop."_s);
    if (request.job != Job::Calibration)
        warnings += fontWarnings(planned.text, PrintPlan::panes(planned.job));
    warnings += plan.unfitted;

    for (const PictureItem &item : pictures)
        if (const QString problem = checkPicture(item); !problem.isEmpty())
            return failure(problem);

    // Pictures are reduced to their boxes as they decode, within the command line's budget.
    PictureCache cache;
    cache.setBudget(PictureBudget::commandLine());
    PageRenderer renderer(cache);
    const bool calibration = request.job == Job::Calibration;
    if (onDisc)
        return printDisc(request, disc, planned, renderer, pictures, warnings);
    if (request.pdf.isEmpty()) {
        const QString where = u"printing on %1"_s.arg(printer->printerName());
        // Paper chosen for the job that the printer does not hold: printed anyway, but said.
        const QStringList printerWarnings = warnings + plan.offLoadedPaperWords();
        std::optional<Problem> problem;
        if (!calibration)
            problem = renderer.print(*printer, plan.page, PageRenderer::MissingPicture::Fail,
                                     plan.alignment);
        else if (const QString failed =
                     calibrate(*printer, planned.fields, *plan.circles, plan.alignment);
                 !failed.isEmpty())
            problem = Problem{Problem::Kind::DeviceFailed, printer->printerName(), failed};
        if (problem)
            return failure(said(*problem, pictures, where));
        return {0, {}, printerWarnings};
    }

    // The printer's page and printable area, or else the whole sheet of the paper asked for.
    QPageLayout pageLayout(paper.value_or(QPageSize(QPageSize::A4)), request.orientation,
                           QMarginsF(), QPageLayout::Millimeter);
    if (printer)
        pageLayout = QPageLayout(printer->pageLayout().pageSize(), request.orientation,
                                 PageGeometry::printableMargins(*printer), QPageLayout::Millimeter);
    const QString pdfName = NativePath::display(request.pdf);
    const QString where = u"PDF file %1"_s.arg(pdfName);
    AtomicFile out(request.pdf);
    if (const FileResult opened = out.open(); !opened.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, opened.error));
    // A PDF file is never corrected for a printer's alignment.
    std::optional<Problem> problem;
    if (!calibration)
        problem = renderer.writePdf(*out.device(), pageLayout, plan.page,
                                    PageRenderer::MissingPicture::Fail);
    else if (const QString failed =
                 PageRenderer::writePdf(*out.device(), pageLayout, QString(),
                                        [&](QPdfWriter &writer) {
                                            return calibrate(writer, planned.fields, *plan.circles);
                                        });
             !failed.isEmpty())
        problem = Problem{Problem::Kind::DeviceFailed, pdfName, failed};
    if (problem)
        return failure(said(*problem, pictures, where));
    if (const FileResult written = out.commit(); !written.ok)
        return failure(u"PDF file %1: %2"_s.arg(pdfName, written.error));
    return {0, {}, warnings};
}

PrintRun::Outcome PrintRun::saveProject(const PrintRequest &request, const QByteArray &file,
                                        bool pack)
{
    std::list<Input> inputs;
    OpenedProject project;
    if (!request.project.isEmpty())
        if (const QString problem = openProject(request.project, inputs, project);
            !problem.isEmpty())
            return failure(problem);
    const Layout layout = layoutFrom(request, inputs);
    if (!layout.error.isEmpty())
        return failure(layout.error);
    // A preset is laid out for the paper named, as a PDF of it would be.
    const PaperFrame frame = PaperFrame::wholeSheet(
        paperNamed(request.paper).value_or(QPageSize(QPageSize::A4)), request.orientation);
    Document document;
    std::optional<LayoutPreset> preset;
    QStringList warnings;
    if (const QString problem =
            buildDocument(request, layout, project, frame, document, preset, warnings);
        !problem.isEmpty())
        return failure(problem);
    warnings = projectNotes(project) + warnings;

    Project saved = document.content();
    static const QString whats[] = {u"front cover picture"_s, u"back cover picture"_s,
                                    u"CD label picture"_s};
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
        inputs.push_back({u"the "_s + whats[pane], true, input.device(), input.inode(), {}});
        QString path;
        (void)NativePath::qtPath(*given[pane], path);
        picture = QFileInfo(path).absoluteFilePath();
    }

    if (const QString problem = checkTarget(u"project"_s, file, inputs); !problem.isEmpty())
        return failure(problem);
    if (const QString problem = checkFolder(u"project"_s, file); !problem.isEmpty())
        return failure(problem);
    const QString shown = NativePath::display(file);
    QString path;
    if (const FileResult named = NativePath::qtPath(file, path); !named.ok)
        return failure(u"project file %1: %2"_s.arg(shown, named.error));
    if (const FileResult written = ProjectFile::save(
            saved, path, pack ? ProjectFile::Mode::Packed : ProjectFile::Mode::Linked);
        !written.ok)
        return failure(u"project file %1: %2"_s.arg(shown, written.error));
    return {0, {}, warnings};
}
