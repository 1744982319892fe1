// Track lists from the user's music: a folder of tagged and untagged audio files in several
// formats, cue sheets, playlists, typed lists and tables of contents. The audio files are made
// here with sox and the encoders and taggers (M4A files are written byte by byte); a test whose
// tool is missing is skipped.
#include "AudioFixture.h"
#include "M4aFile.h"
#include "model/tracks/TextDecoding.h"
#include "model/tracks/TrackSource.h"
#include "model/tracks/TrackTime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <discid/discid.h>

using namespace Qt::StringLiterals;

namespace {

// An encoded file is longer than the audio made by the encoder's delay and padding: an MP3 of
// 8 kHz audio has frames of 72 ms, and LAME adds about two.
constexpr qint64 toleranceMs = 200;

using AudioFixture::run;
using AudioFixture::tone;

// Makes the parent folder first, so a caller can name a file in a folder that does not exist yet.
// A failed check returns from this helper only: the test is marked as failed but its caller
// continues.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// "disc/number title|artist" for each track, one a line: what a list says, lengths aside.
QString describe(const TrackList &list)
{
    // Title and artist go into one arg call, which fills both places in a single pass. In two
    // calls, a title holding something like "%4" would have the artist put into it.
    QStringList lines;
    for (const TrackList::Disc &disc : list.discs)
        for (const Track &track : disc.tracks)
            lines << u"%1/%2 %3|%4"_s.arg(disc.number)
                         .arg(track.number)
                         .arg(track.title, track.artist);
    return lines.join(u'\n');
}

// Flattens the discs into one list in playing order, with -1 for a track whose length is not
// known, so that unknown stays distinct from a length of 0.
QList<qint64> lengths(const TrackList &list)
{
    QList<qint64> all;
    for (const TrackList::Disc &disc : list.discs)
        for (const Track &track : disc.tracks)
            all << track.length.value_or(-1);
    return all;
}

void compareLengths(const TrackList &list, const QList<qint64> &expected, qint64 tolerance)
{
    const QList<qint64> got = lengths(list);
    // The sizes are settled first, since the loop uses one index for both lists.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // An unknown length must match exactly and not by tolerance: with 200 ms allowed, a wrong
        // 100 ms would otherwise pass for -1, being only 101 away.
        if (expected[i] < 0 || got[i] < 0)
            QVERIFY2(got[i] == expected[i],
                     qPrintable(u"track %1: %2, not %3"_s.arg(i + 1).arg(got[i]).arg(expected[i])));
        else
            QVERIFY2(
                qAbs(got[i] - expected[i]) <= tolerance,
                qPrintable(u"track %1: %2 ms, not %3"_s.arg(i + 1).arg(got[i]).arg(expected[i])));
    }
}

// Audio files of "name=seconds" in dir; the reason when the tools to make them are missing.
QString makeTones(const QTemporaryDir &dir, const QStringList &files)
{
    // For example "disc/one.wav=2" makes the folder disc and in it a tone of 2 s. An empty list
    // makes nothing and returns the empty string that stands for success, so rows without audio
    // files do not depend on the tools.
    for (const QString &file : files) {
        const QStringList parts = file.split(u'=');
        QDir().mkpath(QFileInfo(dir.filePath(parts[0])).absolutePath());
        if (const QString failed = tone(dir.filePath(parts[0]), parts[1].toDouble());
            !failed.isEmpty())
            return failed;
    }
    return {};
}

// text in the encoding a ripper or player of another country writes, with or without a BOM.
QByteArray encoded(const QString &text, const char *encoding, bool bom = false)
{
    QStringEncoder encoder(encoding,
                           bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    // Qt itself has the Unicode encodings and Latin-1; names such as KOI8-R need a Qt built with
    // ICU. Ending the program here keeps a missing encoder from being taken for a wrong guess by
    // the decoder.
    if (!encoder.isValid())
        qFatal("no encoder for %s", encoding);
    return encoder.encode(text);
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared, a slot with a _data
// partner once for each row the partner adds. Tests that need files make a QTemporaryDir of their
// own, so no row sees what another left behind.
class TestTrackSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void folder();
    void folderWithoutAudio();
    void albumArtistAndDisc_data();
    void albumArtistAndDisc();
    void m4aFolder();
    void damagedM4a_data();
    void damagedM4a();
    void cue_data();
    void cue();
    void cueShapes_data();
    void cueShapes();
    void encodings_data();
    void encodings();
    void encodedSources_data();
    void encodedSources();
    void playlist_data();
    void playlist();
    void text_data();
    void text();
    void toc_data();
    void toc();
    void publishedDiscId();
    void time_data();
    void time();
    void sources_data();
    void sources();
};

// This matters for the tests that go through TrackSource::read, which is given no locale. The
// encodings test hands its locale to the decoder directly.
void TestTrackSource::initTestCase()
{
    // The readers take the locale as a hint to a text's encoding: the same one on every machine.
    QLocale::setDefault(QLocale::c());
}

void TestTrackSource::folder()
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    QDir().mkpath(d + u"CD3"_s);
    QDir().mkpath(d + u"Extras"_s);
    // Raw material for the encoders, 2 s long, and so the length expected of the MP3, Ogg and Opus
    // files made from it.
    const QString wav = d + u"src.wav"_s;
    QStringList failures;
    // Operands of << are evaluated from left to right, which the chain relies on: the wav exists
    // before lame, oggenc and opusenc read it, and b.flac before metaflac tags it.
    failures << tone(wav, 2) << tone(d + u"b.flac"_s, 3)
             << run(u"metaflac"_s, {u"--set-tag=TITLE=Bee"_s, u"--set-tag=TRACKNUMBER=2"_s,
                                    u"--set-tag=ARTIST=Band"_s, u"--set-tag=ALBUM=Album"_s,
                                    u"--set-tag=ALBUMARTIST=Band"_s, d + u"b.flac"_s})
             << run(u"lame"_s, {u"--silent"_s, u"--tt"_s, u"Ay"_s, u"--ta"_s, u"Band"_s, u"--tl"_s,
                                u"Album"_s, u"--tn"_s, u"1"_s, wav, d + u"a.mp3"_s})
             << run(u"oggenc"_s, {u"-Q"_s, u"-t"_s, u"Sea"_s, u"-a"_s, u"Guest"_s, u"-l"_s,
                                  u"Album"_s, u"-N"_s, u"3"_s, u"-o"_s, d + u"c.ogg"_s, wav})
             << run(u"opusenc"_s,
                    {u"--quiet"_s, u"--title"_s, u"Dee"_s, u"--album"_s, u"Album"_s, u"--comment"_s,
                     u"TRACKNUMBER=1"_s, u"--comment"_s, u"DISCNUMBER=2"_s, wav, d + u"d.opus"_s})
             << tone(d + u"z.wav"_s, 1) << tone(d + u"10 y.wav"_s, 1) << tone(d + u"9 y.wav"_s, 1)
             << tone(d + u"CD3/f.wav"_s, 1) << tone(d + u"Extras/e.wav"_s, 1);
    // Each step gives an empty string when it went well, so what is left after removing those are
    // the reasons of the steps that failed.
    failures.removeAll(QString());
    if (!failures.isEmpty())
        QSKIP(qPrintable(failures.first()));
    // Left in place, the source tone would be read as one more untagged track.
    QVERIFY(QFile::remove(wav));
    // A file that is not what its name says, one that is not audio at all, and a picture.
    write(d + u"broken.flac"_s, QByteArray(4000, '\x5a'));
    write(d + u"cover.jpg"_s, "not looked at");

    const TrackSource::Result result = TrackSource::read(dir.path());
    QVERIFY(!result.problem);
    // Disc by tag, then by disc folder; track number, then untagged files by name.
    QCOMPARE(describe(result.list), u"1/1 Ay|Band\n"
                                    "1/2 Bee|Band\n"
                                    "1/3 Sea|Guest\n"
                                    "1/4 9 y|\n"
                                    "1/5 10 y|\n"
                                    "1/6 z|\n"
                                    "2/1 Dee|\n"
                                    "3/1 f|"_s);
    compareLengths(result.list, {2000, 3000, 2000, 1000, 1000, 1000, 2000, 1000}, toleranceMs);
    QCOMPARE(result.list.title, u"Album"_s);
    // The album's artist stays "Band" although track 3 is by "Guest".
    QCOMPARE(result.list.artist, u"Band"_s);
    // Just the broken FLAC is listed as left out. The picture is not audio by its name and is
    // passed over without a word.
    QCOMPARE(result.skipped.size(), 1);
    QVERIFY2(result.skipped.first().startsWith(u"broken.flac: "_s),
             qPrintable(result.skipped.first()));
    // A track keeps the full path of the file it came from.
    QCOMPARE(result.list.discs[0].tracks[0].file, d + u"a.mp3"_s);
    // A folder that is not a disc folder is not read, and said.
    QCOMPARE(result.notes, QStringList{u"Extras/: not a disc folder (such as \"CD1\" or \"Disc "
                                       "2\"): its audio file was not read"_s});
}

