// Tags as taggers and rippers write them: several values in one field, damaged frames and
// blocks, the formats TagLib reads, headers that claim more than their file holds, folders
// beside the disc folders and text too long to keep. Each file is made here: audio by sox and
// the encoders, then tags and damage by a few lines of Python (mutagen, or bytes written as
// the format lays them out); a test whose tool is missing is skipped.
#include "AudioFixture.h"
#include "M4aFile.h"
#include "model/tracks/AudioTags.h"
#include "model/tracks/TrackListJson.h"
#include "model/tracks/TrackSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using AudioFixture::run;
using AudioFixture::tone;

// Helpers for the scripts: P is the file; tag() and frame() lay out ID3v2, block() and
// comment() FLAC metadata.
const char *const prelude = R"(
import struct, sys
P = sys.argv[1]
def ss(n): return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
def frame(v, fid, data, size=None):
    n = len(data) if size is None else size
    return fid + (ss(n) if v == 4 else struct.pack('>I', n)) + b'\0\0' + data
def text(s): return b'\0' + s.encode('latin-1')
def tag(v, frames): 
    body = b''.join(frames) + bytes(32)
    return b'ID3' + bytes([v, 0, 0]) + ss(len(body)) + body
def prepend(t):
    d = open(P, 'rb').read()
    open(P, 'wb').write(t + d)
def block(t, body, last=False, size=None):
    n = len(body) if size is None else size
    return bytes([t | (128 if last else 0)]) + n.to_bytes(3, 'big') + body
def comment(fields):
    out = struct.pack('<I', 7) + b'fixture' + struct.pack('<I', len(fields))
    for f in fields:
        out += struct.pack('<I', len(f.encode())) + f.encode()
    return out
def flac_parts():
    d = open(P, 'rb').read()
    at, blocks = 4, []
    while True:
        h, n = d[at], int.from_bytes(d[at + 1:at + 4], 'big')
        blocks.append(d[at + 4:at + 4 + n])
        at += 4 + n
        if h & 128:
            return blocks[0], d[at:]
def crc(data):
    c = 0
    for b in data:
        c ^= b << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04c11db7) if c & 0x80000000 else c << 1
            c &= 0xffffffff
    return c
def page(kind, serial, seq, packet):
    p = (b'OggS' + bytes([0, kind]) + struct.pack('<qII', 0, serial, seq) + bytes(4)
         + bytes([1, len(packet)]) + packet)
    return p[:22] + struct.pack('<I', crc(p)) + p[26:]
def with_video():
    d = open(P, 'rb').read()
    open(P, 'wb').write(page(2, 0x7e57, 0, b'\x80theora' + bytes([3, 2, 1]) + bytes(31)) + d
                        + page(4, 0x7e57, 1, b'\x81theora'))
PICTURE = (struct.pack('>II', 3, 9) + b'image/png' + struct.pack('>IIIIII', 0, 1, 1, 24, 0, 300)
           + bytes(range(256)) + bytes(44))
)";

