/*
 * Turns the arguments of the print command into a PrintRequest and runs a finished one. parse lets
 * the parser split the arguments, reads the options that shape the document, finds the job word,
 * and only then reads the options tied to one job, because those need r.job. The first mistake
 * ends parse with a message, so help and error have to be looked at before the request is used.
 * run changes to the program folder, hands the request to PrintRun::carryOut and writes its
 * warnings and failure to standard error.
 */
#include "cli/PrintCommandLine.h"

#include "cli/ArgumentParser.h"
#include "cli/CommandLine.h"
#include "cli/PrintRun.h"
#include "model/document/BookletSettings.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutPresets.h"
#include "model/document/SheetLabels.h"
#include "model/settings/DiscSettings.h"
#include "model/tracks/TrackList.h"
#include "platform/DisplayText.h"
#include "platform/LogOutput.h"

#include <QHash>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

// The indent goes in front of every line, so the block can stand under a heading. A continuation
// line adds 33 spaces, the length of "orlenby [--folder DIR] print JOB " (7+1+14+1+5+1+3+1), which
// puts its first option under [--layout. The lines for the other jobs keep the same 33, whatever
// the length of the job's name.
QString PrintCommandLine::usage(const QString &indent)
{
    return indent +
           u"orlenby [--folder DIR] print JOB [--layout FILE] [--front PICTURE] [--back PICTURE] "
           "[--label PICTURE]\n"_s +
           indent + QString(33, u' ') +
           u"[--pdf FILE | --printer NAME] [--paper SIZE] [--landscape]\n"_s + indent +
           QString(33, u' ') + u"[--fill stretch|fit|crop]\n"_s + indent + QString(33, u' ') +
           u"[--preset NAME [--labels LIST]] [--label-shape square|disc]\n"_s + indent +
           QString(33, u' ') + u"[--hole MM|none] [--bleed MM] [--cut-lines] [--fold-lines]\n"_s +
           indent + QString(33, u' ') +
           u"[--title TEXT] [--artist TEXT] [--spine TEXT] [--font FAMILY]\n"_s + indent +
           QString(33, u' ') + u"[--no-text] [--project FILE] [--tracks SOURCE [--musicbrainz\n"_s +
           indent + QString(33, u' ') +
           u" [--musicbrainz-server URL] [--coverart-server URL]]]\n"_s + indent +
           QString(33, u' ') + u"[--disc N] (label and disc jobs)\n"_s + indent +
           u"orlenby [--folder DIR] print alignment [--pdf FILE | --printer NAME] [--paper SIZE]\n"_s +
           indent +
           u"orlenby [--folder DIR] print disc|disc-alignment [--pdf FILE | --printer NAME]\n"_s +
           indent + QString(33, u' ') +
           u"[--disc-inner MM] [--disc-outer MM] [--disc-margin MM] [--mini]\n"_s + indent +
           u"orlenby [--folder DIR] print booklet [--pages 4|8|12|16 | --folded] [--one-side]\n"_s +
           indent + QString(33, u' ') + u"[--pdf FILE | --printer NAME] [--paper SIZE] ...\n"_s +
           indent +
           u"orlenby [--folder DIR] print back --inside [--inside-picture PICTURE] ...\n"_s;
}

