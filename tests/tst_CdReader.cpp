// Audio CDs read with libcdio. There is no drive here, so the discs are images the test writes:
// cdrdao .toc files and cue sheets, each with a .bin of silence, which libcdio opens as it
// opens a drive. The disc IDs are libdiscid's for the same table of contents.
#include "model/tracks/CdReader.h"
#include "model/tracks/TrackSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <discid/discid.h>
#include <tuple>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The bytes of one raw audio sector. 75 sectors play for one second, so a second of silence takes
// 176400 bytes.
constexpr qint64 sectorBytes = 2352;

// A failed check here marks the running test as failed but returns only from this helper, so the
// caller goes on. The file is flushed and closed when the helper returns, ready to be opened by
// its path.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// "number title|artist length" for each track, one a line.
QString describe(const TrackList &list)
{
    QStringList lines;
    for (const TrackList::Disc &disc : list.discs)
        for (const Track &track : disc.tracks)
            lines << u"%1 %2|%3 %4"_s.arg(track.number)
                         .arg(track.title, track.artist)
                         .arg(track.length.value_or(-1));
    return lines.join(u'\n');
}

// libdiscid's ID of a table of contents "FIRST LAST LEADOUT OFFSET...".
QString discId(const QString &toc)
{
    const QStringList words = toc.split(u' ');
    const int first = words[0].toInt(), last = words[1].toInt();
    // discid_put() wants the offsets indexed by track number with the lead-out at 0, hence 100
    // places for tracks 1 to 99. "1 2 1305 150 900" gives offsets[0] = 1305, offsets[1] = 150 and
    // offsets[2] = 900.
    int offsets[100] = {};
    offsets[0] = words[2].toInt();
    for (int i = first; i <= last; ++i)
        offsets[i] = words[3 + i - first].toInt();
    DiscId *disc = discid_new();
    const bool put = discid_put(disc, first, last, offsets);
    // The ID's text belongs to disc, so it is copied into a QString before discid_free(). A table
    // that libdiscid refuses gives an empty string.
    const QString id = put ? QString::fromLatin1(discid_get_id(disc)) : QString();
    discid_free(disc);
    return id;
}

// The lowest bytes of value with the most significant first: be(2352, 4) is 00 00 09 30. The array
// is filled from its end while value is shifted down a byte at a time.
QByteArray be(quint64 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xff);
    return out;
}

// A Nero image of its footer alone, where libcdio reads the table: a CUEX chunk (the lead-in
// at -150, then a track's pair of entries: its start and the next one's), a DAOX chunk, a
// session, END! and the footer's magic pointing at the first chunk.
QByteArray neroImage()
{
    const auto chunk = [](const QByteArray &id, const QByteArray &body) {
        return id + be(quint64(body.size()), 4) + body;
    };
    // Each entry takes 8 bytes, so the chunk's body is 32 bytes long. The casts write -150 as the
    // four bytes FF FF FF 6A. Track 0xaa is the lead-out, here at sector 300.
    QByteArray cuex;
    for (const auto &[track, index, lsn] : {std::tuple{0, 0, -150}, std::tuple{1, 1, 0},
                                            std::tuple{2, 1, 150}, std::tuple{0xaa, 1, 300}})
        cuex +=
            QByteArray(1, '\x01') + char(track) + char(index) + '\0' + be(quint32(qint32(lsn)), 4);
    QByteArray dao = QByteArray(14, '\0') + QByteArray("\0\x01\x02", 3);
    // Each track adds 44 bytes: its sector size, and its positions counted in bytes. The first
    // runs from 0 to 150 * 2352 = 352800, the second from there to 705600.
    for (const auto &[start, end] : {std::pair{0, 150}, std::pair{150, 300}})
        dao += QByteArray(12, '\0') + be(2352, 4) + QByteArray(4, '\0') + be(start * 2352, 8) +
               be(start * 2352, 8) + be(end * 2352, 8);
    // DAOX's body opens with its own length, those four bytes included: 17 + 2 * 44 = 105 bytes in
    // dao make 109, the same number that chunk() writes in front of the body.
    const QByteArray footer = chunk("CUEX", cuex) + chunk("DAOX", be(dao.size() + 4, 4) + dao) +
                              chunk("SINF", be(2, 4)) + chunk("END!", {});
    // The image holds nothing before its chunks, so the first one starts at offset 0. These 12
    // bytes have to stay the last of the file, where the footer is looked for.
    return footer + "NER5" + be(0, 8);
}

} // namespace

