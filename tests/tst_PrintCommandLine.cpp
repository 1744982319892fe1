// "orlenby print": reading the arguments into a request, and what a run comes to: printed, or
// one line that names the file, the item and the reason, with any PDF that was there untouched.
#include "FileFaults.h"
#include "ImageDifference.h"
#include "PdfMarks.h"
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "cli/ProjectCommandLine.h"
#include "cli/ThumbnailCommandLine.h"
#include "model/project/ProjectFile.h"
#include "model/settings/SettingsStore.h"
#include "model/text/CoverText.h"
#include "platform/InstanceLock.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Job = PrintRequest::Job;

// Takes the arguments of print, project and thumbnail from raw bytes to what they leave behind:
// exit status, one-line message, warnings and files. A parse() turns the bytes into a request,
// PrintRun or ThumbnailCommandLine carries it out, and the test reads the result back, a PDF
// through pdftotext, pdftoppm or PdfMarks. Qt Test calls a slot ending in _data first to fill a
// table, then the slot of the same name once a row. The object holds no state: tests that run a
// job make their own TestFolder, and the two that change environment variables put them back.
class TestPrintCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void problems_data();
    void problems();
    void brokenPictures_data();
    void brokenPictures();
    void bigPictures_data();
    void bigPictures();
    void outputIsAnInput_data();
    void outputIsAnInput();
    void pdfNeverReplacesProgramFiles_data();
    void pdfNeverReplacesProgramFiles();
    void printsToPdf_data();
    void printsToPdf();
    void pdfNameKeepsItsBytes();
    void labelOptions_data();
    void labelOptions();
    void exitStatus_data();
    void exitStatus();
    void offPageWarnings_data();
    void offPageWarnings();
    void calibrationCentreIsTheLabelCentre_data();
    void calibrationCentreIsTheLabelCentre();
    void presetNotForTheJob_data();
    void presetNotForTheJob();
    void textOptions_data();
    void textOptions();
    void wordsOnThePage_data();
    void wordsOnThePage();
    void unknownFontFamily_data();
    void unknownFontFamily();
    void faintWordsAreSaid_data();
    void faintWordsAreSaid();
    void wordsThatDoNotFit();
    void tracksFromASource_data();
    void tracksFromASource();
    void tracksReaderStops();
    void tracksFromMusicBrainz_data();
    void tracksFromMusicBrainz();
    void projectArguments_data();
    void projectArguments();
    void projectPrintsTheSameElsewhere_data();
    void projectPrintsTheSameElsewhere();
    void projectSaveProblems_data();
    void projectSaveProblems();
    void thumbnailOfAProject();
};

namespace {

// Splits at single blanks, so a row can be written as it would be typed. An argument that itself
// holds a blank cannot be built this way, and two blanks in a row would give an empty argument
// between them. An empty line has to give no arguments: split() alone would return one empty
// string, which a parser would take for a word.
QByteArrayList words(const QString &line)
{
    QByteArrayList list;
    if (!line.isEmpty())
        for (const QString &w : line.split(u' '))
            list << w.toUtf8();
    return list;
}

// Ends the last line with CRLF as well, so eleven entries make eleven complete lines. Rows that
// need a damaged file change or drop an entry of the list first, as kLayout.mid(0, 10) does for a
// file one line short.
QByteArray layoutFile(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

const QList<QByteArray> kLayout = {"3",   "40",  "12", "21",  "20", "140",
                                   "100", "110", "90", "150", "118"};

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same. Tests that must tell the two apart ask QFile::exists as well.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from the function they stand in, here the helper and not the test. A
// failed write is therefore recorded as a failure while the calling test goes on with whatever is
// on disc.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Encodes in memory, so that a row can cut or patch the bytes before any file exists. The result
// of save() is not looked at here: a format plugin that is not installed shows as empty or short
// bytes in the row that uses them.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// At the default 64 x 48 red and green rise without wrapping, to 63 * 4 = 252 and 47 * 5 = 235,
// while blue wraps. The pixels differ across the whole picture, so its compressed data is long
// enough to be cut in half and still have a header.
QImage sample(int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 5 % 256, (x * y) % 256));
    return image;
}

// Runs "print" with the arguments and the test folder as the program folder.
PrintRun::Outcome print(const QByteArrayList &arguments)
{
    // A refusal by the parser becomes status 2 and the run is not started, so nothing can have
    // been written. A request for help ends the same way, which keeps a test from taking it for a
    // printed job. Whatever parses gets its status from PrintRun, where a failed run is 1 and a
    // printed one 0.
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    if (!parsed.error.isEmpty() || parsed.help)
        return {2, parsed.error, {}};
    return PrintRun::carryOut(parsed.request);
}

// A JPEG whose frame header claims width x height, with a scan that could not fill it.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QByteArray jpeg = encoded(sample(8, 8), "JPEG");
    // FF C0 opens a baseline frame header. After the two marker bytes come a length of two bytes
    // and a precision of one, so the height is at +5 and the width at +7, both big-endian. The
    // helper relies on the encoder writing a baseline JPEG; another kind of frame has another
    // marker.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

// Where a GIF's first image descriptor starts: after the header, the colour table and any
// extension blocks.
qsizetype gifImage(const QByteArray &gif)
{
    // A GIF starts with a signature of 6 bytes and a screen descriptor of 7, so what follows
    // begins at 13. Byte 10 holds the descriptor's flags.
    qsizetype pos = 13;
    // The top bit says that a global colour table follows, and the low three bits n give it
    // 2^(n+1) entries of 3 bytes. Flags of 0x80 mean n = 0: 3 << 1 = 6 bytes for two colours, so
    // the position moves from 13 to 19.
    if (uchar(gif.at(10)) & 0x80)
        pos += 3 << ((uchar(gif.at(10)) & 7) + 1);
    // An extension is '!', a label byte, then sub-blocks that each start with their length and end
    // at a zero length. The inner loop hops from length to length, and the last step passes the
    // zero. Walking the lengths matters because a ',' or '!' inside the data must not be taken for
    // the start of a block.
    while (pos < gif.size() && gif.at(pos) == '!') {
        pos += 2;
        while (pos < gif.size() && gif.at(pos) != 0)
            pos += uchar(gif.at(pos)) + 1;
        ++pos;
    }
    return pos;
}

// A GIF whose screen and image claim width x height, with one small block of data.
QByteArray gifClaiming(quint16 width, quint16 height)
{
    // The length of 35 is passed because the bytes hold zeros, at which a plain C string would
    // end. They are 13 bytes of header, 6 of colour table, 10 of image descriptor and 6 for the
    // code size, one data block of two bytes, its terminator and the trailer.
    QByteArray gif("GIF89a\x08\x00\x08\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                   ",\x00\x00\x00\x00\x08\x00\x08\x00\x00\x02\x02\x44\x01\x00;",
                   35);
    qToLittleEndian(width, gif.data() + 6);
    qToLittleEndian(height, gif.data() + 8);
    // The size stands in two places, for the screen at 6 and 8 and for the image at +5 and +7 of
    // its descriptor, little-endian. Both are changed so that a reader which looks at one of them
    // meets the same claim as a reader of the other.
    const qsizetype image = gifImage(gif);
    qToLittleEndian(width, gif.data() + image + 5);
    qToLittleEndian(height, gif.data() + image + 7);
    return gif;
}

// PNG's chunk checksum, so that a doctored header is still a valid one.
quint32 crc32(QByteArrayView bytes)
{
    // The reflected CRC-32: start from all ones, take in each byte at the low end, and complement
    // at the end. In the inner loop 0 - (crc & 1) is all ones when the low bit is set and zero
    // otherwise, so the polynomial is applied without a branch.
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The 8 bytes of signature and the 4 of the chunk's length come first, then the type IHDR at
    // 12, the width at 16 and the height at 20. With the 5 bytes of format after them the chunk's
    // data ends at 28, and its checksum stands at 29.
    QByteArray png = encoded(sample(8, 8), "PNG");
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // PNG takes the checksum over the chunk's type and data without the length: 4 + 13 = 17 bytes
    // from 12. It has to come after both sizes are in place. With a stale checksum a reader would
    // stop there and the claimed size would not be tested at all.
    qToBigEndian(crc32(QByteArrayView(png).sliced(12, 17)), png.data() + 29);
    return png;
}

QByteArray bmpClaiming(qint32 width, qint32 height)
{
    // A BMP has 14 bytes of file header and then an info header whose first 4 bytes are its own
    // length, so the width is at 18 and the height at 22. Both are signed and little-endian; a
    // negative height means that the rows run from the top down.
    QByteArray bmp = encoded(sample(8, 8), "BMP");
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

// The request's words as one line: what each text option set, and --no-text.
QString wordsOf(const PrintRequest &r)
{
    // An option that was not given is left out, while one given empty shows as title="". The two
    // differ for a run, as an empty title clears the kept one. The order is fixed by this list and
    // not by the command line, so the rows name title, artist, spine and font in that order.
    QStringList said;
    for (const auto &[name, value] : {std::pair{"title", &r.title},
                                      {"artist", &r.artist},
                                      {"spine", &r.spine},
                                      {"font", &r.font}})
        if (*value)
            said << u"%1=\"%2\""_s.arg(QLatin1StringView(name), **value);
    if (r.noText)
        said << u"no-text"_s;
    return said.join(u' ');
}

// The words pdftotext finds in a PDF, one per item.
QStringList pdfWords(const QString &pdf)
{
    // Asks for UTF-8 and writes to standard output, so no text file is left in the folder.
    // Splitting at blanks drops the layout: a title of two words gives two items, and a test has
    // to look for them one by one.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    // A tool that is missing, hangs for a minute or fails comes back as one odd item instead of an
    // empty list. A test that looks for a word then prints it in its failure message and shows
    // where the trouble lies.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {u"(pdftotext failed)"_s};
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

// The pictures every job may draw, from the test folder, cropped so that none is said to be
// squeezed, and the layout kLayout.
QByteArrayList jobWithPictures(const TestFolder &folder, const QByteArray &job)
{
    // Writes layout.cfg into the folder as a side effect, before the arguments name it. The three
    // pictures are given whatever the job is, so one list serves the five jobs that tests ask for,
    // and callers append their own options at the end. Without --fill crop the warnings would also
    // hold lines about squeezed pictures, and tests that want no warnings would fail.
    folder.write(u"layout.cfg"_s, layoutFile(kLayout));
    return {job,
            "--front",
            QFile::encodeName(folder.file(u"front1.jpg"_s)),
            "--back",
            QFile::encodeName(folder.file(u"back1.jpg"_s)),
            "--label",
            QFile::encodeName(folder.file(u"label1.gif"_s)),
            "--layout",
            QFile::encodeName(folder.file(u"layout.cfg"_s)),
            "--fill",
            "crop",
            "--pdf",
            QFile::encodeName(folder.file(u"out.pdf"_s))};
}

// The PDF's page as pdftoppm draws it, at a resolution that shows every item.
QImage rendered(const QString &pdf)
{
    // The page is written beside the PDF, as out.pdf-page.png for out.pdf. With -singlefile
    // pdftoppm adds no page number to the name, so the file can be found without knowing how many
    // digits it would use.
    const QString prefix = pdf + u"-page"_s;
    QProcess p;
    p.start(u"pdftoppm"_s, {u"-r"_s, u"50"_s, u"-png"_s, u"-singlefile"_s, pdf, prefix});
    // A failure gives a null image. Callers must test for it or compare sizes, since two failed
    // renderings would otherwise look alike.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + u".png"_s);
}

} // namespace

// Rows marked good carry what the request must hold; rows marked bad carry only the refusal, as
// what a refused request holds is not looked at. The wording of refusals is checked in exitStatus
// and textOptions.
void TestPrintCommandLine::parse_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("job");
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");

    // The job goes into the table as an int, which Qt Test can store without a metatype for the
    // enum. Left-out arguments stand for an option that was not given: no PDF name, no paper name
    // and portrait.
    const auto good = [](const char *tag, const QByteArrayList &arguments, Job job,
                         const QByteArray &pdf = {}, const QString &paper = {},
                         bool landscape = false) {
        QTest::newRow(tag) << arguments << true << int(job) << pdf << paper << landscape;
    };
    // The expected values are fillers to complete the row, because parse() returns before it reads
    // them.
    const auto bad = [](const char *tag, const QByteArrayList &arguments) {
        QTest::newRow(tag) << arguments << false << 0 << QByteArray() << QString() << false;
    };
    good("front", words(u"front"_s), Job::Front);
    good("back", words(u"back"_s), Job::Back);
    good("both", words(u"both"_s), Job::Both);
    good("label", words(u"label"_s), Job::Label);
    good("everything", words(u"calibration --pdf out.pdf --paper Letter --landscape"_s),
         Job::Calibration, "out.pdf", u"Letter"_s, true);
    good("options first", words(u"--landscape --pdf=x.pdf label"_s), Job::Label, "x.pdf", {}, true);
    // A value that starts with "-" is possible, but only when it is written as one.
    good("value= starting with -", words(u"front --pdf=--landscape"_s), Job::Front, "--landscape");
    // A single "-" does not count as an option and is taken as the value, unlike "--landscape"
    // after --pdf, which is refused a few rows below.
    good("value -", words(u"front --pdf -"_s), Job::Front, "-");
    // File names are bytes: Latin-1 under a UTF-8 locale comes through unchanged.
    good("bytes in a name", {"front", "--pdf", "caf\xe9\xff.pdf"}, Job::Front, "caf\xe9\xff.pdf");
    good("alignment", words(u"alignment --pdf s.pdf --paper Letter"_s), Job::Alignment, "s.pdf",
         u"Letter"_s);
    bad("alignment with a layout", words(u"alignment --layout x.cfg"_s));
    bad("alignment with a preset", words(u"alignment --preset a4-117-upper"_s));
    bad("alignment with a picture", words(u"alignment --front x.jpg"_s));
    bad("alignment in landscape", words(u"alignment --landscape"_s));
    bad("no job", {});
    bad("unknown job", words(u"cover"_s));
    // The job word is compared as bytes too, so a byte that is not UTF-8 makes it unknown instead
    // of being dropped to give "front".
    bad("job of bytes", {"fr\xffont"});
    bad("two jobs", words(u"front back"_s));
    bad("option without its value", words(u"front --pdf"_s));
    bad("option as a value", words(u"front --pdf --landscape"_s));
    bad("short option as a value", words(u"front --front -h"_s));
    bad("empty value", words(u"front --paper="_s));
    bad("unknown option", words(u"front --colour"_s));
    bad("hole without its value", words(u"label --hole"_s));
    bad("preset without its value", words(u"label --preset --cut-lines"_s));
    bad("fill that is none", words(u"front --fill zoom"_s));
    // The paper name is checked while the arguments are read. That makes it wrong usage with
    // status 2 rather than a run that fails later, and the name is kept as typed, "letter" in
    // small letters included.
    bad("paper that is none", words(u"front --paper A44 --pdf x.pdf"_s));
    bad("hole out of range", words(u"label --hole 4"_s));
    bad("shape round", words(u"label --label-shape round"_s));
    good("paper in any case", words(u"front --paper letter --pdf x.pdf"_s), Job::Front, "x.pdf",
         u"letter"_s);
    // A look-up replaces the list read from a disc: a TOC or a CD, and only with --tracks.
    good("tracks of a CD looked up", words(u"back --tracks cd --musicbrainz"_s), Job::Back);
    // The order of the two options does not matter, and the words before and after the TOC show
    // it: --musicbrainz comes first here. The + signs stand where blanks would be, which words()
    // could not keep inside one argument.
    good("tracks of a TOC looked up elsewhere",
         words(u"both --musicbrainz --tracks toc:1+1+300+150 --musicbrainz-server "
               "http://127.0.0.1:1 --coverart-server https://127.0.0.1:2"_s),
         Job::Both);
    bad("look-up without --tracks", words(u"back --musicbrainz"_s));
    bad("look-up of a folder", words(u"back --tracks music --musicbrainz"_s));
    bad("look-up at a server that is no web address",
        words(u"back --tracks cd --musicbrainz --musicbrainz-server ftp://127.0.0.1"_s));
    bad("server without the look-up",
        words(u"back --tracks cd --coverart-server http://127.0.0.1:1"_s));
    bad("alignment with a look-up", words(u"alignment --musicbrainz"_s));
}