void TestTrackSource::folderWithoutAudio()
{
    QTemporaryDir dir;
    write(dir.filePath(u"notes.txt"_s), "hello");
    // A text file does not count as audio, so the reason is that there is none, which differs from
    // the reason given when there are audio files but none can be read.
    TrackSource::Result result = TrackSource::read(dir.path());
    QVERIFY(result.problem);
    QCOMPARE(result.problem->subject, dir.path());
    QCOMPARE(result.problem->reason, u"no audio files in it"_s);

    // Only damaged files: each named, and the folder's problem says none could be read.
    write(dir.filePath(u"a.flac"_s), QByteArray(100, 'x'));
    // A file of no bytes at all: it counts as an audio file by its name and is then named as
    // unreadable.
    write(dir.filePath(u"b.ogg"_s), {});
    result = TrackSource::read(dir.path());
    QVERIFY(result.problem);
    // The count is 2 although the folder holds three files: notes.txt from the first half is still
    // there and is not counted.
    QCOMPARE(result.problem->reason, u"none of its 2 audio files could be read"_s);
    QCOMPARE(result.skipped.size(), 2);
    QVERIFY(result.list.isEmpty());
}

void TestTrackSource::albumArtistAndDisc_data()
{
    // Each format keeps the album artist and the disc number under its own names.
    QTest::addColumn<QString>("file");
    // An empty tool marks the row whose file is written by M4aFile instead of an encoder, so that
    // row runs on a machine without any of the tools.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // IN: the made audio, OUT: the file

    // No tool: an M4A file with those tags in aART and disk is written here.
    QTest::newRow("M4A, aART and disk") << u"a.m4a"_s << QString() << QStringList();

    // lame sets any ID3v2 frame with --tv, as FRAME=value. "2/3" is disc 2 of 3, of which the test
    // expects the 2.
    QTest::newRow("MP3, ID3v2 TPE2 and TPOS")
        << u"a.mp3"_s << u"lame"_s
        << QStringList{u"--silent"_s, u"--ta"_s,     u"Solo"_s, u"--tv"_s, u"TPE2=Whole Band"_s,
                       u"--tv"_s,     u"TPOS=2/3"_s, u"IN"_s,   u"OUT"_s};
    QTest::newRow("FLAC") << u"a.flac"_s << u"flac"_s
                          << QStringList{u"-s"_s,
                                         u"-T"_s,
                                         u"ARTIST=Solo"_s,
                                         u"-T"_s,
                                         u"ALBUMARTIST=Whole Band"_s,
                                         u"-T"_s,
                                         u"DISCNUMBER=2/3"_s,
                                         u"-o"_s,
                                         u"OUT"_s,
                                         u"IN"_s};
    // Here the disc number stands without a total, so both forms, "2" and "2/3", are covered by
    // the rows.
    QTest::newRow("Ogg Vorbis")
        << u"a.ogg"_s << u"oggenc"_s
        << QStringList{u"-Q"_s, u"-a"_s,           u"Solo"_s, u"-c"_s,  u"ALBUMARTIST=Whole Band"_s,
                       u"-c"_s, u"DISCNUMBER=2"_s, u"-o"_s,   u"OUT"_s, u"IN"_s};
    QTest::newRow("Opus") << u"a.opus"_s << u"opusenc"_s << QStringList{u"--quiet"_s,
                                                                        u"--artist"_s,
                                                                        u"Solo"_s,
                                                                        u"--comment"_s,
                                                                        u"ALBUMARTIST=Whole Band"_s,
                                                                        u"--comment"_s,
                                                                        u"DISCNUMBER=2/3"_s,
                                                                        u"IN"_s,
                                                                        u"OUT"_s};
}

void TestTrackSource::albumArtistAndDisc()
{
    QFETCH(QString, file);
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"made.wav"_s);
    // The made tone stays outside this folder. Only the folder is read, so the tone cannot turn up
    // as a second track.
    QDir().mkpath(dir.filePath(u"album"_s));
    // The replacement works inside strings, not on whole arguments, so no other argument in the
    // rows may contain IN or OUT in capitals.
    arguments.replaceInStrings(u"IN"_s, wav);
    arguments.replaceInStrings(u"OUT"_s, dir.filePath(u"album/"_s + file));
    if (tool.isEmpty()) {
        M4aFile m4a;
        m4a.artist = u"Solo"_s;
        m4a.albumArtist = u"Whole Band"_s;
        m4a.disc = 2;
        m4a.discs = 3;
        write(dir.filePath(u"album/"_s + file), m4a.bytes());
    } else {
        // The elements of a braced list are evaluated in order, so the tone is there before the
        // encoder is run on it.
        QStringList failures{tone(wav, 1), run(tool, arguments)};
        failures.removeAll(QString());
        if (!failures.isEmpty())
            QSKIP(qPrintable(failures.first()));
    }
    const TrackSource::Result result = TrackSource::read(dir.filePath(u"album"_s));
    QVERIFY(!result.problem);
    // The album takes the album artist while the track below keeps its own, "Solo". A reader that
    // mixed up the two tags would fail one of these checks.
    QCOMPARE(result.list.artist, u"Whole Band"_s);
    QCOMPARE(result.list.discs.size(), 1);
    // The only disc there is still carries number 2 from its tag: discs are not renumbered from 1.
    QCOMPARE(result.list.discs[0].number, 2);
    // The file has no title tag, so the title is its name without the ending.
    QCOMPARE(describe(result.list), u"2/1 a|Solo"_s);
}