QString PrintCommandLine::help()
{
    // The pieces are neighbouring literals that the compiler joins into one, so the u in front and
    // the _s at the end hold for the whole text. Nothing ties it to the option lists or the
    // parsers: ranges, job names and defaults are typed here by hand, and a changed limit or a new
    // option has to be entered here as well.
    return u"Printing (\"print\"):\n"
           "  JOB            front, back, both (front and back on one page), label or calibration\n"
           "  alignment      the sheet that lines up a printer: print it uncorrected on the\n"
           "                 printer's own paper, measure its two marks, then run \"orlenby "
           "align\"\n"
           "  disc           the label's design straight on a printable disc in the printer's\n"
           "                 disc tray, with the tray, the disc page and the driver's options\n"
           "                 read from the printer (Gutenprint's Epson and Canon drivers, and\n"
           "                 driverless printers that offer discs); a printer without a tray\n"
           "                 fails the run. With --pdf, the disc page as a PDF (of --printer's\n"
           "                 disc page when it names one)\n"
           "  disc-alignment a cross and rings on the disc page, printed uncorrected on a disc\n"
           "                 (or a paper disc taped into the tray): measure how far its centre\n"
           "                 landed, then run \"orlenby align --disc\"\n"
           "  booklet        the front cover booklet, each sheet side with two pages in the\n"
           "                 order folding and stapling needs (for 8 pages: 8|1, 2|7, 6|3,\n"
           "                 4|5), the spread centred on the landscape sheet with crop marks\n"
           "                 and fold marks at its centre: page 1 is the front cover, page\n"
           "                 n a project's front cover row n, page 2 holds the track list,\n"
           "                 then the notes kept in orlenby.ini run on over the inside pages.\n"
           "                 Every side of every sheet in order; in a PDF one page a side.\n"
           "                 A printer that prints both sides turns the sheet on its short\n"
           "                 edge; one that cannot prints the fronts and a page that says how\n"
           "                 to put the stack back, waits for a line on standard input, then\n"
           "                 prints the backs. The kind kept in orlenby.ini (or the project)\n"
           "                 unless these say otherwise:\n"
           "  --pages N      a stapled booklet of 4, 8, 12 or 16 pages\n"
           "  --folded       a leaf folded once: the back panel beside the front cover\n"
           "  --one-side     the fronts, the turning page, then the backs, even on a printer\n"
           "                 that prints both sides (in a PDF too)\n"
           "  --inside       with back: the tray card's inside (the back cover's second row, as a\n"
           "                 project keeps it) on the other side of the sheet, its box mirrored\n"
           "                 left to right: a PDF of two pages, or both sides on a printer that\n"
           "                 prints them (turning on the edge that runs up the page), else the\n"
           "                 card, a line read from standard input, then the inside\n"
           "  --inside-picture PICTURE\n"
           "                 the inside's picture (implies --inside)\n"
           "  --disc-inner MM, --disc-outer MM\n"
           "                 the disc's printable ring, as its box says: inner 15 to 46 mm\n"
           "                 (43 for a normal hub, 15 to 16 for print-to-hub discs), outer 116\n"
           "                 to 120 mm (a mini disc: 50 to 64.9); instead of orlenby.ini's\n"
           "  --disc-margin MM\n"
           "                 how far inside the ring ink stops, 0 to 2 mm (0.5 unless set)\n"
           "  --mini         an 80 mm mini disc, on the driver's 3-inch disc page\n"
           "  --disc N       the label of disc N of the album (label and disc jobs): its\n"
           "                 picture and words as the project (or the window) keeps them; a\n"
           "                 --tracks list of several discs gives each disc a label. A disc\n"
           "                 the album lacks is wrong usage, and nothing is written\n"
           "  --layout FILE  the eleven lines of a layout file, instead of the layout the\n"
           "                 program starts with (currentconfig.ini, defaults where it is empty)\n"
           "  --front, --back, --label PICTURE\n"
           "                 pictures instead of the working copies tmp1, tmp2, tmp3; checked\n"
           "                 as the window checks a picture it opens; a pipe such as\n"
           "                 <(command) works too\n"
           "  --pdf FILE     write the page to a PDF file: A4 unless --paper says otherwise; the\n"
           "                 whole sheet is printable unless --printer names a printer, whose\n"
           "                 paper and printable area are then used. The file is replaced only\n"
           "                 once the page is complete; never a folder, a device or an input\n"
           "  --printer NAME print on this printer instead of the default one\n"
           "  --paper SIZE   paper by name: A4, Letter, Legal, A5 ...\n"
           "  --landscape    landscape instead of portrait\n"
           "  --fill MODE    how the pictures fill their boxes: stretch, fit (whole picture,\n"
           "                 white bands) or crop (box covered, the rest cut off); instead of\n"
           "                 the choices kept in orlenby.ini\n"
           "  --preset NAME  fill the fields from a label sheet or case preset (\"orlenby\n"
           "                 presets\" lists them), for the paper of the job: its id, its name,\n"
           "                 or the maker and code as the presets dialog's Find takes them\n"
           "                 (\"herma 5115\") when they name one sheet. A whole sheet prints a\n"
           "                 label at each of its places, the same design on each; one label\n"
           "                 of a sheet (herma-5115-upper) prints that label alone\n"
           "  --labels LIST  which labels of the sheet to print, numbered as \"orlenby\n"
           "                 presets\" lists them: 2, or 1,3-4; for the label job and the\n"
           "                 calibration page, on the --preset sheet (or the one the layout\n"
           "                 holds from the window)\n"
           "  --label-shape square|disc\n"
           "                 the label as a square picture, or round with its hole\n"
           "  --hole MM|none the round label's hole (5 to 60 mm), none for full-face labels\n"
           "  --bleed MM     0 to 2 mm of picture past the label's edges\n"
           "  --cut-lines    thin circles at the label's edge and hole, to cut along\n"
           "  --fold-lines   the tray card's spine fold lines on the back cover\n"
           "  --title TEXT, --artist TEXT\n"
           "                 the album's title and artist, wherever the covers show them (the\n"
           "                 front's and the label's blocks, the spines' words); \"\" leaves\n"
           "                 one out\n"
           "  --spine TEXT   the spines' words, instead of the artist and the title\n"
           "  --font FAMILY  one font family for every block of words\n"
           "  --no-text      only the pictures: no words at all; not with the four above\n"
           "                 nor with --tracks\n"
           "  --tracks SOURCE\n"
           "                 the track list on the back cover, between the spines, read from\n"
           "                 what \"orlenby tracks\" reads (a folder, a cue sheet, a playlist,\n"
           "                 a text file, toc:..., an audio CD: cd or cd:DEVICE); its album\n"
           "                 title and artist are the covers' unless --title or --artist is\n"
           "                 given. A source that cannot be read fails the run; each file\n"
           "                 left out is a warning\n"
           "  --musicbrainz  the --tracks disc (toc:..., cd or cd:DEVICE) looked up in\n"
           "                 MusicBrainz as \"orlenby tracks --musicbrainz\" does: the first\n"
           "                 release's tracks, title and artist instead of the disc's own. A\n"
           "                 server that does not answer fails the run; only this option uses\n"
           "                 the network\n"
           "  --musicbrainz-server URL, --coverart-server URL\n"
           "                 the servers to ask instead of musicbrainz.org and its Cover Art\n"
           "                 Archive\n"
           "  --project FILE the document and pictures of a project file (\"orlenby project\n"
           "                 save\") instead of the folder's layout, settings, words and\n"
           "                 working copies; the options above still go over it. A pane the\n"
           "                 project leaves at its default prints the program's own picture;\n"
           "                 a picture the project names and is not found fails the run\n"
           "                 Without these the settings kept in the program folder apply (the\n"
           "                 layout, the label, the fill, the words typed in the window); they\n"
           "                 change this job only. What runs off the printable area, a picture\n"
           "                 squeezed by stretching, words that do not fit at their smallest\n"
           "                 size and a font family that is not installed (with the one used\n"
           "                 instead) are said on standard error as \"warning:\", one line\n"
           "                 each; the job still prints.\n"
           "  A value that starts with \"-\" is written --option=VALUE; a negative number\n"
           "  is a value as it stands (--bleed -1). Words are read in any letter case.\n"
           "  Every option is checked before any picture is read.\n"
           "  Exit status: 0 printed; 1 the run failed (a file, a printer, a preset),\n"
           "  named on one line of standard error; 2 wrong usage (an unknown option, a\n"
           "  value that does not read), one line naming the option, the value and what\n"
           "  it may be.\n"_s;
}

