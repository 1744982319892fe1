/*
 * Shows the album and tracks of a source named on the command line, as text or JSON. parse() fills
 * a Parsed, answerUsage() answers help and wrong usage, and run() has the source read by
 * TrackReaderProcess. run() then prints the list itself or, when MusicBrainz is wanted, passes the
 * result to lookUp(), which prints the release found and may save its cover. Both format with
 * text() and json(); the list goes to standard output, while warnings, notes and failures go to
 * standard error, so JSON output can be piped.
 */
#include "cli/TracksCommandLine.h"

#include "cli/ArgumentParser.h"
#include "cli/CommandLine.h"

#include "model/tracks/MusicBrainz.h"
#include "model/tracks/TrackListJson.h"
#include "model/tracks/TrackReaderProcess.h"
#include "model/tracks/TrackTime.h"
#include "platform/AtomicFile.h"
#include "platform/DisplayText.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace Qt::StringLiterals;

QString TracksCommandLine::usage(const QString &indent)
{
    return indent + u"orlenby [--folder DIR] tracks SOURCE [--json]\n"_s + indent +
           u"orlenby [--folder DIR] tracks toc:...|cd[:DEVICE] --musicbrainz\n"_s + indent +
           u"        [--musicbrainz-server URL] [--coverart-server URL]\n"_s + indent +
           u"        [--cover FILE] [--json]\n"_s;
}

// The JSON keys, text layout and exit statuses described here are produced by json(), text(),
// run() and lookUp(), so a change in one of those has to be made here as well.
QString TracksCommandLine::help()
{
    return u"Track lists (\"tracks\"): shows the album and the tracks a source holds.\n"
           "  SOURCE         a folder of audio files (MP3, AAC, FLAC, Ogg, Opus, M4A, WAV ...;\n"
           "                 with disc folders such as \"CD1\" or \"Disc 2\" one level down),\n"
           "                 a cue sheet (.cue), a playlist (.m3u, .m3u8, .pls), a text file\n"
           "                 (.txt) of one title a line with an optional length (m:ss or\n"
           "                 h:mm:ss) at its end, a disc's table of contents in sectors,\n"
           "                 toc:FIRST LAST LEADOUT OFFSET... (blanks or \"+\" between them),\n"
           "                 or an audio CD: cd (the default drive), cd:DEVICE\n"
           "                 (another drive such as /dev/sr1, or a disc image: a cdrdao\n"
           "                 .toc, a .cue with the .bin of its name, a Nero .nrg), with\n"
           "                 its CD-TEXT titles where it has them; a folder named cd is ./cd\n"
           "  --json         prints the list as JSON:\n"
           "                 {\"source\", \"title\", \"artist\", \"length\", \"discs\": "
           "[{\"number\",\n"
           "                 \"tracks\": [{\"number\", \"title\", \"artist\", \"length\", "
           "\"file\"}]}],\n"
           "                 \"skipped\": [\"file: why\"], \"notes\": [\"file: what\"]}, and\n"
           "                 for a TOC or a CD\n"
           "                 \"discId\" (MusicBrainz) and \"toc\"; lengths in milliseconds,\n"
           "                 null when unknown; a track's artist and file are \"\" when the\n"
           "                 source names none\n"
           "  --musicbrainz  looks the TOC's or the CD's disc up in MusicBrainz (by its disc\n"
           "                 ID, else by the TOC) and lists the first release found, naming\n"
           "                 it; the other releases' IDs go to standard error; --json names\n"
           "                 it as \"musicBrainzRelease\". Only this option uses the network:\n"
           "                 at most one request a second, 10 s for each answer\n"
           "  --musicbrainz-server URL  the MusicBrainz server (https://musicbrainz.org)\n"
           "  --coverart-server URL     the Cover Art Archive (https://coverartarchive.org)\n"
           "  --cover FILE   also saves the release's front cover, as received, to FILE\n"
           "  Prints the album's title and artist, each track as \"1. Title  5:12\" (with\n"
           "  \" \u2014 Artist\" where it is not the album's artist), a heading for each disc "
           "when\n"
           "  there are several, and the total. Each file left out is named on a warning line\n"
           "  of standard error. Exit status: 0 done; 1 nothing could be read, named with the\n"
           "  source and the reason on one line of standard error; 2 wrong usage.\n"_s;
}