void TestPrintCommandLine::parse()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, ok);
    QFETCH(int, job);
    QFETCH(QByteArray, pdf);
    QFETCH(QString, paper);
    QFETCH(bool, landscape);

    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    // The error text doubles as the result of parsing, empty for success. On a mismatch it is
    // printed, so a good row that fails shows what was objected to.
    QVERIFY2(parsed.error.isEmpty() == ok, qPrintable(parsed.error));
    QVERIFY(!parsed.error.contains(u'\n'));
    if (!ok)
        return;
    QCOMPARE(int(parsed.request.job), job);
    QCOMPARE(parsed.request.pdf, pdf);
    QCOMPARE(parsed.request.paper, paper);
    QCOMPARE(parsed.request.orientation,
             landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// A row gives the arguments, the lines of layout.cfg and a part of the expected message. {folder}
// stands for the test folder in arguments and message, and {tmp1} asks for a broken working copy;
// problems() replaces both, as the folder's name is not known when the table is made.
void TestPrintCommandLine::problems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("message");

    QList<QByteArray> notANumber = kLayout;
    notANumber[1] = "40 mm";
    QTest::newRow("short layout file")
        << QStringList{u"calibration"_s} << layoutFile(kLayout.mid(0, 10))
        << u"has 10 lines; it needs 11"_s;
    QTest::newRow("label position not a number")
        << QStringList{u"calibration"_s} << layoutFile(notANumber)
        << u"The CD label's Top (mm) is not a number: \"40 mm\""_s;
    // Index 10 is the label's diameter. The calibration print draws circles from that value, so it
    // has to refuse what the label job would refuse.
    QList<QByteArray> wideLabel = kLayout;
    wideLabel[10] = "40000";
    QTest::newRow("calibration of a label the label job refuses")
        << QStringList{u"calibration"_s} << layoutFile(wideLabel)
        << u"The CD label's Diameter value is out of range"_s;
    QTest::newRow("no such printer")
        << QStringList{u"calibration"_s, u"--printer"_s, u"no-such-printer"_s}
        << layoutFile(kLayout) << u"no such printer: no-such-printer"_s;
    QList<QByteArray> wide = kLayout;
    wide[7] = "40000";
    QTest::newRow("field out of range")
        << QStringList{u"front"_s, u"--front"_s, u"{folder}/front1.jpg"_s} << layoutFile(wide)
        << u"The front cover's Width (mm) value is out of range"_s;
    // A float ends at about 3.4e38, so 1e39 reads well as a number and is lost only when it is
    // narrowed. The range has to be checked for the message to name the field.
    QList<QByteArray> huge = kLayout;
    huge[3] = "1e39";
    QTest::newRow("field beyond a float")
        << QStringList{u"front"_s, u"--front"_s, u"{folder}/front1.jpg"_s} << layoutFile(huge)
        << u"The front cover's Top (mm) value is out of range"_s;
    // Left alone is 32700, but with the back cover's width of 150 the right edge comes to 32850.
    // The row covers the sum of two fields; the row with 40000 covers a single one.
    QList<QByteArray> farRight = kLayout;
    farRight[4] = "32700";
    QTest::newRow("box edge out of range")
        << QStringList{u"both"_s, u"--front"_s, u"{folder}/front1.jpg"_s, u"--back"_s,
                       u"{folder}/back1.jpg"_s}
        << layoutFile(farRight) << u"out of range"_s;
    // More digits than a layout line may hold: the field is named, not the line count.
    QList<QByteArray> digits = kLayout;
    digits[3] = QByteArray(5000, '7');
    QTest::newRow("5000 digits")
        << QStringList{u"front"_s} << layoutFile(digits)
        << u"layout.cfg: The front cover's Top (mm) (line 4) is not a value"_s;
    QTest::newRow("picture not a picture")
        << QStringList{u"front"_s, u"--front"_s, u"{folder}/layout.cfg"_s} << layoutFile(kLayout)
        << u"front cover picture {folder}/layout.cfg: not a picture"_s;
    QTest::newRow("picture missing")
        << QStringList{u"back"_s, u"--back"_s, u"{folder}/none.jpg"_s} << layoutFile(kLayout)
        << u"back cover picture {folder}/none.jpg: No such file or directory"_s;
    QTest::newRow("picture is a folder")
        << QStringList{u"label"_s, u"--label"_s, u"{folder}"_s} << layoutFile(kLayout)
        << u"CD label picture {folder}: is a folder"_s;
    // /dev/zero has no end, so reading it to see whether it is a picture would not finish. The
    // kind of file has to be looked at before its contents.
    QTest::newRow("picture is a device")
        << QStringList{u"label"_s, u"--label"_s, u"/dev/zero"_s} << layoutFile(kLayout)
        << u"CD label picture /dev/zero: is not a regular file"_s;
    // front1.jpg lies in the folder, yet the job must not print it: without --front and without
    // the working copy tmp1 there is no picture chosen, and the message tells both ways to choose
    // one.
    QTest::newRow("fresh folder, front")
        << QStringList{u"front"_s} << layoutFile(kLayout)
        << u"no front cover picture yet: open one in the program or pass --front FILE"_s;
    QTest::newRow("fresh folder, both")
        << QStringList{u"both"_s, u"--front"_s, u"{folder}/front1.jpg"_s} << layoutFile(kLayout)
        << u"no back cover picture yet: open one in the program or pass --back FILE"_s;
    QTest::newRow("fresh folder, label")
        << QStringList{u"label"_s} << layoutFile(kLayout)
        << u"no CD label picture yet: open one in the program or pass --label FILE"_s;
    QTest::newRow("working copy not a picture")
        << QStringList{u"front"_s, u"{tmp1}"_s} << layoutFile(kLayout)
        << u"front cover picture {folder}/tmp1: the bitmap header is cut off"_s;
    QTest::newRow("PDF is a folder") << QStringList{u"calibration"_s, u"--pdf"_s, u"{folder}"_s}
                                     << layoutFile(kLayout) << u"PDF file {folder}: is a folder"_s;
    // /dev/full can be opened, but writes to it fail for lack of space. The expected reason names
    // the kind of file, so the refusal has to come before a write is tried.
    QTest::newRow("PDF is a device")
        << QStringList{u"calibration"_s, u"--pdf"_s, u"/dev/full"_s} << layoutFile(kLayout)
        << u"PDF file /dev/full: is not a regular file"_s;
    QTest::newRow("PDF in no folder")
        << QStringList{u"calibration"_s, u"--pdf"_s, u"{folder}/no/out.pdf"_s}
        << layoutFile(kLayout) << u"PDF file {folder}/no/out.pdf: No such file or directory"_s;
}

void TestPrintCommandLine::problems()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, layout);
    QFETCH(QString, message);

    TestFolder folder;
    folder.write(u"layout.cfg"_s, layout);
    // removeAll returns how often the word was there, so the marker is taken out of the arguments
    // and the file is made in one step. The text starts with BM like a bitmap but is 13 bytes
    // long, one short of a BMP file header, hence the message about a header that is cut off.
    if (arguments.removeAll(u"{tmp1}"_s))
        folder.write(u"tmp1"_s, "BM not really");
    const QString pdf = folder.file(u"out.pdf"_s);
    // Written for every row, also for those that name another PDF or a printer, so that the last
    // checks hold for the whole table.
    const QByteArray old = "%PDF-1.4 the user's old page";
    folder.write(u"out.pdf"_s, old);
    arguments.replaceInStrings(u"{folder}"_s, folder.path());
    message.replace(u"{folder}"_s, folder.path());
    // The list is joined and split again at blanks, so it works as long as the folder's path holds
    // none. The real layout name is added afterwards as one argument.
    QByteArrayList line = words(arguments.join(u' '));
    line << "--layout" << QFile::encodeName(folder.file(u"layout.cfg"_s));
    // The default PDF is added only where the row names no target of its own. A second --pdf would
    // replace the row's choice, and a printer row has to reach the look-up of the printer.
    if (!arguments.contains(u"--pdf"_s) && !arguments.contains(u"--printer"_s))
        line << "--pdf" << QFile::encodeName(pdf);

    const PrintRun::Outcome outcome = print(line);
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.message.contains(message), qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(u'\n'));
    // A run has to find the problem before it opens the PDF, or write elsewhere first. Either way
    // the old bytes are still there; the next check looks for a temporary file with out.pdf in its
    // name.
    QCOMPARE(fileBytes(pdf), old);
    // Nothing else was left behind in the folder either.
    QVERIFY2(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(u"out.pdf"_s) ==
                 QStringList{u"out.pdf"_s},
             qPrintable(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(u' ')));
}

// Three kinds of damage: headers that claim far more pixels than the data holds, files cut off at
// some point, and data replaced by noise. Where the reason is left as QString() the wording may
// come from the decoder, and only the start of the message is checked.
void TestPrintCommandLine::brokenPictures_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("reason");

    const QByteArray jpeg = encoded(sample(), "JPEG");
    const QByteArray bmp = encoded(sample(), "BMP");
    QByteArray gif =
        fileBytes(QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"label1.gif"_s));
    QVERIFY(!gif.isEmpty());

    // 65500 x 65500 is about 4.3 thousand million pixels, or some 17 GB at four bytes each, in a
    // file of a few hundred bytes. The run has to refuse it without trying to hold such a picture.
    QTest::newRow("JPEG header bomb") << jpegClaiming(65500, 65500) << QString();
    QTest::newRow("GIF header bomb") << gifClaiming(65535, 65535) << QString();
    QTest::newRow("PNG header bomb") << pngClaiming(100000, 100000) << QString();
    QTest::newRow("BMP header bomb") << bmpClaiming(60000, 60000) << u"cut off"_s;
    // INT32_MIN has no positive counterpart in 32 bits, so turning the top-down height into a
    // count of rows overflows unless it is widened first. The width is the largest a signed field
    // can hold.
    QTest::newRow("BMP extreme header") << bmpClaiming(0x7FFFFFFF, INT32_MIN) << QString();
    QTest::newRow("cut-off JPEG") << jpeg.left(jpeg.size() / 2) << u"cut off"_s;
    // The first 20 bytes end before the frame header, so not even the picture's size can be read.
    // The row above keeps the headers and loses half of the file instead.
    QTest::newRow("cut-off JPEG header") << jpeg.left(20) << QString();
    QTest::newRow("cut-off BMP") << bmp.left(bmp.size() - 100) << u"cut off"_s;
    QTest::newRow("cut-off BMP header") << bmp.left(30) << u"cut off"_s;
    QTest::newRow("cut-off GIF") << gif.left(gif.size() / 2) << QString();
    // Eleven bytes reach just to the flags at offset 10 and cut the 13 bytes of header and screen
    // descriptor short.
    QTest::newRow("cut-off GIF header") << gif.left(11) << QString();
    QByteArray garbled = gif;
    // The picture's data, after its headers and colour table, replaced with noise.
    const qsizetype image = gifImage(garbled);
    // Byte 9 of the image descriptor holds its flags, with a local colour table sized as the
    // global one is. Past the 10 bytes of descriptor, that table and the byte for the code size
    // stands the first sub-block's length: image + 11 when there is no local table.
    const uchar local = uchar(garbled.at(image + 9));
    qsizetype block = image + 10 + ((local & 0x80) ? 3 << ((local & 7) + 1) : 0) + 1;
    // Every sub-block keeps its length; what it holds becomes codes that no table has.
    while (block < garbled.size() && garbled.at(block) != 0) {
        // Only the bytes after the length are overwritten, for example 2 bytes after a length of
        // 2. With the lengths intact the file is still well formed as a chain of blocks, so the
        // trouble shows in the decoding and not in the walk through the file. The second bound
        // keeps the loop inside a file that ends early.
        const int length = uchar(garbled.at(block));
        for (int i = 1; i <= length && block + i < garbled.size(); ++i)
            garbled[block + i] = char(0xFF);
        block += length + 1;
    }
    QTest::newRow("corrupt GIF data") << garbled << QString();
    QTest::newRow("not a picture") << QByteArray("hello, I am text\n") << u"not a picture"_s;
    QTest::newRow("empty") << QByteArray() << u"empty"_s;
}