void TestTrackSource::m4aFolder()
{
    QTemporaryDir dir;
    M4aFile second;
    second.title = u"Second"_s;
    second.artist = u"Band"_s;
    second.album = u"Album"_s;
    second.albumArtist = u"The Band"_s;
    second.track = 2;
    second.tracks = 2;
    second.disc = 1;
    second.discs = 2;
    // In units of the timescale: 44100 * 7 / 2 is 154350, which at 44100 a second is 3.5 s, the
    // 3500 ms expected below.
    second.duration = 44100 * 7 / 2;
    // A copy, so the album, its artist and the disc carry over and only what differs is set again.
    M4aFile first = second;
    first.title = u"First \u00e9t\u00e9 \u6771\u4eac"_s;
    first.track = 1;
    first.timescale = 48000;
    // 60000 units at 48000 a second are 1.25 s. Read with the 44100 of the other files it would
    // come to about 1361 ms, so the check shows that each file's own timescale is used.
    first.duration = 60000;
    M4aFile otherDisc = first;
    otherDisc.title = u"Dee"_s;
    otherDisc.artist = u"Guest"_s;
    otherDisc.disc = 2;
    // Without tags the file takes its name "c" as title and goes after the numbered tracks of disc
    // 1.
    M4aFile untagged;
    untagged.tags = false;
    untagged.duration = 2 * 44100;
    // File names in another order than the track numbers.
    write(dir.filePath(u"a.m4a"_s), second.bytes());
    write(dir.filePath(u"b.m4a"_s), otherDisc.bytes());
    write(dir.filePath(u"c.m4a"_s), untagged.bytes());
    write(dir.filePath(u"d.m4a"_s), first.bytes());

    const TrackSource::Result result = TrackSource::read(dir.path());
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    // Compared before the tracks, so that a file that could not be read shows up with its reason
    // rather than as a missing line in the list.
    QCOMPARE(result.skipped, QStringList());
    QCOMPARE(describe(result.list), u"1/1 First \u00e9t\u00e9 \u6771\u4eac|Band\n"
                                    "1/2 Second|Band\n"
                                    "1/3 c|\n"
                                    "2/1 Dee|Guest"_s);
    // The media header's duration over its timescale, to the millisecond.
    compareLengths(result.list, {1250, 3500, 2000, 1250}, 0);
    QCOMPARE(result.list.title, u"Album"_s);
    QCOMPARE(result.list.artist, u"The Band"_s);
}

void TestTrackSource::damagedM4a_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read"); // describe(), or why the file was skipped

    M4aFile tagged;
    tagged.title = u"Whole"_s;
    tagged.track = 1;
    const QByteArray whole = tagged.bytes();
    // The position of the atom's name. An MP4 atom begins with a size of four bytes, big-endian,
    // followed by the four letters of its type, so the size of this one starts at tagsAt - 4.
    const qsizetype tagsAt = whole.indexOf("ilst");
    // indexOf gives -1 when nothing is found, and the cuts below would then be made at places that
    // mean nothing.
    QVERIFY(tagsAt > 0);

    QTest::newRow("whole") << whole << u"1/1 Whole|"_s;
    // Keeps the four letters "ilst" and 16 bytes after them, so the file ends in the middle of the
    // first tag.
    QTest::newRow("cut in its tags")
        << whole.left(tagsAt + 20) << u"not an audio file that can be read, or damaged"_s;
    // The tags and the media header come before the media data.
    QTest::newRow("cut in its media data") << whole.chopped(10) << u"1/1 Whole|"_s;
    // Cuts right before the size field of "moov", which leaves the atoms ahead of it complete and
    // the file without any description of its audio.
    QTest::newRow("cut after the file type") << whole.left(whole.indexOf("moov") - 4)
                                             << u"not an audio file that can be read, or damaged"_s;
    // The structure of this file and of the one without a timescale is whole, so they get a reason
    // of their own: the file can be read, but no length comes out of it.
    M4aFile silent = tagged;
    silent.duration = 0;
    QTest::newRow("no length") << silent.bytes() << u"no audio found in it"_s;
    M4aFile noTimescale = tagged;
    noTimescale.timescale = 0;
    QTest::newRow("no timescale") << noTimescale.bytes() << u"no audio found in it"_s;
    // Works on a copy, so the other rows keep the good bytes. Four bytes of FF claim a size of
    // 4294967295 bytes, far past the end of the file.
    QByteArray huge = whole;
    huge.replace(tagsAt - 4, 4, QByteArray(4, '\xff'));
    QTest::newRow("tags atom larger than the file")
        << huge << u"not an audio file that can be read, or damaged"_s;
}

void TestTrackSource::damagedM4a()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    QTemporaryDir dir;
    write(dir.filePath(u"x.m4a"_s), bytes);
    const TrackSource::Result result = TrackSource::read(dir.path());
    // The column holds either a description, which here begins with disc 1 and so with "1/", or
    // the reason for leaving the file out. A reason must therefore not begin with those two
    // characters.
    if (read.startsWith(u"1/"_s)) {
        QCOMPARE(result.skipped, QStringList());
        QCOMPARE(describe(result.list), read);
    } else {
        QCOMPARE(result.skipped, QStringList{u"x.m4a: "_s + read});
        QVERIFY(result.list.isEmpty());
    }
}