// images(), problems() and fuzzFindings() write files and go through TrackSource::read(), so
// libcdio takes part. impossibleDiscs() and enhancedCd() fill in a CdReader::Disc and hand it to
// fromDisc(), which tests the rules for the table without an image. cdText() tests the text
// conversion alone.
class TestCdReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void images_data();
    void images();
    void problems_data();
    void problems();
    void impossibleDiscs_data();
    void impossibleDiscs();
    void fuzzFindings();
    void enhancedCd_data();
    void enhancedCd();
    void cdText_data();
    void cdText();
};

// Times in the images are minutes:seconds:frames, 75 frames a second, and the table's offsets lie
// 150 sectors above the image's own. In the first row 00:10:00 is 750 sectors and 00:05:30 is 405,
// so the tracks start at 150 and 900, the lead-out is at 1305 and the lengths are 10000 and 5400
// ms.
void TestCdReader::images_data()
{
    QTest::addColumn<QString>("name");     // the image file, written next to disc.bin
    QTest::addColumn<QByteArray>("image"); // its text
    QTest::addColumn<QString>("album");    // "title|artist"
    QTest::addColumn<QString>("tracks");   // as describe() writes them
    // The table can hold more than the list. A data track at the front stays in it: "1 2 1200 150
    // 450" goes with a single listed track, numbered 1. A data track at the end is left out, and
    // its start becomes the lead-out: 15 seconds are 1125 sectors, plus 150 makes 1275.
    QTest::addColumn<QString>("toc");      // MusicBrainz's table: FIRST LAST LEADOUT OFFSET...

    const QByteArray cdText = "CD_DA\n"
                              "CD_TEXT {\n"
                              "  LANGUAGE_MAP { 0 : EN }\n"
                              "  LANGUAGE 0 {\n"
                              "    TITLE \"Night Ferry\"\n"
                              "    PERFORMER \"The Tidewaters\"\n"
                              "  }\n"
                              "}\n"
                              "TRACK AUDIO\n"
                              "CD_TEXT {\n"
                              "  LANGUAGE 0 {\n"
                              "    TITLE \"Harbour Lights\"\n"
                              "    PERFORMER \"The Tidewaters\"\n"
                              "  }\n"
                              "}\n"
                              "FILE \"disc.bin\" 0 00:10:00\n"
                              "TRACK AUDIO\n"
                              "CD_TEXT {\n"
                              "  LANGUAGE 0 {\n"
                              "    TITLE \"Caf\xc3\xa9 at Dawn\"\n"
                              "    PERFORMER \"Mara Quill\"\n"
                              "  }\n"
                              "}\n"
                              "FILE \"disc.bin\" 00:10:00 00:05:30\n";
    QTest::newRow("toc with CD-TEXT, a guest and UTF-8 typed into the image")
        << u"disc.toc"_s << cdText << u"Night Ferry|The Tidewaters"_s
        << u"1 Harbour Lights|The Tidewaters 10000\n2 Caf\u00e9 at Dawn|Mara Quill 5400"_s
        << u"1 2 1305 150 900"_s;

    // Without CD-TEXT a track is titled by its number and the artist stays empty. 00:03:15 is 240
    // sectors, so the second track lasts 3200 ms and the lead-out is at 300 + 240 = 540.
    QTest::newRow("toc without CD-TEXT")
        << u"plain.toc"_s
        << QByteArray("CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 0 00:02:00\n"
                      "TRACK AUDIO\nFILE \"disc.bin\" 00:02:00 00:03:15\n")
        << u"|"_s << u"1 Track 1| 2000\n2 Track 2| 3200"_s << u"1 2 540 150 300"_s;

    // libcdio keeps one block of an image's CD-TEXT: the English one.
    QTest::newRow("toc with German and English CD-TEXT, a data track first")
        << u"mixed.toc"_s
        << QByteArray("CD_ROM\n"
                      "CD_TEXT {\n"
                      "  LANGUAGE_MAP { 0 : 8 1 : EN }\n"
                      "  LANGUAGE 0 {\n"
                      "    TITLE \"Nachtf\xc3\xa4hre\"\n"
                      "    PERFORMER \"Die Gezeiten\"\n"
                      "  }\n"
                      "  LANGUAGE 1 {\n"
                      "    TITLE \"Night Ferry\"\n"
                      "    PERFORMER \"The Tidewaters\"\n"
                      "  }\n"
                      "}\n"
                      "TRACK MODE1\n"
                      "FILE \"disc.bin\" 0 00:04:00\n"
                      "TRACK AUDIO\n"
                      "CD_TEXT {\n"
                      "  LANGUAGE 0 {\n"
                      "    TITLE \"Eins\"\n"
                      "  }\n"
                      "  LANGUAGE 1 {\n"
                      "    TITLE \"One\"\n"
                      "  }\n"
                      "}\n"
                      "FILE \"disc.bin\" 00:04:00 00:10:00\n")
        << u"Night Ferry|The Tidewaters"_s << u"1 One| 10000"_s << u"1 2 1200 150 450"_s;

    // An enhanced CD's data track at the end: out of the list, and the audio ends where it
    // starts (an image has no second session).
    QTest::newRow("cue sheet with a data track at the end")
        << u"disc.cue"_s
        << QByteArray("TITLE \"Cue Album\"\n"
                      "PERFORMER \"Cue Band\"\n"
                      "FILE \"disc.bin\" BINARY\n"
                      "  TRACK 01 AUDIO\n"
                      "    TITLE \"First\"\n"
                      "    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n"
                      "    INDEX 01 00:08:00\n"
                      "  TRACK 03 MODE1/2352\n"
                      "    INDEX 01 00:15:00\n")
        << u"Cue Album|Cue Band"_s << u"1 First| 8000\n2 Track 2| 7000"_s << u"1 2 1275 150 750"_s;
    // The one listed track runs from sector 150 to 300 of neroImage(). Its 150 sectors last 2000
    // ms, and with 150 added to each position the start is 300 and the lead-out 450.
    QTest::newRow("Nero image") << u"disc.nrg"_s << neroImage() << u"|"_s << u"1 Track 1| 2000"_s
                                << u"1 1 450 300"_s;
}