void TestPrintCommandLine::brokenPictures()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, reason);

    TestFolder folder;
    const QString path = folder.file(u"broken.pic"_s);
    writeBytes(path, picture);
    const QString pdf = folder.file(u"out.pdf"_s);
    // The run without a PDF has to come first, since the second one writes out.pdf and the check
    // that no file appeared would then fail. Together they show that a failed run neither creates
    // a PDF nor touches one.
    for (const bool existing : {false, true}) {
        const QByteArray old = "%PDF-1.4 kept";
        if (existing)
            folder.write(u"out.pdf"_s, old);
        const PrintRun::Outcome outcome =
            print({"front", "--front", QFile::encodeName(path), "--pdf", QFile::encodeName(pdf)});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.message.startsWith(u"front cover picture "_s + path + u": "_s),
                 qPrintable(outcome.message));
        // A row without a stated reason passes here on any text, as an empty string is contained
        // in each message; the start with the path has been checked above.
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        if (existing)
            QCOMPARE(fileBytes(pdf), old);
        else
            QVERIFY(!QFile::exists(pdf));
    }
}

void TestPrintCommandLine::bigPictures_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("BMP") << QByteArray("BMP");
    QTest::newRow("TIFF") << QByteArray("TIFF");
}

// Pictures the window opens, above Qt's default decoding limit of 128 MB.
void TestPrintCommandLine::bigPictures()
{
    // The file's ending is the format in small letters, big.bmp or big.tiff, so name and contents
    // agree.
    QFETCH(QByteArray, format);
    TestFolder folder;
    const QString path = folder.file(u"big."_s + QString::fromLatin1(format).toLower());
    {
        // 9000 x 8000 is 72 million pixels: about 206 MB at three bytes each and 275 MB at four.
        // The braces free this copy before the run decodes its own, so the two are not in memory
        // together.
        QImage big(9000, 8000, QImage::Format_RGB888);
        big.fill(QColor(200, 40, 40));
        QVERIFY(big.save(path, format.constData()));
    }
    const QString pdf = folder.file(u"big.pdf"_s);
    const PrintRun::Outcome outcome =
        print({"front", "--front", QFile::encodeName(path), "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
}

// Each row points the PDF at something the same job reads, so that writing the page would destroy
// its own input. The message must say what the file is for this job, not merely that it exists.
void TestPrintCommandLine::outputIsAnInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("message");

    QTest::newRow("the picture") << QStringList{u"front"_s, u"--front"_s, u"{folder}/front1.jpg"_s}
                                 << u"{folder}/front1.jpg"_s
                                 << u"is the front cover picture of this job"_s;
    QTest::newRow("the picture by another name")
        << QStringList{u"front"_s, u"--front"_s, u"{folder}/front1.jpg"_s}
        << u"{folder}/./front1.jpg"_s << u"is the front cover picture"_s;
    // No --back is given, so the job takes the working copy tmp2. The check has to cover the file
    // a job picks by itself as well as those named on the command line.
    QTest::newRow("the working copy")
        << QStringList{u"back"_s} << u"{folder}/tmp2"_s << u"is the back cover picture"_s;
    QTest::newRow("the layout file")
        << QStringList{u"calibration"_s, u"--layout"_s, u"{folder}/my.cfg"_s}
        << u"{folder}/my.cfg"_s << u"is the layout file of this job"_s;
    // Not there, yet read by the run: the next start would read a PDF as its layout.
    QTest::newRow("currentconfig.ini that is not there")
        << QStringList{u"calibration"_s} << u"{folder}/currentconfig.ini"_s
        << u"is the layout file currentconfig.ini of this job"_s;
}

void TestPrintCommandLine::outputIsAnInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pdf);
    QFETCH(QString, message);

    TestFolder folder;
    // Encodes the JPEG again as BMP, the form the other tests also give a working copy. It is made
    // for every row, though only the back cover's job reads it.
    QVERIFY(QImage(folder.file(u"back1.jpg"_s)).save(folder.file(u"tmp2"_s), "BMP"));
    folder.write(u"my.cfg"_s, layoutFile(kLayout));
    arguments.replaceInStrings(u"{folder}"_s, folder.path());
    pdf.replace(u"{folder}"_s, folder.path());
    // For the row whose file is not there this is empty, and the last comparison then holds when
    // no bytes have appeared under that name.
    const QByteArray before = fileBytes(pdf);

    const PrintRun::Outcome outcome =
        print(words(arguments.join(u' ')) + QByteArrayList{"--pdf", QFile::encodeName(pdf)});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.message.contains(message), qPrintable(outcome.message));
    QCOMPARE(fileBytes(pdf), before);
}

// --pdf naming a file the program keeps, under any name for it, or another user's link in a
// shared folder: refused with one line that names the file and why, nothing written anywhere.
void TestPrintCommandLine::pdfNeverReplacesProgramFiles_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("message");
    // Both commands name their own layout and picture. So currentconfig.ini and tmp1 are not
    // inputs of these jobs, and the refusal has to come from the rule about the program's files
    // and not from the one in outputIsAnInput.
    const QString front = u"front --layout {folder}/my.cfg --front {folder}/front1.jpg"_s;
    const QString label = u"label --layout {folder}/my.cfg --label {folder}/label1.gif"_s;
    const QString own = u"is the program's own "_s;
    QTest::newRow("currentconfig.ini") << front << u"{folder}/currentconfig.ini"_s
                                       << own + u"currentconfig.ini (the layout in force)"_s;
    QTest::newRow("tmp1") << front << u"{folder}/tmp1"_s
                          << own + u"tmp1 (the front cover's working copy)"_s;
    // The name alone is enough for a refusal. A PDF written as tmp3 now would be taken for the
    // label's working copy by a later run.
    QTest::newRow("tmp3, not there yet")
        << front << u"{folder}/tmp3"_s << own + u"tmp3 (the CD label's working copy)"_s;
    QTest::newRow("orlenby.ini, label job")
        << label << u"{folder}/orlenby.ini"_s << own + u"orlenby.ini (the program's settings)"_s;
    QTest::newRow("label.ini of an earlier version, label job")
        << label << u"{folder}/label.ini"_s << own + u"label.ini (the label settings)"_s;
    QTest::newRow("skin.ini, not there yet")
        << front << u"{folder}/skin.ini"_s << own + u"skin.ini (the skin)"_s;
    QTest::newRow("default.cfg") << front << u"{folder}/default.cfg"_s
                                 << own + u"default.cfg (the default layout)"_s;
    // The label job does not read front1.jpg, so this is refused for what the file is to the
    // program and not for what it is to the job.
    QTest::newRow("a default picture the job does not print")
        << label << u"{folder}/front1.jpg"_s
        << own + u"front1.jpg (the front cover's default picture)"_s;
    QTest::newRow("readme.txt") << front << u"{folder}/readme.txt"_s
                                << own + u"readme.txt (the program's notes)"_s;
    QTest::newRow("help") << front << u"{folder}/orlenby.qch"_s
                          << own + u"orlenby.qch (the program's help)"_s;
    QTest::newRow("settings.ini through a link")
        << front << u"{link to settings.ini}"_s
        << own + u"settings.ini (the remembered settings)"_s;
    // The path leaves the folder and comes back through its own name, which the test fills in for
    // {name}. Comparing the text of two paths would not find that both are the same file.
    QTest::newRow("col.ini spelled another way")
        << front << u"{folder}/../{name}/./col.ini"_s << own + u"col.ini (the background colour)"_s;
    QTest::newRow("presets.ini, alignment sheet") << u"alignment"_s << u"{folder}/presets.ini"_s
                                                  << own + u"presets.ini (the user's presets)"_s;
    QTest::newRow("fill.ini, calibration")
        << u"calibration --layout {folder}/my.cfg"_s << u"{folder}/fill.ini"_s
        << own + u"fill.ini (how the pictures fill their boxes)"_s;
    QTest::newRow("the instance lock") << front << u"{lock}"_s << u"(the lock that keeps"_s;
    QTest::newRow("another user's link in a shared folder")
        << front << u"{shared link}"_s << u"is another user's link in the shared folder"_s;
}

void TestPrintCommandLine::pdfNeverReplacesProgramFiles()
{
    QFETCH(QString, arguments);
    QFETCH(QString, pdf);
    QFETCH(QString, message);

    TestFolder folder;
    folder.write(u"my.cfg"_s, layoutFile(kLayout));
    folder.write(u"currentconfig.ini"_s, layoutFile(kLayout));
    QVERIFY(QImage(folder.file(u"front1.jpg"_s)).save(folder.file(u"tmp1"_s), "BMP"));
    for (const char *name :
         {"orlenby.ini", "label.ini", "settings.ini", "col.ini", "presets.ini", "fill.ini"})
        folder.write(QString::fromLatin1(name), "kept\r\n");
    // A second folder for what must lie outside the program folder: the link to settings.ini, the
    // notes and the shared folder. It is compared before and after the run like the program
    // folder.
    QTemporaryDir out;
    if (pdf == "{lock}"_L1) {
        // The lock file that stands in where the folder itself cannot be locked.
        folder.write(QString::fromLatin1(InstanceLock::folderLockName), "");
        pdf = folder.file(QString::fromLatin1(InstanceLock::folderLockName));
    } else if (pdf == "{link to settings.ini}"_L1) {
        pdf = out.filePath(u"alias.pdf"_s);
        QVERIFY(QFile::link(folder.file(u"settings.ini"_s), pdf));
    } else if (pdf == "{shared link}"_L1) {
        // Giving a link to another user needs root, so without it the row is skipped and not
        // failed.
        if (!FileFaults::canChangeUser())
            QSKIP("only root can make another user's link");
        // /tmp/shared/cover.pdf -> the victim's notes, made by user 65533.
        const QString shared = out.filePath(u"shared"_s), notes = out.filePath(u"notes.txt"_s);
        QVERIFY(QDir().mkpath(shared));
        // 01777 is the mode of /tmp: anyone may add files, and the sticky bit keeps users from
        // removing each other's. That is the setting in which a link waiting under the expected
        // name leads a write elsewhere.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        writeBytes(notes, "the victim's notes\n");
        pdf = shared + u"/cover.pdf"_s;
        QVERIFY(QFile::link(notes, pdf));
        // lchown changes the owner of the link itself; chown would follow it and change the notes.
        // It comes after the link is made, as there is nothing to change before.
        QCOMPARE(::lchown(QFile::encodeName(pdf).constData(), 65533, 65533), 0);
    }
    // The markers are filled in after the special rows have set their own paths. {folder} may
    // appear in the arguments as well, while {name} is used by the PDF path alone.
    pdf.replace(u"{folder}"_s, folder.path());
    pdf.replace(u"{name}"_s, QFileInfo(folder.path()).fileName());
    arguments.replace(u"{folder}"_s, folder.path());
    // Taken once all files and links are in place and just before the run, so the comparison
    // afterwards shows what the run did and not what the set-up did.
    const QByteArray before = FileFaults::snapshot(folder.path()) +
                              FileFaults::snapshot(out.path()) +
                              FileFaults::snapshot(out.filePath(u"shared"_s));

    const PrintRun::Outcome outcome =
        print(words(arguments) + QByteArrayList{"--pdf", QFile::encodeName(pdf)});
    QCOMPARE(outcome.status, 1);
    // The message has to start with the name as the user gave it. For a link that is alias.pdf,
    // and the text behind it then tells which file the link leads to.
    QVERIFY2(outcome.message.startsWith(u"PDF file %1: "_s.arg(pdf)) &&
                 outcome.message.contains(message),
             qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(u'\n'));
    QCOMPARE(FileFaults::snapshot(folder.path()) + FileFaults::snapshot(out.path()) +
                 FileFaults::snapshot(out.filePath(u"shared"_s)),
             before);
    if (message.startsWith("(the lock"_L1))
        QCOMPARE(QFileInfo(pdf).size(), 0);
}

void TestPrintCommandLine::printsToPdf_data()
{
    QTest::addColumn<QString>("job");
    for (const char *job : {"front", "back", "both", "label", "calibration"})
        QTest::newRow(job) << QString::fromLatin1(job);
}