// An option with a value name, such as FILE, takes a value; one without, such as landscape, is a
// flag and is read with isSet alone. The descriptions stay empty because help() holds the wording.
// A new entry needs its reader in readDocumentOptions and, unless the alignment sheet can use it,
// a place in the list of refused names at the end of parse.
QList<QCommandLineOption> PrintCommandLine::documentOptions()
{
    return MusicBrainzLookUp::options() +
           QList<QCommandLineOption>{QCommandLineOption(u"layout"_s, {}, u"FILE"_s),
                                     QCommandLineOption(u"front"_s, {}, u"PICTURE"_s),
                                     QCommandLineOption(u"back"_s, {}, u"PICTURE"_s),
                                     QCommandLineOption(u"label"_s, {}, u"PICTURE"_s),
                                     QCommandLineOption(u"project"_s, {}, u"FILE"_s),
                                     QCommandLineOption(u"paper"_s, {}, u"SIZE"_s),
                                     QCommandLineOption(u"landscape"_s),
                                     QCommandLineOption(u"fill"_s, {}, u"MODE"_s),
                                     QCommandLineOption(u"preset"_s, {}, u"NAME"_s),
                                     QCommandLineOption(u"label-shape"_s, {}, u"SHAPE"_s),
                                     QCommandLineOption(u"hole"_s, {}, u"MM"_s),
                                     QCommandLineOption(u"bleed"_s, {}, u"MM"_s),
                                     QCommandLineOption(u"cut-lines"_s),
                                     QCommandLineOption(u"fold-lines"_s),
                                     QCommandLineOption(u"title"_s, {}, u"TEXT"_s),
                                     QCommandLineOption(u"artist"_s, {}, u"TEXT"_s),
                                     QCommandLineOption(u"spine"_s, {}, u"TEXT"_s),
                                     QCommandLineOption(u"font"_s, {}, u"FAMILY"_s),
                                     QCommandLineOption(u"no-text"_s),
                                     QCommandLineOption(u"tracks"_s, {}, u"SOURCE"_s)};
}