// Tries each candidate by importing mutagen, because finding an interpreter does not show that it
// has the module. Returns an empty string when none does, which make() turns into a reason to
// skip.
QString python()
{
    // The first python3 with mutagen: a version manager's may come first on the path.
    for (const QString &candidate :
         {QStandardPaths::findExecutable(u"python3"_s), u"/usr/bin/python3"_s}) {
        // findExecutable() gives an empty string when there is no python3 on the path.
        if (candidate.isEmpty())
            continue;
        QProcess probe;
        probe.start(candidate, {u"-c"_s, u"import mutagen"_s});
        // waitForFinished() is also false when the program could not be started, so a missing
        // /usr/bin/python3 is passed over and its exit code never looked at. The half minute keeps
        // a hanging interpreter from blocking the tests for good.
        if (probe.waitForFinished(30000) && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// The checks in here return from this helper only. A failure is recorded against the running test,
// but the caller carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Makes path from base ("mp3", "flac", "ogg", "oga", "spx", "aifc" from a tone of the given
// seconds; "m4a" written here; "none" for a script that writes the whole file), then runs script on
// it. Empty when it worked, else why not.
QString make(const QString &path, const QString &base, const QString &script, double seconds = 2)
{
    // Named after the whole target path, so it cannot be mistaken for the target, even one ending
    // in .wav.
    const QString wav = path + u".made.wav"_s;
    QString failed;
    if (base == u"m4a") {
        M4aFile m4a;
        m4a.title = u"Book"_s;
        // The duration is a count of samples: 2 seconds give 88200, and the ten hours formats()
        // asks for give 1587600000, which still fits 32 bits.
        m4a.duration = quint32(44100 * seconds);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m4a.bytes()) < 0)
            return u"cannot write "_s + path;
    } else if (base == u"aifc") {
        // The tone is written straight to the target, so there is no intermediate file to encode
        // or remove.
        failed = tone(path, seconds);
    } else if (base != u"none") {
        // Every encoder below runs only if the tone was made, so the first failure is the one
        // reported. The titles given to the encoders ("Ogg FLAC", "Vorbis", "Speex") are what
        // formats_data() expects to read.
        failed = tone(wav, seconds);
        if (failed.isEmpty() && base == u"mp3")
            failed = run(u"lame"_s, {u"--silent"_s, wav, path});
        else if (failed.isEmpty() && base == u"flac")
            failed = run(u"flac"_s, {u"-s"_s, u"-o"_s, path, wav});
        else if (failed.isEmpty() && base == u"oga")
            failed = run(u"flac"_s,
                         {u"-s"_s, u"--ogg"_s, u"-T"_s, u"TITLE=Ogg FLAC"_s, u"-o"_s, path, wav});
        else if (failed.isEmpty() && base == u"ogg")
            failed = run(u"oggenc"_s, {u"-Q"_s, u"-t"_s, u"Vorbis"_s, u"-o"_s, path, wav});
        else if (failed.isEmpty() && base == u"spx")
            failed = run(u"speexenc"_s, {u"--quiet"_s, u"--title"_s, u"Speex"_s, wav, path});
        // Removed whether or not the encoder worked: TrackSource reads the whole folder, and a
        // leftover WAV would be a second track, which readOne() rejects.
        QFile::remove(wav);
    }
    // A file that needs no script is finished here, so its row runs on machines without Python or
    // mutagen.
    if (!failed.isEmpty() || script.isEmpty())
        return failed;
    const QString interpreter = python();
    if (interpreter.isEmpty())
        return u"no python3 with mutagen here (python3-mutagen)"_s;
    // Prelude and script run as one program. With -c, the first argument after the program text is
    // sys.argv[1], which the prelude keeps as P.
    return run(interpreter, {u"-c"_s, QString::fromUtf8(prelude) + script, path});
}

// "title|artist" of the folder's one track, or "skipped: why".
QString readOne(const TrackSource::Result &result)
{
    // Drops the file name up to the first ": " and keeps the rest whole, later colons included:
    // "a.mpc: its header claims 27:00:00 of audio in 17 bytes: no stream that decodes" loses only
    // "a.mpc: ".
    if (!result.skipped.isEmpty())
        return u"skipped: "_s + result.skipped.first().section(u": "_s, 1);
    // Also keeps first() below from being called on an empty list.
    if (result.problem || result.list.trackCount() != 1)
        return u"not one track"_s;
    const Track &track = result.list.discs.first().tracks.first();
    return track.title + u'|' + track.artist;
}

} // namespace

// Tags are reached through TrackSource::read() on a temporary folder, so the notes and skipped
// files a user would be told of are checked along with the track. Only cuts() calls AudioTags
// directly.
class TestAudioTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void severalValues_data();
    void severalValues();
    void damaged_data();
    void damaged();
    void formats_data();
    void formats();
    void otherFolders();
    void cuts_data();
    void cuts();
    void longTitle();
    void discNumberPastAnySet();
};