void TestPrintCommandLine::printsToPdf()
{
    QFETCH(QString, job);
    TestFolder folder;
    folder.write(u"currentconfig.ini"_s, layoutFile(kLayout));
    // The working copies, as the window leaves them.
    for (const auto &[copy, from] :
         {std::pair{"tmp1", "front1.jpg"}, {"tmp2", "back1.jpg"}, {"tmp3", "label1.gif"}})
        QVERIFY(QImage(folder.file(QString::fromLatin1(from)))
                    .save(folder.file(QString::fromLatin1(copy)), "BMP"));
    const QString pdf = folder.file(u"out.pdf"_s);
    // An old PDF is replaced whole.
    folder.write(u"out.pdf"_s, "%PDF-1.4 old");
    const PrintRun::Outcome outcome = print({job.toUtf8(), "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    const QByteArray written = fileBytes(pdf);
    // The old content also starts with %PDF, so the start alone would not show that a page was
    // written. The size tells it from the 12 bytes that were there, and %%EOF, which closes a PDF,
    // tells that the new file was written to its end.
    QVERIFY(written.startsWith("%PDF") && written.size() > 1000);
    QVERIFY(written.trimmed().endsWith("%%EOF"));
}

// Neither 0xE9 before "-" nor 0xFF is valid UTF-8, so turning the name into a QString and back
// would change it. The name has to travel from the argument to the system call as the bytes it
// came in.
void TestPrintCommandLine::pdfNameKeepsItsBytes()
{
    TestFolder folder;
    const QByteArray name = QFile::encodeName(folder.path()) + "/caf\xe9-\xff.pdf";
    const PrintRun::Outcome outcome = print({"calibration", "--pdf", name});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    struct stat st
    {
    };
    // stat is called with the bytes themselves, because asking through QFile would go by way of a
    // QString and look for another name. The word struct in the declaration above is needed since
    // stat is also the name of this function.
    QCOMPARE(::stat(name.constData(), &st), 0);
    QVERIFY(st.st_size > 0);
    // Not under the name the text round trip would have made of it.
    QVERIFY(!QFile::exists(QFile::decodeName(name)));
    ::unlink(name.constData()); // a name the temporary folder cannot remove by itself
}

// The clips column has two uses: for a printed row the number of clip paths, for a refused one the
// exit status. The two small functions below fill it, so rows should be added through them.
void TestPrintCommandLine::labelOptions_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("problem"); // empty: printed
    QTest::addColumn<int>("clips");       // the label's clip paths; for a refusal, the exit status
    QTest::addColumn<int>("strokes");     // cut circles
    QTest::addColumn<QRectF>("picture");  // where the label picture lands, mm on the paper

    const QRectF asLaidOut(3, 40, 118, 118); // kLayout's label on a whole A4 sheet
    const auto ok = [](const char *tag, const QString &options, int clips, int strokes,
                       QRectF picture) {
        QTest::newRow(tag) << options << QString() << clips << strokes << picture;
    };
    // Status 2: a value that does not read; 1: a preset that is not there or does not fit.
    const auto refused = [](const char *tag, const QString &options, const QString &problem,
                            int status = 2) {
        QTest::newRow(tag) << options << problem << status << 0 << QRectF();
    };
    ok("stored settings: square", QString(), 0, 0, asLaidOut);
    // A disc with its hole is one clip path, however many circles it has. Cut lines add a circle
    // for the edge and one for the hole, so --hole none leaves one stroke; without --cut-lines
    // there are none.
    ok("disc", u"--label-shape disc"_s, 1, 0, asLaidOut);
    ok("disc, cut lines", u"--label-shape disc --cut-lines"_s, 1, 2, asLaidOut);
    ok("disc, no hole, cut lines", u"--label-shape disc --hole none --cut-lines"_s, 1, 1,
       asLaidOut);
    // Bleed widens the picture by 2 mm on each of its four sides: from 118 mm at (3, 40) to 122 mm
    // at (1, 38). The value DISC shows that the letter case does not matter.
    ok("disc with bleed", u"--label-shape=DISC --bleed 2"_s, 1, 0,
       asLaidOut.adjusted(-2, -2, 2, 2));
    ok("cut lines on a square label draw none", u"--cut-lines"_s, 0, 0, asLaidOut);
    // The sheet's own position, fractions included: 117 mm at (46.5, 21.4) on A4.
    ok("preset", u"--preset a4-117-upper --cut-lines"_s, 1, 2, QRectF(46.5, 21.4, 117, 117));
    // A preset can be given by its title with blanks and commas too, here as one argument with
    // "=". The later --label-shape square goes over the disc that the preset sets, but the
    // preset's place and size of 117 mm stay.
    ok("preset by name, then square",
       u"--preset=A4 2-up, 117 mm, upper label --label-shape square"_s, 0, 0,
       QRectF(46.5, 21.4, 117, 117));
    refused("shape", u"--label-shape oval"_s,
            u"--label-shape oval: the label shape is square or disc"_s);
    // One word a shape: the one the help names and the program writes.
    refused("shape round", u"--label-shape round"_s,
            u"--label-shape round: the label shape is square or disc"_s);
    refused("hole too small", u"--hole 4"_s, u"--hole 4: the hole is a diameter from 5 to 60 mm"_s);
    refused("hole not a number", u"--hole wide"_s, u"--hole wide: "_s);
    refused("bleed too large", u"--bleed 2.5"_s, u"--bleed 2.5: the bleed is from 0 to 2 mm"_s);
    refused("bleed negative", u"--bleed=-1"_s, u"--bleed -1: the bleed is from 0 to 2 mm"_s);
    refused("unknown preset", u"--preset a5-9-up"_s, u"no such preset: a5-9-up"_s, 2);
    // This preset exists and the command line reads well, yet its sheet does not fit the paper of
    // the run. That is a run that fails, status 1, unlike a preset nobody knows, which is status
    // 2.
    refused("preset for other paper", u"--preset letter-117-upper"_s,
            u"preset letter-117-upper (avery-5931-upper) does not fit A4: made for 215.9 x "
            u"279.4 mm paper"_s,
            1);
    refused("preset on landscape paper", u"--preset a4-117-upper --landscape"_s,
            u"needs the paper in portrait"_s, 1);
}

// The label options for one job: read or refused with one line naming the option, and the
// page drawn as they say; nothing is stored.
void TestPrintCommandLine::labelOptions()
{
    QFETCH(QString, options);
    QFETCH(QString, problem);
    QFETCH(int, clips);
    QFETCH(int, strokes);
    QFETCH(QRectF, picture);

    TestFolder folder;
    folder.write(u"layout.cfg"_s, layoutFile(kLayout));
    const QString pdf = folder.file(u"out.pdf"_s);
    QByteArrayList line{"label",
                        "--label",
                        QFile::encodeName(folder.file(u"label1.gif"_s)),
                        "--layout",
                        QFile::encodeName(folder.file(u"layout.cfg"_s)),
                        "--pdf",
                        QFile::encodeName(pdf)};
    // Preset names hold blanks: one argument each.
    for (const QString &option : options.split(u" --"_s, Qt::SkipEmptyParts)) {
        const QString o = option.startsWith(u"--"_s) ? option : u"--"_s + option;
        if (o.contains(u'=') || !o.contains(u' '))
            line << o.toUtf8();
        else
            line << o.section(u' ', 0, 0).toUtf8() << o.section(u' ', 1).toUtf8();
    }
    const PrintRun::Outcome outcome = print(line);
    if (!problem.isEmpty()) {
        // For a refused row this column holds the exit status. The return below is needed because
        // no PDF exists to be read.
        QCOMPARE(outcome.status, clips);
        QVERIFY2(outcome.message.contains(problem), qPrintable(outcome.message));
        QVERIFY(!outcome.message.contains(u'\n'));
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QVERIFY(outcome.warnings.isEmpty());
    // Reads the clips, strokes and pictures back from the finished PDF, so the numbers are those
    // on the paper and not those the program meant to draw.
    const PdfMarks marks = PdfMarks::trace(pdf);
    QVERIFY(marks.read);
    QCOMPARE(marks.clips.size(), clips);
    QCOMPARE(marks.paths.size(), strokes);
    QCOMPARE(marks.images.size(), 1);
    const QRectF &got = marks.images.first();
    // Positions are compared in mm with room for rounding, 0.01 mm. That is fine enough to show a
    // preset's 46.5 rounded to a whole millimetre.
    QVERIFY2(
        std::abs(got.left() - picture.left()) < 0.01 &&
            std::abs(got.top() - picture.top()) < 0.01 &&
            std::abs(got.width() - picture.width()) < 0.01,
        qPrintable(
            u"picture at (%1, %2), %3 wide"_s.arg(got.left()).arg(got.top()).arg(got.width())));
    // The job's options are not kept.
    QVERIFY(!folder.exists(u"orlenby.ini"_s));
    QVERIFY(!folder.exists(u"label.ini"_s));
    QVERIFY(!folder.exists(u"finepos.ini"_s));
}

// The expected text is the start of the message and the status follows it. The folder gets no
// layout and no working copies, so a row that should fail on its options would show another
// message if a picture were looked at first.
void TestPrintCommandLine::exitStatus_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says"); // how the line starts, {folder} for the program folder

    // 2: the command line itself is wrong; one line names the option, the value and what it
    // may be, and no picture is looked at first (the folder has none).
    QTest::newRow("fill") << u"front --fill zoom"_s << 2
                          << u"--fill zoom: the fill is stretch, fit or crop"_s;
    QTest::newRow("label shape, no picture yet")
        << u"label --label-shape bogus"_s << 2
        << u"--label-shape bogus: the label shape is square or disc"_s;
    QTest::newRow("hole") << u"label --hole 70"_s << 2
                          << u"--hole 70: the hole is a diameter from 5 to 60 mm, or none"_s;
    // A word that starts with "-" is taken as a value when it is a negative number, so the range
    // of the bleed is what is complained about. The row with -x.pdf shows the other side: there
    // the word counts as an option.
    QTest::newRow("negative number is a value")
        << u"label --bleed -1"_s << 2 << u"--bleed -1: the bleed is from 0 to 2 mm"_s;
    QTest::newRow("negative hole")
        << u"label --hole -41"_s << 2
        << u"--hole -41: the hole is a diameter from 5 to 60 mm, or none"_s;
    QTest::newRow("paper") << u"calibration --paper A44"_s << 2
                           << u"--paper A44: no such paper size (A4, Letter, Legal, A5, B5, "
                              "Executive ...)"_s;
    QTest::newRow("alignment paper") << u"alignment --paper Q7"_s << 2
                                     << u"--paper Q7: no such paper size (A4, Letter, Legal, A5, "
                                        "B5, Executive ...)"_s;
    QTest::newRow("a name that starts with -")
        << u"front --pdf -x.pdf"_s << 2
        << u"--pdf needs a value, not the option -x.pdf (write --pdf=NAME for a name that "
           "starts with -)"_s;
    QTest::newRow("unknown option")
        << u"front --colour red"_s << 2 << u"unknown option: --colour"_s;
    // 1: the run failed; still said before any picture is looked at.
    QTest::newRow("PDF in no folder")
        << u"label --pdf {folder}/none/x.pdf"_s << 1
        << u"PDF file {folder}/none/x.pdf: No such file or directory"_s;
    // default.cfg is a file, so the path goes through something that is no folder. The system has
    // another reason for that than for a folder that is missing, and the message has to pass it
    // on.
    QTest::newRow("PDF in a file, not a folder")
        << u"front --pdf {folder}/default.cfg/x.pdf"_s << 1
        << u"PDF file {folder}/default.cfg/x.pdf: Not a directory"_s;
    // tmp2 does not have to exist for this: the back cover's job would read it, so the name is
    // refused before the missing picture is mentioned.
    QTest::newRow("PDF over a working copy") << u"back --pdf {folder}/tmp2"_s << 1
                                             << u"PDF file {folder}/tmp2: is the back cover "
                                                "picture of this job"_s;
    QTest::newRow("no such printer")
        << u"label --printer no-such-printer"_s << 1 << u"no such printer: no-such-printer"_s;
    // A preset that does not exist counts as a wrong option and gives 2, although the PDF's name
    // is fine. It is the value that is wrong, not the run.
    QTest::newRow("no such preset")
        << u"label --preset a5-9-up --pdf {folder}/x.pdf"_s << 2 << u"no such preset: a5-9-up"_s;
    // With every option right, the missing picture is what is said.
    QTest::newRow("no picture yet")
        << u"label --label-shape disc --pdf {folder}/x.pdf"_s << 1
        << u"no CD label picture yet: open one in the program or pass --label FILE"_s;
}

// One rule for every option: a wrong value is status 2 with one line naming it, a failed run
// status 1; and everything the options say is checked before any picture is looked at.
void TestPrintCommandLine::exitStatus()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);

    TestFolder folder;
    arguments.replace(u"{folder}"_s, folder.path());
    says.replace(u"{folder}"_s, folder.path());
    const PrintRun::Outcome outcome = print(words(arguments));
    QVERIFY2(outcome.message.startsWith(says), qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(u'\n'));
    QCOMPARE(outcome.status, status);
}

void TestPrintCommandLine::offPageWarnings_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("lines"); // line=value over kLayout, 1-based
    QTest::addColumn<QStringList>("warnings");

    // kLayout on a whole A4 sheet: front 110 x 100 at (12, 21), back 150 x 90 at (20, 140).
    QTest::newRow("inside") << u"both"_s << false << QStringList{} << QStringList{};
    QTest::newRow("touching the right edge")
        << u"front"_s << false << QStringList{u"3=100"_s} << QStringList{};
    // 101 + 110 = 211, so the cover passes the right edge by 1 mm.
    QTest::newRow("off by 1 mm")
        << u"front"_s << false << QStringList{u"3=101"_s}
        << QStringList{u"The front cover runs 1 mm off the right of the printable area."_s};
    // The left moves to -1, and 180 + 118 = 298 is 1 mm below the 297 of A4. Both edges have to
    // come in one line for the item.
    QTest::newRow("label off two edges")
        << u"label"_s << false << QStringList{u"1=-1"_s, u"2=180"_s}
        << QStringList{u"The label runs 1 mm off the left and 1 mm off the bottom of the "
                       "printable area."_s};
    // A4 on its side is 210 mm high. The back cover ends at 140 + 90 = 230, 20 mm too low, while
    // the front cover ends at 21 + 100 = 121 and is not mentioned.
    QTest::newRow("landscape Front+Back")
        << u"both"_s << true << QStringList{}
        << QStringList{u"The back cover runs 20 mm off the bottom of the printable area."_s};
    // For a label of 118 mm the outer calibration circle has 120. Its centre is at -5 + 59 = 54,
    // so its left edge is at 54 - 60 = -6, one millimetre further out than the label's own.
    QTest::newRow("calibration circle off the left")
        << u"calibration"_s << false << QStringList{u"1=-5"_s}
        << QStringList{u"The calibration circle runs 6 mm off the left of the printable area."_s};
}