// An empty value means something for these: --title "" asks for a cover without a title, which is
// not the same as leaving the option out. parse hands the names to the parser, and
// readDocumentOptions keeps the two cases apart.
QStringList PrintCommandLine::mayBeEmpty()
{
    return {u"title"_s, u"artist"_s, u"spine"_s};
}

// Returns an empty string when all is well, else the message for the user. The request is filled
// while the checks go on, so after a message it holds only some of the options and must not be
// run. The parser must have parsed the arguments before.
QString PrintCommandLine::readDocumentOptions(const ArgumentParser &parser, PrintRequest &r)
{
    // File names go into the request as the parser holds them, because a name on disk need not be
    // readable text. The paper is a word to be looked up and shown in messages, so it is turned
    // into display text.
    r.layout = parser.value(u"layout"_s);
    r.front = parser.value(u"front"_s);
    r.back = parser.value(u"back"_s);
    r.label = parser.value(u"label"_s);
    r.project = parser.value(u"project"_s);
    r.paper = ArgumentParser::display(parser.value(u"paper"_s));
    // Without the flag the request says portrait, so nothing that reads it later can tell a
    // portrait that was wanted from one that was merely not changed.
    r.orientation = parser.isSet(u"landscape"_s) ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Keeps two cases apart that value() alone would blur: an option not given is nullopt, one
    // given as "" is an empty string. So --title "" reaches the request as a title with no words,
    // while no --title leaves r.title unset.
    const auto text = [&parser](const QString &name) -> std::optional<QString> {
        if (!parser.isSet(name))
            return std::nullopt;
        return ArgumentParser::display(parser.value(name));
    };
    // Every value is read here, before the run looks at any file: a wrong one is wrong usage,
    // named with its option, what was given and what it may be.
    const auto wrong = [](const QString &option, const QString &value, const QString &allowed) {
        // For --fill zoom this gives "--fill zoom: the fill is stretch, fit or crop".
        return u"--%1 %2: %3"_s.arg(option, value, allowed);
    };
    if (const std::optional<QString> fill = text(u"fill"_s)) {
        // The mode is stored first and tested after. A value was given, so an empty r.fill can
        // only mean a word parseMode does not know; without --fill this block is skipped and
        // r.fill is left alone.
        r.fill = PictureFill::parseMode(*fill);
        if (!r.fill)
            return wrong(u"fill"_s, *fill, u"the fill is stretch, fit or crop"_s);
    }
    // Only whether the name is known matters here: what paperNamed finds is dropped and the
    // request keeps the name. An empty name means no paper was asked for and is not looked up.
    if (!r.paper.isEmpty() && !PrintRun::paperNamed(r.paper))
        return wrong(u"paper"_s, r.paper,
                     u"no such paper size (A4, Letter, Legal, A5, B5, Executive ...)"_s);
    // The preset's name is taken as typed and is not looked up here, unlike the shape, hole and
    // bleed below it. An unknown preset therefore comes to light only in the run, which the help
    // counts as a failed run (status 1) and not as wrong usage (status 2).
    r.labelOptions.preset = text(u"preset"_s);
    r.labelOptions.shape = text(u"label-shape"_s);
    r.labelOptions.hole = text(u"hole"_s);
    r.labelOptions.bleed = text(u"bleed"_s);
    r.labelOptions.cutLines = parser.isSet(u"cut-lines"_s);
    r.labelOptions.foldLines = parser.isSet(u"fold-lines"_s);
    QString why;
    // The three parsers are called for their verdict alone: the request keeps the words as typed
    // and the parsed value is dropped. The parser that refuses fills why, and the function returns
    // with it at once, so one variable serves all three.
    if (r.labelOptions.shape && !LabelSettings::parseShape(*r.labelOptions.shape, &why))
        return wrong(u"label-shape"_s, *r.labelOptions.shape, why);
    if (r.labelOptions.hole && !LabelSettings::parseHole(*r.labelOptions.hole, &why))
        return wrong(u"hole"_s, *r.labelOptions.hole, why);
    if (r.labelOptions.bleed && !LabelSettings::parseBleed(*r.labelOptions.bleed, &why))
        return wrong(u"bleed"_s, *r.labelOptions.bleed, why);
    r.title = text(u"title"_s);
    r.artist = text(u"artist"_s);
    r.spine = text(u"spine"_s);
    r.font = text(u"font"_s);
    r.noText = parser.isSet(u"no-text"_s);
    r.tracks = parser.value(u"tracks"_s);
    // The look-up replaces a list read from a disc: without one it has nothing to look up.
    if (parser.isSet(u"musicbrainz"_s) && r.tracks.isEmpty())
        return u"--musicbrainz needs --tracks with a disc: toc:..., cd or cd:DEVICE"_s;
    // Called without --musicbrainz too, so read also sees server options that were given alone.
    // The source is empty when there is no --tracks, which read takes as no source.
    if (const QString error = r.musicBrainz.read(parser, r.tracks); !error.isEmpty())
        return error;
    // Words asked for and none asked for at once: which one was meant is not for the program
    // to guess.
    if (r.noText)
        for (const char *option : {"title", "artist", "spine", "font", "tracks"})
            if (parser.isSet(QLatin1StringView(option)))
                return u"--no-text prints no words; it cannot go with --%1"_s.arg(
                    QLatin1StringView(option));
    return {};
}