void TestTrackSource::cue_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("files"); // "name=seconds"
    QTest::addColumn<QString>("tracks");    // describe(), or the problem's reason
    // An empty list here marks a sheet that must fail, and the column before it then holds the
    // reason instead of the tracks.
    QTest::addColumn<QList<qint64>>("lengths");

    const QByteArray head = "REM GENRE Test\nTITLE \"Alb\"\nPERFORMER \"Band\"\n";
    // Track 2 has both indexes. Track 1 runs up to INDEX 01 at 2 s and not to INDEX 00 at 1 s and
    // 50 frames (1667 ms), so it lasts 2000 ms. Track 2 lasts 3493 - 2000 = 1493 ms, and track 3
    // takes what is left of the 6 s file, 2507 ms.
    const QByteArray threeTracks = "FILE \"album.wav\" WAVE\n"
                                   "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                                   "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Guest\"\n"
                                   "    INDEX 00 00:01:50\n    INDEX 01 00:02:00\n"
                                   "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:03:37\n";
    // 00:03:37 is 3 s and 37 frames of 75: the third track starts at 3493 ms.
    QTest::newRow("times and the last from its file")
        << head + threeTracks << QStringList{u"album.wav=6"_s}
        << u"1/1 One|\n1/2 Two|Guest\n1/3 Three|"_s << QList<qint64>{2000, 1493, 2507};
    // The same sheet without its audio: lengths between two tracks come from the sheet, but the
    // last one needs the end of the file and stays unknown.
    QTest::newRow("last file missing")
        << head + threeTracks << QStringList() << u"1/1 One|\n1/2 Two|Guest\n1/3 Three|"_s
        << QList<qint64>{2000, 1493, -1};
    // The sheet's backslashes must lead to disc/one.wav on this system. Both tracks start at 0 in
    // a file of their own, so each lasts as long as its file, and the second is not taken for
    // running backwards. Track 1 has no title and is called by its number.
    QTest::newRow("a file a track, Windows line ends and separators")
        << QByteArray("FILE \"disc\\one.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                      "FILE \"disc\\two.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    TITLE \"Zwei\"\r\n"
                      "    INDEX 01 00:00:00\r\n")
        << QStringList{u"disc/one.wav=2"_s, u"disc/two.wav=1"_s} << u"1/1 Track 1|\n1/2 Zwei|"_s
        << QList<qint64>{2000, 1000};
    QTest::newRow("Latin-1 with a byte-order mark's absence")
        << QByteArray("TITLE \"Caf\xe9\"\nFILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n"
                      "    TITLE \"\xdc\"\n    INDEX 01 00:00:00\n")
        << QStringList() << u"1/1 \u00dc|"_s << QList<qint64>{-1};
    QTest::newRow("no tracks") << head + "FILE \"album.wav\" WAVE\n"
                               << QStringList() << u"no tracks in it"_s << QList<qint64>();
    QTest::newRow("seconds over 59")
        << head + "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:99:00\n"
        << QStringList()
        << u"line 6: 00:99:00 is not a time (mm:ss:ff, seconds under 60, frames under 75)"_s
        << QList<qint64>();
    // A second has 75 frames, numbered 0 to 74, so 75 is the first value refused.
    QTest::newRow("frames over 74")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:01:75\n")
        << QStringList()
        << u"line 3: 00:01:75 is not a time (mm:ss:ff, seconds under 60, frames under 75)"_s
        << QList<qint64>();
    // Both times lie in one file, where a later track may not start earlier: 1 minute after 2
    // minutes is refused rather than giving a negative length.
    QTest::newRow("times running back")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 02:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n")
        << QStringList() << u"track 2 starts before track 1 ends"_s << QList<qint64>();
    QTest::newRow("not a cue sheet")
        << QByteArray("TRACK lists are fun\n\x01\x02 garbage") << QStringList()
        << u"line 1: expected a number from 1 to 99 and a type (TRACK 01 AUDIO, TRACK 13 "
           "MODE1/2352), not \"TRACK lists are fun\""_s
        << QList<qint64>();
    QTest::newRow("a TRACK without its type, its line named")
        << head + "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02\n"
        << QStringList()
        << u"line 7: expected a number from 1 to 99 and a type (TRACK 01 AUDIO, TRACK 13 "
           "MODE1/2352), not \"TRACK 02\""_s
        << QList<qint64>();
    // An index time has three parts, minutes, seconds and frames. With two, the whole line is
    // quoted, unlike a time of three parts with a value out of range, where just the time is.
    QTest::newRow("an INDEX without its time")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 0:00\n") << QStringList()
        << u"line 3: expected a number and a time (INDEX 01 03:12:45), not \"INDEX 01 0:00\""_s
        << QList<qint64>();
    QTest::newRow("not a command")
        << QByteArray("FILE \"a.wav\" WAVE\n\n  TRACK 01 AUDIO\n    INDEKS 01 00:00:00")
        << QStringList()
        << u"line 4: expected a cue sheet command (FILE, TRACK, INDEX, TITLE, PERFORMER, "
           "REM ...), not \"INDEKS 01 00:00:00\""_s
        << QList<qint64>();
    QTest::newRow("a TRACK before any FILE")
        << QByteArray("TITLE \"A\"\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\n") << QStringList()
        << u"line 2: expected a FILE line before the first TRACK"_s << QList<qint64>();
    // PREGAP gives a duration and not a position, so it does not stand in for an index.
    QTest::newRow("a track without an index")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n")
        << QStringList() << u"track 2 has no INDEX 01 (nor INDEX 00) time"_s << QList<qint64>();
    // A sheet with nothing but data gets another reason than one without any TRACK.
    QTest::newRow("data tracks only")
        << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n")
        << QStringList() << u"no audio tracks in it, only data"_s << QList<qint64>();
}

void TestTrackSource::cue()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, files);
    QFETCH(QString, tracks);
    QFETCH(QList<qint64>, lengths);
    QTemporaryDir dir;
    if (const QString failed = makeTones(dir, files); !failed.isEmpty())
        QSKIP(qPrintable(failed));
    const QString path = dir.filePath(u"album.cue"_s);
    write(path, sheet);
    const TrackSource::Result result = TrackSource::read(path);
    // Failing sheets end here, after the reason and the path have been checked, before anything
    // looks at the list.
    if (lengths.isEmpty()) {
        QVERIFY(result.problem);
        QCOMPARE(result.problem->subject, path);
        QCOMPARE(result.problem->reason, tracks);
        return;
    }
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    QCOMPARE(describe(result.list), tracks);
    // The 20 ms allowed are a little more than one frame of a cue sheet, which is 1000 / 75 or
    // about 13 ms.
    compareLengths(result.list, lengths, 20);
    // Rows built on the common head start with REM, and they are the ones that name an album title
    // and artist.
    if (sheet.startsWith("REM")) {
        QCOMPARE(result.list.title, u"Alb"_s);
        QCOMPARE(result.list.artist, u"Band"_s);
    }
}

// Sheets as rippers write them, which players read.
void TestTrackSource::cueShapes_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("files"); // "name=seconds"
    QTest::addColumn<QString>("tracks");    // describe()
    QTest::addColumn<QList<qint64>>("lengths");
    QTest::addColumn<QStringList>("skipped");
    // "|||" is an album for which the sheet gives none of the four.
    QTest::addColumn<QString>("album"); // "title|artist|date|genre"

    // The last INDEX line must count although no line break ends it. Its track starts at 2 s of a
    // 3 s file, so without that line the second length of 1000 ms could not come out.
    QTest::newRow("no line break after the last line")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    TITLE \"Last\"\n    INDEX 01 00:02:00")
        << QStringList{u"a.wav=3"_s} << u"1/1 Track 1|\n1/2 Last|"_s << QList<qint64>{2000, 1000}
        << QStringList() << u"|||"_s;
    // Just the outer pair of quotes is taken off, so "One" Two" gives One" Two with the inner
    // quote kept. An unquoted name runs to the end of its line: Band Name. The FLAGS line and the
    // REM comment change nothing.
    QTest::newRow("keywords in any case, words with or without quotes, REM DATE and GENRE")
        << QByteArray(
               "rem date 1999\nRem Genre \"Art Rock\"\nrem comment \"ExactAudioCopy\"\n"
               "title \"Alb\"\nperformer Band Name\nfile \"a.wav\" wave\n"
               "  track 01 audio\n    title \"One\" Two\"\n    flags dcp\n    index 01 00:00:00\n"
               "  Track 02 Audio\n    Title \"Two\"\n    Index 01 00:01:00\n")
        << QStringList() << u"1/1 One\" Two|\n1/2 Two|"_s << QList<qint64>{1000, -1}
        << QStringList() << u"Alb|Band Name|1999|Art Rock"_s;
    // A mixed-mode CD starts with its data; an enhanced CD ends with it, in the same image,
    // where it also ends the last audio track.
    QTest::newRow("data tracks left out")
        << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n  TRACK 03 AUDIO\n"
                      "    INDEX 01 00:06:00\n  TRACK 04 mode2/2352\n    INDEX 01 00:09:00\n")
        << QStringList() << u"1/1 Track 1|\n1/2 Track 2|"_s << QList<qint64>{2000, 3000}
        << QStringList{u"track 1: a data track (MODE1/2352), not music"_s,
                       u"track 4: a data track (MODE2/2352), not music"_s}
        << u"|||"_s;
    // No a.wav is made for the rows that use this, so the length of their single track stays
    // unknown, -1.
    const QByteArray oneTrack = "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    QTest::newRow("disc 2 of 3") << "REM DISCNUMBER 2\nREM TOTALDISCS 3\n" + oneTrack
                                 << QStringList() << u"2/1 Track 1|"_s << QList<qint64>{-1}
                                 << QStringList() << u"|||"_s;
    // Number and total can also stand in one REM line, with no TOTALDISCS.
    QTest::newRow("disc 2/3") << "REM DISCNUMBER 2/3\n" + oneTrack << QStringList()
                              << u"2/1 Track 1|"_s << QList<qint64>{-1} << QStringList()
                              << u"|||"_s;
    // A number above its total makes no sense as a disc, so it is dropped and the list falls back
    // to disc 1 instead of failing.
    QTest::newRow("disc 4 of 3 is no disc number")
        << "REM DISCNUMBER 4\nREM TOTALDISCS 3\n" + oneTrack << QStringList() << u"1/1 Track 1|"_s
        << QList<qint64>{-1} << QStringList() << u"|||"_s;
    // The byte 1A after the last line is ignored. Taken as a line, it would be reported as an
    // unknown command.
    QTest::newRow("a DOS end-of-file mark")
        << oneTrack + "\x1a" << QStringList() << u"1/1 Track 1|"_s << QList<qint64>{-1}
        << QStringList() << u"|||"_s;
    // Two FILE lines with the same name share one timeline: track 1 ends where track 2 starts, at
    // 2 s, and not at the end of the 3 s file as it would if the second line named another file.
    QTest::newRow("two FILE lines for one file")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "FILE \"a.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n")
        << QStringList{u"a.wav=3"_s} << u"1/1 Track 1|\n1/2 Track 2|"_s << QList<qint64>{2000, 1000}
        << QStringList() << u"|||"_s;
    // 00:02:30 is 2 s and 30 frames: 2400 ms.
    QTest::newRow("a track with INDEX 00 only")
        << QByteArray("FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n"
                      "  TRACK 03 AUDIO\n    INDEX 01 00:02:30\n")
        << QStringList{u"a.wav=3"_s} << u"1/1 Track 1|\n1/2 Track 2|\n1/3 Track 3|"_s
        << QList<qint64>{1000, 1400, 600} << QStringList() << u"|||"_s;
    // The gap before track 2 at the end of the first file: track 2 starts in the second.
    QTest::newRow("a gap in the file before")
        << QByteArray("FILE \"one.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 00 00:01:50\nFILE \"two.wav\" WAVE\n"
                      "    INDEX 01 00:00:00\n")
        << QStringList{u"one.wav=2"_s, u"two.wav=1"_s} << u"1/1 Track 1|\n1/2 Track 2|"_s
        << QList<qint64>{2000, 1000} << QStringList() << u"|||"_s;
}