void TestCdReader::images()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, image);
    QFETCH(QString, album);
    QFETCH(QString, tracks);
    QFETCH(QString, toc);
    QTemporaryDir dir;
    // Twenty seconds of silence, more than every image uses.
    write(dir.filePath(u"disc.bin"_s), QByteArray(sectorBytes * 75 * 20, '\0'));
    write(dir.filePath(name), image);

    const QString source = u"cd:"_s + dir.filePath(name);
    const TrackSource::Result result = TrackSource::read(source);
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    QCOMPARE(result.list.title + u'|' + result.list.artist, album);
    QCOMPARE(describe(result.list), tracks);
    // replace() changes the string it is called on, so it gets a copy: discId() below still needs
    // the table with its blanks.
    QCOMPARE(result.list.musicBrainzToc, QString(toc).replace(u' ', u'+'));
    QCOMPARE(result.list.discId, discId(toc));
    // A .bin with a cue sheet of its name is read as the cue sheet.
    if (name == u"disc.cue")
        QCOMPARE(describe(TrackSource::read(u"cd:"_s + dir.filePath(u"disc.bin"_s)).list), tracks);
}

void TestCdReader::problems_data()
{
    QTest::addColumn<QString>("name"); // made in a temporary folder, as the setup says
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << u"gone.toc"_s << u"no such drive or disc image"_s;
    QTest::newRow("a folder") << u"folder"_s << u"a folder, not a CD drive or a disc image"_s;
    QTest::newRow("empty") << u"empty.toc"_s << u"an empty file, not a disc image"_s;
    QTest::newRow("a text file")
        << u"notes.txt"_s
        << u"not a disc image: libcdio reads a cue sheet with its .bin, a cdrdao .toc or a "
           "Nero .nrg"_s;
    // disc.bin is there and the sheet names it, yet the data is looked for under the cue sheet's
    // own name, as album.bin.
    QTest::newRow("a cue sheet whose .bin is named otherwise")
        << u"album.cue"_s
        << u"the disc image's data album.bin is missing (it must be named like the cue sheet)"_s;
    QTest::newRow("a toc whose audio file is missing")
        << u"lost.toc"_s
        << u"not a cdrdao .toc that libcdio reads, or a file it names is missing"_s;
    QTest::newRow("data only") << u"data.toc"_s << u"not an audio CD: it holds data tracks only"_s;
    QTest::newRow("unreadable") << u"locked.toc"_s << u"cannot be opened: permission denied"_s;
    // libcdio 2.1 divides by such a track's sector size, which it leaves at 0.
    QTest::newRow("a MODE2_FORM1 track beside an empty .bin")
        << u"mode2.toc"_s
        << u"track 1 is a MODE2_FORM1 track, whose sector size libcdio cannot tell: not read"_s;
    QTest::newRow("a MODE2 track after an audio track")
        << u"audio-mode2.toc"_s
        << u"track 2 is a MODE2 track, whose sector size libcdio cannot tell: not read"_s;
    QTest::newRow("a Nero image whose chunk runs past its footer")
        << u"long-chunk.nrg"_s
        << u"a Nero image libcdio cannot read safely: a chunk runs past its footer"_s;
    QTest::newRow("a Nero image with an empty CD-TEXT chunk")
        << u"empty-cd-text.nrg"_s
        << u"a Nero image libcdio cannot read safely: its CD-TEXT chunk is damaged"_s;
    // Measured: libcdio reads such a track with tables it has not set up.
    QTest::newRow("a cue sheet's track before any FILE line")
        << u"early.cue"_s
        << u"a cue sheet whose first track comes before any FILE line, which libcdio cannot "
           "read safely"_s;
    QTest::newRow("a file shorter than a Nero footer")
        << u"short.toc"_s << u"too short to be a disc image"_s;
    // libcdio takes the lead-out from the .bin's size, 5 seconds here.
    QTest::newRow("a .bin shorter than its tracks")
        << u"disc.cue"_s << u"track 2 starts at 900, not before the lead-out at 525"_s;
}

