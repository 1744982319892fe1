// "orlenby tracks": the program run as a script would run it, on sources made here; what
// reaches standard output and standard error, and the exit status.
#include "cli/CommandLine.h"
#include "cli/TracksCommandLine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    // Stays -1 when the program did not start, timed out or crashed. The rows expect 0, 1 or 2, so
    // such a run cannot pass for a real result.
    int status = -1;
    QString out;
    QString err;
};

// reader: the track reader to start, when not the real one.
Run orlenby(const QString &folder, const QStringList &arguments, const QString &reader = {})
{
    // Destroying a QProcess kills a child that is still running, so a run that times out leaves no
    // program behind.
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!reader.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the variable is added to a copy
        // of the current one. With an empty reader the child simply inherits this process's
        // environment.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORLENBY_TRACK_READER"_s, reader);
        process.setProcessEnvironment(environment);
    }
    process.start(QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s),
                  QStringList{u"--folder"_s, folder} + arguments);
    // A finished process may still have been killed by a signal, and its exit code then means
    // nothing, so the exit status is looked at before exitCode().
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// By default a failed check here marks the running test as failed but returns only from this
// function, so the caller carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A cdrdao .toc that libcdio 2.1's parser divides by zero on (SIGFPE in cdio_open_cdrdao) when
// an empty disc.bin is beside it, as the fuzzer found it.
QByteArray crashToc()
{
    QFile file(qEnvironmentVariable("ORLENBY_SOURCE_DIR") +
               u"/tests/data/tracks/libcdio-fpe.toc"_s);
    // An empty result means the file could not be opened; readerFailures() refuses it, since an
    // empty .toc would test nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs initTestCase() before the other slots, and fills the table of a slot from the one
// with the same name and _data at its end. The folder lives as long as the object, so files
// written by one test are there for the next.
class TestTracksCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void text_data();
    void text();
    void json();
    void readerFailures_data();
    void readerFailures();

private:
    QTemporaryDir mDir;
};

void TestTracksCommandLine::initTestCase()
{
    QVERIFY(mDir.isValid());
    // Two spaces and a tab both set a length apart from its title, and the middle line has no
    // length at all.
    write(mDir.filePath(u"list.txt"_s), "Opening  3:05\nInterlude\nFinale\t12:00\n");
    // The first track's length comes from the two INDEX lines, 01:00:00 less 00:00:00. The last
    // track would need the length of gone.wav, which is not made, so its length stays unknown.
    write(mDir.filePath(u"album.cue"_s),
          "TITLE \"The Album\"\nPERFORMER \"Band\"\nFILE \"gone.wav\" WAVE\n"
          "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
          "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Guest\"\n    INDEX 01 01:00:00\n");
    write(mDir.filePath(u"broken.cue"_s), "TRACK what\n\x01\x02 not a sheet\n");
    // Neither audio file exists. The EXTINF line alone gives the first entry its artist, title and
    // 61 seconds, so that entry is kept, while lost.mp3 has nothing to stand on and is left out.
    write(mDir.filePath(u"half.m3u"_s), "#EXTINF:61,Someone - Kept\ngone.mp3\nlost.mp3\n");
    write(mDir.filePath(u"none.m3u"_s), "lost.mp3\n");
    QVERIFY(QDir(mDir.path()).mkpath(u"discs/CD1"_s));
    QVERIFY(QDir(mDir.path()).mkpath(u"discs/CD2"_s));
}

void TestTracksCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // Compared only in rows without an error; in the others the value is a filler, as in "no
    // source", which passes --json and still says false.
    QTest::addColumn<bool>("json");

    QTest::newRow("source") << QStringList{u"a.cue"_s} << QString() << false;
    QTest::newRow("json first") << QStringList{u"--json"_s, u"toc:1 1 300 150"_s} << QString()
                                << true;
    QTest::newRow("no source")
        << QStringList{u"--json"_s}
        << u"which source? name a folder, a .cue, .m3u, .m3u8, .pls or .txt file, toc:... or cd"_s
        << false;
    QTest::newRow("two sources") << QStringList{u"a.cue"_s, u"b.cue"_s}
                                 << u"unknown argument: b.cue"_s << false;
    QTest::newRow("an option of another command")
        << QStringList{u"a.cue"_s, u"--pdf"_s} << u"unknown option: --pdf"_s << false;
    // A look-up needs a disc's table of contents: a TOC or a CD, not what a folder holds.
    QTest::newRow("look-up of a CD")
        << QStringList{u"--musicbrainz"_s, u"cd:/dev/sr1"_s} << QString() << false;
    QTest::newRow("look-up of a TOC")
        << QStringList{u"--musicbrainz"_s, u"--json"_s, u"toc:1 1 300 150"_s} << QString() << true;
    QTest::newRow("look-up of a folder")
        << QStringList{u"--musicbrainz"_s, u"music"_s}
        << u"a MusicBrainz look-up needs a disc's table of contents: toc:FIRST LAST LEADOUT "
           "OFFSET..., cd or cd:DEVICE"_s
        << false;
    QTest::newRow("server without the look-up")
        << QStringList{u"--musicbrainz-server"_s, u"http://127.0.0.1:1"_s, u"cd"_s}
        << u"--musicbrainz-server needs --musicbrainz"_s << false;
    QTest::newRow("cover without the look-up") << QStringList{u"--cover"_s, u"front.jpg"_s, u"cd"_s}
                                               << u"--cover needs --musicbrainz"_s << false;
}

void TestTracksCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(bool, json);
    QByteArrayList words;
    for (const QString &word : arguments)
        words << word.toUtf8();
    const TracksCommandLine::Parsed parsed = TracksCommandLine::parse(words);
    QCOMPARE(parsed.error, error);
    if (error.isEmpty()) {
        // This holds only while every row without an error puts its source last, so a new row must
        // do the same.
        QCOMPARE(QString::fromUtf8(parsed.source), arguments.last());
        QCOMPARE(parsed.json, json);
    }
    // The program's own command line hands "tracks" and what follows to the command.
    const CommandLine cl = CommandLine::parse(QByteArrayList{"tracks"} + words);
    // Checked for the faulty rows too: the outer parser passes wrong arguments on unchanged and
    // leaves the complaint to the command.
    QCOMPARE(cl.action, CommandLine::Action::Tracks);
    QCOMPARE(cl.commandArgs, words);
}