void TestTrackSource::cueShapes()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, files);
    QFETCH(QString, tracks);
    QFETCH(QList<qint64>, lengths);
    QFETCH(QStringList, skipped);
    QFETCH(QString, album);
    QTemporaryDir dir;
    if (const QString failed = makeTones(dir, files); !failed.isEmpty())
        QSKIP(qPrintable(failed));
    const QString path = dir.filePath(u"album.cue"_s);
    write(path, sheet);
    const TrackSource::Result result = TrackSource::read(path);
    // There is no branch for failures here: every sheet in these rows must be read, however odd
    // its shape.
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    QCOMPARE(describe(result.list), tracks);
    compareLengths(result.list, lengths, 20);
    QCOMPARE(result.skipped, skipped);
    const TrackList &list = result.list;
    // Joined into one string, the four fields show at once if a value ended up in the wrong one.
    QCOMPARE(QStringList({list.title, list.artist, list.date, list.genre}).join(u'|'), album);
}

// How a text file's encoding is told, whatever reads it.
void TestTrackSource::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The user's locale as the decoder is told it, set for each row so that its influence can be
    // tested apart from the machine's.
    QTest::addColumn<QString>("locale");
    // True for files whose format fixes the encoding, such as .m3u8: the decoder is then not to
    // guess.
    QTest::addColumn<bool>("utf8Only");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");

    // Shaped like real sheets, with the keywords in ASCII and other letters just in the values,
    // since that mixture is what the guess has to work from.
    const QString russian = u"TITLE \"Альбом\"\nPERFORMER \"Группа Кино\"\nFILE \"01.flac\" WAVE\n"
                            "  TRACK 01 AUDIO\n    TITLE \"Первая песня\"\n"_s;
    const QString japanese = u"PERFORMER \"宇多田ヒカル\"\nTITLE \"アルバム\"\n"
                             "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"最初の歌\"\n"_s;
    const QString chinese = u"TITLE \"我们的歌\"\nPERFORMER \"王菲\"\nFILE \"01.wav\" WAVE\n"
                            "  TRACK 01 AUDIO\n    TITLE \"红豆\"\n    TITLE \"中国音乐\"\n"_s;
    const QString polish = u"TITLE \"Zażółć\"\n"_s;
    const QString c = u"C"_s;
    // Makes eight rows, four encodings each with and without a byte-order mark. Both must give the
    // same encoding name and the same text.
    for (const char *wide : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
        QTest::addRow("%s with its BOM", wide)
            << encoded(russian, wide, true) << c << false << QByteArray(wide) << russian;
        QTest::addRow("%s without a BOM", wide)
            << encoded(russian, wide) << c << false << QByteArray(wide) << russian;
    }
    // The text expected has no mark at its start, so the decoder must take it off and not pass it
    // on as a character.
    QTest::newRow("UTF-8 with its BOM")
        << encoded(russian, "UTF-8", true) << c << false << QByteArray("UTF-8") << russian;
    QTest::newRow("UTF-8") << encoded(japanese, "UTF-8") << c << false << QByteArray("UTF-8")
                           << japanese;
    QTest::newRow("Windows-1251") << encoded(russian, "windows-1251") << c << false
                                  << QByteArray("windows-1251") << russian;
    QTest::newRow("KOI8-R") << encoded(russian, "KOI8-R") << c << false << QByteArray("KOI8-R")
                            << russian;
    QTest::newRow("Shift-JIS") << encoded(japanese, "Shift_JIS") << c << false
                               << QByteArray("Shift_JIS") << japanese;
    QTest::newRow("GB18030") << encoded(chinese, "GB18030") << c << false << QByteArray("GB18030")
                             << chinese;
    // The byte 96 is an en dash in Windows-1252 but a control code in ISO-8859-1, so the text
    // comes out right only if the two are told apart.
    QTest::newRow("Windows-1252") << QByteArray("TITLE \"Caf\xe9 \x96 Bj\xf6rk\"\n") << c << false
                                  << QByteArray("windows-1252") << u"TITLE \"Café – Björk\"\n"_s;
    // uchardet reads Central European text as Western; the locale says otherwise.
    QTest::newRow("Windows-1250 in a Polish locale")
        << encoded(polish, "windows-1250") << u"pl_PL"_s << false << QByteArray("windows-1250")
        << polish;
    // The letter ź is the byte 9F in Windows-1250, which in ISO-8859-2 is a control code. Decoded
    // as ISO-8859-2, the title would lose its last letter.
    QTest::newRow("Windows-1250 taken by uchardet for ISO-8859-2")
        << encoded(u"TITLE \"Łódź\"\n"_s, "windows-1250") << c << false
        << QByteArray("windows-1250") << u"TITLE \"Łódź\"\n"_s;
    // The same bytes as in the row with the Polish locale: BF, F3, B3 and E6 are żółć there and
    // ¿ó³æ in Windows-1252. Only the locale differs, so this pins down what happens without its
    // hint.
    QTest::newRow("Windows-1250 in the C locale is taken for Western")
        << encoded(polish, "windows-1250") << c << false << QByteArray("windows-1252")
        << u"TITLE \"Za¿ó³æ\"\n"_s;
    // A Polish locale would suggest Windows-1250, but the bytes are clearly Cyrillic, and the hint
    // must give way.
    QTest::newRow("the locale does not overrule a sure answer")
        << encoded(russian, "windows-1251") << u"pl_PL"_s << false << QByteArray("windows-1251")
        << russian;
    // These six bytes would read as a word in Windows-1251. As UTF-8 none of them is part of a
    // valid sequence, so each turns into one replacement character and the file is still accepted.
    QTest::newRow(".m3u8 is UTF-8 whatever its bytes")
        << QByteArray("#EXTINF:1,\xc0\xeb\xfc\xe1\xee\xec\n") << c << true << QByteArray("UTF-8")
        << u"#EXTINF:1,\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\n"_s;
    // A byte-order mark outranks the rule that the file is UTF-8.
    QTest::newRow(".m3u8 with a UTF-16 BOM")
        << encoded(u"#EXTM3U\nЖ.mp3\n"_s, "UTF-16LE", true) << c << true << QByteArray("UTF-16LE")
        << u"#EXTM3U\nЖ.mp3\n"_s;
}

