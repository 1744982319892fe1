// Damaged pictures and music sources through the program itself, as a script runs it: the one
// line that says what went wrong is all that reaches standard error, whatever the decoders and
// the music libraries say themselves; with QT_LOGGING_RULES set, what they said is in the log,
// under the program's categories, never raw.
#include "AudioFixture.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What one run left behind. A run that never finished normally keeps status -1 and no lines, so it
// fails every comparison with the 0 or 1 the tests expect.
struct Run
{
    int status = -1;
    QByteArrayList lines; // standard error
};

// Runs the program to its end, with `--folder` put ahead of the caller's arguments, and returns
// its exit code and standard error. Empty rules mean that the program starts without
// QT_LOGGING_RULES at all.
Run orlenby(const QString &folder, const QStringList &arguments, const QByteArray &rules = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rules of whoever runs the tests would otherwise reach the program and could add log
    // lines to runs that must print exactly one.
    environment.remove(u"QT_LOGGING_RULES"_s);
    if (!rules.isEmpty())
        environment.insert(u"QT_LOGGING_RULES"_s, QString::fromLatin1(rules));
    process.setProcessEnvironment(environment);
    process.start(QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s),
                  QStringList{u"--folder"_s, folder} + arguments);
    // A program that can't be started, takes longer than 60 seconds or crashes gives the default
    // Run.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    QByteArray err = process.readAllStandardError();
    // Only the final newline goes: left in, "a\n" would split into "a" and an empty second line.
    // Blank lines elsewhere still count against the program.
    if (err.endsWith('\n'))
        err.chop(1);
    // Splitting empty bytes would give one empty line instead of none, hence the separate case.
    return {process.exitCode(), err.isEmpty() ? QByteArrayList() : err.split('\n')};
}

// A small picture in the named format, or empty bytes if Qt can't write it, which the callers must
// check.
QByteArray encoded(const char *format)
{
    QImage picture(96, 64, QImage::Format_RGB32);
    // The largest red is 95 * 2 = 190 and the largest green 63 * 3 = 189, so only the product, up
    // to 5985, needs reducing to fit a byte.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    return writer.write(picture) ? bytes : QByteArray();
}

// Damages the bytes from `from` up to but not including `to`, in a copy. XOR with a value other
// than zero changes each byte it touches. `to` may lie past the end, but `from` must not be
// negative.
QByteArray flipped(QByteArray bytes, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < std::min(to, bytes.size()); ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    return bytes;
}

// Where a JPEG's scan starts: just past its start-of-scan marker's header.
qsizetype jpegScan(const QByteArray &jpeg)
{
    const qsizetype sos = jpeg.indexOf("\xff\xda");
    // The two bytes behind the marker hold the header's length, big-endian and counting
    // themselves. With the marker at 600 and a length of 12, the scan starts at 600 + 2 + 12 =
    // 614.
    return sos < 0 ? -1 : sos + 2 + qFromBigEndian<quint16>(jpeg.constData() + sos + 2);
}

// One black pixel, the smallest GIF there is.
const QByteArray kGif = QByteArray::fromHex("474946383961010001008000000000"
                                            "00ffffff2c00000000010001000002024401003b");

// A HEIF picture cut in its data, from libheif's own encoder: Qt writes no HEIF.
constexpr char kMadeByHeifEnc[] = "made by heif-enc";

// Sets `bytes` and returns an empty string on success; otherwise returns the reason and leaves
// `bytes` alone, so the caller can skip the row with it.
QString cutHeif(const TestFolder &folder, QByteArray &bytes)
{
    folder.write(u"made.png"_s, encoded("png"));
    if (const QString why = AudioFixture::run(
            u"heif-enc"_s, {u"-o"_s, folder.file(u"made.heic"_s), folder.file(u"made.png"_s)});
        !why.isEmpty())
        return why;
    const QByteArray heif = folder.read(u"made.heic"_s);
    const qsizetype data = heif.indexOf("mdat");
    if (data < 0)
        return u"heif-enc wrote no mdat box"_s;
    // Counted from the first letter of "mdat": the four letters stay and at most 26 bytes behind
    // them.
    bytes = heif.left(data + 30);
    return {};
}