void TestTracksCommandLine::text_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // The total adds the known lengths, 3:05 + 12:00 = 15:05, yet counts all three tracks and says
    // how many had no length.
    QTest::newRow("typed list") << QStringList{u"list.txt"_s} << 0
                                << u"1. Opening  3:05\n2. Interlude\n3. Finale  12:00\n"
                                   "Total: 15:05 (3 tracks), 1 without a length\n"_s
                                << QString();
    // Band is named once at the top, and only the track by Guest repeats an artist.
    QTest::newRow("cue sheet: album, and the artist where it is another")
        << QStringList{u"album.cue"_s} << 0
        << u"Album: The Album\nArtist: Band\n1. One  1:00\n2. Two \u2014 Guest\n"
           "Total: 1:00 (2 tracks), 1 without a length\n"_s
        << QString();
    // The numbers are first track, last track, lead-out and then one offset for each track, in
    // frames of 1/75 second. Track 1 lasts (4650 - 150) / 75 = 60 seconds and track 2 (22650 -
    // 4650) / 75 = 240.
    QTest::newRow("toc")
        << QStringList{u"toc:1+2+22650+150+4650"_s} << 0
        << u"1. Track 1  1:00\n2. Track 2  4:00\nTotal: 5:00 (2 tracks)\n"
           "MusicBrainz disc ID: az9JLhYBH_X9joNJsZiFF.sbzwo-\nTOC: 1+2+22650+150+4650\n"_s
        << QString();
    // A skipped entry is a warning on standard error and the status stays 0, as long as something
    // could be read. With one track left, its artist moves up to the heading.
    QTest::newRow("a file left out")
        << QStringList{u"half.m3u"_s} << 0
        << u"Artist: Someone\n1. Kept  1:01\nTotal: 1:01 (1 track)\n"_s
        << u"orlenby: warning: left out lost.mp3: No such file or directory\n"_s;
    // The same warning comes first, then the error that makes the status 1; standard output stays
    // empty.
    QTest::newRow("nothing readable")
        << QStringList{u"none.m3u"_s} << 1 << QString()
        << u"orlenby: warning: left out lost.mp3: No such file or directory\n"
           "orlenby: none.m3u: none of its 1 entries could be read\n"_s;
    // The line that is not a cue sheet's, and what was expected there.
    QTest::newRow("not a cue sheet")
        << QStringList{u"broken.cue"_s} << 1 << QString()
        << u"orlenby: broken.cue: line 1: expected a number from 1 to 99 and a type (TRACK 01 "
           "AUDIO, TRACK 13 MODE1/2352), not \"TRACK what\"\n"_s;
    // Tracks 1 to 2 call for two offsets, but only 150 follows the lead-out 300.
    QTest::newRow("not a TOC") << QStringList{u"toc:1 2 300 150"_s} << 1 << QString()
                               << u"orlenby: toc:1 2 300 150: tracks 1 to 2 need 2 offsets, "
                                  "not 1\n"_s;
    QTest::newRow("a drive that is not there")
        << QStringList{u"cd:no-drive"_s} << 1 << QString()
        << u"orlenby: cd:no-drive: no such drive or disc image\n"_s;
    QTest::newRow("another kind of file")
        << QStringList{u"list.doc"_s} << 1 << QString()
        << u"orlenby: list.doc: unknown source: not a folder, a .cue, .m3u, .m3u8, .pls or .txt "
           "file, toc:FIRST LAST LEADOUT OFFSET..., cd or cd:DEVICE\n"_s;
    QTest::newRow("empty disc folders")
        << QStringList{u"discs"_s} << 1 << QString() << u"orlenby: discs: no audio files in it\n"_s;
    // Wrong usage ends with 2, which sets it apart from a source that cannot be read, with 1.
    QTest::newRow("wrong usage") << QStringList{u"a.txt"_s, u"b.txt"_s} << 2 << QString()
                                 << u"orlenby: unknown argument: b.txt\n"_s;
    // The empty output column is not compared for this row; text() looks for the usage line
    // instead. Standard error must still be empty.
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << QString() << QString();
}

void TestTracksCommandLine::text()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = orlenby(mDir.path(), QStringList{u"tracks"_s} + arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, err);
    if (arguments.contains(u"--help"_s))
        QVERIFY(run.out.contains(u"orlenby [--folder DIR] tracks SOURCE [--json]"_s));
    else
        QCOMPARE(run.out, out);
}