void TestCdReader::problems()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Five seconds are 375 sectors, which puts the lead-out at 375 + 150 = 525. The second track
    // of disc.cue, at ten seconds, starts at 750 + 150 = 900 and so lies past it.
    write(dir.filePath(u"disc.bin"_s), QByteArray(sectorBytes * 75 * 5, '\0'));
    if (name == u"folder")
        QVERIFY(QDir().mkpath(path));
    else if (name == u"empty.toc")
        write(path, {});
    else if (name == u"notes.txt")
        write(path, "Harbour Lights 3:20\nCafe at Dawn 4:10\n");
    else if (name == u"album.cue")
        write(path, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    else if (name == u"lost.toc")
        write(path, "CD_DA\nTRACK AUDIO\nFILE \"elsewhere.bin\" 0 00:02:00\n");
    else if (name == u"data.toc")
        write(path, "CD_ROM\nTRACK MODE1\nFILE \"disc.bin\" 0 00:04:00\n");
    else if (name == u"mode2.toc") {
        write(dir.filePath(u"disc.bin"_s), {});
        write(path, "CD_ROM_XA\nTRACK MODE2_FORM1\nDATAFILE \"disc.bin\"\n");
    } else if (name == u"audio-mode2.toc")
        write(path, "CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 0 00:02:00\n"
                    "TRACK  MODE2 // data\nDATAFILE \"disc.bin\"\n");
    else if (name == u"long-chunk.nrg") {
        QByteArray image = neroImage();
        // The length follows the four letters at the start of the image. The chunk's body has 32
        // bytes; 4000 reaches past the end of the whole image, which has 189.
        image.replace(4, 4, be(4000, 4)); // CUEX's length
        write(path, image);
    } else if (name == u"empty-cd-text.nrg") {
        QByteArray image = neroImage();
        // Placed before END!, the chunk comes while the chunks are still being read, and the
        // footer's offset of 0 stays right. The count of 8 is needed to keep the zero bytes, which
        // are the chunk's length.
        image.insert(image.indexOf("END!"), QByteArray("CDTX\0\0\0\0", 8));
        write(path, image);
    } else if (name == u"early.cue") {
        // This file is named like its sheet, so that missing data is not what gets reported.
        write(dir.filePath(u"early.bin"_s), QByteArray(sectorBytes * 75, '\0'));
        write(path, "TRACK 81 AUDIO\n  INDEX 01 00:00:00\nFILE \"early.bin\" BINARY\n");
    } else if (name == u"short.toc")
        write(path, "CD_DA\n");
    else if (name == u"disc.cue")
        write(path, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                    "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n");
    else if (name == u"locked.toc") {
        write(path, "CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 0 00:02:00\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // The sheet itself is a good one, so only the permission can stop the read. A user such as
        // root reads the file regardless, and then the expected failure cannot be brought about.
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            QSKIP("this user reads files without read permission");
    }
    const TrackSource::Result result = TrackSource::read(u"cd:"_s + path);
    QVERIFY(result.problem);
    // The kind is the same for every row and the subject is the source just as it was asked for;
    // the reason alone tells the cases apart. No half-read list may come with a problem.
    QCOMPARE(result.problem->kind, Problem::Kind::TracksUnreadable);
    QCOMPARE(result.problem->subject, u"cd:"_s + path);
    QCOMPARE(result.problem->reason, reason);
    QVERIFY(result.list.isEmpty());
}

void TestCdReader::impossibleDiscs_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<qint64>>("starts"); // negative: a data track
    QTest::addColumn<qint64>("leadOut");
    QTest::addColumn<QString>("reason");

    // As libcdio has read some images.
    QTest::newRow("first track at 0")
        << 1 << QList<qint64>{0, 7500} << qint64(15000)
        << u"track 1 starts at 0, inside the lead-in: a disc's first track starts at 150 or "
           "later"_s;
    QTest::newRow("lead-out before the last track")
        << 1 << QList<qint64>{150, 7650} << qint64(5000)
        << u"track 2 starts at 7650, not before the lead-out at 5000"_s;
    // The data track's start of 100 becomes the end of the audio, so the lead-out of 15000 plays
    // no part, and track 1 at 150 starts after that end.
    QTest::newRow("a data track before the audio it ends")
        << 1 << QList<qint64>{150, -100} << qint64(15000)
        << u"track 1 starts at 150, not before the lead-out at 100"_s;
    QTest::newRow("track numbers past 99")
        << 99 << QList<qint64>{150, 7650} << qint64(15000)
        << u"tracks 99 to 100: track numbers run from 1 to 99, first to last"_s;
}