namespace {

// The disc's ring, for the disc job only; a ring that cannot be is wrong usage.
QString readDiscOptions(const ArgumentParser &parser, PrintRequest &r)
{
    const char *const discOptions[] = {"disc-inner", "disc-outer", "disc-margin", "mini"};
    // In any other job these four are refused by name, so "print front --mini" ends with a message
    // and not with a cover that passes over the option in silence.
    if (r.job != PrintRequest::Job::Disc && r.job != PrintRequest::Job::DiscAlignment) {
        for (const char *option : discOptions)
            if (parser.isSet(QLatin1StringView(option)))
                return u"--%1 is for \"print disc\" only"_s.arg(QLatin1StringView(option));
        return {};
    }
    // The disc page is the driver's own: a paper or its turn would be another page.
    for (const char *option : {"paper", "landscape", "preset"})
        if (parser.isSet(QLatin1StringView(option)))
            return u"the disc job prints on the printer's disc page, not with --%1"_s.arg(
                QLatin1StringView(option));
    // Has to be set before the ring is read: the parser for --disc-outer is given r.mini, since a
    // mini disc has another range of outer diameters (50 to 64.9 mm) than a normal one (116 to 120
    // mm).
    r.mini = parser.isSet(u"mini"_s);
    QString why;
    // Reads one measure. An option that is absent counts as success and leaves its field empty.
    // When parse refuses, it has put its reason into why, which is then rewritten in place with
    // the option and the value in front, so the caller can return why as it stands.
    const auto read = [&](const QString &option, std::optional<double> &into,
                          const std::function<std::optional<double>(const QString &)> &parse) {
        if (!parser.isSet(option))
            return true;
        const QString value = ArgumentParser::display(parser.value(option));
        into = parse(value);
        if (!into)
            why = u"--%1 %2: %3"_s.arg(option, value, why);
        return bool(into);
    };
    // The || chain stops at the first measure that fails, so why holds the message for that one
    // and no later reader can overwrite it. With both a wrong outer and a wrong inner diameter,
    // the outer is the one reported.
    if (!read(u"disc-outer"_s, r.discOuter,
              [&](const QString &v) { return DiscSettings::parseOuter(v, r.mini, &why); }) ||
        !read(u"disc-inner"_s, r.discInner,
              [&](const QString &v) { return DiscSettings::parseInner(v, &why); }) ||
        !read(u"disc-margin"_s, r.discMargin,
              [&](const QString &v) { return DiscSettings::parseMargin(v, &why); }))
        return why;
    // The ring as given, over the defaults; the run checks it again over orlenby.ini's.
    DiscSettings given;
    given.mini = r.mini;
    // The outer diameter is passed on as an optional, so one that was not given reaches check as
    // not given. The inner diameter and the margin have plain defaults in a new DiscSettings and
    // fall back on those.
    given.outer = r.discOuter;
    given.inner = r.discInner.value_or(given.inner);
    given.margin = r.discMargin.value_or(given.margin);
    // Each value has passed on its own by now; this judges them together, which the single parsers
    // cannot do. Its text is returned without an option's name in front, and is empty when the
    // ring can be.
    return given.check();
}

// The tray card's inside, for the back job only.
QString readInsideOptions(const ArgumentParser &parser, PrintRequest &r)
{
    r.insidePicture = parser.value(u"inside-picture"_s);
    // A picture for the inside is reason enough to print it, so --inside-picture alone switches
    // r.inside on.
    r.inside = parser.isSet(u"inside"_s) || parser.isSet(u"inside-picture"_s);
    // The message names an option the user really typed: --inside if it was given, with or without
    // a picture, otherwise --inside-picture.
    if (r.inside && r.job != PrintRequest::Job::Back)
        return u"--%1 is for \"print back\" only"_s.arg(
            parser.isSet(u"inside"_s) ? u"inside"_s : u"inside-picture"_s);
    return {};
}

// The booklet's kind, for the booklet job only.
QString readBookletOptions(const ArgumentParser &parser, PrintRequest &r)
{
    // Another job with one of these options is wrong usage. The check goes through the names in
    // order, so "print front --folded --pages 8" complains of --pages.
    if (r.job != PrintRequest::Job::Booklet) {
        for (const char *option : {"pages", "folded", "one-side"})
            if (parser.isSet(QLatin1StringView(option)))
                return u"--%1 is for \"print booklet\" only"_s.arg(QLatin1StringView(option));
        return {};
    }
    r.folded = parser.isSet(u"folded"_s);
    r.oneSide = parser.isSet(u"one-side"_s);
    // --pages and --folded each choose a kind of booklet, so the two together are refused before
    // the number is even read. Without --pages, r.bookletPages stays empty, which is no error: the
    // help then promises the kind kept in orlenby.ini or the project.
    if (parser.isSet(u"pages"_s)) {
        if (r.folded)
            return u"a folded leaf has two pages; --pages is for a stapled booklet"_s;
        const QString value = ArgumentParser::display(parser.value(u"pages"_s));
        QString why;
        // Unlike the label's options, the parsed number itself is kept. An empty result means the
        // value was refused, with the reason in why.
        r.bookletPages = BookletSettings::parsePages(value, &why);
        if (!r.bookletPages)
            return u"--pages %1: %2"_s.arg(value, why);
    }
    // The spread always lies across the sheet.
    if (parser.isSet(u"landscape"_s))
        return u"the booklet's sheets are always landscape; --landscape is not needed"_s;
    // readDocumentOptions has set r.orientation to portrait for a booklet that gets this far,
    // since --landscape was just refused. The field therefore does not tell how the booklet's
    // sheet lies.
    return {};
}

} // namespace