void TestAudioTags::severalValues_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("read"); // "title|artist"

    // The start the FLAC rows share: it opens the encoded file and sets the title. Each row adds
    // its artists and has to call save(), or nothing reaches the file.
    const QString flac = u"from mutagen.flac import FLAC\nf = FLAC(P)\nf['title'] = 'Song'\n"_s;
    QTest::newRow("FLAC, two ARTIST comments")
        << u"flac"_s << flac + u"f['artist'] = ['piman', 'jzig']\nf.save()"_s
        << u"Song|piman; jzig"_s;
    // ARTIST holds the credit as it should be shown, so it wins over the separate names in
    // ARTISTS, which are joined with "; " only when they stand alone, as in the next row.
    QTest::newRow("FLAC, a credit beside ARTISTS keeps its own join")
        << u"flac"_s
        << flac + u"f['artist'] = 'piman & jzig'\nf['artists'] = ['piman', 'jzig']\nf.save()"_s
        << u"Song|piman & jzig"_s;
    QTest::newRow("FLAC, ARTISTS alone")
        << u"flac"_s << flac + u"f['artists'] = ['piman', 'jzig']\nf.save()"_s
        << u"Song|piman; jzig"_s;
    // The tag is laid out byte by byte. frame() writes a version 3 size as a plain 32-bit number
    // and a version 4 size as four bytes of 7 bits, so the version has to match in tag() and in
    // every frame().
    QTest::newRow("ID3v2.3, two TPE1 frames")
        << u"mp3"_s
        << u"prepend(tag(3, [frame(3, b'TIT2', text('Song')), frame(3, b'TPE1', text('piman')),"
           " frame(3, b'TPE1', text('jzig'))]))"_s
        << u"Song|piman; jzig"_s;
    // The slash is part of the one value here and has to come through as written, neither split
    // nor turned into "; ".
    QTest::newRow("ID3v2.3, one frame with its own join")
        << u"mp3"_s
        << u"prepend(tag(3, [frame(3, b'TIT2', text('Song')), "
           "frame(3, b'TPE1', text('piman/jzig'))]))"_s
        << u"Song|piman/jzig"_s;
    // The leading byte 3 marks the text as UTF-8, and the zero byte separates the two values. The
    // backslashes are doubled so that Python, not C++, reads the escapes.
    QTest::newRow("ID3v2.4, one frame of two values")
        << u"mp3"_s
        << u"prepend(tag(4, [frame(4, b'TIT2', text('Song')), "
           "frame(4, b'TPE1', b'\\3piman\\0jzig')]))"_s
        << u"Song|piman; jzig"_s;
    QTest::newRow("ID3v2.4, two TPE1 frames")
        << u"mp3"_s
        << u"prepend(tag(4, [frame(4, b'TIT2', text('Song')), frame(4, b'TPE1', text('piman')),"
           " frame(4, b'TPE1', text('jzig'))]))"_s
        << u"Song|piman; jzig"_s;
    // After the encoding byte come the description, ARTISTS, and then the values, with zero bytes
    // between them. There is no TPE1, so the names can come only from here.
    QTest::newRow("ID3v2.4, ARTISTS in TXXX")
        << u"mp3"_s
        << u"prepend(tag(4, [frame(4, b'TIT2', text('Song')), "
           "frame(4, b'TXXX', b'\\0ARTISTS\\0piman\\0jzig')]))"_s
        << u"Song|piman; jzig"_s;
    // mutagen writes one data atom for each item of the list. The title set here replaces the
    // "Book" that make() puts into each M4A file.
    QTest::newRow("MP4, two data atoms")
        << u"m4a"_s
        << u"from mutagen.mp4 import MP4\nf = MP4(P)\nf['\\xa9nam'] = 'Song'\n"
           "f['\\xa9ART'] = ['piman', 'jzig']\nf.save()"_s
        << u"Song|piman; jzig"_s;
    // mutagen keeps both names in a single APE item with a zero byte between them, so the item has
    // to be split before it is joined with "; ".
    QTest::newRow("APE, one item of two values")
        << u"mp3"_s
        << u"from mutagen.apev2 import APEv2\nt = APEv2()\nt['Title'] = 'Song'\n"
           "t['Artist'] = ['piman', 'jzig']\nt.save(P)"_s
        << u"Song|piman; jzig"_s;
}