// A message starts with the name and a colon, a log line with a category such as
// "orlenby.tracks.libraries".
bool programLine(const QByteArray &line)
{
    return line.startsWith("orlenby: ") || line.startsWith("orlenby.");
}

} // namespace

class TestLibraryMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedPicture_data();
    void damagedPicture();
    void damagedTrackSource_data();
    void damagedTrackSource();
};

void TestLibraryMessages::damagedPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray jpeg = encoded("jpeg");
    const QByteArray png = encoded("png");
    const QByteArray tiff = encoded("tiff");
    const QByteArray webp = encoded("webp");
    const QByteArray bmp = encoded("bmp");
    // A format that can't be written stops the test here; cutting empty bytes would give rows that
    // test nothing.
    QVERIFY(!jpeg.isEmpty() && !png.isEmpty() && !bmp.isEmpty());
    QVERIFY2(!tiff.isEmpty() && !webp.isEmpty(), "Qt's TIFF and WebP plugins are missing");
    const qsizetype scan = jpegScan(jpeg);
    QVERIFY(scan > 0);

    QTest::newRow("JPEG cut in its header") << u"a.jpg"_s << jpeg.left(20);
    QTest::newRow("JPEG cut before its scan") << u"a.jpg"_s << jpeg.left(scan - 20);
    // Halfway between the scan's start and the file's end: with 614 and 2000 the cut is at 1307,
    // so the headers stay whole.
    QTest::newRow("JPEG cut in its scan") << u"a.jpg"_s << jpeg.left((scan + jpeg.size()) / 2);
    QTest::newRow("JPEG with a damaged scan")
        << u"a.jpg"_s << flipped(jpeg, scan + 10, jpeg.size() - 2);
    QTest::newRow("JPEG named as a PNG") << u"a.png"_s << jpeg.left(20);
    // The signature takes 8 bytes, the first chunk's length and type 4 each and its data 13, so
    // byte 29 is the first of its CRC.
    QTest::newRow("PNG with a bad CRC") << u"a.png"_s << flipped(png, 29, 30);
    QTest::newRow("PNG cut in its header") << u"a.png"_s << png.left(20);
    QTest::newRow("PNG cut in its data") << u"a.png"_s << png.left(png.size() / 2);
    // Eight bytes on from the "I" passes the chunk's type and the first four bytes of its data;
    // the 32 after those are damaged.
    QTest::newRow("PNG with damaged data")
        << u"a.png"_s << flipped(png, png.indexOf("IDAT") + 8, png.indexOf("IDAT") + 40);
    QTest::newRow("TIFF cut in half") << u"a.tif"_s << tiff.left(tiff.size() / 2);
    // Bytes 4 to 7 hold the directory's offset. These four read the same in either byte order,
    // 16776960, far beyond the file's size.
    QTest::newRow("TIFF whose directory is past its end")
        << u"a.tif"_s << tiff.left(4) + QByteArray::fromHex("00ffff00") + tiff.mid(8);
    QTest::newRow("HEIF with nothing in its boxes")
        << u"a.heic"_s
        << QByteArray::fromHex("000000186674797068656963000000006d69663168656963") +
               flipped(QByteArray(80, '\0'), 0, 80);
    // Only a mark: the real bytes need the row's own folder and an outside tool, so
    // damagedPicture() makes them, and a missing tool skips this row alone.
    QTest::newRow("HEIF cut in its data") << u"a.heic"_s << QByteArray(kMadeByHeifEnc);
    QTest::newRow("WebP cut in half") << u"a.webp"_s << webp.left(webp.size() / 2);
    QTest::newRow("WebP with damaged data") << u"a.webp"_s << flipped(webp, 30, webp.size());
    QTest::newRow("GIF cut in its data") << u"a.gif"_s << kGif.left(kGif.size() - 6);
    QTest::newRow("GIF cut in its header") << u"a.gif"_s << kGif.left(8);
    QTest::newRow("BMP cut in its data") << u"a.bmp"_s << bmp.left(bmp.size() / 2);
    QTest::newRow("BMP cut in its header") << u"a.bmp"_s << bmp.left(30);
}