// What runs off the page is said, and the job still prints.
void TestPrintCommandLine::offPageWarnings()
{
    QFETCH(QString, job);
    QFETCH(bool, landscape);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, warnings);

    TestFolder folder;
    // Works on a copy, since kLayout is shared by the whole file. An entry such as "3=101" counts
    // lines from 1 like the program's messages, so 1 is taken off for the index.
    QList<QByteArray> layout = kLayout;
    for (const QString &l : lines)
        layout[l.section(u'=', 0, 0).toInt() - 1] = l.section(u'=', 1).toUtf8();
    folder.write(u"layout.cfg"_s, layoutFile(layout));
    const QString pdf = folder.file(u"out.pdf"_s);
    QByteArrayList line{job.toUtf8(),
                        "--front",
                        QFile::encodeName(folder.file(u"front1.jpg"_s)),
                        "--back",
                        QFile::encodeName(folder.file(u"back1.jpg"_s)),
                        "--label",
                        QFile::encodeName(folder.file(u"label1.gif"_s)),
                        "--layout",
                        QFile::encodeName(folder.file(u"layout.cfg"_s)),
                        "--pdf",
                        QFile::encodeName(pdf)};
    if (landscape)
        line << "--landscape";
    const PrintRun::Outcome outcome = print(line);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    // The square front1.jpg and 5:4 back1.jpg stretched to these boxes are also said to be
    // squeezed (see tst_PictureFill); here only what runs off counts.
    QCOMPARE(outcome.warnings.filter(u" runs "_s), warnings);
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
}

// The outer circle equals the label at 116 and 117 mm but is 120 for both 118 and 120. The row for
// 118 is the one that matters most: circle and label differ in size there, so placing both by
// their left edge would put the centres 1 mm apart.
void TestPrintCommandLine::calibrationCentreIsTheLabelCentre_data()
{
    QTest::addColumn<QByteArray>("diameter");
    QTest::addColumn<double>("outer"); // the calibration's outer circle
    for (const auto &[d, outer] :
         {std::pair{"116", 116.0}, {"117", 117.0}, {"118", 120.0}, {"120", 120.0}})
        QTest::newRow(d) << QByteArray(d) << outer;
}