void TestAudioTags::severalValues()
{
    QFETCH(QString, base);
    QFETCH(QString, script);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(base == u"m4a" ? u"a.m4a"_s : u"a."_s + base);
    // Whatever goes wrong while the file is made skips the row instead of failing it, be it a
    // missing encoder or a script that stops.
    if (const QString failed = make(path, base, script); !failed.isEmpty())
        QSKIP(qPrintable(failed));
    const TrackSource::Result result = TrackSource::read(dir.path());
    QCOMPARE(readOne(result), read);
    // Several values in a field are ordinary, so joining them must not be reported as a repair.
    QCOMPARE(result.notes, QStringList());
}

void TestAudioTags::damaged_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("read"); // "title|artist"
    QTest::addColumn<QString>("note"); // after "a.EXT: "

    // The frame claims 268435440 bytes, just within the 28 bits a version 4 size can hold, but
    // carries five. Title and artist come right behind those five, so stepping over the frame by
    // its size would lose both.
    QTest::newRow("ID3v2.4, a POPM frame larger than the tag first")
        << u"mp3"_s
        << u"prepend(tag(4, [frame(4, b'POPM', b'a@b\\0\\xff', size=0x0ffffff0), "
           "frame(4, b'TIT2', text('Whole')), frame(4, b'TPE1', text('Band'))]))"_s
        << u"Whole|Band"_s << u"a damaged ID3v2 frame (POPM) skipped; the rest of the tags read"_s;
    // Version 3 sizes use the full 32 bits, hence the larger claim. With the title before the
    // damage and the artist after it, the row fails if reading stops at the bad frame and also if
    // what came earlier is thrown away.
    QTest::newRow("ID3v2.3, a POPM frame larger than the tag between")
        << u"mp3"_s
        << u"prepend(tag(3, [frame(3, b'TIT2', text('Whole')), "
           "frame(3, b'POPM', b'a@b\\0\\xff', size=0x7ffffff0), frame(3, b'TPE1', text('Band'))]))"_s
        << u"Whole|Band"_s << u"a damaged ID3v2 frame (POPM) skipped; the rest of the tags read"_s;
    // The picture body is 341 bytes (8 + 9 + 24 + 300), but its header says 40. Going by that
    // size, the next block header would be read from inside the picture, and the comment block
    // behind it would be missed.
    QTest::newRow("FLAC, a picture block whose size is short")
        << u"flac"_s
        << u"info, audio = flac_parts()\nopen(P, 'wb').write(b'fLaC' + block(0, info) + "
           "block(6, PICTURE, size=40) + block(4, comment(['TITLE=Whole', 'ARTIST=Band']), "
           "True) + audio)"_s
        << u"Whole|Band"_s << u"a damaged FLAC metadata block skipped; the rest of the tags read"_s;
    // The comment block is intact and comes first, but it is not marked as the last. The block
    // after it claims 16777200 bytes and has none, so the audio starts right behind its header.
    QTest::newRow("FLAC, a block past the end after the comment")
        << u"flac"_s
        << u"info, audio = flac_parts()\nopen(P, 'wb').write(b'fLaC' + block(0, info) + "
           "block(4, comment(['TITLE=Whole', 'ARTIST=Band'])) + block(1, b'', size=0xfffff0) "
           "+ audio)"_s
        << u"Whole|Band"_s << u"a damaged FLAC metadata block skipped; the rest of the tags read"_s;
}