TracksCommandLine::Parsed TracksCommandLine::parse(const QByteArrayList &arguments)
{
    Parsed parsed;
    // The server and look-up options come from MusicBrainzLookUp, which also reads them back in
    // read() below; only --json, --cover and --help belong to this command.
    ArgumentParser parser(
        MusicBrainzLookUp::options() +
            QList<QCommandLineOption>{QCommandLineOption(u"json"_s),
                                      QCommandLineOption(u"cover"_s, {}, u"FILE"_s),
                                      QCommandLineOption(QStringList{u"h"_s, u"help"_s})},
        false);
    if (const QString error = parser.parse(arguments); !error.isEmpty()) {
        parsed.error = error;
        return parsed;
    }
    // Help is looked at before the source is asked for, so "tracks --help" works without one.
    if (parser.isSet(u"help"_s)) {
        parsed.help = true;
        return parsed;
    }
    const QByteArrayList words = parser.positional();
    if (words.isEmpty()) {
        parsed.error = u"which source? name a folder, a .cue, .m3u, .m3u8, .pls or .txt file, "
                       "toc:... or cd"_s;
        return parsed;
    }
    if (words.size() > 1) {
        parsed.error = u"unknown argument: "_s + ArgumentParser::display(words.at(1));
        return parsed;
    }
    parsed.source = words.first();
    parsed.json = parser.isSet(u"json"_s);
    // read() is given the source as well as the options, and its answer is the error text, empty
    // when all is well. The --cover check runs only then, so it does not replace an earlier
    // reason.
    parsed.error = parsed.musicBrainz.read(parser, parsed.source);
    if (parsed.error.isEmpty() && parser.isSet(u"cover"_s) && !parsed.musicBrainz.wanted)
        parsed.error = u"--cover needs --musicbrainz"_s;
    // Stays empty without --cover, which lookUp() takes as no cover to save.
    parsed.cover = parser.value(u"cover"_s);
    return parsed;
}

int TracksCommandLine::answerUsage(const Parsed &parsed)
{
    return CommandLine::answerUsage(parsed.help, parsed.error, usage(u"  "_s), help());
}

// A list with one disc and one track, "Dawn" of 5:12, with no album title or artist, gives "1.
// Dawn  5:12" and "Total: 5:12 (1 track)". Titles and artists are put in as they are; the callers
// pass the text through DisplayText before printing it.
QString TracksCommandLine::text(const TrackList &list)
{
    QString out;
    if (!list.title.isEmpty())
        out += u"Album: "_s + list.title + u'\n';
    if (!list.artist.isEmpty())
        out += u"Artist: "_s + list.artist + u'\n';
    for (const TrackList::Disc &disc : list.discs) {
        // A single disc gets no heading, whatever its number.
        if (list.discs.size() > 1)
            out += u"Disc %1\n"_s.arg(disc.number);
        for (const Track &track : disc.tracks) {
            // The number is filled in first and the title last, so a title that itself contains
            // "%1" is not taken for a place to fill.
            out += u"%1. %2"_s.arg(track.number).arg(track.title);
            if (const QString artist = list.artistShown(track); !artist.isEmpty())
                out += u" \u2014 "_s + artist;
            // An unknown length is left off the line, not shown as zero; the total below says how
            // many tracks had none.
            if (track.length)
                out += u"  "_s + TrackTime::format(*track.length);
            out += u'\n';
        }
    }
    out += u"Total: %1 (%2 %3)"_s.arg(TrackTime::format(list.totalLength()))
               .arg(list.trackCount())
               .arg(list.trackCount() == 1 ? u"track"_s : u"tracks"_s);
    if (const int unknown = list.unknownLengths(); unknown > 0)
        out += u", %1 without a length"_s.arg(unknown);
    out += u'\n';
    if (!list.discId.isEmpty())
        out += u"MusicBrainz disc ID: %1\nTOC: %2\n"_s.arg(list.discId, list.musicBrainzToc);
    return out;
}