// The calibration circles and the label's cut circle share their centre, through the real
// command paths.
void TestPrintCommandLine::calibrationCentreIsTheLabelCentre()
{
    QFETCH(QByteArray, diameter);
    QFETCH(double, outer);

    TestFolder folder;
    QList<QByteArray> layout = kLayout;
    layout[10] = diameter;
    folder.write(u"layout.cfg"_s, layoutFile(layout));
    const QByteArray layoutName = QFile::encodeName(folder.file(u"layout.cfg"_s));
    const QString calibration = folder.file(u"calibration.pdf"_s),
                  label = folder.file(u"label.pdf"_s);
    PrintRun::Outcome outcome =
        print({"calibration", "--layout", layoutName, "--pdf", QFile::encodeName(calibration)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    // The disc shape with --hole none and --cut-lines draws a single circle, the label's edge.
    // With a hole there would be a second path, and it would not be plain which one to measure.
    outcome = print({"label", "--label", QFile::encodeName(folder.file(u"label1.gif"_s)),
                     "--layout", layoutName, "--label-shape", "disc", "--hole", "none",
                     "--cut-lines", "--pdf", QFile::encodeName(label)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));

    const PdfMarks circles = PdfMarks::trace(calibration), cut = PdfMarks::trace(label);
    QVERIFY(!circles.paths.isEmpty());
    QCOMPARE(cut.paths.size(), 1);
    // With the 118 mm label at (3, 40) this is (3 + 59, 40 + 59) = (62, 99). All calibration marks
    // are held against this point below, not just the outer circle.
    const QPointF centre = cut.paths[0].center();
    QVERIFY(std::abs(cut.paths[0].width() - diameter.toDouble()) < 0.01);
    // Relies on the outer circle being the first path of the calibration page.
    QVERIFY(std::abs(circles.paths[0].width() - outer) < 0.01);
    for (const QRectF &mark : circles.paths)
        QVERIFY2(std::abs(mark.center().x() - centre.x()) < 0.01 &&
                     std::abs(mark.center().y() - centre.y()) < 0.01,
                 qPrintable(u"calibration mark at (%1, %2), the label's centre at (%3, %4)"_s
                                .arg(mark.center().x())
                                .arg(mark.center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
}

// The preset's name is the job's second question: it is valid, but it sets another item than the
// one printed. The calibration row expects the CD label to be named, because that print follows
// the label's place.
void TestPrintCommandLine::presetNotForTheJob_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("tray card for a label")
        << u"label"_s << u"jewel-tray"_s
        << QStringList{u"preset jewel-tray sets the back cover only; this job prints the CD "
                       u"label, which keeps its layout"_s};
    QTest::newRow("tray card for the calibration print")
        << u"calibration"_s << u"jewel-tray"_s
        << QStringList{u"preset jewel-tray sets the back cover only; this job prints the CD "
                       u"label, which keeps its layout"_s};
    QTest::newRow("tray card for the back") << u"back"_s << u"jewel-tray"_s << QStringList{};
    QTest::newRow("label sheet for the front")
        << u"front"_s << u"a4-117-upper"_s
        << QStringList{u"preset a4-117-upper sets the CD label only; this job prints the "
                       u"front cover, which keeps its layout"_s};
}

// A preset for items the job does not print is said; the job prints, its status unchanged.
void TestPrintCommandLine::presetNotForTheJob()
{
    QFETCH(QString, job);
    QFETCH(QString, preset);
    QFETCH(QStringList, warnings);
    TestFolder folder;
    folder.write(u"layout.cfg"_s, layoutFile(kLayout));
    const QString pdf = folder.file(u"out.pdf"_s);
    // The pictures are stretched here, as no --fill is given, so the run has other warnings as
    // well. The check below picks out the lines that start with the word preset.
    const PrintRun::Outcome outcome =
        print({job.toUtf8(), "--front", QFile::encodeName(folder.file(u"front1.jpg"_s)), "--back",
               QFile::encodeName(folder.file(u"back1.jpg"_s)), "--label",
               QFile::encodeName(folder.file(u"label1.gif"_s)), "--layout",
               QFile::encodeName(folder.file(u"layout.cfg"_s)), "--preset", preset.toUtf8(),
               "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    // Only the preset's line: the shipped pictures are also said to be squeezed.
    QCOMPARE(outcome.warnings.filter(QRegularExpression(u"^preset "_s)), warnings);
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
}

// For a row that reads, the words column holds what wordsOf() makes of the request. For a refused
// one the error column holds the whole message, so a change of wording in the program has to be
// followed here.
void TestPrintCommandLine::textOptions_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("words"); // what the request holds, as wordsOf says it
    QTest::addColumn<QString>("error"); // wrong usage: the whole line

    const auto ok = [](const char *tag, const QByteArrayList &arguments, const QString &words) {
        QTest::newRow(tag) << arguments << words << QString();
    };
    const auto bad = [](const char *tag, const QByteArrayList &arguments, const QString &error) {
        QTest::newRow(tag) << arguments << QString() << error;
    };
    ok("none", {"front"}, QString());
    ok("title", {"front", "--title", "Kind of Blue"}, u"title=\"Kind of Blue\""_s);
    ok("every option", {"both", "--title", "T", "--artist=A", "--spine", "S", "--font", "Serif"},
       u"title=\"T\" artist=\"A\" spine=\"S\" font=\"Serif\""_s);
    // Words are text in the locale's encoding (UTF-8), not file names.
    ok("UTF-8", {"label", "--artist", "Bj\xc3\xb6rk \xe9\x9d\x92"}, u"artist=\"Björk 青\""_s);
    ok("= for words that start with -", {"front", "--title=-10 dB"}, u"title=\"-10 dB\""_s);
    ok("a negative number as it stands", {"front", "--title", "-1"}, u"title=\"-1\""_s);
    // A repeated option is not an error; the last value counts, and the two ways of writing a
    // value may be mixed.
    ok("last one wins", {"front", "--title", "A", "--title=B"}, u"title=\"B\""_s);
    // An empty title or artist clears the kept one for this job.
    ok("empty title", {"front", "--title", ""}, u"title=\"\""_s);
    ok("empty artist with =", {"front", "--artist="}, u"artist=\"\""_s);
    ok("empty spine", {"back", "--spine", ""}, u"spine=\"\""_s);
    ok("no text", {"label", "--no-text"}, u"no-text"_s);
    // The calibration print has no words, as it has no pictures: what it cannot use is let be.
    ok("calibration", {"calibration", "--title", "T", "--font", "Serif"},
       u"title=\"T\" font=\"Serif\""_s);
    bad("title without its value", {"front", "--title"}, u"--title needs a value"_s);
    bad("option as the title", {"front", "--title", "--no-text"},
        u"--title needs a value, not the option --no-text (write --title=NAME for a name that "
        "starts with -)"_s);
    // A font has to have a name, unlike a title or an artist, whose empty value has a meaning of
    // its own.
    bad("empty font", {"front", "--font", ""}, u"--font needs a value"_s);
    bad("empty font with =", {"front", "--font="}, u"--font needs a value"_s);
    // Two rows for each of the four options. The tags are built from temporary strings, which is
    // fine because newRow copies the text before the statement ends.
    for (const char *option : {"title", "artist", "spine", "font"}) {
        const QByteArray o = QByteArray("--") + option;
        bad(qPrintable(u"no text with "_s + QLatin1StringView(o)), {"front", "--no-text", o, "X"},
            u"--no-text prints no words; it cannot go with "_s + QLatin1StringView(o));
        bad(qPrintable(u"alignment with "_s + QLatin1StringView(o)), {"alignment", o, "X"},
            u"the alignment sheet takes only --printer, --pdf and --paper, not "_s +
                QLatin1StringView(o));
    }
    // An empty title is still an option that was given, so it clashes with --no-text, and the
    // order of the two makes no difference to the message.
    bad("no text, empty title after it", {"front", "--title=", "--no-text"},
        u"--no-text prints no words; it cannot go with --title"_s);
    bad("alignment without text", {"alignment", "--no-text"},
        u"the alignment sheet takes only --printer, --pdf and --paper, not --no-text"_s);
}

void TestPrintCommandLine::textOptions()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, words);
    QFETCH(QString, error);

    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    // Compared as a whole, also for rows that should read: there the error has to be empty before
    // the request is worth looking at.
    QCOMPARE(parsed.error, error);
    if (error.isEmpty())
        QCOMPARE(wordsOf(parsed.request), words);
}

void TestPrintCommandLine::wordsOnThePage_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QString>("kept"); // title|artist kept in orlenby.ini; empty: no file
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QStringList>("found"); // words pdftotext finds
    QTest::addColumn<QStringList>("absent");

    const QStringList none;
    QTest::newRow("front, from the options")
        << QByteArray("front") << QString()
        << QByteArrayList{"--title", "Blue", "--artist", "Miles"}
        << QStringList{u"Blue"_s, u"Miles"_s} << none;
    QTest::newRow("label, from the options")
        << QByteArray("label") << QString()
        << QByteArrayList{"--title", "Blue", "--artist", "Miles"}
        << QStringList{u"Blue"_s, u"Miles"_s} << none;
    QTest::newRow("spines made of title and artist")
        << QByteArray("back") << QString() << QByteArrayList{"--title", "Blue", "--artist", "Miles"}
        << QStringList{u"Blue"_s, u"Miles"_s} << none;
    // Words given for the spine take the place of the title and artist it would be made of, so the
    // kept pair must not appear anywhere on the back cover.
    QTest::newRow("spine words") << QByteArray("back") << u"Kept|Band"_s
                                 << QByteArrayList{"--spine", "Side"} << QStringList{u"Side"_s}
                                 << QStringList{u"Kept"_s, u"Band"_s};
    // Without options a job prints what the window kept.
    for (const char *job : {"front", "label", "back"})
        QTest::newRow(qPrintable(u"kept, "_s + QLatin1StringView(job)))
            << QByteArray(job) << u"Kept|Band"_s << QByteArrayList{}
            << QStringList{u"Kept"_s, u"Band"_s} << none;
    // The options go over the kept words one by one: the new title is printed together with the
    // artist the folder has kept.
    QTest::newRow("title over the kept one")
        << QByteArray("both") << u"Kept|Band"_s << QByteArrayList{"--title", "New"}
        << QStringList{u"New"_s, u"Band"_s} << QStringList{u"Kept"_s};
    QTest::newRow("empty title clears the kept one")
        << QByteArray("label") << u"Kept|Band"_s << QByteArrayList{"--title", ""}
        << QStringList{u"Band"_s} << QStringList{u"Kept"_s};
    for (const char *job : {"front", "back", "both", "label"})
        QTest::newRow(qPrintable(u"no text, "_s + QLatin1StringView(job)))
            << QByteArray(job) << u"Kept|Band"_s << QByteArrayList{"--no-text"} << none
            << QStringList{u"Kept"_s, u"Band"_s};
    // Neither the kept words nor those of the command line are printed, yet --title is no error
    // for this job. What it cannot use is passed over.
    QTest::newRow("calibration prints no words")
        << QByteArray("calibration") << u"Kept|Band"_s << QByteArrayList{"--title", "Blue"} << none
        << QStringList{u"Kept"_s, u"Band"_s, u"Blue"_s};
}

// The words of a run reach the PDF as text, and nothing is kept: the folder's words are as
// they were.
void TestPrintCommandLine::wordsOnThePage()
{
    QFETCH(QByteArray, job);
    QFETCH(QString, kept);
    QFETCH(QByteArrayList, options);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);

    TestFolder folder;
    const QString ini = folder.file(u"orlenby.ini"_s);
    if (!kept.isEmpty()) {
        CoverText text = CoverText::defaults();
        // The part before the bar is the title and the rest the artist, so "Kept|Band" gives Kept
        // and Band. The words are stored through SettingsStore, and the run reads them as it would
        // read the window's own.
        text.title = kept.section(u'|', 0, 0);
        text.artist = kept.section(u'|', 1);
        QVERIFY(SettingsStore(ini).write(text).ok);
    }
    // Read after the words have been stored and compared at the end of the test, so a title given
    // for one run that found its way into the file would show.
    const QByteArray before = folder.read(u"orlenby.ini"_s);
    const PrintRun::Outcome outcome = print(jobWithPictures(folder, job) + options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    // jobWithPictures() asks for --fill crop, so squeezed pictures add no lines and the list can
    // be expected to be empty.
    QVERIFY2(outcome.warnings.isEmpty(), qPrintable(outcome.warnings.join(u'\n')));
    const QStringList words = pdfWords(folder.file(u"out.pdf"_s));
    for (const QString &word : found)
        QVERIFY2(words.contains(word), qPrintable(word + u" not in: "_s + words.join(u' ')));
    for (const QString &word : absent)
        QVERIFY2(!words.contains(word), qPrintable(word + u" in: "_s + words.join(u' ')));
    QCOMPARE(folder.read(u"orlenby.ini"_s), before);
}

void TestPrintCommandLine::faintWordsAreSaid_data()
{
    QTest::addColumn<bool>("kept"); // the folder keeps the album's words, in black
    QTest::addColumn<QStringList>("said");
    // The run gives a wordless folder its title: a new album, whose words take white on the
    // night photo and are not said.
    QTest::newRow("new album") << false << QStringList();
    QTest::newRow("kept black words")
        << true << QStringList{u"The front cover title: contrast 1.0:1 against the picture."_s};
}

// Words that hardly stand out of the picture under them are said on standard error, one line
// each; a new album's words are made readable instead.
void TestPrintCommandLine::faintWordsAreSaid()
{
    QFETCH(bool, kept);
    QFETCH(QStringList, said);
    TestFolder folder;
    // A nearly black photo takes the place of front1.jpg. By the usual contrast formula, black on
    // (5, 5, 8) gives about (0.0016 + 0.05) / 0.05 = 1.03, which reads as 1.0:1.
    QImage night(400, 400, QImage::Format_RGB32);
    night.fill(QColor(5, 5, 8));
    QVERIFY(night.save(folder.file(u"front1.jpg"_s), "JPEG", 95));
    // The empty artist leaves the title as the only words on the cover, so one warning at most can
    // be about contrast.
    QByteArrayList options{"--artist", ""};
    if (kept) {
        CoverText text = CoverText::defaults();
        // A stored title makes the album one the folder already knows. Its colour was settled
        // then, so the run reports the poor contrast and does not change the colour.
        text.title = u"Night"_s;
        QVERIFY(SettingsStore(folder.file(u"orlenby.ini"_s)).write(text).ok);
    } else {
        options << "--title"
                << "Night";
    }
    const PrintRun::Outcome outcome = print(jobWithPictures(folder, "front") + options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QStringList contrast;
    for (const QString &line : outcome.warnings)
        if (line.contains(u"contrast"_s))
            contrast << line;
    QCOMPARE(contrast, said);

    // A project saved with the same options keeps the words as the print set them.
    const QString file = folder.file(u"album.orlenby"_s);
    // The save gets the same options as the print, so both have to come to the same decision about
    // a new or a kept album. It reads the same orlenby.ini too, which the print has left as it
    // was.
    const ProjectCommandLine::Parsed save =
        ProjectCommandLine::parse(QByteArrayList{"save", QFile::encodeName(file), "--front",
                                                 QFile::encodeName(folder.file(u"front1.jpg"_s))} +
                                  options);
    QVERIFY2(save.error.isEmpty(), qPrintable(save.error));
    QCOMPARE(PrintRun::saveProject(save.request, save.file, save.pack).status, 0);
    const ProjectFile::Opened opened = ProjectFile::open(file, folder.file(u"unpacked"_s));
    // The first block of the first part is the front cover's title. White here means that the
    // colour chosen for a new album went into the project; kept words stay black even though they
    // were warned about.
    QCOMPARE(opened.project.text.parts[0][0].style.colour,
             kept ? QColor(Qt::black) : QColor(Qt::white));
}

// "Foo Sans" and "Foo Serif" are names that should not be installed, and DejaVu Serif is one that
// has to be. An empty last column means that the run must give no warning at all.
void TestPrintCommandLine::unknownFontFamily_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QString>("keptFamily"); // kept for every block in orlenby.ini
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QString>("warned"); // the family named; empty: no warning

    QTest::newRow("from the option")
        << QByteArray("front") << QString()
        << QByteArrayList{"--title", "Blue", "--font", "Foo Sans"} << u"Foo Sans"_s;
    // Said once, though the label's two blocks both ask for it.
    QTest::newRow("once for two blocks")
        << QByteArray("label") << QString()
        << QByteArrayList{"--title", "Blue", "--artist", "Miles", "--font=Foo Sans"}
        << u"Foo Sans"_s;
    QTest::newRow("kept in the folder") << QByteArray("front") << u"Foo Serif"_s
                                        << QByteArrayList{"--title", "Blue"} << u"Foo Serif"_s;
    // The family is known for each row from the option first and from the folder second. With the
    // option naming an installed family, the missing one in the folder is no longer used and must
    // not be mentioned.
    QTest::newRow("the option over the kept one")
        << QByteArray("front") << u"Foo Serif"_s
        << QByteArrayList{"--title", "Blue", "--font", "DejaVu Serif"} << QString();
    // Families are matched as fontconfig matches them, in any letter case.
    QTest::newRow("installed, in other letters")
        << QByteArray("front") << QString()
        << QByteArrayList{"--title", "Blue", "--font", "dejavu SERIF"} << QString();
    // No words, nothing set in the family.
    QTest::newRow("no words") << QByteArray("front") << QString()
                              << QByteArrayList{"--font", "Foo Sans"} << QString();
    QTest::newRow("calibration") << QByteArray("calibration") << QString()
                                 << QByteArrayList{"--title", "Blue", "--font", "Foo Sans"}
                                 << QString();
}

// A family that is not installed: one warning naming the family the words are set in
// instead, and the job printed all the same.
void TestPrintCommandLine::unknownFontFamily()
{
    QFETCH(QByteArray, job);
    QFETCH(QString, keptFamily);
    QFETCH(QByteArrayList, options);
    QFETCH(QString, warned);

    // A precondition of the machine: without DejaVu Serif the rows that expect no warning would
    // fail for a reason that has nothing to do with the program.
    QVERIFY(QFontDatabase::hasFamily(u"DejaVu Serif"_s));
    TestFolder folder;
    if (!keptFamily.isEmpty()) {
        CoverText text = CoverText::defaults();
        // Sets the family in all blocks of all parts, so it does not matter which block the job
        // prints. The list is taken by reference; a copy would leave the stored text unchanged.
        for (QList<TextBlock> &blocks : text.parts)
            for (TextBlock &block : blocks)
                block.style.family = keptFamily;
        QVERIFY(SettingsStore(folder.file(u"orlenby.ini"_s)).write(text).ok);
    }
    const PrintRun::Outcome outcome = print(jobWithPictures(folder, job) + options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QVERIFY(fileBytes(folder.file(u"out.pdf"_s)).startsWith("%PDF"));
    if (warned.isEmpty()) {
        QCOMPARE(outcome.warnings, QStringList());
        return;
    }
    QCOMPARE(outcome.warnings.size(), 1);
    // Takes two names from the sentence: the family that was asked for and the one used in its
    // place. The second depends on the machine, so it is not compared with a fixed name but looked
    // up among the installed families.
    const QRegularExpressionMatch said =
        QRegularExpression(u"^no font family \"(.+)\" here: the words are set in (.+)\\.$"_s)
            .match(outcome.warnings.first());
    QVERIFY2(said.hasMatch(), qPrintable(outcome.warnings.first()));
    QCOMPARE(said.captured(1), warned);
    // The family named instead is one that is there.
    QVERIFY2(QFontDatabase::hasFamily(said.captured(2)), qPrintable(said.captured(2)));
}

// Words that do not fit at their smallest size are said, one warning for the block, whatever
// line breaks they hold; the job prints as for any other warning.
void TestPrintCommandLine::wordsThatDoNotFit()
{
    TestFolder folder;
    CoverText text = CoverText::defaults();
    // Leaves the title as the front cover's only block, so the single warning expected below
    // cannot come from the artist.
    text.parts[0] = {text.parts[0].first()};
    TextBlock &title = text.parts[0].first();
    title.box = QRectF(0.4, 0.4, 0.1, 0.05);
    // With the smallest size equal to the normal one the words cannot be made to fit by shrinking.
    // At 40 points a line is some 14 mm high, and the title has two.
    title.style.points = title.style.minimumPoints = 40;
    // The line break is there on purpose: a warning that quoted the words as they are would run
    // over two lines.
    text.title = u"Far too long\na title for so small a box"_s;
    QVERIFY(SettingsStore(folder.file(u"orlenby.ini"_s)).write(text).ok);
    const PrintRun::Outcome outcome = print(jobWithPictures(folder, "front"));
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY2(outcome.warnings.first().contains(u"front cover title"_s),
             qPrintable(outcome.warnings.first()));
    QVERIFY(fileBytes(folder.file(u"out.pdf"_s)).startsWith("%PDF"));
}

// The sources are small files that the test writes, apart from none.txt. A row states the start of
// the message or of the one warning, and words that must or must not be on the page.
void TestPrintCommandLine::tracksFromASource_data()
{
    QTest::addColumn<QByteArray>("source"); // a file of the test folder, or "toc:..."
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // the message's start ({folder}: the test folder)
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("warned"); // the one warning's start; empty: none

    const QStringList none;
    // The total is made by the program: 3:05 and 12:40 are 15:45, a time that is not in the file.
    // The numbers "1." and "2." are not in it either.
    QTest::newRow("text file") << QByteArray("list.txt") << QByteArrayList{} << 0 << QString()
                               << QStringList{u"1."_s,      u"Morning"_s, u"3:05"_s,  u"2."_s,
                                              u"Evening"_s, u"12:40"_s,   u"Total"_s, u"15:45"_s}
                               << none << QString();
    // The first track runs from 00:00:00 to the second one's start at 00:02:00, two seconds in a
    // cue sheet's minutes, seconds and frames, and prints as 0:02.
    QTest::newRow("the cue sheet's album words")
        << QByteArray("album.cue") << QByteArrayList{} << 0 << QString()
        << QStringList{u"Cued"_s, u"Cuers"_s, u"Opening"_s, u"0:02"_s} << none << QString();
    QTest::newRow("--title over the source's")
        << QByteArray("album.cue") << QByteArrayList{"--title", "Mine"} << 0 << QString()
        << QStringList{u"Mine"_s, u"Cuers"_s, u"Opening"_s} << QStringList{u"Cued"_s} << QString();
    QTest::newRow("missing file") << QByteArray("none.txt") << QByteArrayList{} << 1
                                  << u"{folder}/none.txt: "_s << none << none << QString();
    // list.doc holds the same kind of line as list.txt, so it is the ending of the name and not
    // the content that makes the source unknown.
    QTest::newRow("unknown kind") << QByteArray("list.doc") << QByteArrayList{} << 1
                                  << u"{folder}/list.doc: unknown source"_s << none << none
                                  << QString();
    QTest::newRow("not with --no-text")
        << QByteArray("list.txt") << QByteArrayList{"--no-text"} << 2
        << u"--no-text prints no words"_s << none << none << QString();
    // there.mp3 has an #EXTINF line with 185 seconds, which is 3:05, and so can be listed from the
    // playlist alone. gone.mp3 has no such line, and with no file to read it is left out and named
    // in a warning.
    QTest::newRow("a playlist's entry left out")
        << QByteArray("list.m3u") << QByteArrayList{} << 0 << QString()
        << QStringList{u"Morning"_s, u"3:05"_s} << none << u"left out gone.mp3: "_s;
}

// --tracks prints the source's list on the back cover and its album words wherever the covers
// show them, unless the options give their own; a source that does not read fails the run on
// one line naming it.
void TestPrintCommandLine::tracksFromASource()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArrayList, options);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);
    QFETCH(QString, warned);

    TestFolder folder;
    folder.write(u"list.txt"_s, "Morning Song 3:05\nEvening Tide\t12:40\n");
    folder.write(u"list.m3u"_s, "#EXTM3U\n#EXTINF:185,Band - Morning\nthere.mp3\ngone.mp3\n");
    folder.write(u"list.doc"_s, "Morning Song 3:05\n");
    folder.write(u"album.cue"_s,
                 "TITLE \"Cued\"\nPERFORMER \"Cuers\"\nFILE \"a.wav\" WAVE\n"
                 "  TRACK 01 AUDIO\n    TITLE \"Opening\"\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    TITLE \"Closing\"\n    INDEX 01 00:02:00\n");
    // The job is both covers, since the track list goes on the back while the album's words also
    // show on the front. The options of the row come before --tracks, and they still win over the
    // source's words.
    const PrintRun::Outcome outcome = print(
        jobWithPictures(folder, "both") + options +
        QByteArrayList{"--tracks", QFile::encodeName(folder.file(QString::fromUtf8(source)))});
    QCOMPARE(outcome.status, status);
    if (status != 0) {
        QVERIFY2(outcome.message.startsWith(QString(said).replace(u"{folder}"_s, folder.path())),
                 qPrintable(outcome.message));
        QVERIFY(!outcome.message.contains(u'\n'));
        return;
    }
    // Either no warning at all or exactly one with the expected start; a second line would fail
    // the row even if the first one fits.
    QVERIFY2(warned.isEmpty()
                 ? outcome.warnings.isEmpty()
                 : outcome.warnings.size() == 1 && outcome.warnings.first().startsWith(warned),
             qPrintable(outcome.warnings.join(u'\n')));
    const QStringList words = pdfWords(folder.file(u"out.pdf"_s));
    for (const QString &word : found)
        QVERIFY2(words.contains(word), qPrintable(word + u" not in: "_s + words.join(u' ')));
    for (const QString &word : absent)
        QVERIFY2(!words.contains(word), qPrintable(word + u" in: "_s + words.join(u' ')));
}