void TestAudioTags::damaged()
{
    QFETCH(QString, base);
    QFETCH(QString, script);
    QFETCH(QString, read);
    QFETCH(QString, note);
    QTemporaryDir dir;
    const QString name = u"a."_s + base;
    if (const QString failed = make(dir.filePath(name), base, script); !failed.isEmpty())
        QSKIP(qPrintable(failed));
    const TrackSource::Result result = TrackSource::read(dir.path());
    QCOMPARE(readOne(result), read);
    // Exactly one note: the damage is reported once, and nothing else about the file is.
    QCOMPARE(result.notes, QStringList{name + u": "_s + note});
    // value(0) gives a default-built item for an empty list where first() would not be allowed, so
    // a folder that gave no track ends in a failed check rather than a crash. The length shows
    // that the audio is still found behind the damaged tags; 200 ms leaves room for encoders that
    // pad to whole frames.
    const std::optional<qint64> length = result.list.discs.value(0).tracks.value(0).length;
    QVERIFY2(length && qAbs(*length - 2000) <= 200,
             qPrintable(QString::number(length.value_or(-1))));
}

void TestAudioTags::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("read"); // "title|artist", or "skipped: why"
    // Expected length in milliseconds. -1 means that no length is checked. -2 means the same, and
    // also has formats() make a file of ten hours and put its real size into the expected text.
    QTest::addColumn<qint64>("ms");

    // The same bytes as an .m4a under another extension, with the title make() wrote and no
    // artist.
    QTest::newRow("M4B") << u"a.m4b"_s << u"m4a"_s << QString() << u"Book|"_s << qint64(2000);
    // Nothing tags this file, so its title falls back to the file name without the extension.
    QTest::newRow("AIFC") << u"a.aifc"_s << u"aifc"_s << QString() << u"a|"_s << qint64(2000);
    QTest::newRow("Ogg FLAC") << u"a.oga"_s << u"oga"_s << QString() << u"Ogg FLAC|"_s
                              << qint64(2000);
    QTest::newRow("Speex") << u"a.spx"_s << u"spx"_s << QString() << u"Speex|"_s << qint64(2000);
    // A Theora stream's first and last pages around the Vorbis stream's.
    QTest::newRow("Ogg Vorbis with a video stream")
        << u"a.ogg"_s << u"ogg"_s << u"with_video()"_s << u"Vorbis|"_s << qint64(2000);
    // The same content as the row above, so only the .ogv extension is new: it must not keep the
    // file from being read as audio.
    QTest::newRow("Ogg video") << u"a.ogv"_s << u"ogg"_s << u"with_video()"_s << u"Vorbis|"_s
                               << qint64(2000);
    // 87 frames of 1024 samples at 44.1 kHz, behind an ID3v2 tag.
    QTest::newRow("AAC in ADTS frames")
        << u"a.aac"_s << u"none"_s
        << u"f = bytes([0xff, 0xf1, 0x50, 0x80, 100 >> 3, ((100 & 7) << 5) | 0x1f, 0xfc])\n"
           "open(P, 'wb').write(tag(4, [frame(4, b'TIT2', text('Adts'))]) + "
           "(f + bytes(93)) * 87)"_s
        << u"Adts|"_s << qint64(87 * 1024 * 1000 / 44100);
    // The header gives 16000 samples at 8000 Hz, which makes the 2 seconds. Zero bytes stand in
    // for the checksum and the audio, so the length can come from the header alone.
    QTest::newRow("TTA") << u"a.tta"_s << u"none"_s
                         << u"open(P, 'wb').write(b'TTA1' + struct.pack('<HHHII', 1, 1, 16, 8000, "
                            "16000) + bytes(4) + bytes(3000))"_s
                         << u"a|"_s << qint64(2000);
    QTest::newRow("AAC in ADIF") << u"a.aac"_s << u"none"_s
                                 << u"open(P, 'wb').write(b'ADIF' + bytes(400))"_s
                                 << u"skipped: AAC in ADIF, whose length TagLib cannot tell"_s
                                 << qint64(-1);
    // 3720937 frames of 1152 samples: 27 hours in 17 bytes.
    QTest::newRow("Musepack header without a stream")
        << u"a.mpc"_s << u"none"_s
        << u"open(P, 'wb').write(b'MP+\\x07' + struct.pack('<II', 3720937, 0) + bytes(5))"_s
        << u"skipped: its header claims 27:00:00 of audio in 17 bytes: no stream that decodes"_s
        << qint64(-1);
    // The %1 stays in the text until formats() has made the file and knows its size.
    QTest::newRow("M4A header claiming ten hours")
        << u"a.m4a"_s << u"m4a"_s << QString()
        << u"skipped: its header claims 10:00:00 of audio in %1 bytes: no stream that decodes"_s
        << qint64(-2);
}

