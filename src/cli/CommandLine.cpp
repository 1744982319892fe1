/*
 * Sorts the program's arguments into an Action and holds the steps that commands share. parse
 * reads the global options up to the first positional word, compares that word with the command
 * names and, failing those, asks isProjectArgument. A command's remaining words stay unparsed in
 * commandArgs for its own parser. A command then calls useFolder before its work, and answerUsage
 * for help or a mistake, as AlignCommandLine does.
 */
#include "cli/CommandLine.h"

#include "cli/AlignCommandLine.h"
#include "cli/ArgumentParser.h"
#include "cli/PrintCommandLine.h"
#include "cli/ProjectCommandLine.h"
#include "cli/ThumbnailCommandLine.h"
#include "cli/TracksCommandLine.h"
#include "model/settings/ProgramFiles.h"
#include "platform/DisplayText.h"
#include "platform/FileReader.h"
#include "platform/NativePath.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <cstdio>

using namespace Qt::StringLiterals;

// Starts at 1 to leave out the program's name. Each argument is copied, so the list does not
// depend on argv afterwards.
QByteArrayList CommandLine::arguments(int argc, const char *const *argv)
{
    QByteArrayList list;
    for (int i = 1; i < argc; ++i)
        list << QByteArray(argv[i]);
    return list;
}

bool CommandLine::isProjectArgument(const QByteArray &argument)
{
    // The ending is enough, in upper or lower case and without looking at the disk, so
    // "ALBUM.ORLENBY" counts even when there is no such file.
    if (argument.toLower().endsWith(".orlenby"))
        return true;
    // A project renamed: known by its first entry, as the file manager knows it.
    QString path;
    if (!NativePath::qtPath(argument, path).ok || !QFileInfo(path).isFile())
        return false;
    const FileReader::Result start = FileReader::read(path, 128);
    static const QByteArray type = "application/x-orlenby-project";
    // A ZIP local header has 30 fixed bytes before the entry's name, so offset 38 fits only when
    // name and extra field take 8 bytes together, as the name "mimetype" does, and the entry is
    // stored uncompressed. With too little data mid returns less, and the comparison fails.
    return start.ok() && start.data.startsWith("PK\x03\x04") &&
           start.data.mid(38, type.size()) == type;
}

// action stays Run unless something below changes it, so an empty command line and a lone project
// both return with Run.
CommandLine CommandLine::parse(const QByteArrayList &arguments)
{
    CommandLine cl;
    // true stops the options at the command: "--folder D print --help" gives Print with --help in
    // commandArgs, and only a --help before the command asks for the program's own.
    ArgumentParser parser({QCommandLineOption(u"folder"_s, {}, u"DIR"_s),
                           QCommandLineOption(QStringList{u"h"_s, u"help"_s}),
                           QCommandLineOption(QStringList{u"v"_s, u"version"_s})},
                          true);
    if (const QString error = parser.parse(arguments); !error.isEmpty()) {
        cl.action = Action::Error;
        cl.error = error;
        return cl;
    }
    // Only recorded here. useFolder checks it later, so for align a folder that does not exist is
    // a failed run with status 1, not wrong usage.
    cl.folder = parser.value(u"folder"_s);
    if (parser.isSet(u"help"_s)) {
        cl.action = Action::Help;
        return cl;
    }
    if (parser.isSet(u"version"_s)) {
        cl.action = Action::Version;
        return cl;
    }
    const QByteArrayList rest = parser.positional();
    if (rest.isEmpty())
        return cl;
    // Command names are compared before project files, so a renamed project called just "print"
    // has to be given with a path, such as ./print.
    if (rest.first() == "presets") {
        cl.action = rest.size() == 1 ? Action::Presets : Action::Error;
        if (rest.size() > 1)
            cl.error = u"presets takes no arguments: "_s + ArgumentParser::display(rest.at(1));
        return cl;
    }
    if (rest.first() == "print")
        cl.action = Action::Print;
    else if (rest.first() == "align")
        cl.action = Action::Align;
    else if (rest.first() == "tracks")
        cl.action = Action::Tracks;
    else if (rest.first() == "project")
        cl.action = Action::Project;
    else if (rest.first() == "thumbnail")
        cl.action = Action::Thumbnail;
    else if (isProjectArgument(rest.first())) {
        // "orlenby ALBUM.orlenby", as a file manager starts the program for a project: the
        // window opens it. One at a time: the window holds one project.
        if (rest.size() > 1) {
            cl.action = Action::Error;
            cl.error = u"one project at a time: "_s + ArgumentParser::display(rest.at(1));
            return cl;
        }
        cl.project = rest.first();
        return cl;
    } else {
        cl.action = Action::Error;
        cl.error = u"unknown argument: "_s + ArgumentParser::display(rest.first());
        return cl;
    }
    cl.commandArgs = rest.mid(1);
    return cl;
}

QString CommandLine::usage()
{
    return u"Usage:\n"
           "  orlenby [--folder DIR] [PROJECT]\n"_s +
           PrintCommandLine::usage(u"  "_s) + AlignCommandLine::usage(u"  "_s) +
           TracksCommandLine::usage(u"  "_s) + ProjectCommandLine::usage(u"  "_s) +
           ThumbnailCommandLine::usage(u"  "_s) +
           u"  orlenby [--folder DIR] presets\n"
           "  orlenby --help | --version\n"
           "\n"
           "PROJECT          a project file (.orlenby) to open in the window\n"
           "\n"
           "Options:\n"
           "  --folder DIR   keep the program's files (layout, pictures, settings) in DIR\n"
           "                 instead of the executable's folder\n"
           "  --help         show this text\n"
           "  --version      show the program's version\n"
           "\n"_s +
           PrintCommandLine::help() + u'\n' + AlignCommandLine::help() +
           PrintCommandLine::presetsHelp() + u'\n' + TracksCommandLine::help() + u'\n' +
           ProjectCommandLine::help() + u'\n' + ThumbnailCommandLine::help();
}

// On failure the program folder is left as it was and nothing is cleared. The result of the
// clearing is dropped, so a leftover that cannot be removed does not stop the command.
QString CommandLine::useFolder(const QByteArray &folder)
{
    if (folder.isEmpty()) {
        (void)ProgramFiles::removeStaleTemporaries();
        return {};
    }
    QString path;
    FileResult opened = NativePath::qtPath(folder, path);
    // isDir is false both for a file and for a path that names nothing, so exists decides which of
    // the two texts is given.
    if (opened.ok && !QFileInfo(path).isDir())
        opened = FileResult::failure(QFileInfo::exists(path) ? u"is not a folder"_s
                                                             : u"No such file or directory"_s);
    if (!opened.ok)
        return u"program folder %1: %2"_s.arg(NativePath::display(folder), opened.error);
    // The path is set first, so that the clearing after it works on the new folder.
    ProgramFolder::setPath(path);
    (void)ProgramFiles::removeStaleTemporaries();
    return {};
}

// help wins when error is set as well. usage should end with a line break of its own: the one
// added after it makes the blank line before the help text.
int CommandLine::answerUsage(bool help, const QString &error, const QString &usage,
                             const QString &helpText)
{
    if (help) {
        std::fputs(qPrintable(u"Usage:\n"_s + usage + u'\n' + helpText), stdout);
        return 0;
    }
    // One line, as for every other mistake: it names what is wrong and what would be right.
    (void)usage;
    return wrongUsage(error);
}

int CommandLine::wrongUsage(const QString &error)
{
    std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(error)));
    return 2;
}