void TestCdReader::impossibleDiscs()
{
    QFETCH(int, first);
    QFETCH(QList<qint64>, starts);
    QFETCH(qint64, leadOut);
    QFETCH(QString, reason);
    CdReader::Disc disc;
    disc.first = first;
    // The sign is split into a start and an audio flag: -100 becomes a data track at 100. Zero
    // counts as audio, which the row with its first track at 0 relies on.
    for (const qint64 start : starts)
        disc.tracks.append({qAbs(start), start >= 0, {}, {}});
    disc.leadOut = leadOut;
    const TrackSource::Result result = CdReader::fromDisc(disc);
    QVERIFY(result.problem);
    QCOMPARE(result.problem->reason, reason);
    QVERIFY(result.list.discId.isEmpty());
}

// Every input that made the fuzz target fail, as that target writes it: its first byte chooses
// a Nero image, a cue sheet or a .toc, beside an empty .bin. Each gives a problem or a list, never
// a crash.
void TestCdReader::fuzzFindings()
{
    // With the variable unset the path begins at /fuzz. A folder that does not exist lists no
    // files, so the test is then skipped and does not fail.
    const QDir findings(qEnvironmentVariable("ORLENBY_SOURCE_DIR") +
                        u"/fuzz/regressions/track_cd"_s);
    const QFileInfoList inputs = findings.entryInfoList(QDir::Files);
    if (inputs.isEmpty())
        QSKIP("no fuzz findings here (ORLENBY_SOURCE_DIR unset?)");
    for (const QFileInfo &input : inputs) {
        QFile file(input.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir dir;
        write(dir.filePath(u"disc.bin"_s), {});
        write(dir.filePath(u"image.bin"_s), {});
        // 'N' is tested first because it is 0x4E, an even number, which would otherwise choose a
        // .toc. An odd byte gives a cue sheet, whose data is looked for as image.bin.
        const QString image = dir.filePath(bytes[0] == 'N' ? u"image.nrg"_s
                                           : bytes[0] & 1  ? u"image.cue"_s
                                                           : u"image.toc"_s);
        write(image, bytes.mid(1));
        const TrackSource::Result result = TrackSource::read(u"cd:"_s + image);
        // Each input has to end in a problem; the first that gives none stops the test with its
        // file's name.
        QVERIFY2(result.problem, qPrintable(input.fileName()));
    }
}

// With a second session the audio ends 11400 sectors before the data: 51550 - 11400 = 40150, which
// leaves the last track 40150 - 20150 = 20000 sectors, or 266666 ms after the division drops the
// fraction. For data at 25000 the same sum gives 13600, before track 2 even starts, so the data's
// start is taken as the end.
void TestCdReader::enhancedCd_data()
{
    QTest::addColumn<bool>("laterSession");
    QTest::addColumn<qint64>("dataStart");
    QTest::addColumn<QString>("toc");
    QTest::addColumn<qint64>("lastLength"); // ms

    // Audio at 150 and 20150, the data track's session 11400 sectors after the audio's end.
    QTest::newRow("second session")
        << true << qint64(51550) << u"1+2+40150+150+20150"_s << qint64(20000 * 1000 / 75);
    QTest::newRow("one session") << false << qint64(51550) << u"1+2+51550+150+20150"_s
                                 << qint64(31400 * 1000 / 75);
    // Too close for a session between them: the audio ends where the data starts.
    QTest::newRow("second session too close")
        << true << qint64(25000) << u"1+2+25000+150+20150"_s << qint64(4850 * 1000 / 75);
}

void TestCdReader::enhancedCd()
{
    QFETCH(bool, laterSession);
    QFETCH(qint64, dataStart);
    QFETCH(QString, toc);
    QFETCH(qint64, lastLength);
    CdReader::Disc disc;
    disc.tracks = {{150, true, u"A"_s, {}}, {20150, true, u"B"_s, {}}, {dataStart, false, {}, {}}};
    // The whole disc's lead-out, 81550 or 55000 here, appears in no expected table: the audio has
    // to end at the data or before it.
    disc.leadOut = dataStart + 30000;
    disc.laterSession = laterSession;
    const TrackSource::Result result = CdReader::fromDisc(disc);
    QVERIFY(!result.problem);
    QCOMPARE(result.list.musicBrainzToc, toc);
    QCOMPARE(result.list.trackCount(), 2);
    QCOMPARE(result.list.discs.first().tracks.last().length, lastLength);
}

void TestCdReader::cdText_data()
{
    QTest::addColumn<QByteArray>("given"); // as libcdio hands it over
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QByteArray("Harbour Lights") << u"Harbour Lights"_s;
    // C3 A9 is the letter in UTF-8 and must come through as it is. In the row after, each of those
    // two bytes was taken for a letter and encoded again, giving C3 83 C2 A9, and that has to be
    // undone.
    QTest::newRow("Latin-1 from the disc") << QByteArray("Caf\xc3\xa9") << u"Caf\u00e9"_s;
    // UTF-8 typed into an image, recoded by libcdio as if it were Latin-1.
    QTest::newRow("UTF-8 read as Latin-1") << QByteArray("Caf\xc3\x83\xc2\xa9") << u"Caf\u00e9"_s;
    // The dash has no code in Latin-1, so this text cannot be UTF-8 that was misread as Latin-1,
    // and it is left alone.
    QTest::newRow("beyond Latin-1 kept") << QByteArray("\xe2\x80\x94 Dash") << u"\u2014 Dash"_s;
    QTest::newRow("controls and blanks") << QByteArray(" Two\tLines\x01\n ") << u"Two Lines"_s;
    QTest::newRow("none") << QByteArray() << QString();
}

void TestCdReader::cdText()
{
    QFETCH(QByteArray, given);
    QFETCH(QString, shown);
    // constData() of a null QByteArray points to an empty string and is not null itself, so the
    // "none" row needs this choice to hand over a real nullptr.
    QCOMPARE(CdReader::cdText(given.isNull() ? nullptr : given.constData()), shown);
}

QTEST_GUILESS_MAIN(TestCdReader)
#include "tst_CdReader.moc"