void TestTrackSource::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, locale);
    QFETCH(bool, utf8Only);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QString why;
    // When the optional comes back empty, why holds the reason, which the check after this shows.
    const std::optional<TextDecoding::Text> decoded =
        TextDecoding::decodeFile(bytes, &why, QLocale(locale), utf8Only);
    QVERIFY2(decoded, qPrintable(why));
    QCOMPARE(decoded->encoding, encoding);
    QCOMPARE(decoded->text, text);
}

// Every reader of text takes it in the encoding it is in.
void TestTrackSource::encodedSources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("tracks"); // "album title / " + describe()

    // The last line has no line break, so in UTF-16 the sheet also ends right after its last
    // digit.
    const QString sheet = u"TITLE \"Альбом\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n"
                          "    TITLE \"Песня\"\n    PERFORMER \"Группа\"\n    INDEX 01 00:00:00"_s;
    QTest::newRow("cue sheet in Windows-1251")
        << u"a.cue"_s << encoded(sheet, "windows-1251") << u"Альбом / 1/1 Песня|Группа"_s;
    QTest::newRow("cue sheet in UTF-16 without a BOM")
        << u"a.cue"_s << encoded(sheet, "UTF-16LE") << u"Альбом / 1/1 Песня|Группа"_s;
    QTest::newRow("cue sheet in Shift-JIS")
        << u"a.cue"_s
        << encoded(u"TITLE \"アルバム\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n"
                   "    TITLE \"最初の歌\"\n    INDEX 01 00:00:00\n"_s,
                   "Shift_JIS")
        << u"アルバム / 1/1 最初の歌|"_s;
    // A playlist names no album, so the expected text starts with the blank before the slash. The
    // words after the length are split at " - " into artist and title.
    QTest::newRow("m3u in Windows-1251")
        << u"a.m3u"_s
        << encoded(u"#EXTM3U\n#EXTINF:61,Группа - Первая песня\ngone.mp3\n"_s, "windows-1251")
        << u" / 1/1 Первая песня|Группа"_s;
    QTest::newRow("pls in UTF-16 with a BOM")
        << u"a.pls"_s
        << encoded(u"[playlist]\nFile1=gone.mp3\nTitle1=Группа - Песня\n"_s, "UTF-16BE", true)
        << u" / 1/1 Песня|Группа"_s;
    QTest::newRow("text in Windows-1251")
        << u"a.txt"_s << encoded(u"Первая песня 3:00\nВторая песня\n"_s, "windows-1251")
        << u" / 1/1 Первая песня|\n1/2 Вторая песня|"_s;
}

void TestTrackSource::encodedSources()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tracks);
    QTemporaryDir dir;
    // The ending of the name picks the reader, and the reader gets nothing but the bytes to tell
    // the encoding from.
    const QString path = dir.filePath(name);
    write(path, bytes);
    const TrackSource::Result result = TrackSource::read(path);
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    QCOMPARE(result.list.title + u" / "_s + describe(result.list), tracks);
}

void TestTrackSource::playlist_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("tracks"); // describe(), or the problem's reason
    QTest::addColumn<QList<qint64>>("lengths");
    QTest::addColumn<QStringList>("skipped");

    // sub/tagged.flac exists (2 s, "Tagged" by "Band"); gone.mp3 does not.
    QTest::newRow("m3u: tags win over EXTINF, EXTINF stands in for a missing file")
        << u"list.m3u"_s
        << QByteArray("#EXTM3U\n#EXTINF:99,Wrong - Words\nsub/tagged.flac\n\n"
                      "#EXTINF:123,Some One - Gone Song\ngone.mp3\n"
                      "#EXTINF:-1,Just a title\n/nowhere/else.ogg\n")
        << u"1/1 Tagged|Band\n1/2 Gone Song|Some One\n1/3 Just a title|"_s
        << QList<qint64>{2000, 123000, -1} << QStringList();
    // The entry with a backslash and a Windows line end must still find the file in sub. An entry
    // that cannot be read and has no EXTINF line leaves nothing to show, so it goes to the skipped
    // list with its reason, and a web address is never fetched.
    QTest::newRow("m3u: missing entries without words are left out")
        << u"list.m3u"_s
        << QByteArray("sub\\tagged.flac\r\ngone.mp3\r\nhttp://example.invalid/a.mp3\r\n")
        << u"1/1 Tagged|Band"_s << QList<qint64>{2000}
        << QStringList{u"gone.mp3: No such file or directory"_s,
                       u"http://example.invalid/a.mp3: not a file on this computer"_s};
    // The mark at the start must not hide the first line, and the file URL leads nowhere, so
    // title, artist and 61 s come from the EXTINF line.
    QTest::newRow("m3u8: UTF-8 with a BOM, file URL")
        << u"list.m3u8"_s
        << QByteArray("\xEF\xBB\xBF#EXTM3U\n#EXTINF:61,Ärzte - Schrei\nfile:///nowhere/x.mp3\n")
        << u"1/1 Schrei|\u00c4rzte"_s << QList<qint64>{61000} << QStringList();
    // File2 stands first in the text but File1 is track 1: the number in the key decides. File3 is
    // missing and has no Title, so it is left out, where File2 is kept by its Title with 61 s.
    QTest::newRow("pls: in number order, Title and Length for a missing file")
        << u"list.pls"_s
        << QByteArray("[playlist]\nFile2=gone.mp3\nTitle2=Gone\nLength2=61\n"
                      "File1=sub/tagged.flac\nFile3=also-gone.mp3\nNumberOfEntries=3\n")
        << u"1/1 Tagged|Band\n1/2 Gone|"_s << QList<qint64>{2000, 61000}
        << QStringList{u"also-gone.mp3: No such file or directory"_s};
    // Entries were found but none was usable, so the problem counts them while the skipped list
    // names each.
    QTest::newRow("nothing readable") << u"list.m3u"_s << QByteArray("a.mp3\nb.mp3\n")
                                      << u"none of its 2 entries could be read"_s << QList<qint64>()
                                      << QStringList{u"a.mp3: No such file or directory"_s,
                                                     u"b.mp3: No such file or directory"_s};
    QTest::newRow("no entries") << u"list.pls"_s << QByteArray("[playlist]\nNumberOfEntries=0\n")
                                << u"no entries in it"_s << QList<qint64>() << QStringList();
}

