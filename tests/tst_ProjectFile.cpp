// The project file: a whole document and its pictures saved and opened again exactly, linked
// pictures found after the folder moved, packed pictures carried byte for byte, and damaged or
// hostile files refused with a reason instead of a crash.
#include "model/document/Document.h"
#include "model/document/PicturePlacement.h"
#include "model/project/ProjectFile.h"
#include "model/project/ProjectJson.h"

#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Line = LayoutRecord::Line;

// Starts from a fresh Document on each call, so a test can change what it gets without touching
// the baseline another comparison uses.
Document::Content defaults()
{
    return Document().content();
}

// A project as the window saves it: the document with the file each part's picture came from.
Project withPictures(Document::Content content, const std::array<QString, 3> &pictures)
{
    // Entry i goes to part i, and the index order is front 0, back 1, label 2. The content must
    // already hold at least three parts. An empty string means the part has no picture of its own.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        content.parts[qsizetype(i)].picture.origin = pictures[i];
    return content;
}

// Reads back the first three parts only. The row of a further disc lies past them, so a test with
// two discs has to look at that row itself.
std::array<QString, 3> picturesOf(const Project &project)
{
    std::array<QString, 3> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = project.parts.at(qsizetype(i)).picture.origin;
    return out;
}

// The document without where its pictures came from, which a packed project moves.
Document::Content withoutPictures(Project project)
{
    // Every row is cleared, further discs included. The project was taken by value, so the caller
    // keeps its paths and can still compare them afterwards.
    for (Document::PartContent &part : project.parts)
        part.picture.origin.clear();
    return project;
}