void TestAudioTags::formats()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, script);
    QFETCH(QString, read);
    QFETCH(qint64, ms);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (const QString failed = make(path, base, script, ms == -2 ? 36000 : 2); !failed.isEmpty())
        QSKIP(qPrintable(failed));
    // Done only for this row: arg() on a text without a %1 would print a warning.
    if (ms == -2)
        read = read.arg(QFileInfo(path).size());
    const TrackSource::Result result = TrackSource::read(dir.path());
    QCOMPARE(readOne(result), read);
    if (ms >= 0) {
        const std::optional<qint64> length = result.list.discs.value(0).tracks.value(0).length;
        QVERIFY2(length && qAbs(*length - ms) <= 200,
                 qPrintable(QString::number(length.value_or(-1))));
    }
}

// Reads the same folder twice, without a disc folder and then with one. Audio in other folders is
// named as the problem at first and becomes mere notes once there is something to read.
void TestAudioTags::otherFolders()
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    // Bonus does not look like a disc folder at all, CD0 does but has no valid disc number, and
    // Art will hold no audio.
    for (const QString &folder : {u"Bonus"_s, u"CD0"_s, u"Art"_s})
        QVERIFY(QDir().mkpath(d + folder));
    // A tone that worked leaves an empty string, so what remains once those are removed are the
    // reasons for failure.
    QStringList failures{tone(d + u"Bonus/b.wav"_s, 1), tone(d + u"Bonus/c.wav"_s, 1),
                         tone(d + u"CD0/d.wav"_s, 1)};
    failures.removeAll(QString());
    if (!failures.isEmpty())
        QSKIP(qPrintable(failures.first()));
    // Neither the problem nor the notes may mention Art: a folder without audio is no loss to the
    // user.
    write(d + u"Art/cover.jpg"_s, "not audio");

    // Only in other folders: the problem names them.
    TrackSource::Result result = TrackSource::read(dir.path());
    QVERIFY(result.problem);
    QCOMPARE(result.problem->reason,
             u"no audio files in it, only in folders that are not disc folders (such as \"CD1\" "
             "or \"Disc 2\"): Bonus, CD0"_s);

    QVERIFY(QDir().mkpath(d + u"CD1"_s));
    if (const QString failed = tone(d + u"CD1/a.wav"_s, 1); !failed.isEmpty())
        QSKIP(qPrintable(failed));
    result = TrackSource::read(dir.path());
    QVERIFY(!result.problem);
    QCOMPARE(result.list.trackCount(), 1);
    // Files in folders that were never entered count as notes, not as skipped files.
    QCOMPARE(result.skipped, QStringList());
    // Two files and one file, so both the plural and the singular wording are checked.
    QCOMPARE(result.notes,
             (QStringList{u"Bonus/: not a disc folder (such as \"CD1\" or \"Disc 2\"): its 2 "
                          "audio files were not read"_s,
                          u"CD0/: not a disc folder (such as \"CD1\" or \"Disc 2\"): its audio "
                          "file was not read"_s}));
}