// Adds to the list's own JSON what the list does not hold: the source as shown to the user, the
// files left out and the notes. The two arrays are present even when empty, while the release key
// appears only when an ID is given. QJsonObject keeps its keys sorted, so the order of the inserts
// does not affect the output.
QByteArray TracksCommandLine::json(const QString &source, const TrackSource::Result &result,
                                   const QString &releaseId)
{
    QJsonObject object = TrackListJson::toJson(result.list);
    object.insert(u"source"_s, source);
    object.insert(u"skipped"_s, QJsonArray::fromStringList(result.skipped));
    object.insert(u"notes"_s, QJsonArray::fromStringList(result.notes));
    if (!releaseId.isEmpty())
        object.insert(u"musicBrainzRelease"_s, releaseId);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Starts from the list already read offline and prints the one the look-up returns instead. The
// list is printed before the cover is fetched, so a cover that fails gives exit status 1 with the
// list already on standard output.
int TracksCommandLine::lookUp(const QString &shown, const Parsed &parsed,
                              const TrackSource::Result &offline)
{
    const auto fail = [](const QString &subject, const QString &reason) {
        std::fprintf(stderr, "orlenby: %s: %s\n", qPrintable(DisplayText::of(subject)),
                     qPrintable(DisplayText::of(reason)));
        return 1;
    };
    const MusicBrainzLookUp::Found found = parsed.musicBrainz.find(shown, offline);
    if (found.problem)
        return fail(found.problem->subject, found.problem->reason);
    const MusicBrainz::Release &release = found.release;
    // Goes to standard error so that it does not mix with the JSON.
    if (!found.otherReleases.isEmpty())
        std::fprintf(stderr, "orlenby: note: other releases of this disc: %s\n",
                     qPrintable(DisplayText::of(found.otherReleases.join(u", "_s))));
    const TrackSource::Result &result = found.result;
    if (parsed.json) {
        // The JSON is written as the UTF-8 bytes toJson() returns; the plain text below goes
        // through qPrintable(), which converts it to the locale's encoding.
        const QByteArray out = json(shown, result, release.id);
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } else {
        QString out = text(result.list) + u"MusicBrainz release: "_s + release.id;
        // Empty parts are removed before joining: "1997" and "GB" give " (1997, GB)", a country
        // alone gives " (GB)", and with neither the brackets are left out.
        QStringList when{release.date, release.country};
        when.removeAll(QString());
        if (!when.isEmpty())
            out += u" ("_s + when.join(u", "_s) + u')';
        std::fputs(qPrintable(DisplayText::lines(out + u'\n')), stdout);
    }
    // Pushes the list out before the cover's download, so that a program reading a pipe need not
    // wait for the network to get it.
    std::fflush(stdout);
    if (parsed.cover.isEmpty())
        return 0;
    // Uses the same server settings as the look-up and the ID of the release just printed, so the
    // cover belongs to the list shown.
    const MusicBrainz::Cover cover =
        MusicBrainz::frontCoverNow(parsed.musicBrainz.settings(), release.id);
    if (cover.problem)
        return fail(cover.problem->subject, cover.problem->reason);
    // Opened only once the cover's bytes are here, so a failed download does not touch the file.
    // As commit() needs a complete write before it, a short one ends as a failure with the
    // device's own reason.
    AtomicFile file(parsed.cover);
    FileResult written = file.open();
    if (written.ok && file.device()->write(cover.bytes) != cover.bytes.size())
        written = FileResult::failure(file.device()->errorString());
    if (written.ok)
        written = file.commit();
    if (!written.ok)
        return fail(NativePath::display(parsed.cover), written.error);
    return 0;
}

// The folder is settled before the source is read, and a problem with it ends the run with status
// 1. Expects a Parsed without help or error, as those are for answerUsage().
int TracksCommandLine::run(const QByteArray &folder, const Parsed &parsed)
{
    if (const QString problem = CommandLine::useFolder(folder); !problem.isEmpty()) {
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(problem)));
        return 1;
    }
    // A file name whose bytes are not text in the locale is read through a descriptor; the
    // name the user typed still decides the kind and is the one shown.
    const QString shown = NativePath::display(parsed.source);
    QString path = QFile::decodeName(parsed.source);
    // A table of contents is no file name, so it keeps its decoded text. Latin-1 maps each byte to
    // one character, so this test works on bytes that are not valid text in the locale.
    if (!TrackSource::hasToc(QString::fromLatin1(parsed.source)) &&
        !NativePath::roundTrips(parsed.source))
        (void)NativePath::qtPath(parsed.source, path);
    // In a process of its own: a file that crashes a library ends the reader, and this says so
    // on its one line.
    const TrackSource::Result result = TrackReaderProcess::read(path, shown);
    // Left-out files and notes are printed before the problem is looked at, so a source that could
    // not be read still names them.
    for (const QString &skipped : result.skipped)
        std::fprintf(stderr, "orlenby: warning: left out %s\n",
                     qPrintable(DisplayText::of(skipped)));
    for (const QString &note : result.notes)
        std::fprintf(stderr, "orlenby: note: %s\n", qPrintable(DisplayText::of(note)));
    if (result.problem) {
        std::fprintf(stderr, "orlenby: %s: %s\n",
                     qPrintable(DisplayText::of(result.problem->subject)),
                     qPrintable(DisplayText::of(result.problem->reason)));
        return 1;
    }
    // Nothing has been printed to standard output yet, so lookUp() writes the only list.
    if (parsed.musicBrainz.wanted)
        return lookUp(shown, parsed, result);
    if (parsed.json) {
        const QByteArray out = json(shown, result);
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } else {
        std::fputs(qPrintable(DisplayText::lines(text(result.list))), stdout);
    }
    return 0;
}
