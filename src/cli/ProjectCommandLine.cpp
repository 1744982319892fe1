/*
 * Turns the words after "project" into a print request plus a target file, then has that document
 * saved. parse() stops at the first problem and leaves its reason in the Parsed it returns. One
 * with help or error set is meant for answerUsage(); any other goes to run(), which looks at
 * neither field. run() settles the program folder before the save and reports on standard error
 * alone.
 */
#include "cli/ProjectCommandLine.h"

#include "cli/ArgumentParser.h"
#include "cli/CommandLine.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "platform/DisplayText.h"

#include <cstdio>

using namespace Qt::StringLiterals;

QString ProjectCommandLine::usage(const QString &indent)
{
    // Continuation lines carry the caller's indent too, so the block shifts as a whole: with the
    // two spaces answerUsage() passes, they start after 41.
    const QString more = indent + QString(39, u' ');
    return indent + u"orlenby [--folder DIR] project save FILE [--pack] [--project FILE]\n"_s +
           more + u"[--layout FILE] [--front PICTURE] [--back PICTURE]\n"_s + more +
           u"[--label PICTURE] [--fill stretch|fit|crop]\n"_s + more +
           u"[--preset NAME] [--paper SIZE] [--landscape]\n"_s + more +
           u"[--label-shape square|disc] [--hole MM|none]\n"_s + more +
           u"[--bleed MM] [--cut-lines] [--fold-lines]\n"_s + more +
           u"[--title TEXT] [--artist TEXT] [--spine TEXT]\n"_s + more +
           u"[--font FAMILY] [--no-text] [--tracks SOURCE]\n"_s;
}

QString ProjectCommandLine::help()
{
    return u"Projects (\"project save\"): one file that holds a cover's layout, label,\n"
           "  fill, words, track list and pictures, to print or open again elsewhere.\n"
           "  FILE           the project file to write (*.orlenby), replaced whole or not at\n"
           "                 all; never a folder, a device, an input or a file the program\n"
           "                 keeps\n"
           "  --pack         the pictures' own bytes go into the file, so that it travels\n"
           "                 alone; without it the file names each picture, relative to its\n"
           "                 own folder, and travels with them\n"
           "  The options of \"print\" that say what is printed build the document just as\n"
           "  print builds it: the folder's layout, settings and words (or --project's),\n"
           "  with the options over them. The pictures are those --front, --back and\n"
           "  --label name (checked as print checks them), else --project's; a pane with\n"
           "  neither keeps its default picture: the working copies tmp1, tmp2, tmp3 are the\n"
           "  window's scratch copies, not pictures to name. --paper and --landscape give\n"
           "  the paper a --preset is laid out for (A4 portrait by default). Exit status:\n"
           "  0 saved; 1 the run failed, named on one line of standard error; 2 wrong usage.\n"_s;
}

ProjectCommandLine::Parsed ProjectCommandLine::parse(const QByteArrayList &arguments)
{
    Parsed parsed;
    // The document options come from print's own list, so an option added there is accepted here
    // too; only --pack and --help are added.
    ArgumentParser parser(
        PrintCommandLine::documentOptions() +
            QList<QCommandLineOption>{QCommandLineOption(u"pack"_s),
                                      QCommandLineOption(QStringList{u"h"_s, u"help"_s})},
        false, PrintCommandLine::mayBeEmpty());
    // Tested before --help: a line with both a parse error and --help counts as wrong usage.
    if (const QString error = parser.parse(arguments); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    // Answered before the words are counted, so "project --help" needs neither save nor a file.
    if (parser.isSet(u"help"_s)) {
        parsed.help = true;
        return parsed;
    }
    const QByteArrayList words = parser.positional();
    if (words.isEmpty() || words.first() != "save") {
        parsed.error = words.isEmpty() ? u"project: what to do? save FILE"_s
                                       : u"project %1: no such action (save)"_s.arg(
                                             ArgumentParser::display(words.first()));
        return parsed;
    }
    // The first word is known to be "save" from here on; the two size checks leave exactly two
    // words, which makes at(1) below valid.
    if (words.size() < 2) {
        parsed.error = u"project save: which file? name the project file to write"_s;
        return parsed;
    }
    // Names the first word too many: "save a b c" is refused with b.
    if (words.size() > 2) {
        parsed.error = u"project save writes one file: "_s + ArgumentParser::display(words.at(2));
        return parsed;
    }
    parsed.file = words.at(1);
    parsed.pack = parser.isSet(u"pack"_s);
    // Fills the request in place, so after an error file and pack are already set; error must be
    // checked before the rest is used.
    if (const QString error = PrintCommandLine::readDocumentOptions(parser, parsed.request);
        !error.isEmpty())
        parsed.error = error;
    return parsed;
}

int ProjectCommandLine::answerUsage(const Parsed &parsed)
{
    return CommandLine::answerUsage(parsed.help, parsed.error, usage(u"  "_s), help());
}

int ProjectCommandLine::run(const QByteArray &folder, const Parsed &parsed)
{
    PrintRun::Outcome outcome;
    // Must come before the save, which takes layout, settings and words from the folder; a problem
    // here becomes status 1 and skips it.
    if (const QString problem = CommandLine::useFolder(folder); !problem.isEmpty())
        outcome = {1, problem, {}};
    if (outcome.status == 0)
        outcome = PrintRun::saveProject(parsed.request, parsed.file, parsed.pack);
    // Warnings are printed whatever the status, ahead of the line that says why a run failed.
    for (const QString &warning : outcome.warnings)
        std::fprintf(stderr, "orlenby: warning: %s\n", qPrintable(DisplayText::of(warning)));
    if (outcome.status != 0)
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(outcome.message)));
    return outcome.status;
}