void TestTrackSource::playlist()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tracks);
    QFETCH(QList<qint64>, lengths);
    QFETCH(QStringList, skipped);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"sub"_s));
    const QString flac = dir.filePath(u"sub/tagged.flac"_s);
    // The list is evaluated in order, so the file exists before metaflac writes its tags. It is
    // made for every row, also for those whose playlist does not name it.
    QStringList failures{tone(flac, 2), run(u"metaflac"_s, {u"--set-tag=TITLE=Tagged"_s,
                                                            u"--set-tag=ARTIST=Band"_s, flac})};
    failures.removeAll(QString());
    if (!failures.isEmpty())
        QSKIP(qPrintable(failures.first()));
    const QString path = dir.filePath(name);
    write(path, bytes);
    const TrackSource::Result result = TrackSource::read(path);
    // Compared before the branch for problems, because a playlist that fails as a whole must also
    // name the entries it left out.
    QCOMPARE(result.skipped, skipped);
    if (lengths.isEmpty()) {
        QVERIFY(result.problem);
        QCOMPARE(result.problem->reason, tracks);
        return;
    }
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    QCOMPARE(describe(result.list), tracks);
    // FLAC adds no encoder padding to the audio, so 20 ms are enough here where the mixed folder
    // needs toleranceMs.
    compareLengths(result.list, lengths, 20);
}

void TestTrackSource::text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("tracks");
    QTest::addColumn<QList<qint64>>("lengths");

    QTest::newRow("titles alone") << QByteArray("One\nTwo\n") << u"1/1 One|\n1/2 Two|"_s
                                  << QList<qint64>{-1, -1};
    // The mark stands in a literal of its own because the F of "First" is a hexadecimal digit and
    // would be read as part of the escape before it. Lines of blanks give no track. The lengths
    // are 3 * 60 + 45 = 225 s, 3600 + 2 * 60 + 3 = 3723 s and 7 s, the last despite the blanks
    // after it.
    QTest::newRow("lengths after blanks or a tab")
        << QByteArray("\xEF\xBB\xBF"
                      "First song  3:45\r\n\r\n  \t \r\nSecond\t1:02:03\n"
                      "Third   0:07  \n")
        << u"1/1 First song|\n1/2 Second|\n1/3 Third|"_s << QList<qint64>{225000, 3723000, 7000};
    // Not lengths: kept as part of the title.
    QTest::newRow("numbers that are not lengths")
        << QByteArray("Take 5\nRoom 3:75\nNo blank:1:00\n12:00\n")
        << u"1/1 Take 5|\n1/2 Room 3:75|\n1/3 No blank:1:00|\n1/4 12:00|"_s
        << QList<qint64>{-1, -1, -1, -1};
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac 4:00\n")
                           << u"1/1 Caf\u00e9 \u6771\u4eac|"_s << QList<qint64>{240000};
}

void TestTrackSource::text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tracks);
    QFETCH(QList<qint64>, lengths);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.txt"_s);
    write(path, bytes);
    const TrackSource::Result result = TrackSource::read(path);
    QVERIFY(!result.problem);
    QCOMPARE(describe(result.list), tracks);
    // Typed lengths are whole seconds, so no tolerance is given.
    compareLengths(result.list, lengths, 0);

    // Replaces the list just read by one of nothing but white space. Such lines are not titles, so
    // the file ends as a problem rather than as an empty list.
    write(path, " \n\t\n");
    QCOMPARE(TrackSource::read(path).problem->reason, u"no titles in it"_s);
}

void TestTrackSource::toc_data()
{
    QTest::addColumn<QString>("toc");
    QTest::addColumn<QList<qint64>>("lengths"); // empty: a problem
    QTest::addColumn<QString>("reason");

    // Sectors over 75 give seconds: (7650 - 150) / 75 is 100, (15150 - 7650) / 75 is 100, and the
    // last track runs to the lead-out, (30150 - 15150) / 75 = 200.
    QTest::newRow("blanks") << u"1 3 30150 150 7650 15150"_s
                            << QList<qint64>{100000, 100000, 200000} << QString();
    QTest::newRow("pluses") << u"1+3+30150+150+7650+15150"_s
                            << QList<qint64>{100000, 100000, 200000} << QString();
    // Both tracks have 425 sectors, which is 5666.67 ms, cut off and not rounded up. The blanks
    // around the numbers and the stray plus must not count as empty numbers.
    QTest::newRow("not from track 1")
        << u" 3 4  1000+ 150 575 "_s << QList<qint64>{5666, 5666} << QString();
    QTest::newRow("too few numbers")
        << u"1 1 300"_s << QList<qint64>()
        << u"a TOC is FIRST LAST LEADOUT and an offset for each track, in sectors"_s;
    QTest::newRow("a word") << u"1 1 300 abc"_s << QList<qint64>()
                            << u"\"abc\" is not a whole number of sectors"_s;
    QTest::newRow("negative") << u"1 1 300 -150"_s << QList<qint64>()
                              << u"\"-150\" is not a whole number of sectors"_s;
    QTest::newRow("last before first")
        << u"3 2 300 150"_s << QList<qint64>()
        << u"tracks 3 to 2: track numbers run from 1 to 99, first to last"_s;
    QTest::newRow("track 0") << u"0 1 300 150 200"_s << QList<qint64>()
                             << u"tracks 0 to 1: track numbers run from 1 to 99, first to last"_s;
    // Tracks 1 to 3 ask for three offsets after the lead-out. Here two follow and in the next row
    // one too many, so the count must match exactly.
    QTest::newRow("offsets missing")
        << u"1 3 300 150 200"_s << QList<qint64>() << u"tracks 1 to 3 need 3 offsets, not 2"_s;
    QTest::newRow("offsets too many")
        << u"1 1 300 150 200"_s << QList<qint64>() << u"tracks 1 to 1 need 1 offsets, not 2"_s;
    QTest::newRow("out of order") << u"1 2 3000 500 400"_s << QList<qint64>()
                                  << u"track 1 starts at 500, not before track 2 at 400"_s;
    // An offset equal to the lead-out is refused as well, as the track would have no length.
    QTest::newRow("after the lead-out")
        << u"1 2 300 150 300"_s << QList<qint64>()
        << u"track 2 starts at 300, not before the lead-out at 300"_s;
    // The first 150 sectors, 2 s, belong to the lead-in, so 150 is the lowest start allowed.
    QTest::newRow("inside the lead-in")
        << u"1 1 44942 20"_s << QList<qint64>()
        << u"track 1 starts at 20, inside the lead-in: a disc's first track starts at 150 or "
           "later"_s;
    QTest::newRow("at the disc's very start")
        << u"1 2 3000 0 1000"_s << QList<qint64>()
        << u"track 1 starts at 0, inside the lead-in: a disc's first track starts at 150 or "
           "later"_s;
    // The range of track numbers is checked before the offsets are counted: 100 tracks with a
    // single offset get the message about the range.
    QTest::newRow("more than 99 tracks")
        << u"1 100 30150 150"_s << QList<qint64>()
        << u"tracks 1 to 100: track numbers run from 1 to 99, first to last"_s;
    // Track 1 comes before track 2 as it should, so the message names the last track, the one that
    // is measured against the lead-out.
    QTest::newRow("a lead-out before the tracks")
        << u"1 2 100 150 7650"_s << QList<qint64>()
        << u"track 2 starts at 7650, not before the lead-out at 100"_s;
    QTest::newRow("longer than a disc")
        << u"1 1 9999999 150"_s << QList<qint64>()
        << u"lead-out 9999999 is past the end of the longest disc (450150 sectors)"_s;
}