void TestLibraryMessages::damagedPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const TestFolder folder;
    if (bytes == kMadeByHeifEnc)
        if (const QString why = cutHeif(folder, bytes); !why.isEmpty())
            QSKIP(qPrintable(why));
    folder.write(name, bytes);
    const QStringList arguments{u"print"_s,        u"front"_s, u"--front"_s,
                                folder.file(name), u"--pdf"_s, folder.file(u"out.pdf"_s)};

    const Run run = orlenby(folder.path(), arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.lines.size(), 1);
    QVERIFY2(run.lines[0].startsWith("orlenby: front cover picture "), run.lines[0]);
    // A library's sentence taken into the line is one line too: no newline of its own.
    QVERIFY2(!run.lines[0].contains("\\n"), run.lines[0]);
    QVERIFY(!folder.exists(u"out.pdf"_s));

    // Asked for, the log speaks, and every line of it is the program's.
    const Run logged = orlenby(folder.path(), arguments, "orlenby.*=true");
    QCOMPARE(logged.status, 1);
    // The complaint comes last, after the log, and word for word as in the quiet run. With no
    // lines at all, value(-1) gives empty bytes, so the comparison fails cleanly.
    QCOMPARE(logged.lines.value(logged.lines.size() - 1), run.lines[0]);
    for (const QByteArray &line : logged.lines)
        QVERIFY2(programLine(line), line);
}

void TestLibraryMessages::damagedTrackSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("line");
    // What the library said, in the log (the reader process's, handed on by the program).
    QTest::addColumn<QByteArray>("logged");

    QTest::newRow("damaged cue sheet")
        << u"broken.cue"_s << 1 << QByteArray("orlenby: broken.cue: ") << QByteArray();
    QTest::newRow("disc image naming a missing file")
        << u"cd:missing.toc"_s << 1 << QByteArray("orlenby: cd:missing.toc: ")
        << QByteArray("orlenby.tracks.libraries: libcdio: ");
    // The status is 0 because good.wav lies beside the broken file: one bad file costs a warning,
    // not the run.
    QTest::newRow("folder with a damaged audio file")
        << u"music"_s << 0 << QByteArray("orlenby: warning: left out broken.flac: ")
        << QByteArray();
}

void TestLibraryMessages::damagedTrackSource()
{
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, logged);
    const TestFolder folder;
    folder.write(u"broken.cue"_s, "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00\n"
                                  "  TRACK what AUDIO\n\x01\x02\n");
    folder.write(u"missing.toc"_s, "CD_DA\nTRACK AUDIO\nFILE \"gone.bin\" 0 00:10:00\n");
    QVERIFY(QDir(folder.path()).mkpath(u"music"_s));
    // The signature is right and the 600 bytes behind it are all 0x11 ^ 0x5a = 0x4b, so the file
    // fails only after it has been recognised as FLAC.
    folder.write(u"music/broken.flac"_s, "fLaC" + flipped(QByteArray(600, '\x11'), 0, 600));
    if (const QString why = AudioFixture::tone(folder.file(u"music/good.wav"_s), 1.0);
        !why.isEmpty())
        QSKIP(qPrintable(why));

    const Run run = orlenby(folder.path(), {u"tracks"_s, source});
    QCOMPARE(run.status, status);
    QCOMPARE(run.lines.size(), 1);
    QVERIFY2(run.lines[0].startsWith(line), run.lines[0]);

    const Run asked = orlenby(folder.path(), {u"tracks"_s, source}, "orlenby.*=true");
    QCOMPARE(asked.status, status);
    for (const QByteArray &said : asked.lines)
        QVERIFY2(programLine(said), said);
    // An empty `logged` asks for no particular library line; the check on each line's prefix has
    // been made by then.
    if (!logged.isEmpty()) {
        const bool found = std::any_of(asked.lines.cbegin(), asked.lines.cend(),
                                       [&](const QByteArray &l) { return l.contains(logged); });
        QVERIFY2(found, asked.lines.join('\n'));
    }
}

QTEST_MAIN(TestLibraryMessages)
#include "tst_LibraryMessages.moc"
