/*
 * Makes a PNG of a project's front cover. parse() turns the three words into a Parsed that holds a
 * help wish, an error or a request; answerUsage() answers the first two and run() carries out the
 * third. run() checks the output path, lets png() read the project and draw the cover in memory,
 * then writes the bytes through an AtomicFile. Nothing is written to the output until the whole
 * PNG exists.
 */
#include "cli/ThumbnailCommandLine.h"

#include "cli/ArgumentParser.h"
#include "cli/CommandLine.h"
#include "model/page/CoverThumbnail.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureCache.h"
#include "model/pictures/PngWriter.h"
#include "model/project/ProjectFile.h"
#include "model/settings/PaneFiles.h"
#include "platform/AtomicFile.h"
#include "platform/DisplayText.h"
#include "platform/MemoryFile.h"
#include "platform/NativePath.h"

#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

QString ThumbnailCommandLine::usage(const QString &indent)
{
    return indent + u"orlenby thumbnail PROJECT OUT.png SIZE\n"_s;
}

QString ThumbnailCommandLine::help()
{
    // The limit put in for %1 is the constant parse() checks SIZE against, so the text and the
    // check stay in step.
    return u"Thumbnails (\"thumbnail\"): the project's front cover as it prints (its picture\n"
           "  as it fills its box, its words), as a PNG file, for file managers.\n"
           "  PROJECT        a project file (*.orlenby)\n"
           "  OUT.png        the picture to write, replaced whole or not at all\n"
           "  SIZE           its longer side, 1 to %1 pixels; the other keeps the box's\n"
           "                 proportions\n"
           "  A picture the project names and that is not found is drawn as the window\n"
           "  would open it: the pane's default picture. Exit status: 0 written; 1 the\n"
           "  run failed, named on one line of standard error; 2 wrong usage.\n"_s.arg(
               CoverThumbnail::largest);
}