// A track reader that dies by a signal fails the run on one line, as a source that does not
// read does; nothing is printed.
void TestPrintCommandLine::tracksReaderStops()
{
    TestFolder folder;
    // Kept so that the tests after this one get the usual reader back.
    const QByteArray reader = qgetenv("ORLENBY_TRACK_READER");
    qputenv("ORLENBY_TRACK_READER", qgetenv("ORLENBY_STANDIN_READER"));
    const PrintRun::Outcome outcome =
        print(jobWithPictures(folder, "both") +
              QByteArrayList{"--tracks", QFile::encodeName(folder.file(u"signal.cue"_s))});
    // Put back before the first check. A failed QCOMPARE leaves the test at once, and later tests
    // would then run with the reader that dies.
    qputenv("ORLENBY_TRACK_READER", reader);
    QCOMPARE(outcome.status, 1);
    // The whole message is compared. It names the source, the kind of source and the signal in
    // words, so the user is not left with a bare number.
    QCOMPARE(outcome.message, folder.file(u"signal.cue"_s) +
                                  u": the cue sheet could not be read: the reader stopped "
                                  "(floating point exception)"_s);
    QVERIFY(!folder.exists(u"out.pdf"_s));
}

// Besides real HTTP codes the first column has 0 for a port where nobody listens. For that row the
// end of the message is left open, because its wording comes from the network and not from an
// answer.
void TestPrintCommandLine::tracksFromMusicBrainz_data()
{
    QTest::addColumn<int>("answer"); // the server's HTTP status; 0: nobody listens
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // the message's end
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("absent");

    const QStringList none;
    // The release's words, not the TOC's "Track 1" and "Track 2".
    QTest::newRow("the first release")
        << 200 << QByteArrayList{} << 0 << QString()
        << QStringList{u"Northern"_s, u"Lights"_s, u"Alpha"_s, u"Aurora"_s,
                       u"Polar"_s,    u"Night"_s,  u"1:00"_s,  u"4:00"_s}
        << QStringList{u"Track"_s};
    QTest::newRow("--title over the release's")
        << 200 << QByteArrayList{"--title", "Mine"} << 0 << QString()
        << QStringList{u"Mine"_s, u"Aurora"_s} << QStringList{u"Northern"_s};
    QTest::newRow("MusicBrainz busy")
        << 503 << QByteArrayList{} << 1 << u": MusicBrainz answered with HTTP status 503"_s << none
        << none;
    QTest::newRow("no server") << 0 << QByteArrayList{} << 1 << QString() << none << none;
}

// --musicbrainz looks the --tracks disc up at the server given (here one of the test's own on
// 127.0.0.1 answering as MusicBrainz does) and lays out the first release; a server that does
// not answer fails the run on one line, with nothing printed.
void TestPrintCommandLine::tracksFromMusicBrainz()
{
    QFETCH(int, answer);
    QFETCH(QByteArrayList, options);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);

    QFile recorded(qEnvironmentVariable("ORLENBY_SOURCE_DIR") +
                   u"/tests/data/musicbrainz/discid.json"_s);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // The recorded answer is sent only with status 200. The other rows get an empty JSON object,
    // so their failure has to come from the status or the connection.
    const QByteArray body = answer == 200 ? recorded.readAll() : QByteArray("{}");
    // Listens on a port the system picks, so tests can run side by side. The server lives in this
    // thread and answers only while the run keeps an event loop going here.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString url = u"http://127.0.0.1:%1"_s.arg(server.serverPort());
    QList<QByteArray> targets;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                // Looks at the bytes without taking them. If the request arrives in pieces, the
                // next readyRead sees it again from its start, and the answer waits for the blank
                // line that ends the head.
                const QByteArray head = socket->peek(socket->bytesAvailable());
                if (!head.contains("\r\n\r\n"))
                    return;
                // The request line is method, target and version with blanks between them, so item
                // 1 is the path with its query. It is kept for the comparison after the run.
                targets << head.split(' ').value(1);
                socket->write("HTTP/1.1 " + QByteArray::number(answer) +
                              " Status\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                              body);
                socket->disconnectFromHost();
            });
        }
    });
    // Closing after the port is known leaves an address where nothing listens, so the connection
    // is refused at once and the test need not wait for a timeout.
    if (answer == 0)
        server.close();

    TestFolder folder;
    // The TOC has track 1 at frame 150, track 2 at 4650 and the end at 22650. At 75 frames a
    // second the tracks last 4500 / 75 = 60 s and 18000 / 75 = 240 s, the 1:00 and 4:00 looked for
    // on the page.
    const PrintRun::Outcome outcome =
        print(jobWithPictures(folder, "both") + options +
              QByteArrayList{"--tracks", "toc:1 2 22650 150 4650", "--musicbrainz",
                             "--musicbrainz-server", url.toUtf8()});
    QCOMPARE(outcome.status, status);
    if (status != 0) {
        // The message starts with the server's address as given, so the user can see which server
        // failed when it is not the usual one.
        QVERIFY2(outcome.message.startsWith(url) && outcome.message.endsWith(said),
                 qPrintable(outcome.message));
        QVERIFY(!outcome.message.contains(u'\n'));
        QVERIFY(!QFile::exists(folder.file(u"out.pdf"_s)));
        return;
    }
    // One request and no more: the list has a single entry. The disc ID in it is worked out from
    // the TOC, so a mistake there shows here and not as a disc that is not found.
    QCOMPARE(targets, QList<QByteArray>{"/ws/2/discid/az9JLhYBH_X9joNJsZiFF.sbzwo-"
                                        "?inc=recordings+artist-credits&cdstubs=no&fmt=json"});
    const QStringList words = pdfWords(folder.file(u"out.pdf"_s));
    for (const QString &word : found)
        QVERIFY2(words.contains(word), qPrintable(word + u" not in: "_s + words.join(u' ')));
    for (const QString &word : absent)
        QVERIFY2(!words.contains(word), qPrintable(word + u" in: "_s + words.join(u' ')));
}

// Makes main() with the application object that fonts and printing need. The .moc is included
// because a class with Q_OBJECT stands in a .cpp file. The slots defined after it run all the
// same: Qt Test finds them by their declarations in the class.
QTEST_MAIN(TestPrintCommandLine)
#include "tst_PrintCommandLine.moc"

void TestPrintCommandLine::projectArguments_data()
{
    QTest::addColumn<QString>("command"); // project, thumbnail or print
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error"); // the whole line of wrong usage; empty: it reads

    // One table serves three parsers, and the command column picks the one to call. Leaving out
    // the last argument means that the line must read without an error.
    const auto row = [](const char *tag, const char *command, const QString &arguments,
                        const QString &error = {}) {
        QTest::newRow(tag) << QString::fromLatin1(command) << arguments << error;
    };
    row("save", "project", u"save x.orlenby"_s);
    row("save with print's options", "project",
        u"save x.orlenby --pack --front f.jpg --title T --fill crop --label-shape disc --hole none "
        "--preset a4-117-upper --paper Letter --landscape --project old.orlenby"_s);
    // The action word and the file may follow the options. t.cue belongs to --tracks, so it must
    // not be taken for the action or for a file.
    row("options first", "project", u"--pack --tracks t.cue save x.orlenby"_s);
    // The empty text becomes an empty argument list through words(), the same as typing the
    // command with nothing after it.
    row("nothing to do", "project", u""_s, u"project: what to do? save FILE"_s);
    row("no such action", "project", u"open x.orlenby"_s, u"project open: no such action (save)"_s);
    row("no file", "project", u"save --pack"_s,
        u"project save: which file? name the project file to write"_s);
    row("two files", "project", u"save a.orlenby b.orlenby"_s,
        u"project save writes one file: b.orlenby"_s);
    // Where a page goes is print's business, not the project's.
    row("a PDF", "project", u"save x.orlenby --pdf x.pdf"_s, u"unknown option: --pdf"_s);
    row("a printer", "project", u"save x.orlenby --printer P"_s, u"unknown option: --printer"_s);
    row("a fill that is none", "project", u"save x.orlenby --fill zoom"_s,
        u"--fill zoom: the fill is stretch, fit or crop"_s);
    row("a hole out of range", "project", u"save x.orlenby --hole 70"_s,
        u"--hole 70: the hole is a diameter from 5 to 60 mm, or none"_s);
    row("no text with a title", "project", u"save x.orlenby --no-text --title T"_s,
        u"--no-text prints no words; it cannot go with --title"_s);
    row("pack without save", "project", u"--pack"_s, u"project: what to do? save FILE"_s);

    row("thumbnail", "thumbnail", u"p.orlenby out.png 256"_s);
    row("smallest", "thumbnail", u"p.orlenby out.png 1"_s);
    row("largest", "thumbnail", u"p.orlenby out.png 2048"_s);
    row("no arguments", "thumbnail", u""_s,
        u"thumbnail needs PROJECT OUT.png SIZE; PROJECT is missing"_s);
    row("no output", "thumbnail", u"p.orlenby"_s,
        u"thumbnail needs PROJECT OUT.png SIZE; OUT.png is missing"_s);
    row("no size", "thumbnail", u"p.orlenby out.png"_s,
        u"thumbnail needs PROJECT OUT.png SIZE; SIZE is missing"_s);
    // Both neighbours of the allowed range, and three texts that a lenient reader would accept in
    // part or as a real number: 12px as 12, 1e3 as 1000, 256.5 as 256.
    for (const char *size : {"0", "2049", "12px", "1e3", "256.5"})
        row(qPrintable(u"size "_s + QLatin1StringView(size)), "thumbnail",
            u"p.orlenby out.png "_s + QLatin1StringView(size),
            u"SIZE %1: the size is a whole number of pixels from 1 to 2048"_s.arg(
                QLatin1StringView(size)));
    // As everywhere, a word that starts with "-" where no value is expected is an option.
    row("size -5", "thumbnail", u"p.orlenby out.png -5"_s, u"unknown option: -5"_s);
    row("one more", "thumbnail", u"p.orlenby out.png 64 extra"_s,
        u"thumbnail takes PROJECT OUT.png SIZE, no more: extra"_s);
    row("an option", "thumbnail", u"p.orlenby out.png 64 --pack"_s, u"unknown option: --pack"_s);

    row("print a project", "print", u"front --project p.orlenby --title Over"_s);
    row("project without its file", "print", u"front --project"_s, u"--project needs a value"_s);
    row("alignment from a project", "print", u"alignment --project p.orlenby"_s,
        u"the alignment sheet takes only --printer, --pdf and --paper, not --project"_s);
}

// The new commands follow print's rules: one line that names what is wrong and what may be.
void TestPrintCommandLine::projectArguments()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(QString, error);

    const QByteArrayList list = words(arguments);
    QString said;
    if (command == u"project"_s) {
        const ProjectCommandLine::Parsed parsed = ProjectCommandLine::parse(list);
        said = parsed.error;
        // The file is checked for rows that start with "save x", where it is known to be
        // x.orlenby. The row with its options first is left out of that check but is covered by
        // the one for --pack below.
        if (error.isEmpty() && arguments.startsWith(u"save x"_s))
            QCOMPARE(parsed.file, QByteArray("x.orlenby"));
        if (error.isEmpty())
            QCOMPARE(parsed.pack, arguments.contains(u"--pack"_s));
    } else if (command == u"thumbnail"_s) {
        const ThumbnailCommandLine::Parsed parsed = ThumbnailCommandLine::parse(list);
        said = parsed.error;
        if (error.isEmpty()) {
            QCOMPARE(parsed.project, QByteArray("p.orlenby"));
            QCOMPARE(parsed.output, QByteArray("out.png"));
            // The number is turned back into text and compared with the third argument, so 1 and
            // 2048, the ends of the range, have to come through unchanged.
            QCOMPARE(QByteArray::number(parsed.size), list.at(2));
        }
    } else {
        const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(list);
        said = parsed.error;
        if (error.isEmpty())
            QCOMPARE(parsed.request.project, QByteArray("p.orlenby"));
    }
    QCOMPARE(said, error);
}

// Two ways to move an album, each with two jobs. Linked, the project names picture files that have
// to travel with it; packed, it holds them itself and travels alone.
void TestPrintCommandLine::projectPrintsTheSameElsewhere_data()
{
    QTest::addColumn<bool>("pack");
    QTest::addColumn<QByteArray>("job");
    for (const char *job : {"both", "label"}) {
        QTest::newRow(qPrintable(u"linked, moved with its pictures, "_s + QLatin1StringView(job)))
            << false << QByteArray(job);
        QTest::newRow(qPrintable(u"packed, moved alone, "_s + QLatin1StringView(job)))
            << true << QByteArray(job);
    }
}