void TestTracksCommandLine::json()
{
    const Run run = orlenby(mDir.path(), {u"tracks"_s, u"half.m3u"_s, u"--json"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, u"orlenby: warning: left out lost.mp3: No such file or directory\n"_s);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.value(u"source"_s).toString(), u"half.m3u"_s);
    // JSON lengths are in milliseconds: 61 seconds give 61000.
    QCOMPARE(object.value(u"length"_s).toDouble(), 61000.0);
    QCOMPARE(object.value(u"skipped"_s).toArray(),
             QJsonArray{u"lost.mp3: No such file or directory"_s});
    // A playlist has no table of contents, so the key is absent rather than null.
    QVERIFY(!object.contains(u"discId"_s));
    const QJsonArray discs = object.value(u"discs"_s).toArray();
    QCOMPARE(discs.size(), 1);
    const QJsonObject track = discs[0].toObject().value(u"tracks"_s).toArray()[0].toObject();
    // The whole object is compared, so a key added to or dropped from a track fails here. The file
    // is given with its full path, although the playlist holds a relative name.
    QCOMPARE(track, (QJsonObject{{u"number"_s, 1},
                                 {u"title"_s, u"Kept"_s},
                                 {u"artist"_s, u"Someone"_s},
                                 {u"length"_s, 61000},
                                 {u"file"_s, QDir(mDir.path()).filePath(u"gone.mp3"_s)}}));

    // A TOC's disc ID and TOC; an unknown length is null.
    const Run toc = orlenby(mDir.path(), {u"tracks"_s, u"--json"_s, u"toc:1 1 300 150"_s});
    QCOMPARE(toc.status, 0);
    const QJsonObject disc = QJsonDocument::fromJson(toc.out.toUtf8()).object();
    QCOMPARE(disc.value(u"toc"_s).toString(), u"1+1+300+150"_s);
    // A MusicBrainz disc ID is a 20-byte SHA-1 in a Base64 variant, which takes 28 characters.
    QCOMPARE(disc.value(u"discId"_s).toString().size(), 28);
    const Run cue = orlenby(mDir.path(), {u"tracks"_s, u"--json"_s, u"album.cue"_s});
    const QJsonObject album = QJsonDocument::fromJson(cue.out.toUtf8()).object();
    // One unknown track makes the JSON total null, where the text output gives the sum of the
    // known lengths. isNull() is false for a missing key, so the null must really be written.
    QVERIFY(album.value(u"length"_s).isNull());
    QCOMPARE(album.value(u"title"_s).toString(), u"The Album"_s);
    QVERIFY(album.value(u"discs"_s)[0][u"tracks"_s][1][u"length"_s].isNull());
}

QTEST_GUILESS_MAIN(TestTracksCommandLine)
#include "tst_TracksCommandLine.moc"

void TestTracksCommandLine::readerFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("standIn");
    // Left empty where the wording is not fixed; then only the form of the message is checked.
    QTest::addColumn<QString>("err");

    QTest::newRow("signal") << u"cd:signal.toc"_s << true
                            << u"orlenby: cd:signal.toc: the disc image could not be read: the "
                               "reader stopped (floating point exception)\n"_s;
    QTest::newRow("not JSON") << u"garbage.cue"_s << true
                              << u"orlenby: garbage.cue: the cue sheet could not be read: the "
                                 "reader gave an answer that does not read (not JSON: illegal "
                                 "value)\n"_s;
    QTest::newRow("too much") << u"flood.m3u"_s << true
                              << u"orlenby: flood.m3u: the playlist could not be read: the reader "
                                 "stopped: its answer is larger than 32 MB\n"_s;
    // The real reader on a cdrdao .toc beside an empty .bin that made libcdio divide by zero:
    // whatever the reader makes of it, one line and no signal here.
    QTest::newRow("libcdio's division by zero") << u"cd:crash.toc"_s << false << QString();
}

// However the reader ends, the command ends with status 1 and one line, never by a signal.
void TestTracksCommandLine::readerFailures()
{
    QFETCH(QString, source);
    QFETCH(bool, standIn);
    QFETCH(QString, err);
    const QByteArray toc = crashToc();
    QVERIFY(!toc.isEmpty());
    write(mDir.filePath(u"crash.toc"_s), toc);
    write(mDir.filePath(u"disc.bin"_s), QByteArray());
    const Run run = orlenby(mDir.path(), {u"tracks"_s, source},
                            standIn ? qEnvironmentVariable("ORLENBY_STANDIN_READER") : QString());
    // orlenby() gives -1 when the program itself dies, so a 1 shows that it outlived its reader
    // and ended on its own.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY2(run.err.startsWith(u"orlenby: "_s + source + u": "_s), qPrintable(run.err));
    if (!err.isEmpty())
        QCOMPARE(run.err, err);
}