// PROJECT and OUT.png are kept as the bytes given, since a file name need not be valid text; only
// SIZE is decoded. The error has to be looked at before the other fields, which may be set even
// when the size is refused.
ThumbnailCommandLine::Parsed ThumbnailCommandLine::parse(const QByteArrayList &arguments)
{
    Parsed parsed;
    ArgumentParser parser({QCommandLineOption(QStringList{u"h"_s, u"help"_s})}, false);
    if (const QString error = parser.parse(arguments); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    if (parser.isSet(u"help"_s)) {
        parsed.help = true;
        return parsed;
    }
    const QByteArrayList words = parser.positional();
    if (words.size() < 3) {
        // The count of words given is the index of the first one missing: with two words, names[2]
        // says that SIZE is missing. The check above keeps the index within 0 to 2.
        static const char *const names[] = {"PROJECT", "OUT.png", "SIZE"};
        parsed.error = u"thumbnail needs PROJECT OUT.png SIZE; %1 is missing"_s.arg(
            QLatin1StringView(names[words.size()]));
        return parsed;
    }
    if (words.size() > 3) {
        parsed.error = u"thumbnail takes PROJECT OUT.png SIZE, no more: "_s +
                       ArgumentParser::display(words.at(3));
        return parsed;
    }
    parsed.project = words.at(0);
    parsed.output = words.at(1);
    // toInt() clears the flag for text such as "12px" and for numbers too large for an int, so
    // both get the same message as 0 or a size above the limit.
    bool number = false;
    const QString size = ArgumentParser::display(words.at(2));
    parsed.size = size.toInt(&number);
    if (!number || parsed.size < 1 || parsed.size > CoverThumbnail::largest)
        parsed.error = u"SIZE %1: the size is a whole number of pixels from 1 to %2"_s.arg(
            size, QString::number(CoverThumbnail::largest));
    return parsed;
}

int ThumbnailCommandLine::answerUsage(const Parsed &parsed)
{
    return CommandLine::answerUsage(parsed.help, parsed.error, usage(u"  "_s), help());
}

// Failure is an empty array with the reason in error; the bytes of a PNG are never empty, so run()
// needs no other sign.
QByteArray ThumbnailCommandLine::png(const Parsed &parsed, QString &error)
{
    const QString shown = NativePath::display(parsed.project);
    QString path;
    if (const FileResult named = NativePath::qtPath(parsed.project, path); !named.ok) {
        error = u"project %1: %2"_s.arg(shown, named.error);
        return {};
    }
    // Checked before it is opened: a FIFO would block the run.
    const QFileInfo info(path);
    // A path that does not exist passes this test and goes on to openInPlace(), whose problem is
    // reported below.
    if (info.exists() && !info.isFile()) {
        error = u"project %1: %2"_s.arg(shown, info.isDir() ? u"is a folder"_s
                                                            : u"is not a regular file"_s);
        return {};
    }
    // Only the front cover's picture is read out of the project, into memory: the run
    // writes no file but the PNG.
    MemoryFile front("orlenby-thumbnail-front");
    if (!front.isValid()) {
        error = u"project %1: no room for its picture: %2"_s.arg(shown, front.errorString());
        return {};
    }
    const ProjectFile::Opened opened = ProjectFile::openInPlace(
        path, [&front](int pane) { return pane == 0 ? &front.device() : nullptr; });
    if (opened.problem) {
        error = u"project %1: %2"_s.arg(shown, opened.problem->reason);
        return {};
    }
    // The picture is chosen in three steps: the path the project names, replaced by the memory
    // file when the project has a packed entry for pane 0, and the built-in picture if neither
    // gave a path.
    QString picture = opened.project.picture(CoverPart::Front).origin;
    if (!opened.entries[0].isEmpty())
        picture = front.path();
    if (picture.isEmpty())
        picture = PaneFiles::builtinPicture(0);
    PictureCache cache(1);
    cache.setBudget(PictureBudget::commandLine());
    const CoverThumbnail::Result drawn =
        CoverThumbnail::draw(opened.project, picture, parsed.size, cache);
    if (!drawn.ok()) {
        QString why = drawn.error;
        // The picture is named as the project holds it, not by the memory it was read into.
        if (!opened.entries[0].isEmpty())
            why.replace(front.path(), opened.entries[0]);
        error = u"project %1: %2"_s.arg(shown, why);
        return {};
    }
    // Written by libpng itself at its fastest level: Qt's writer would first look through
    // every picture plugin installed.
    QString why;
    // The encoder's reason lands in why, and is used only when no bytes came back.
    QByteArray bytes = PngWriter::encode(drawn.image, why);
    if (bytes.isEmpty())
        error = u"project %1: the PNG could not be made: %2"_s.arg(shown, why);
    return bytes;
}

int ThumbnailCommandLine::run(const Parsed &parsed)
{
    // Returns the exit status, so that a caller can report and leave in one statement.
    const auto fail = [](const QString &line) {
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(line)));
        return 1;
    };
    const QString out = NativePath::display(parsed.output);
    // The picture never replaces the project it is made of.
    AtomicFile::Target target;
    if (const FileResult resolved = AtomicFile::resolve(parsed.output, target); !resolved.ok)
        return fail(u"PNG file %1: %2"_s.arg(out, resolved.error));
    struct stat project
    {
    };
    // Device and inode are compared instead of names, so another spelling of the path or a hard
    // link to the project is caught too. If stat() fails, the test is skipped and png() deals with
    // the project's path.
    if (target.exists && ::stat(parsed.project.constData(), &project) == 0 &&
        quint64(project.st_dev) == target.device && quint64(project.st_ino) == target.inode)
        return fail(u"PNG file %1: is the project; it would be overwritten"_s.arg(out));

    QString error;
    const QByteArray bytes = png(parsed, error);
    if (bytes.isEmpty())
        return fail(error);
    AtomicFile file(parsed.output);
    // A thumbnail is made again whenever it is lost: no need to wait for the disk.
    file.setDurable(false);
    // Each step runs only if the one before it went well. A short write counts as a failure, so
    // commit() is not reached with part of a picture.
    FileResult written = file.open();
    if (written.ok && file.device()->write(bytes) != bytes.size())
        written = FileResult::failure(file.device()->errorString());
    if (written.ok)
        written = file.commit();
    if (!written.ok)
        return fail(u"PNG file %1: %2"_s.arg(out, written.error));
    return 0;
}