void TestAudioTags::cuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");

    // A text exactly as long as the limit is kept whole and not reported as cut.
    QTest::newRow("short enough") << u"Song"_s << 4 << u"Song"_s;
    QTest::newRow("plain") << u"Songs"_s << 4 << u"Song"_s;
    // U+1D11E (a G clef) is two UTF-16 units: the limit falls between them.
    QTest::newRow("surrogate pair") << u"abc\U0001D11Ed"_s << 4 << u"abc"_s;
    // The limit of 4 falls between the e and its combining accent. Keeping "Cafe" would change the
    // letter, so the e goes as well and only three units stay.
    QTest::newRow("combining accent") << u"Cafe\u0301s"_s << 4 << u"Caf"_s;
    QTest::newRow("accent kept whole") << u"Cafe\u0301s"_s << 5 << u"Cafe\u0301"_s;
    // A family of three, one grapheme of five code points.
    QTest::newRow("joined emoji") << u"ab\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << 6
                                  << u"ab"_s;
}

void TestAudioTags::cuts()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    bool wasCut = false;
    QCOMPARE(AudioTags::cut(text, limit, &wasCut), kept);
    // The flag follows from the original length alone, even where whole characters leave less than
    // the limit allows.
    QCOMPARE(wasCut, text.size() > limit);
}

void TestAudioTags::longTitle()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.flac"_s);
    // 999 letters and a G clef: the clef's second half would be the 1001st unit.
    const QString title = QString(999, u'x') + u"\U0001D11E and more"_s;
    // The clef goes in as Python's own \U escape, so the script passed on the command line stays
    // plain ASCII.
    if (const QString failed =
            make(path, u"flac"_s,
                 u"from mutagen.flac import FLAC\nf = FLAC(P)\nf['title'] = '%1'\nf.save()"_s.arg(
                     QString(999, u'x') + u"\\U0001D11E and more"_s));
        !failed.isEmpty())
        QSKIP(qPrintable(failed));
    const TrackSource::Result result = TrackSource::read(dir.path());
    // One unit less than the limit of 1000: half a clef would not be valid text.
    QCOMPARE(readOne(result), QString(999, u'x') + u'|');
    QCOMPARE(result.notes,
             QStringList{u"a.flac: its title cut to 999 of its %1 characters"_s.arg(title.size())});
}

// A disc number no set can have is left out, with a note, rather than failing the whole folder
// where the list is handed on (the kept list and the reader's answer hold discs 1 to 999).
void TestAudioTags::discNumberPastAnySet()
{
    QTemporaryDir dir;
    // The folder name supplies the disc number that stands once the one in the tag is dropped,
    // hence the 2 checked below.
    QVERIFY(QDir().mkpath(dir.filePath(u"CD2"_s)));
    if (const QString failed = make(dir.filePath(u"CD2/a.flac"_s), u"flac"_s,
                                    u"from mutagen.flac import FLAC\nf = FLAC(P)\n"
                                    "f['title'] = 'Song'\nf['discnumber'] = '1000'\nf.save()"_s);
        !failed.isEmpty())
        QSKIP(qPrintable(failed));
    const TrackSource::Result result = TrackSource::read(dir.path());
    QVERIFY(!result.problem);
    QCOMPARE(result.list.discs.size(), 1);
    QCOMPARE(result.list.discs.first().number, 2);
    QCOMPARE(result.notes,
             QStringList{u"CD2/a.flac: its disc number 1000 is past 999, so it is left out"_s});
    // The round trip through JSON is where a number out of range would have cost the whole list.
    QVERIFY(TrackListJson::fromJson(TrackListJson::toJson(result.list)).has_value());
}

QTEST_GUILESS_MAIN(TestAudioTags)
#include "tst_AudioTags.moc"