// Everything a document holds, set away from its defaults: fractions a preset placed, texts
// that do not read, every label and fill choice, words with every style, a track list.
Document::Content everything()
{
    // Any value left at its default here could be lost in saving without a test noticing, since a
    // reader fills gaps with defaults. A new field in the document should get a value here too.
    Document document;
    document.setLength(Line::Xcoord, Length::nanometres(84'137'500)); // 3 5/16 in
    // One nanometre past 3 mm, and on the next line one short of 12.5 mm: both need all six
    // decimals of a millimetre, so any rounding on the way shows.
    document.setLength(Line::Ycoord, Length::nanometres(-3'000'001));
    document.setLength(Line::Fx, Length::nanometres(12'499'999));
    document.setText(Line::Fy, u"40000"_s); // out of the jobs' range: no length
    document.setText(Line::Rx, u"  17 mm"_s);
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    // No hole is a state of its own. It must not come back as the default hole, nor as a hole of
    // size zero.
    label.hole.reset();
    label.bleed = 1.25;
    label.cutLines = true;
    label.foldLines = true;
    document.setLabel(label);
    document.setFillMode(0, PictureFill::Mode::Fit);
    document.setFillMode(2, PictureFill::Mode::Crop);

    CoverText t = CoverText::defaults();
    // A line break, backslashes and quotes all need escaping in JSON, so this title breaks if text
    // is ever pasted in raw.
    t.title = u"Evening Tide\nSide \\A\\ \"quoted\""_s;
    t.artist = u"青い列車 — قطار"_s;
    t.spine = u"SPINE"_s;
    TextBlock own = CoverText::freeBlock(1);
    own.text = u"Line one\n\nLine three"_s;
    // Neither 0.1 + 0.2 nor 1.0 / 3.0 has a short decimal form, so writing them with few digits
    // would alter the box.
    own.box = QRectF(0.1 + 0.2, 1.0 / 3.0, 0.25, 0.375);
    own.style.family = u"DejaVu Serif"_s;
    own.style.points = 11.5;
    // Kept below the 11.5 points above. A minimum larger than the size is lowered to it on
    // reading, as valuesThatDoNotRead shows with 8 over 5, and the round trip would then not be
    // equal.
    own.style.minimumPoints = 4.25;
    own.style.fit = false;
    own.style.bold = true;
    own.style.italic = true;
    // The last value is the alpha. Words may be see-through, whereas a part's background with
    // alpha is refused, which is why the backgrounds set further down are opaque.
    own.style.colour = QColor(0x12, 0x34, 0x56, 0x78);
    own.style.align = TextStyle::Align::Right;
    // Added at the end, so index 0 on the next line is still the first of the default blocks and
    // not this one.
    t.parts[1] << own;
    t.parts[1][0].turned = true;
    t.parts[2][1].curved = false;
    t.parts[0][1].shown = false;
    t.parts[0][0].text = u"kept though the block shows the title"_s;
    document.setCoverText(t);

    TrackList tracks;
    tracks.title = u"Evening Tide"_s;
    tracks.artist = u"Quiet Harbour"_s;
    tracks.discId = u"abc.def_-"_s;
    tracks.musicBrainzToc = u"1+2+30000+150+15000"_s;
    TrackList::Disc one{1, {}};
    // The two tracks leave out opposite things: the first has a length and a file but no artist,
    // the second an artist but neither length nor file. Between them each optional value is seen
    // both present and absent.
    one.tracks << Track{1, u"Low Water"_s, {}, 185'000, 1, u"/music/01.flac"_s}
               << Track{2, u"Guest Song"_s, u"Another Band"_s, std::nullopt, 1, {}};
    TrackList::Disc two{2, {}};
    // Numbering starts at 1 again on the second disc, so tracks keyed by number alone would
    // collide with the first disc's.
    two.tracks << Track{1, u"Ébb"_s, {}, 61'001, 2, {}};
    tracks.discs << one << two;
    document.setTracks(tracks);

    // Pictures placed by hand in their boxes, and colours under them.
    PartPicture front = document.picture(CoverPart::Front);
    // The whole -1 puts the picture at one end vertically and must still be accepted, while 1.5 is
    // refused in valuesThatDoNotRead.
    front.cropOffset = {0.375, -1};
    front.zoom = 2.5;
    // The file holds the turn in degrees, as the rows with "turn" show: 180 there is 2 here, so
    // these 3 quarter turns stand for 270.
    front.quarterTurns = 3;
    front.mirrored = true;
    document.setPicture(CoverPart::Front, front);
    PartPicture onLabel = document.picture(CoverPart::Label);
    onLabel.cropOffset = {-0.125, 0.5};
    onLabel.quarterTurns = 1;
    document.setPicture(CoverPart::Label, onLabel);
    document.setBackground(CoverPart::Back, QColor(0x20, 0x40, 0x60));
    document.setBackground(CoverPart::Label, QColor(Qt::white));
    return document.content();
}

// The checks here return from this helper only. A failure is recorded, but the calling test runs
// on, so later failures in the same test may merely follow from this one.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the folders on the way, so tests can name files such as covers/front.JPG without
    // preparing anything.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, the same as a file with nothing in it.
// Compare with bytes known not to be empty if the difference matters.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes that stand for a picture: the file is never decoded, so any bytes do, and every byte
// value shows whether they were copied unchanged.
QByteArray pictureBytes(int seed, int size)
{
    QByteArray b(size, Qt::Uninitialized);
    // 131 is odd, so each run of 256 bytes takes every value once, and the i >> 8 term shifts each
    // run by one so that no two neighbouring runs are alike. With seed 1, byte 0 is 17, byte 1 is
    // 148 and byte 256 is 18. A block copied twice or out of place therefore shows.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed * 17 + (i >> 8)) & 0xff);
    return b;
}

// --- a small zip writer for files the program would never write ---------------------------

quint32 crc32(const QByteArray &data)
{
    // The CRC-32 that zip headers carry, worked out bit by bit without a table: start from all
    // ones, feed in each byte low bit first, and invert at the end. Empty data gives 0.
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        // The cast matters where char is signed: a byte of 0x80 would otherwise be widened to
        // 0xffffff80 and upset the upper 24 bits.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero when it is not, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One file inside a hand-made archive. The data is always the unpacked content; makeZip does the
// packing when deflate is set.
struct Entry
{
    // Not explicit, so that the tests can write entries as plain brace lists such as
    // {"project.json", json, true} inside a list.
    Entry(QByteArray n, QByteArray d, bool packed = false, std::optional<quint32> declared = {})
        : name(std::move(n)), data(std::move(d)), deflate(packed), declaredSize(declared)
    {}
    QByteArray name;
    QByteArray data;
    bool deflate = false;
    std::optional<quint32> declaredSize; // what the headers say, instead of the real size
};

// Low byte first, as zip wants its numbers. Anything above 16 bits is dropped, which put32 relies
// on when it writes the low half and then the high half: 0x04034b50 becomes 50 4b 03 04, the
// "PK\x03\x04" a zip begins with.
void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Builds the archive in two buffers. Each entry's local header and data go straight to the output,
// while its directory record is collected aside, since the directory must follow all the data. The
// end record then says where the directory starts and how long it is. Names and sizes are written
// as given, without any check, so that wrong ones can be made.
QByteArray makeZip(const QList<Entry> &entries)
{
    QByteArray out, directory;
    for (const Entry &e : entries) {
        QByteArray packed = e.data;
        if (e.deflate) {
            // qCompress gives a 4-byte length and a zlib stream: the raw deflate data lies
            // between the zlib stream's 2-byte header and its 4-byte checksum.
            const QByteArray z = qCompress(e.data, 9);
            // Skips 4 + 2 = 6 bytes in front and leaves off 4 behind, hence a length of the whole
            // minus 10. Zip holds the bare deflate data and has its own checksum, so the wrapping
            // would make the entry unreadable.
            packed = z.mid(6, z.size() - 10);
        }
        // Only the unpacked size can be made to lie. The checksum and the packed size stay true,
        // so a reader's complaint can come only from the size.
        const quint32 size = e.declaredSize.value_or(quint32(e.data.size()));
        // Taken before the local header is added, because the directory record must point at the
        // start of that header and not at the data behind it.
        const quint32 offset = quint32(out.size());
        // Writes both kinds of header, as most of their fields are the same and in the same order.
        // The directory's kind has one more version field near the front, and five more fields
        // just before the name.
        const auto header = [&](QByteArray &to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(to, 20);
            put16(to, 20);
            put16(to, 0);
            // Method 8 is deflate and 0 is stored. It must agree with whether the data was packed
            // above.
            put16(to, e.deflate ? 8 : 0);
            put16(to, 0);
            // A zip date packs year, month and day into one number: 0x21 is 0 years after 1980,
            // month 1 (1 << 5) and day 1, the earliest valid date. A fixed date keeps the bytes
            // the same on every run.
            put16(to, 0x21);
            // The checksum is of the unpacked data, even for a packed entry.
            put32(to, crc32(e.data));
            put32(to, quint32(packed.size()));
            put32(to, size);
            put16(to, quint32(e.name.size()));
            // No extra field. In the directory record this is followed by the comment length, the
            // disk number, two sets of attributes and the offset of the local header.
            put16(to, 0);
            if (central) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to += e.name;
        };
        // The local header has to be followed directly by the data. The directory record can be
        // written at any time after the offset is known.
        header(out, false);
        out += packed;
        header(directory, true);
    }
    const quint32 start = quint32(out.size());
    out += directory;
    // The end record, 22 bytes long: signature, two disk numbers, the entry count for this disk
    // and in total, the directory's size and start, and a comment length of zero. Readers look for
    // it from the end of the file.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

QString why(const ProjectFile::Opened &opened)
{
    return opened.problem ? opened.problem->reason : QString();
}

// With no arguments this is the smallest project that opens. The types of the values are fixed
// here, so tests that need a version as text or a document that is a list write their JSON by
// hand.
QByteArray projectJson(const QJsonObject &document = {}, const QJsonObject &pictures = {},
                       int version = 1)
{
    return QJsonDocument(QJsonObject{{u"format"_s, u"orlenby-project"_s},
                                     {u"version"_s, version},
                                     {u"document"_s, document},
                                     {u"pictures"_s, pictures}})
        .toJson();
}

// Stored and not packed, because the type has to be readable as plain bytes near the start of the
// file.
Entry mimetype(const QByteArray &type = "application/x-orlenby-project")
{
    return {"mimetype", type};
}

// Puts the type first, as a reader insists, then project.json packed, then whatever else the test
// adds. The JSON is taken as raw bytes, so it may be broken on purpose.
QByteArray project(const QByteArray &json, const QList<Entry> &more = {})
{
    return makeZip(QList<Entry>{mimetype(), {"project.json", json, true}} + more);
}

} // namespace

// Lets these types be columns of test data, which travel through QVariant. It has to stand outside
// any namespace.
Q_DECLARE_METATYPE(ProjectFile::Mode)
Q_DECLARE_METATYPE(Document::Content)

class tst_ProjectFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row of every test. Replacing the folder deletes the last one with all it
    // held, so no test can find files left by another and all can reuse the same names.
    void init()
    {
        mDir.emplace();
        QVERIFY(mDir->isValid());
    }

    void lengthText_data()
    {
        QTest::addColumn<qint64>("nanometres");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(15'000'000) << u"15"_s;
        QTest::newRow("inch fraction") << qint64(84'137'500) << u"84.1375"_s;
        // The smallest step there is: six decimals of a millimetre, with the zeros before the 1
        // kept.
        QTest::newRow("one nanometre") << qint64(1) << u"0.000001"_s;
        QTest::newRow("negative") << qint64(-3'000'001) << u"-3.000001"_s;
        // Dividing -250'000 by 1'000'000 as integers gives 0 and loses the sign, so the minus has
        // to be written apart from the whole part.
        QTest::newRow("negative below one") << qint64(-250'000) << u"-0.25"_s;
        QTest::newRow("zero") << qint64(0) << u"0"_s;
    }
    void lengthText()
    {
        QFETCH(qint64, nanometres);
        QFETCH(QString, text);
        QCOMPARE(ProjectJson::lengthText(Length::nanometres(nanometres)), text);
        QCOMPARE(ProjectJson::readLength(text), Length::nanometres(nanometres));
    }

    void lengthTextRefused_data()
    {
        QTest::addColumn<QString>("text");
        // Each text is refused for its own reason. 1.0000001 has a seventh decimal, finer than a
        // nanometre. 9999999999999 mm would be about 1e19 nanometres, more than the 9.2e18 a
        // signed 64-bit number holds. The Arabic digits count as digits in Unicode but are not 0
        // to 9.
        for (const QString &t : {u""_s, u"-"_s, u"1."_s, u".5"_s, u"+1"_s, u"1e3"_s, u" 1"_s,
                                 u"1.0000001"_s, u"0x10"_s, u"1,5"_s, u"١٢"_s, u"9999999999999"_s})
            QTest::newRow(qPrintable(t.isEmpty() ? u"empty"_s : t)) << t;
    }
    void lengthTextRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!ProjectJson::readLength(text));
    }

    // Everything comes back equal, and the file begins as its type's magic says.
    void roundTrip_data()
    {
        QTest::addColumn<ProjectFile::Mode>("mode");
        QTest::newRow("linked") << ProjectFile::Mode::Linked;
        QTest::newRow("packed") << ProjectFile::Mode::Packed;
    }
    void roundTrip()
    {
        QFETCH(ProjectFile::Mode, mode);
        // The back keeps no picture. That must be saved and opened as simply empty, not reported
        // as missing.
        Project p = withPictures(everything(), {});
        // The suffix is in capitals and the folder has its own name, neither of which a packed
        // project keeps: the picture comes out as front.jpg.
        p.parts[0].picture.origin = path(u"covers/front.JPG"_s);
        p.parts[2].picture.origin = path(u"label picture.png"_s);
        // 70'000 bytes is more than a 16-bit size can hold.
        writeFile(p.parts[0].picture.origin, pictureBytes(1, 70'000));
        writeFile(p.parts[2].picture.origin, pictureBytes(2, 3'000));
        const QString file = path(u"album.orlenby"_s);
        const FileResult saved = ProjectFile::save(p, file, mode);
        QVERIFY2(saved.ok, qPrintable(saved.error));

        const QByteArray bytes = readFile(file);
        // Programs that tell file types by their first bytes look at fixed places. A local header
        // is 30 bytes, the name "mimetype" takes 8 more, so the type itself starts at 38 and runs
        // for 29 bytes.
        QCOMPARE(bytes.left(4), QByteArray("PK\x03\x04"));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 8), quint16(0)); // stored
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 26), quint16(8));
        // An extra field would sit between the name and the data and push the type away from byte
        // 38.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(0)); // no extra
        QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(bytes.mid(38, 29), QByteArray("application/x-orlenby-project"));

        const ProjectFile::Opened opened = ProjectFile::open(file, path(u"unpacked"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QCOMPARE(opened.notes, QStringList());
        QCOMPARE(opened.missing, QStringList());
        QCOMPARE(opened.mode, mode);
        // Paths are compared apart from the rest, because a packed project's pictures rightly come
        // back under other names.
        QVERIFY(withoutPictures(opened.project) == withoutPictures(p));
        QVERIFY(opened.project.parts[1].picture.origin.isEmpty());
        if (mode == ProjectFile::Mode::Linked) {
            QCOMPARE(picturesOf(opened.project), picturesOf(p));
        } else {
            // A packed picture is named after its part and not after its old file, with the suffix
            // in small letters.
            QCOMPARE(opened.project.parts[0].picture.origin, path(u"unpacked/front.jpg"_s));
            QCOMPARE(opened.project.parts[2].picture.origin, path(u"unpacked/label.png"_s));
            QCOMPARE(readFile(opened.project.parts[0].picture.origin), pictureBytes(1, 70'000));
            QCOMPARE(readFile(opened.project.parts[2].picture.origin), pictureBytes(2, 3'000));
        }
    }

    // A two-disc album: each label with its picture, crop, words and number comes back, saved
    // while disc 2 was the one shown, and opens with disc 1 in its place.
    void twoDiscs_data() { roundTrip_data(); }
    void twoDiscs()
    {
        QFETCH(ProjectFile::Mode, mode);
        Document document;
        document.setContent(withPictures(everything(), {}));
        const PartId two = document.addDisc();
        PartPicture one = document.picture(CoverPart::Label);
        one.origin = path(u"one.png"_s);
        document.setPicture(CoverPart::Label, one);
        PartPicture second;
        second.origin = path(u"pictures/two.JPG"_s);
        second.fill = PictureFill::Mode::Crop;
        second.cropOffset = QPointF(-0.25, 0.5);
        second.zoom = 1.75;
        second.quarterTurns = 3;
        second.mirrored = true;
        document.setPicture(two, second);
        QList<TextBlock> words = document.words(two);
        words.last().style.colour = QColor(0x12, 0x34, 0x56);
        document.setWords(two, words);
        writeFile(path(u"one.png"_s), pictureBytes(5, 900));
        writeFile(second.origin, pictureBytes(6, 1200));
        // Taken while disc 1 is still shown. Which disc is shown is part of the content, and a
        // project opens with disc 1, so content read after the next line would not compare equal.
        const Project saved = document.content();
        document.show(two);

        const QString file = path(u"two discs.orlenby"_s);
        const FileResult written = ProjectFile::save(document.content(), file, mode);
        QVERIFY2(written.ok, qPrintable(written.error));
        const ProjectFile::Opened opened = ProjectFile::open(file, path(u"unpacked"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QCOMPARE(opened.notes, QStringList());
        QCOMPARE(opened.missing, QStringList());
        const Project &back = opened.project;
        QCOMPARE(back.numbers(CoverPart::Label), QList<int>({1, 2}));
        QCOMPARE(back.shown(CoverPart::Label), 1);
        QVERIFY(withoutPictures(back) == withoutPictures(saved));
        // The path depends on the mode and is checked further down. Here it is copied from the
        // result into the expected picture, so that the comparison covers fill, offset, zoom, turn
        // and mirror alone.
        QCOMPARE(back.row(two)->picture, [&] {
            PartPicture p = second;
            p.origin = back.row(two)->picture.origin;
            return p;
        }());
        QCOMPARE(back.words(two).last().text, u"Disc 2"_s);
        if (mode == ProjectFile::Mode::Linked) {
            QCOMPARE(back.picture(CoverPart::Label).origin, path(u"one.png"_s));
            QCOMPARE(back.row(two)->picture.origin, second.origin);
        } else {
            // The disc's number is in the name, as both labels are unpacked into the same folder
            // and would otherwise overwrite each other.
            QCOMPARE(back.row(two)->picture.origin, path(u"unpacked/label.2.jpg"_s));
            QCOMPARE(readFile(back.row(two)->picture.origin), pictureBytes(6, 1200));
            QCOMPARE(readFile(back.picture(CoverPart::Label).origin), pictureBytes(5, 900));
        }
    }

    // A file with no further parts (as every earlier one): one disc, as it was.
    void olderProjectIsOneDisc()
    {
        const QString file = path(u"old.orlenby"_s);
        QVERIFY(ProjectFile::save(defaults(), file, ProjectFile::Mode::Linked).ok);
        // The file comes from today's save, so it stands for an earlier one only because a single
        // disc writes no "rows" at all. If that key were always written, this test would no longer
        // show what it claims.
        QVERIFY(!readFile(file).contains("\"rows\""));
        const ProjectFile::Opened opened = ProjectFile::open(file, path(u"unpacked"_s));
        QVERIFY(opened.ok());
        QCOMPARE(opened.project.numbers(CoverPart::Label), QList<int>({1}));
        QCOMPARE(opened.project.parts.size(), 3);
        QCOMPARE(opened.project, defaults());
    }

    // Further parts that do not read are left out with a note; the rest opens.
    void badRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("labels");
        QTest::newRow("not a list") << QByteArray("{}") << 1;
        // Number 1 is the label every document already has, so a further part may not claim it.
        QTest::newRow("number 1 again") << QByteArray(R"([{"part":"label","number":1}])") << 1;
        QTest::newRow("no such part") << QByteArray(R"([{"part":"lid","number":2}])") << 1;
        // The first of the two is kept and only the second dropped, hence two labels in all.
        QTest::newRow("twice the same")
            << QByteArray(R"([{"part":"label","number":2},{"part":"label","number":2}])") << 2;
        // Must not be rounded to 2 and accepted.
        QTest::newRow("a fraction") << QByteArray(R"([{"part":"label","number":2.5}])") << 1;
    }
    void badRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, labels);
        QStringList notes;
        const QJsonObject object = QJsonDocument::fromJson("{\"rows\":" + rows + "}").object();
        const Document::Content content = ProjectJson::fromJson(object, notes);
        QCOMPARE(content.numbers(CoverPart::Label).size(), labels);
        // One bad entry gives one note, neither silence nor a string of them.
        QCOMPARE(notes.size(), 1);
    }

    // A folder moved whole, with its pictures: the relative paths find them. The project moved
    // alone: the absolute paths do, and the note says so.
    void linkedProjectMoved()
    {
        const QString album = path(u"album"_s);
        writeFile(album + u"/covers/front.jpg"_s, pictureBytes(3, 100));
        writeFile(album + u"/back.jpg"_s, pictureBytes(4, 100));
        Project p =
            withPictures(defaults(), {album + u"/covers/front.jpg"_s, album + u"/back.jpg"_s, {}});
        // The project lies beside the picture folders and not above them, so the relative path has
        // to climb first: ../covers/front.jpg.
        QVERIFY(QDir().mkpath(album + u"/project"_s));
        QVERIFY(ProjectFile::save(p, album + u"/project/a.orlenby"_s, ProjectFile::Mode::Linked));

        // From here on the absolute paths that were saved lead nowhere, so a picture that is found
        // was found by its relative path.
        QVERIFY(QDir().rename(album, path(u"moved"_s)));
        ProjectFile::Opened opened =
            ProjectFile::open(path(u"moved/project/a.orlenby"_s), path(u"unpacked"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QCOMPARE(opened.project.parts[0].picture.origin, path(u"moved/covers/front.jpg"_s));
        QCOMPARE(opened.project.parts[1].picture.origin, path(u"moved/back.jpg"_s));
        QCOMPARE(opened.missing, QStringList());
        QCOMPARE(opened.notes, QStringList());

        // Only the project goes elsewhere; its pictures are where they were when it was saved.
        QVERIFY(QDir().rename(path(u"moved"_s), album));
        // From this folder ../covers/front.jpg means elsewhere/covers/front.jpg, which does not
        // exist. Only the absolute path is left to try.
        QVERIFY(QDir().mkpath(path(u"elsewhere/deeper"_s)));
        QVERIFY(
            QFile::rename(album + u"/project/a.orlenby"_s, path(u"elsewhere/deeper/a.orlenby"_s)));
        opened = ProjectFile::open(path(u"elsewhere/deeper/a.orlenby"_s), path(u"unpacked"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QCOMPARE(opened.project.parts[0].picture.origin, album + u"/covers/front.jpg"_s);
        QCOMPARE(opened.missing, QStringList());
        // One note for each of the two pictures found at its old place.
        QCOMPARE(opened.notes.size(), 2);
    }

    void packedProjectMovedAlone()
    {
        const QByteArray front = pictureBytes(5, 1 << 20);
        const QByteArray label = pictureBytes(6, 12'345);
        writeFile(path(u"a/front.jpeg"_s), front);
        // Without a suffix the unpacked name must be just "label", with no dot behind it and no
        // guess at a type.
        writeFile(path(u"a/label"_s), label); // no suffix
        Project p = withPictures(everything(), {path(u"a/front.jpeg"_s), {}, path(u"a/label"_s)});
        QVERIFY(ProjectFile::save(p, path(u"a/p.orlenby"_s), ProjectFile::Mode::Packed));
        QVERIFY(QDir().mkpath(path(u"b"_s)));
        QVERIFY(QFile::rename(path(u"a/p.orlenby"_s), path(u"b/p.orlenby"_s)));
        // With the folder gone, neither a relative nor an absolute path can find the pictures, so
        // what is read below can have come only from the project itself.
        QVERIFY(QDir(path(u"a"_s)).removeRecursively());

        const ProjectFile::Opened opened =
            ProjectFile::open(path(u"b/p.orlenby"_s), path(u"pictures here"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QVERIFY(withoutPictures(opened.project) == withoutPictures(p));
        QCOMPARE(readFile(opened.project.parts[0].picture.origin), front);
        QCOMPARE(readFile(opened.project.parts[2].picture.origin), label);
        // The suffix is kept as it was: jpeg does not become jpg.
        QCOMPARE(QFileInfo(opened.project.parts[0].picture.origin).fileName(), u"front.jpeg"_s);
        QCOMPARE(QFileInfo(opened.project.parts[2].picture.origin).fileName(), u"label"_s);
        QCOMPARE(QFileInfo(opened.project.parts[0].picture.origin).absolutePath(),
                 path(u"pictures here"_s));
    }

    void missingPictureIsNamed()
    {
        writeFile(path(u"front.jpg"_s), pictureBytes(7, 10));
        writeFile(path(u"sub/back.jpg"_s), pictureBytes(8, 10));
        Project p = withPictures(everything(), {path(u"front.jpg"_s), path(u"sub/back.jpg"_s), {}});
        QVERIFY(ProjectFile::save(p, path(u"p.orlenby"_s), ProjectFile::Mode::Linked));
        QVERIFY(QFile::remove(path(u"sub/back.jpg"_s)));

        // No folder to unpack into is needed here, because a linked project only points at its
        // pictures.
        const ProjectFile::Opened opened = ProjectFile::open(path(u"p.orlenby"_s), {});
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        // The missing picture is named by its path relative to the project, not by the full path.
        QCOMPARE(opened.missing, QStringList{u"sub/back.jpg"_s});
        QCOMPARE(opened.project.parts[0].picture.origin, path(u"front.jpg"_s));
        QVERIFY(opened.project.parts[1].picture.origin.isEmpty());
        QVERIFY(withoutPictures(opened.project) == withoutPictures(p));

        // The missing picture's placement was its own: the default picture in its place is
        // centred and upright; the colour is the part's and stays.
        writeFile(path(u"sub/back.jpg"_s), pictureBytes(8, 10));
        // Both values differ from the defaults, so a placement wrongly left on the part would be
        // seen.
        p.parts[1].picture.quarterTurns = 2;
        p.parts[1].picture.zoom = 4;
        QVERIFY(ProjectFile::save(p, path(u"p.orlenby"_s), ProjectFile::Mode::Linked));
        QVERIFY(QFile::remove(path(u"sub/back.jpg"_s)));
        const ProjectFile::Opened placed = ProjectFile::open(path(u"p.orlenby"_s), {});
        QVERIFY2(placed.ok(), qPrintable(why(placed)));
        QVERIFY(PicturePlacement::isDefault(placed.project.parts[1].picture));
        QCOMPARE(placed.project.parts[1].background, p.parts[1].background);
        // The front's picture is still there, so its offset, zoom, turns, mirroring and path must
        // not be reset along with the back's.
        QCOMPARE(placed.project.parts[0].picture, p.parts[0].picture);

        // A packed project whose file names an entry it does not hold.
        const QJsonObject pictures{{u"back"_s, QJsonObject{{u"entry"_s, u"pictures/back.jpg"_s}}}};
        const ProjectFile::Opened packed =
            ProjectFile::read(project(projectJson({}, pictures)), mDir->path(), path(u"u"_s));
        QVERIFY2(packed.ok(), qPrintable(why(packed)));
        QCOMPARE(packed.missing, QStringList{u"pictures/back.jpg"_s});
    }

    // A save that cannot be done leaves the project that was there as it was.
    void failedSaveKeepsTheOldFile()
    {
        const QString file = path(u"p.orlenby"_s);
        QVERIFY(ProjectFile::save(withPictures(defaults(), {}), file, ProjectFile::Mode::Packed));
        const QByteArray before = readFile(file);
        // This file was never written, so packing fails as soon as the front's bytes are wanted.
        Project p = withPictures(everything(), {path(u"gone.jpg"_s), {}, {}});
        const FileResult r = ProjectFile::save(p, file, ProjectFile::Mode::Packed);
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(u"gone.jpg"_s));
        QCOMPARE(readFile(file), before);

        // A FIFO in a picture's place is refused without waiting for a writer.
        QVERIFY(::mkfifo(QFile::encodeName(path(u"fifo.jpg"_s)).constData(), 0600) == 0);
        p.parts[0].picture.origin = path(u"fifo.jpg"_s);
        QVERIFY(!ProjectFile::save(p, file, ProjectFile::Mode::Packed).ok);
        QCOMPARE(readFile(file), before);
        // A folder that does not exist makes the save fail; it is not created on the way.
        QVERIFY(!ProjectFile::save(p, path(u"no folder/p.orlenby"_s), ProjectFile::Mode::Linked));
    }

    // A disk that fills half-way through the pictures: the old project stays, nothing is left.
    void fullDisk()
    {
        const QString disk = path(u"disk"_s);
        QVERIFY(QDir().mkpath(disk));
        FileFaults::SmallDisk small(disk, 400);
        // Where the small disk cannot be set up the test is skipped with the reason, since that
        // says nothing about the project file.
        if (!small.error().isEmpty())
            QSKIP(qPrintable(small.error()));
        const QString file = disk + u"/p.orlenby"_s;
        QVERIFY(ProjectFile::save(withPictures(everything(), {}), file, ProjectFile::Mode::Linked));
        // The picture lies outside the small disk, so only the project being written uses up the
        // space there.
        writeFile(path(u"big.jpg"_s), pictureBytes(10, 300'000));
        QVERIFY(small.fill(100'000));
        // Taken after the disk is filled and just before the save. Being equal afterwards shows
        // both that the old project is unchanged and that no half-written file stays beside it.
        const QByteArray before = FileFaults::snapshot(disk);
        const FileResult r =
            ProjectFile::save(withPictures(defaults(), {path(u"big.jpg"_s), {}, {}}), file,
                              ProjectFile::Mode::Packed);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(u"space"_s), qPrintable(r.error));
        QCOMPARE(FileFaults::snapshot(disk), before);
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // a word the reason must hold

        const QJsonObject front{{u"front"_s, QJsonObject{{u"entry"_s, u"pictures/front.jpg"_s}}}};
        // The picture is stored unpacked, which lets the damage below be done to its bytes
        // directly.
        const QByteArray good =
            project(projectJson({}, front), {{"pictures/front.jpg", pictureBytes(9, 5000)}});
        QTest::newRow("empty") << QByteArray() << u"zip"_s;
        QTest::newRow("not a zip") << QByteArray("front=fit\nback=crop\n") << u"zip"_s;
        // Byte 4 is just behind the first signature and 37 is inside the name "mimetype", which
        // ends at 38. Leaving off 30 bytes takes the whole 22-byte end record and 8 bytes of the
        // directory, and leaving off 1 spoils only the last field.
        for (const qsizetype at :
             {qsizetype(4), qsizetype(37), good.size() / 2, good.size() - 30, good.size() - 1})
            QTest::addRow("cut short at %d", int(at)) << good.left(at) << u"cut short"_s;
        // Changes one bit of the picture and nothing in the headers, so the sizes still agree and
        // only the checksum can tell.
        QByteArray flipped = good;
        flipped[flipped.indexOf(pictureBytes(9, 5000)) + 100] ^= 1;
        QTest::newRow("picture damaged") << flipped << u"checksum"_s;

        QTest::newRow("other type")
            << makeZip({mimetype("application/zip"), {"project.json", projectJson()}}) << u"type"_s;
        QTest::newRow("type not first")
            << makeZip({{"project.json", projectJson()}, mimetype()}) << u"type"_s;
        // The right words in the right place, but packed, so they cannot be read as plain bytes at
        // the start of the file.
        QTest::newRow("type packed")
            << makeZip({{"mimetype", "application/x-orlenby-project", true},
                        {"project.json", projectJson()}})
            << u"type"_s;
        QTest::newRow("no project.json") << makeZip({mimetype()}) << u"project.json"_s;
        QTest::newRow("not JSON") << project("{\"format\": \"orlenby-project\",") << u"JSON"_s;
        QTest::newRow("JSON list") << project("[1, 2]") << u"object"_s;
        QTest::newRow("other format")
            << project(R"({"format": "something", "version": 1, "document": {}})") << u"Orlenby"_s;
        // Written out by hand here and below, because projectJson can only give a whole number as
        // the version.
        QTest::newRow("version as text")
            << project(R"({"format": "orlenby-project", "version": "1", "document": {}})")
            << u"version"_s;
        QTest::newRow("version 1.5")
            << project(R"({"format": "orlenby-project", "version": 1.5, "document": {}})")
            << u"version"_s;
        QTest::newRow("version 0")
            << project(R"({"format": "orlenby-project", "version": 0, "document": {}})")
            << u"version"_s;
        // JSON numbers are read as doubles, which hold 2^70 without trouble. It has to be compared
        // with the largest int before being converted, as converting a double that is out of range
        // is undefined.
        QTest::newRow("version 2^70")
            << project(R"({"format": "orlenby-project", "version": 1180591620717411303424,)"
                       R"( "document": {}})")
            << u"version too large"_s;
        QTest::newRow("document a list")
            << project(R"({"format": "orlenby-project", "version": 1, "document": []})")
            << u"document"_s;
        QTest::newRow("pictures as text")
            << project(R"({"format":"orlenby-project","version":1,"document":{},"pictures":"x"})")
            << u"pictures"_s;

        // Sizes that lie, and bombs.
        QTest::newRow("huge declared size")
            << makeZip({mimetype(), {"project.json", projectJson(), true, 0xfffffff0u}})
            << u"larger"_s;
        // The headers promise 200 bytes, but the data unpacks to more than a million. Unpacking
        // has to notice the difference and not trust the header for the size of its buffer.
        QTest::newRow("declared smaller than it unpacks")
            << makeZip({mimetype(),
                        {"project.json", projectJson() + QByteArray(1 << 20, ' '), true, 200u}})
            << u"damaged"_s;
        // Six MiB of spaces pack down to a few kilobytes. The reason must be "bomb" and not
        // "larger", so this is refused for how far it unpacks, before its size alone would matter.
        QTest::newRow("bomb") << project(projectJson() + QByteArray(6 << 20, ' ')) << u"bomb"_s;
        // Stored and not packed, so there is no ratio to object to and the size alone must be
        // refused.
        QTest::newRow("json over its cap")
            << makeZip({mimetype(), {"project.json", QByteArray(9 << 20, ' ')}}) << u"larger"_s;

        // Names that would leave a folder, and names given twice.
        for (const QByteArray &name :
             {QByteArray("../evil.jpg"), QByteArray("pictures/../../x"), QByteArray("/etc/evil"),
              QByteArray("C:/evil"), QByteArray("pictures\\..\\evil")})
            QTest::addRow("entry %s", name.constData())
                << project(projectJson(), {{name, "x"}}) << u"outside"_s;
        // With two entries of one name it is unclear which one counts, so the file is refused
        // rather than one of them picked.
        QTest::newRow("two project.json")
            << project(projectJson(), {{"project.json", projectJson()}}) << u"two"_s;
        QList<Entry> many;
        // With mimetype and project.json this makes 72 entries, each of them harmless in itself.
        for (int i = 0; i < 70; ++i)
            many.append({"extra/" + QByteArray::number(i), "x"});
        QTest::newRow("too many entries") << project(projectJson(), many) << u"entries"_s;
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString file = path(u"damaged.orlenby"_s);
        writeFile(file, bytes);
        const ProjectFile::Opened opened = ProjectFile::open(file, path(u"unpacked"_s));
        QVERIFY(opened.problem);
        QCOMPARE(opened.problem->kind, Problem::Kind::ProjectUnreadable);
        QCOMPARE(opened.problem->subject, file);
        QVERIFY2(opened.problem->reason.contains(reason), qPrintable(opened.problem->reason));
        // A refused file must not leave a half-read project behind: the caller gets plain
        // defaults.
        QVERIFY(withoutPictures(opened.project) == defaults());
        // Nothing of a refused file is left outside the folder it was to be unpacked into.
        QVERIFY(!QFile::exists(path(u"evil.jpg"_s)));
        // "pictures/../../x" would climb out of unpacked/pictures into the test's folder and land
        // here.
        QVERIFY(!QFile::exists(path(u"x"_s)));
    }

    void notAFile()
    {
        // Opening a FIFO for reading normally waits until someone writes to it. A reader that does
        // not check first would hang here and not fail.
        QVERIFY(::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0600) == 0);
        for (const QString &name : {u"fifo"_s, u"."_s, u"absent.orlenby"_s}) {
            const ProjectFile::Opened opened = ProjectFile::open(path(name), {});
            QVERIFY(opened.problem);
            QVERIFY(!opened.problem->reason.isEmpty());
        }
    }

    // A later version's file: unknown keys and entries are passed over, what is known opens.
    void newerVersionOpens()
    {
        QJsonObject document = ProjectJson::toJson(everything());
        document.insert(u"hologram"_s, QJsonObject{{u"angle"_s, 30}});
        QJsonObject label = document.value("label"_L1).toObject();
        label.insert(u"glitter"_s, true);
        document.insert(u"label"_s, label);
        // Version 7 stands for any version above the one this program writes.
        QByteArray json = projectJson(document, {}, 7);
        // Adds an unknown key at the top level by editing the text, since projectJson writes only
        // its four own keys.
        json.replace("\"format\"", "\"encryption\": null, \"format\"");
        const ProjectFile::Opened opened = ProjectFile::read(
            project(json, {{"extra/thumbnail.png", "png"}, {"pictures/front.webp", "w"}}),
            mDir->path(), path(u"u"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QVERIFY(withoutPictures(opened.project) == everything());
        // The single note is about the version. Unknown keys and entries must not add notes of
        // their own.
        QCOMPARE(opened.notes.size(), 1);
        QVERIFY(opened.notes[0].contains(u"newer"_s));
    }

    // Values out of range are read as orlenby.ini's are: the default, and a note.
    void valuesThatDoNotRead_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("what"); // what the note names
        QTest::addColumn<Document::Content>("expected");

        // Each row expects the defaults plus whatever its JSON gives correctly. A bad value must
        // not take the good ones beside it down with it.
        const Document::Content d = defaults();
        QTest::newRow("hole too large")
            << QByteArray(R"({"label": {"hole": 200}})") << u"hole"_s << d;
        QTest::newRow("hole as text")
            << QByteArray(R"({"label": {"hole": "none"}})") << u"hole"_s << d;
        Document::Content c = d;
        c.label.shape = LabelSettings::Shape::Disc;
        QTest::newRow("bleed below zero, shape kept")
            << QByteArray(R"({"label": {"bleed": -1, "shape": "disc"}})") << u"bleed"_s << c;
        QTest::newRow("shape unknown")
            << QByteArray(R"({"label": {"shape": "round"}})") << u"shape"_s << d;
        QTest::newRow("fill unknown")
            << QByteArray(R"({"fill": {"back": "tile"}})") << u"back cover's fill"_s << d;
        // A JSON 1 is a number and not true, so it is not taken as a flag.
        QTest::newRow("flag as number")
            << QByteArray(R"({"label": {"cutLines": 1}})") << u"cut lines do not read"_s << d;
        QTest::newRow("positions a list")
            << QByteArray(R"({"positions": [1]})") << u"The positions do not read"_s << d;

        // The same variable serves many rows, and each row keeps a copy. It has to be set back to
        // the defaults before the next group, or changes from the last one would leak in.
        c = d;
        // When text and millimetres disagree the text wins: "20" with "21.5" gives 20 mm, and the
        // note names the field.
        c.positions[Line::Fx] = {u"20"_s, Length::millimetres(20)};
        QTest::newRow("millimetres of another text")
            << QByteArray(R"({"positions": {"txtFx": {"text": "20", "mm": "21.5"}}})")
            << u"Front cover's Left"_s << c;
        QTest::newRow("millimetres not a number")
            << QByteArray(R"({"positions": {"txtFx": {"text": "20", "mm": "20,5"}}})")
            << u"Front cover's Left"_s << c;
        // Here the text itself is not usable, so the field goes back to its default and not to 20.
        QTest::newRow("field text on two lines")
            << QByteArray(R"({"positions": {"txtFx": {"text": "2\n0"}}})")
            << u"Front cover's Left"_s << d;

        // Wraps the given JSON as the front cover's list of blocks, so a row shows only what
        // matters to it. The argument may hold several blocks, as in "{}, 3".
        const auto block = [](const char *json) {
            return QByteArray(R"({"text": {"blocks": {"front": [)") + json + "]}}}";
        };
        c = d;
        // The list in the file replaces the default blocks and is not added to them. A block whose
        // only value does not read ends up as a plain TextBlock.
        c.text.parts[0] = {TextBlock{}};
        QTest::newRow("size too large") << block(R"({"size": 1000})") << u"size"_s << c;
        QTest::newRow("box of no size") << block(R"({"box": [0, 0, 0, 0.5]})") << u"box"_s << c;
        QTest::newRow("box of three") << block(R"({"box": [0, 0, 1]})") << u"box"_s << c;
        QTest::newRow("colour") << block(R"({"colour": "sunset"})") << u"colour"_s << c;
        QTest::newRow("place") << block(R"({"place": "diagonal"})") << u"place"_s << c;
        // A minimum of 8 over a size of 5 is quietly lowered to 5. Only "fit" gets a note, because
        // "yes" is not a flag.
        c.text.parts[0][0].style.points = 5;
        c.text.parts[0][0].style.minimumPoints = 5;
        QTest::newRow("smallest above size, size kept")
            << block(R"({"size": 5, "minimum": 8, "fit": "yes"})") << u"fit"_s << c;
        c = d;
        // The only block is dropped, which leaves the front with no words at all. The default
        // blocks do not come back in its place.
        c.text.parts[0] = {};
        QTest::newRow("block not an object")
            << block("3") << u"The front cover's block 1 does not read"_s << c;
        // The empty object is a valid block and stays; only the 3 behind it is dropped. The note
        // counts blocks from 1.
        c.text.parts[0] = {TextBlock{}};
        QTest::newRow("second block not an object")
            << block("{}, 3") << u"The front cover's block 2 does not read"_s << c;
        QTest::newRow("tracks of wrong shape")
            << QByteArray(R"({"tracks": {"discs": 3}})") << u"track list"_s << d;

        // A part's placement and colour: each value on its own, the rest as given.
        c = d;
        // 180 degrees are two quarter turns. The zoom of 9 is dropped and falls back to its
        // default, leaving the turn alone.
        c.parts[1].picture.quarterTurns = 2;
        QTest::newRow("zoom past the most, turn kept")
            << QByteArray(R"({"parts": {"back": {"zoom": 9, "turn": 180}}})")
            << u"back cover's picture zoom"_s << c;
        c = d;
        c.parts[0].picture.zoom = 3;
        QTest::newRow("turn not a quarter, zoom kept")
            << QByteArray(R"({"parts": {"front": {"zoom": 3, "turn": 45}}})")
            << u"front cover's picture turn"_s << c;
        QTest::newRow("offset past the edge")
            << QByteArray(R"({"parts": {"label": {"across": 1.5}}})")
            << u"label's picture offset across"_s << d;
        QTest::newRow("mirror as text")
            << QByteArray(R"({"parts": {"front": {"mirrored": "yes"}}})") << u"mirror"_s << d;
        c = d;
        c.parts[2].picture.mirrored = true;
        QTest::newRow("colour not a colour, mirror kept")
            << QByteArray(R"({"parts": {"label": {"colour": "teal", "mirrored": true}}})")
            << u"label's colour"_s << c;
        // Eight digits are alpha first, so this is a half see-through red. QColor can read it,
        // which means the alpha must be checked separately.
        QTest::newRow("colour with alpha")
            << QByteArray("{\"parts\": {\"back\": {\"colour\": \"#80ff0000\"}}}")
            << u"back cover's colour"_s << d;
        QTest::newRow("part not an object")
            << QByteArray(R"({"parts": {"front": 2}})") << u"front cover's placement"_s << d;
    }

    // A project saved before pictures could be placed by hand opens with every part centred,
    // upright and without a colour; one with only some of the keys takes those.
    void olderProjectOpensCentred()
    {
        QJsonObject document = ProjectJson::toJson(everything());
        document.remove(u"parts"_s);
        ProjectFile::Opened opened =
            ProjectFile::read(project(projectJson(document)), mDir->path(), path(u"u"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QCOMPARE(opened.notes, QStringList());
        for (const Document::PartContent &part : opened.project.parts) {
            QVERIFY(PicturePlacement::isDefault(part.picture));
            QVERIFY(!part.background.isValid());
        }
        // One key of one part: "down" is the vertical half of the offset, and the horizontal half
        // and the zoom must come from the defaults.
        document.insert(u"parts"_s, QJsonObject{{u"back"_s, QJsonObject{{u"down"_s, 0.5}}}});
        opened = ProjectFile::read(project(projectJson(document)), mDir->path(), path(u"u"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QCOMPARE(opened.project.parts[1].picture.cropOffset, QPointF(0, 0.5));
        QCOMPARE(opened.project.parts[1].picture.zoom, 1.0);
        QVERIFY(PicturePlacement::isDefault(opened.project.parts[0].picture));
    }
    void valuesThatDoNotRead()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, what);
        QFETCH(Document::Content, expected);
        const QJsonObject object = QJsonDocument::fromJson(document).object();
        // Broken JSON parses to an empty object, so a slip in a row's text would otherwise be
        // tested as an empty document.
        QVERIFY(!object.isEmpty());
        const ProjectFile::Opened opened =
            ProjectFile::read(project(projectJson(object)), mDir->path(), path(u"u"_s));
        QVERIFY2(opened.ok(), qPrintable(why(opened)));
        QVERIFY(withoutPictures(opened.project) == expected);
        // Exactly one note: the bad value is reported once, and nothing that did read is reported
        // with it.
        QCOMPARE(opened.notes.size(), 1);
        QVERIFY2(opened.notes[0].contains(what, Qt::CaseInsensitive), qPrintable(opened.notes[0]));
    }

private:
    // Valid only once init has made the folder. Nothing is created by asking for a path.
    QString path(const QString &name) const { return mDir->filePath(name); }

    // Optional so that init can build a new one in place, as a QTemporaryDir cannot be copied.
    // Destroying it removes the folder from the disk.
    std::optional<QTemporaryDir> mDir;
};

// Runs with a QCoreApplication only, so the tests need no display. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ProjectFile)
#include "tst_ProjectFile.moc"
