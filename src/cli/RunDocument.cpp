#include "cli/RunDocument.h"

#include "cli/OutputGuard.h"
#include "cli/PrintRequest.h"
#include "model/common/LocalText.h"
#include "model/document/LayoutFields.h"
#include "model/document/LayoutFile.h"
#include "model/document/PrintFields.h"
#include "model/printer/PaperFrame.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackReaderProcess.h"
#include "model/tracks/TrackSource.h"
#include "platform/FileReader.h"
#include "platform/InputFile.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

struct Layout
{
    QStringList lines; // the eleven field texts in layout file order
    QString error;
};

Layout layoutFrom(const PrintRequest &request, OutputGuard &guard)
{
    Layout layout;
    // A project brings its own layout.
    if (request.layout.isEmpty() && !request.project.isEmpty())
        return layout;
    if (request.layout.isEmpty()) {
        // The layout the window starts with: currentconfig.ini, defaults where it says nothing.
        guard.addInput(u"the layout file currentconfig.ini"_s,
                       QFile::encodeName(LayoutFields::currentConfigPath()));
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
    guard.addOpened(u"the layout file"_s, file.device(), file.inode());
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

QString openProject(const QByteArray &native, OutputGuard &guard, RunDocument::Project &project,
                    const RunDocument::ProjectPictures &read, bool furtherDiscs, bool furtherRows)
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
            // Which further row is the disc asked for is known once the file is read: a label
            // job for another disc reads them all.
            const bool wanted =
                pane < PaneFiles::count
                    ? (*read)[std::size_t(pane)]
                    : furtherRows || (furtherDiscs && (*read)[std::size_t(PaneFiles::count - 1)]);
            if (!wanted)
                return nullptr;
            auto &memory = project.memory[pane];
            memory = std::make_unique<MemoryFile>("orlenby-picture");
            if (memory->isValid())
                return &memory->device();
            noRoom = memory->errorString();
            return nullptr;
        });
        if (!noRoom.isEmpty())
            return u"project %1: no room for its pictures: %2"_s.arg(project.display, noRoom);
        for (const auto &[pane, memory] : project.memory)
            if (memory && !project.opened.entries.value(pane).isEmpty())
                project.opened.project.parts[pane].picture.origin = memory->path();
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
    guard.addInput(u"the project file"_s, native);
    return {};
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

// The request's options over the document: layout (as layoutFrom read it), track list, preset
// and label options for the paper frame, words and fill. Empty, or why not.
QString layOver(const PrintRequest &request, const Layout &layout, const PaperFrame &frame,
                Document &document, std::optional<LayoutPreset> &preset, QStringList &warnings,
                bool &wrongUsage)
{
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
        // A label for each disc of the list, as the window's import makes them.
        (void)document.matchDiscs();
    }
    const JobLabelOptions::Result options = request.labelOptions.apply(
        document.texts(), document.label(), frame,
        request.labelOptions.preset ? LayoutPresets::all() : QList<LayoutPreset>());
    if (!options.ok()) {
        wrongUsage = options.wrongUsage;
        return options.error;
    }
    preset = options.preset;
    document.place(options.fields, options.remainders);
    document.setLabel(options.label);
    document.setCoverText(wordsFor(request, document.coverText()));
    if (request.fill)
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            document.setFillMode(pane, *request.fill);
    return {};
}

} // namespace

QString RunDocument::make(const PrintRequest &request, OutputGuard &guard, const PaperFor &paperFor,
                          const ProjectPictures &read)
{
    // Another disc's label, or each disc on a sheet's labels: the further discs' pictures too.
    const bool furtherDisc =
        request.job == PrintRequest::Job::Label || request.job == PrintRequest::Job::Disc;
    // A booklet's pages and the tray card's inside are further rows of the front and the back.
    const bool furtherRows = request.job == PrintRequest::Job::Booklet || request.inside;
    if (!request.project.isEmpty())
        if (const QString problem =
                openProject(request.project, guard, project, read, furtherDisc, furtherRows);
            !problem.isEmpty())
            return problem;
    const Layout layout = layoutFrom(request, guard);
    if (!layout.error.isEmpty())
        return layout.error;
    PaperFrame frame;
    if (const QString problem = paperFor(frame); !problem.isEmpty())
        return problem;
    if (project.open()) {
        Document::Content opened = project.opened.project;
        // The further discs print from the files the project gave them.
        for (qsizetype i = CoverParts::count; i < opened.parts.size(); ++i)
            Document::holdApart(opened.parts[i].picture, CoverParts::index(opened.parts[i].part));
        document.setContent(opened);
    } else {
        document.load(Document::Looks::AsStored);
    }
    QStringList tracksNotes;
    const auto wordless = [this] {
        return document.coverText().title.trimmed().isEmpty() &&
               document.coverText().artist.trimmed().isEmpty();
    };
    const bool hadWords = !wordless();
    if (const QString problem =
            layOver(request, layout, frame, document, preset, tracksNotes, wrongUsage);
        !problem.isEmpty())
        return problem;
    newAlbum = !hadWords && !wordless();
    if (request.disc) {
        const QList<int> discs = document.numbers(CoverPart::Label);
        if (!discs.contains(*request.disc)) {
            wrongUsage = true;
            return discs.size() == 1
                       ? u"--disc %1: the album has one disc"_s.arg(*request.disc)
                       : u"--disc %1: the album has discs 1 to %2"_s.arg(*request.disc)
                             .arg(discs.size());
        }
        showDisc(*request.disc);
    }
    warnings = project.notes() + tracksNotes;
    return {};
}

void RunDocument::showDisc(int number)
{
    const PartId disc{CoverPart::Label, number};
    document.show(disc);
    if (!project.open())
        return;
    // The project's own pictures follow, so that the label's pane reads the disc's.
    Document::Content &held = project.opened.project;
    const Document::PartContent *row = held.row(disc);
    if (!row || held.shown(CoverPart::Label) == number)
        return;
    const qsizetype at = row - held.parts.constData();
    const int place = CoverParts::index(CoverPart::Label);
    held = held.showing(disc);
    project.opened.entries.resize(std::max(project.opened.entries.size(), held.parts.size()));
    project.opened.entries.swapItemsAt(place, at);
    if (project.memory.count(int(at)))
        std::swap(project.memory[place], project.memory[int(at)]);
}

QStringList RunDocument::Project::notes() const
{
    QStringList notes;
    if (open())
        for (const QString &note : opened.notes)
            notes << u"project %1: %2"_s.arg(display, note);
    return notes;
}

QString RunDocument::Project::picture(int pane)
{
    const QString &named = opened.project.parts.at(pane).picture.origin;
    if (!named.isEmpty())
        return named;
    auto &file = memory[pane];
    file = std::make_unique<MemoryFile>("orlenby-default-picture");
    QFile builtin(PaneFiles::builtinPicture(pane));
    if (file->isValid() && builtin.open(QIODevice::ReadOnly))
        (void)file->device().write(builtin.readAll());
    return file->path();
}

QString RunDocument::Project::pictureName(const QByteArray &file) const
{
    for (const auto &[pane, memory] : memory)
        if (memory && QFile::encodeName(memory->path()) == file)
            return opened.entries.value(pane).isEmpty()
                       ? u"(the program's own picture)"_s
                       : u"%1 in project %2"_s.arg(opened.entries.value(pane), display);
    return NativePath::display(file);
}