// Ends in one of three ways: help is set, error holds a message, or both are unset and the request
// is complete. The order of the checks decides which of several mistakes is reported, as each one
// returns at once.
PrintCommandLine::Parsed PrintCommandLine::parse(const QByteArrayList &arguments)
{
    Parsed parsed;
    // The options added here are those readDocumentOptions does not read. Each is picked up
    // further down or in one of the three job readers, so a new one needs its reader there, along
    // with a refusal for the jobs it does not suit.
    ArgumentParser parser(
        documentOptions() +
            QList<QCommandLineOption>{
                QCommandLineOption(u"pdf"_s, {}, u"FILE"_s),
                QCommandLineOption(u"printer"_s, {}, u"NAME"_s),
                QCommandLineOption(u"disc-inner"_s, {}, u"MM"_s),
                QCommandLineOption(u"disc-outer"_s, {}, u"MM"_s),
                QCommandLineOption(u"disc-margin"_s, {}, u"MM"_s), QCommandLineOption(u"mini"_s),
                QCommandLineOption(u"disc"_s, {}, u"N"_s),
                QCommandLineOption(u"labels"_s, {}, u"LIST"_s),
                QCommandLineOption(u"pages"_s, {}, u"N"_s), QCommandLineOption(u"folded"_s),
                QCommandLineOption(u"one-side"_s), QCommandLineOption(u"inside"_s),
                QCommandLineOption(u"inside-picture"_s, {}, u"PICTURE"_s),
                QCommandLineOption(QStringList{u"h"_s, u"help"_s})},
        false, mayBeEmpty());
    if (const QString error = parser.parse(arguments); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    // Comes before any value or job word is checked, so "print --help" needs no job and "print
    // --fill zoom --help" still shows the help. Arguments the parser itself refuses have already
    // ended in an error.
    if (parser.isSet(u"help"_s)) {
        parsed.help = true;
        return parsed;
    }
    // A reference into parsed, so whatever is filled in below is returned with it, even when an
    // error is returned too.
    PrintRequest &r = parsed.request;
    r.pdf = parser.value(u"pdf"_s);
    r.printer = ArgumentParser::display(parser.value(u"printer"_s));
    // These options mean the same for every job, so they are read before the job word is known. A
    // wrong value is therefore reported ahead of a job that is missing or misspelt.
    if (const QString error = readDocumentOptions(parser, r); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }

    const QByteArrayList words = parser.positional();
    if (words.isEmpty()) {
        parsed.error =
            u"which job? front, back, both, label, calibration, alignment, disc or booklet"_s;
        return parsed;
    }
    if (words.size() > 1) {
        // Names the first word too many: "print front back label" complains of back.
        parsed.error = u"one job at a time: "_s + ArgumentParser::display(words.at(1));
        return parsed;
    }
    using Job = PrintRequest::Job;
    // Built once, at the first call. The keys are byte strings because the words come from the
    // parser undecoded. The error messages before and after the table list the jobs by hand, so a
    // new job has to be added to them as well as here.
    static const QHash<QByteArray, Job> jobs = {{"front", Job::Front},
                                                {"back", Job::Back},
                                                {"both", Job::Both},
                                                {"label", Job::Label},
                                                {"calibration", Job::Calibration},
                                                {"alignment", Job::Alignment},
                                                {"disc", Job::Disc},
                                                {"disc-alignment", Job::DiscAlignment},
                                                {"booklet", Job::Booklet}};
    const auto job = jobs.constFind(words.first());
    if (job == jobs.cend()) {
        parsed.error =
            u"no such job: %1 (front, back, both, label, calibration, alignment, disc or "
            "booklet)"_s.arg(ArgumentParser::display(words.first()));
        return parsed;
    }
    // Everything below depends on the job, so this must stay ahead of the checks for --labels and
    // --disc and of the three readers.
    r.job = *job;
    if (parser.isSet(u"labels"_s)) {
        const QString given = ArgumentParser::display(parser.value(u"labels"_s));
        // The job is tested before the list is parsed: with "print front --labels x" the user
        // learns that the option does not belong there, not that x is no list.
        if (r.job != Job::Label && r.job != Job::Calibration) {
            parsed.error = u"--labels is for the label job and the calibration page"_s;
            return parsed;
        }
        QString why;
        // Sees only the text, such as 1,3-4, and not the sheet, so numbers the sheet does not have
        // cannot be found out at this point.
        r.labels = SheetLabels::parse(given, &why);
        if (!r.labels) {
            parsed.error = u"--labels %1: %2"_s.arg(given, why);
            return parsed;
        }
    }
    if (parser.isSet(u"disc"_s)) {
        const QString value = ArgumentParser::display(parser.value(u"disc"_s));
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        // toInt clears ok for text that is no whole number, such as "2a" or "1.5", and for one too
        // large for an int. Zero and negative numbers fail n < 1. Whether the album has that disc
        // is not known yet; only the program's upper limit is applied.
        if (!ok || n < 1 || n > TrackList::maxDiscNumber) {
            parsed.error = u"--disc %1: a disc's number, from 1"_s.arg(value);
            return parsed;
        }
        // Here the number is judged before the job, the other way round from --labels: "print
        // front --disc 0" complains of the 0.
        if (r.job != Job::Label && r.job != Job::Disc) {
            parsed.error = u"--disc picks the label of one disc: it goes with print label or "
                           "print disc"_s;
            return parsed;
        }
        r.disc = n;
    }
    // All three readers are called whatever the job is, because each also refuses its own options
    // when the job is another. Calling one only for its job would let a stray --mini or --pages
    // pass unnoticed.
    if (const QString error = readDiscOptions(parser, r); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    if (const QString error = readBookletOptions(parser, r); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    if (const QString error = readInsideOptions(parser, r); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    // The sheet is always the same portrait page: what a job's layout or pictures would change
    // is a mistake, not something to ignore.
    if (r.job == Job::Alignment)
        for (const char *option : {"layout",         "front",       "back",
                                   "label",          "landscape",   "fill",
                                   "preset",         "label-shape", "hole",
                                   "bleed",          "cut-lines",   "fold-lines",
                                   "title",          "artist",      "spine",
                                   "font",           "no-text",     "tracks",
                                   "project",        "musicbrainz", "musicbrainz-server",
                                   "coverart-server"})
            if (parser.isSet(QLatin1StringView(option))) {
                // The names tested are those of documentOptions without paper. Options tied to
                // other jobs, such as --labels or --pages, have been refused further up and need
                // no entry. A document option missing from the list would be accepted here and
                // have no word said about it.
                parsed.error = u"the alignment sheet takes only --printer, --pdf and --paper, "
                               "not --%1"_s.arg(QLatin1StringView(option));
                return parsed;
            }
    return parsed;
}

// Both texts are built before the call, whichever of them is needed. The usage lines are indented
// by two spaces; the returned number is the one CommandLine::answerUsage gives.
int PrintCommandLine::answerUsage(const Parsed &parsed)
{
    return CommandLine::answerUsage(parsed.help, parsed.error, usage(u"  "_s), help());
}

// Must run before the application object is made, because Qt picks its platform plugin then and a
// later change has no effect. The offscreen plugin lets a print run work without a display. A
// QT_QPA_PLATFORM that is set but empty counts as not set and is replaced too.
void PrintCommandLine::prepareProcess()
{
    // A platform named by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error holds the one line that says what went wrong, not Qt's chatter; the
    // program's own log speaks when QT_LOGGING_RULES asks for it.
    LogOutput::install(LogOutput::Mode::CommandLine);
}

QString PrintCommandLine::presetsHelp()
{
    // The line break at the start leaves a blank line after whatever was printed before it.
    return u"\nPresets (\"presets\"): lists each preset's name for --preset, what it is for,\n"
           "  its paper and where its items lie on the paper (mm from the paper's top-left\n"
           "  corner; covers are centred across the paper). A sheet of several labels is\n"
           "  listed whole (\"herma-5115\", its places in --labels' order) before its labels.\n"_s;
}

int PrintCommandLine::listPresets(const QByteArray &folder)
{
    // The folder is settled before the presets are read. If that fails, the status is 1, the
    // reason goes to standard error and not a line is listed.
    if (const QString problem = CommandLine::useFolder(folder); !problem.isEmpty()) {
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(problem)));
        return 1;
    }
    // Names from presets.ini are shown safely; the tabs between the columns stay.
    for (const QString &line : LayoutPresets::listing(LayoutPresets::all())) {
        // A line "a, tab, b" becomes two fields, each cleaned by itself, and join puts the tab
        // back between them. DisplayText::of never sees a separating tab, so it cannot disturb the
        // columns.
        QStringList fields = line.split(u'\t');
        for (QString &field : fields)
            field = DisplayText::of(field);
        // The listing goes to standard output and the failure above to standard error, so a script
        // can take in the one without the other.
        std::fprintf(stdout, "%s\n", qPrintable(fields.join(u'\t')));
    }
    return 0;
}

// Takes a request that parse completed without help or error. The value returned is the status of
// the outcome, whether it comes from the folder or from PrintRun.
int PrintCommandLine::run(const QByteArray &folder, const PrintRequest &request)
{
    // Relies on a new Outcome having status 0: that is what lets the test below go on to the
    // printing when the folder caused no problem.
    PrintRun::Outcome outcome;
    if (const QString problem = CommandLine::useFolder(folder); !problem.isEmpty())
        outcome = {1, problem, {}};
    // A folder that could not be used has set the status to 1, so nothing is printed from a wrong
    // folder, and the problem is reported by the same lines as a failed run.
    if (outcome.status == 0)
        outcome = PrintRun::carryOut(request);
    // Printed for a failed run as well as a good one, and ahead of the failure, so the line that
    // says why the run failed comes last.
    for (const QString &warning : outcome.warnings)
        std::fprintf(stderr, "orlenby: warning: %s\n", qPrintable(DisplayText::of(warning)));
    // A message that comes with status 0 is not shown; only the warnings are written for a run
    // that succeeded.
    if (outcome.status != 0)
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(outcome.message)));
    return outcome.status;
}