// A project saved from a folder with print's options prints, moved to another machine's
// folder, the page that folder printed; options given with it still go over it.
void TestPrintCommandLine::projectPrintsTheSameElsewhere()
{
    QFETCH(bool, pack);
    QFETCH(QByteArray, job);

    // One folder for where the album is made and one for where it is moved to. Both are apart from
    // the program folders, so a picture found through a program folder would not go unnoticed.
    QTemporaryDir there;
    QTemporaryDir here;
    QVERIFY(here.isValid() && there.isValid());
    const QString project = here.filePath(u"album.orlenby"_s);
    QImage image;
    {
        TestFolder folder;
        // The folder's own words and layout, which the project takes along.
        CoverText text = CoverText::defaults();
        text.artist = u"Kept"_s;
        QVERIFY(SettingsStore(folder.file(u"orlenby.ini"_s)).write(text).ok);
        folder.write(u"currentconfig.ini"_s, layoutFile(kLayout));
        QVERIFY(QFile::copy(folder.file(u"front1.jpg"_s), here.filePath(u"front.jpg"_s)));
        QVERIFY(sample(120, 90).save(here.filePath(u"back.png"_s)));
        QVERIFY(QFile::copy(folder.file(u"label1.gif"_s), here.filePath(u"label.gif"_s)));
        // The same options go to the print and to the save, so the two pages can be compared. The
        // artist is not among them; it has to reach the project from the folder's orlenby.ini.
        const QByteArrayList options = {
            "--front",       QFile::encodeName(here.filePath(u"front.jpg"_s)),
            "--back",        QFile::encodeName(here.filePath(u"back.png"_s)),
            "--label",       QFile::encodeName(here.filePath(u"label.gif"_s)),
            "--title",       "Moved",
            "--fill",        "crop",
            "--label-shape", "disc",
            "--bleed",       "1"};
        const QString pdf = folder.file(u"here.pdf"_s);
        const PrintRun::Outcome printed =
            print(QByteArrayList{job, "--pdf", QFile::encodeName(pdf)} + options);
        QVERIFY2(printed.status == 0, qPrintable(printed.message));
        // Drawn to pixels and tested for null, as a comparison between two failed renderings would
        // prove nothing.
        image = rendered(pdf);
        QVERIFY(!image.isNull());

        QByteArrayList save = QByteArrayList{"save", QFile::encodeName(project)} + options;
        if (pack)
            save << "--pack";
        const ProjectCommandLine::Parsed parsed = ProjectCommandLine::parse(save);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        const PrintRun::Outcome saved =
            PrintRun::saveProject(parsed.request, parsed.file, parsed.pack);
        QVERIFY2(saved.status == 0, qPrintable(saved.message));
        QVERIFY(saved.warnings.isEmpty());
    }
    // Linked, the pictures go along; packed, the project goes alone and the pictures are gone.
    const QStringList files =
        pack ? QStringList{u"album.orlenby"_s}
             : QStringList{u"album.orlenby"_s, u"front.jpg"_s, u"back.png"_s, u"label.gif"_s};
    for (const QString &name : files)
        QVERIFY(QFile::rename(here.filePath(name), there.filePath(name)));
    // Once the old folder is removed, a project that still held the old paths could not find its
    // pictures. They can be found only beside the moved project or inside it.
    QVERIFY(here.remove());

    // Another folder, whose own layout and words differ.
    TestFolder elsewhere;
    // The front cover is 100 mm wide here instead of 110, and the title is Other. If this folder's
    // layout or words got into the project's print, the pages would differ.
    QList<QByteArray> otherLayout = kLayout;
    otherLayout[7] = "100";
    elsewhere.write(u"currentconfig.ini"_s, layoutFile(otherLayout));
    CoverText other = CoverText::defaults();
    other.title = u"Other"_s;
    QVERIFY(SettingsStore(elsewhere.file(u"orlenby.ini"_s)).write(other).ok);
    const QByteArray moved = QFile::encodeName(there.filePath(u"album.orlenby"_s));
    const QString pdf = elsewhere.file(u"there.pdf"_s);
    const PrintRun::Outcome printed =
        print({job, "--project", moved, "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(printed.status == 0, qPrintable(printed.message));
    QVERIFY2(printed.warnings.isEmpty(), qPrintable(printed.warnings.join(u'\n')));
    const QImage again = rendered(pdf);
    // Sizes first: a rendering that failed has size 0 x 0 and stops the test here, and the
    // comparison of pixels below gets two pictures of one size.
    QCOMPARE(again.size(), image.size());
    QVERIFY2(maxDifference(again, image) <= 2,
             qPrintable(QString::number(maxDifference(again, image))));

    // The command line's words still win over the project's (curved label words are read
    // letter by letter, so the straight ones of the covers are checked).
    const PrintRun::Outcome over =
        print({job, "--project", moved, "--title", "Over", "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(over.status == 0, qPrintable(over.message));
    // Over comes from the command line and Kept from the project. Moved, the project's own title,
    // has been replaced, and Other belongs to the folder that prints, which must not add its
    // words.
    if (job == "both") {
        const QStringList found = pdfWords(pdf);
        QVERIFY2(found.contains(u"Over"_s) && found.contains(u"Kept"_s) &&
                     !found.contains(u"Moved"_s) && !found.contains(u"Other"_s),
                 qPrintable(found.join(u' ')));
    }

    // A linked picture that did not come along is said, not swapped for the default one.
    if (pack)
        return;
    // Removes the one picture that the job is sure to need. The PDF from the run before is still
    // there and has to survive the failed run below byte for byte.
    const QString left = job == "both" ? u"front.jpg"_s : u"label.gif"_s;
    QVERIFY(QFile::remove(there.filePath(left)));
    const QByteArray old = fileBytes(pdf);
    const PrintRun::Outcome lost =
        print({job, "--project", moved, "--pdf", QFile::encodeName(pdf)});
    QCOMPARE(lost.status, 1);
    QVERIFY2(lost.message.contains(left + u", is not found"_s), qPrintable(lost.message));
    QCOMPARE(fileBytes(pdf), old);
}

// Each row reads as a command line and fails in the save, with status 1. The messages are print's
// own with "project file" where print says "PDF file".
void TestPrintCommandLine::projectSaveProblems_data()
{
    QTest::addColumn<QString>("arguments"); // after "save"; {dir} the test's folder
    QTest::addColumn<QString>("message");   // how the one line starts

    QTest::newRow("picture missing")
        << u"{dir}/p.orlenby --front {dir}/none.jpg"_s
        << u"front cover picture {dir}/none.jpg: No such file or directory"_s;
    QTest::newRow("picture not a picture")
        << u"{dir}/p.orlenby --back {dir}/layout.cfg"_s
        << u"back cover picture {dir}/layout.cfg: not a picture"_s;
    QTest::newRow("picture a folder")
        << u"{dir}/p.orlenby --label {dir}"_s << u"CD label picture {dir}: is a folder"_s;
    // The project would overwrite the picture it is made from. The test compares front1.jpg byte
    // by byte, as a list of names would not show the loss.
    QTest::newRow("over its own picture")
        << u"{dir}/front1.jpg --front {dir}/front1.jpg"_s
        << u"project file {dir}/front1.jpg: is the front cover picture of this job"_s;
    QTest::newRow("over the layout it reads")
        << u"{dir}/currentconfig.ini"_s
        << u"project file {dir}/currentconfig.ini: is the layout file currentconfig.ini of this "
           "job"_s;
    // --layout is given so that the folder's currentconfig.ini plays no part. orlenby.ini is not
    // written by this test, and the name is refused all the same.
    QTest::newRow("over the program's settings")
        << u"{dir}/orlenby.ini --layout {dir}/layout.cfg"_s
        << u"project file {dir}/orlenby.ini: is the program's own orlenby.ini"_s;
    QTest::newRow("a folder") << u"{dir}"_s << u"project file {dir}: is a folder"_s;
    QTest::newRow("in no folder")
        << u"{dir}/no/p.orlenby"_s
        << u"project file {dir}/no/p.orlenby: No such file or directory"_s;
    QTest::newRow("project not there")
        << u"{dir}/p.orlenby --project {dir}/none.orlenby"_s << u"project {dir}/none.orlenby: "_s;
    QTest::newRow("project not a project")
        << u"{dir}/p.orlenby --project {dir}/layout.cfg"_s << u"project {dir}/layout.cfg: "_s;
    QTest::newRow("preset not for the paper")
        << u"{dir}/p.orlenby --preset letter-117-upper"_s
        << u"preset letter-117-upper (avery-5931-upper) does not fit A4"_s;
}

// A save that cannot be done says why on one line and writes nothing.
void TestPrintCommandLine::projectSaveProblems()
{
    QFETCH(QString, arguments);
    QFETCH(QString, message);

    TestFolder folder;
    folder.write(u"layout.cfg"_s, layoutFile(kLayout));
    folder.write(u"currentconfig.ini"_s, layoutFile(kLayout));
    arguments.replace(u"{dir}"_s, folder.path());
    message.replace(u"{dir}"_s, folder.path());
    const QByteArray picture = folder.read(u"front1.jpg"_s);
    // The names are listed with hidden files, so that a temporary file left by a failed save shows
    // up as well as a project that should not be there.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    const ProjectCommandLine::Parsed parsed =
        ProjectCommandLine::parse(words(u"save "_s + arguments));
    // A row that does not even parse would say nothing about saving, so this has to hold before
    // the save is tried.
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    const PrintRun::Outcome outcome =
        PrintRun::saveProject(parsed.request, parsed.file, parsed.pack);
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(u'\n'));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(folder.read(u"front1.jpg"_s), picture);
}

// The thumbnail command writes the PNG whole, of the size asked, and never over the project.
void TestPrintCommandLine::thumbnailOfAProject()
{
    TestFolder folder;
    QVERIFY(sample(300, 200).save(folder.file(u"front.png"_s)));
    const QString project = folder.file(u"album.orlenby"_s);
    const ProjectCommandLine::Parsed save =
        ProjectCommandLine::parse({"save", QFile::encodeName(project), "--pack", "--front",
                                   QFile::encodeName(folder.file(u"front.png"_s))});
    QVERIFY(PrintRun::saveProject(save.request, save.file, save.pack).status == 0);
    const QByteArray saved = fileBytes(project);

    // The picture is read out of the project into memory: nothing is written but the PNG,
    // in the program folder or the temporary folder.
    const QString tmp = folder.file(u"tmp"_s);
    // Made before the folder is listed, or tmp itself would count as something the command had
    // left behind.
    QVERIFY(QDir().mkpath(tmp));
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    // Sends temporary files into a folder the test can look at. The old value is put back further
    // down, before the parts that do not depend on it.
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const auto listed = [&] {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QStringList before = listed();
    const QString png = folder.file(u"thumb.png"_s);
    ThumbnailCommandLine::Parsed parsed =
        ThumbnailCommandLine::parse({QFile::encodeName(project), QFile::encodeName(png), "96"});
    QVERIFY(parsed.error.isEmpty());
    QCOMPARE(ThumbnailCommandLine::run(parsed), 0);
    const QImage thumb(png);
    // The longer side gets the size asked for. The front picture is 300 x 200, so 96 pixels go to
    // the width, and the shape would make the height 64.
    QCOMPARE(std::max(thumb.width(), thumb.height()), 96);
    QStringList expected = QStringList(before) << u"thumb.png"_s;
    expected.sort();
    // Hidden files and folders are in the list, so unpacked pictures or a half-written PNG next to
    // thumb.png would fail the comparison.
    QCOMPARE(listed(), expected);
    QVERIFY(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A front picture that does not decode is named as the project holds it.
    folder.write(u"cut.jpg"_s, jpegClaiming(300, 200));
    const QString cutProject = folder.file(u"cut.orlenby"_s);
    const ProjectCommandLine::Parsed saveCut =
        ProjectCommandLine::parse({"save", QFile::encodeName(cutProject), "--pack", "--front",
                                   QFile::encodeName(folder.file(u"cut.jpg"_s))});
    QVERIFY(PrintRun::saveProject(saveCut.request, saveCut.file, saveCut.pack).status == 0);
    // Keeps the size and the output of the first request and changes the project alone. png()
    // returns the bytes without writing them, so thumb.png is not touched; an empty result means
    // that the error text has been set.
    ThumbnailCommandLine::Parsed cut = parsed;
    cut.project = QFile::encodeName(cutProject);
    QString cutError;
    QVERIFY(ThumbnailCommandLine::png(cut, cutError).isEmpty());
    QVERIFY2(cutError.startsWith(
                 u"project %1: front cover picture pictures/front.jpg: "_s.arg(cutProject)),
             qPrintable(cutError));
    const PrintRun::Outcome printed =
        print({"front", "--project", QFile::encodeName(cutProject), "--pdf",
               QFile::encodeName(folder.file(u"cut.pdf"_s))});
    QCOMPARE(printed.status, 1);
    // Print names the picture by its place in the project as well. The user gave no picture file
    // for this run, so a path on disc would lead nowhere.
    QVERIFY2(printed.message.contains(u"pictures/front.jpg in project "_s + cutProject),
             qPrintable(printed.message));
    QVERIFY(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    qputenv("TMPDIR", tmpBefore);

    // The output is now the project itself. The run has to refuse it, and the bytes read after the
    // save show that the project is still whole.
    parsed.output = QFile::encodeName(project);
    QCOMPARE(ThumbnailCommandLine::run(parsed), 1);
    QCOMPARE(fileBytes(project), saved);

    parsed.project = QFile::encodeName(folder.file(u"none.orlenby"_s));
    parsed.output = QFile::encodeName(folder.file(u"none.png"_s));
    QString error;
    // Asked first for its message through png() and then for its exit status through run(), which
    // must not leave an empty none.png behind.
    QVERIFY(ThumbnailCommandLine::png(parsed, error).isEmpty());
    QVERIFY2(error.startsWith(u"project "_s + folder.file(u"none.orlenby"_s) + u": "_s),
             qPrintable(error));
    QCOMPARE(ThumbnailCommandLine::run(parsed), 1);
    QVERIFY(!folder.exists(u"none.png"_s));
}