void TestTrackSource::toc()
{
    QFETCH(QString, toc);
    QFETCH(QList<qint64>, lengths);
    QFETCH(QString, reason);
    const TrackSource::Result result = TrackSource::read(u"toc:"_s + toc);
    if (lengths.isEmpty()) {
        QVERIFY(result.problem);
        QCOMPARE(result.problem->subject, u"toc:"_s + toc);
        QCOMPARE(result.problem->reason, reason);
        return;
    }
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    compareLengths(result.list, lengths, 0);
    // The title carries the number on the disc and not the place in the list: a table that starts
    // with 3 begins with "Track 3".
    QCOMPARE(result.list.discs.first().tracks.first().title,
             u"Track "_s + toc.trimmed().section(QRegularExpression(u"[ +]+"_s), 0, 0));

    // The disc ID is libdiscid's for the same table, and the TOC is MusicBrainz's.
    const QStringList words = toc.split(QRegularExpression(u"[ +]+"_s), Qt::SkipEmptyParts);
    const int first = words[0].toInt(), last = words[1].toInt();
    // The layout discid_put expects: the lead-out at index 0 and the offset of track i at index i,
    // so 100 places hold the lead-out and 99 tracks. Tables with track numbers out of range never
    // get here, as their rows return above.
    int offsets[100] = {};
    offsets[0] = words[2].toInt();
    // words holds first, last and lead-out and then the offsets, so the first track's is always
    // words[3]. With tracks 3 to 4, offsets[3] is words[3] and offsets[4] is words[4].
    for (int i = first; i <= last; ++i)
        offsets[i] = words[3 + i - first].toInt();
    DiscId *disc = discid_new();
    // discid_put gives false for a table it does not accept, and the ID compared after that would
    // mean nothing.
    QVERIFY(discid_put(disc, first, last, offsets));
    // The returned text belongs to disc, so it is copied into a QString before disc is freed.
    QCOMPARE(result.list.discId, QString::fromLatin1(discid_get_id(disc)));
    discid_free(disc);
    // However the numbers were separated in the input, the table is kept with single pluses
    // between them.
    QCOMPARE(result.list.musicBrainzToc, words.join(u'+'));
}

void TestTrackSource::publishedDiscId()
{
    // A disc whose ID is published with its table of contents in the tests of python-discid.
    const TrackSource::Result result = TrackSource::read(
        u"toc:1 15 258725 150 17510 33275 45910 57805 78310 94650 109580 132010 149160 165115 "
        "177710 203325 215555 235590"_s);
    QVERIFY(!result.problem);
    QCOMPARE(result.list.discId, u"TqvKjMu7dMliSfmVEBtrL7sBSno-"_s);
    // Each track's length is cut off to whole milliseconds and so loses less than 1 ms. Over 15
    // tracks the sum stays within 15 ms of the 258575 sectors between first offset and lead-out,
    // which are 3447666 ms.
    QCOMPARE(result.list.trackCount(), 15);
    // The lead-out less the first offset, in 75ths of a second, within the rounding of each track.
    QVERIFY(qAbs(result.list.totalLength() - (258725 - 150) * 1000 / 75) < 15);
}

void TestTrackSource::time_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms"); // -1: not a length

    QTest::newRow("m:ss") << u"5:12"_s << qint64(312000);
    QTest::newRow("mm:ss") << u"05:12"_s << qint64(312000);
    // Without hours the minutes may go past 59: 125 * 60 is 7500 s. With hours in front they may
    // not, as 1:60:00 shows.
    QTest::newRow("long minutes") << u"125:00"_s << qint64(7500000);
    QTest::newRow("h:mm:ss") << u"1:02:03"_s << qint64(3723000);
    QTest::newRow("seconds over 59") << u"5:60"_s << qint64(-1);
    QTest::newRow("minutes over 59 with hours") << u"1:60:00"_s << qint64(-1);
    // Seconds need two digits, since 5:1 could be meant as 5:01 or 5:10.
    QTest::newRow("one digit of seconds") << u"5:1"_s << qint64(-1);
    QTest::newRow("no minutes") << u":12"_s << qint64(-1);
    QTest::newRow("four parts") << u"1:2:03:04"_s << qint64(-1);
    QTest::newRow("sign") << u"-1:00"_s << qint64(-1);
}

void TestTrackSource::time()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    // An unreadable text gives an empty optional, which value_or turns into the -1 of the table.
    // After that the text itself is not compared, just the length: 05:12 may well be shown in
    // another form.
    QCOMPARE(TrackTime::parse(text).value_or(-1), ms);
    // What is shown reads back as the same length.
    if (ms >= 0)
        QCOMPARE(TrackTime::parse(TrackTime::format(ms)).value_or(-1), ms);
}

void TestTrackSource::sources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // Only "cd" as the whole source is the drive: a path ending in it is a file like any other.
    QTest::newRow("a file named cd")
        << u"cd"_s
        << u"unknown source: not a folder, a .cue, .m3u, .m3u8, .pls or .txt file, "
           "toc:FIRST LAST LEADOUT OFFSET..., cd or cd:DEVICE"_s;
    QTest::newRow("another kind of file")
        << u"music.flac"_s
        << u"unknown source: not a folder, a .cue, .m3u, .m3u8, .pls or .txt file, "
           "toc:FIRST LAST LEADOUT OFFSET..., cd or cd:DEVICE"_s;
    // The ending is one that can be read, so the answer is the system's own about the missing file
    // and not that the source is unknown.
    QTest::newRow("missing") << u"gone.cue"_s << u"No such file or directory"_s;
    // One byte more than maxFileBytes is written, the smallest size that must be refused.
    QTest::newRow("too large") << u"big.txt"_s << u"larger than 1024 KiB: not a track list"_s;
    // What is on the disk goes before the name: a folder is read as a folder of audio files, even
    // when it ends in .m3u.
    QTest::newRow("a folder named like a list") << u"dir.m3u"_s << u"no audio files in it"_s;
}

void TestTrackSource::sources()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The other two names, "cd" and "gone.cue", are left without a file. For "cd" the expected
    // reason is still the unknown source, so that is settled before anyone asks whether the file
    // exists.
    if (name == u"big.txt")
        write(path, QByteArray(TrackSource::maxFileBytes + 1, 'a'));
    else if (name == u"music.flac")
        write(path, "x");
    else if (name == u"dir.m3u")
        QVERIFY(QDir().mkpath(path));
    const TrackSource::Result result = TrackSource::read(path);
    QVERIFY(result.problem);
    // The kind is the same for a missing file, a wrong type and a file too large; the reason is
    // what tells them apart.
    QCOMPARE(result.problem->kind, Problem::Kind::TracksUnreadable);
    QCOMPARE(result.problem->subject, path);
    QCOMPARE(result.problem->reason, reason);
}

QTEST_GUILESS_MAIN(TestTrackSource)
#include "tst_TrackSource.moc"
