// Pictures in every variant the open commands meet, made here with ImageMagick and heif-enc:
// what is read, what the working copy holds, and what is refused. JPEG goes through the
// streaming path, the rest through Qt and libheif.
#include "ImageDifference.h"
#include "model/pictures/BitmapReader.h"
#include "model/pictures/BitmapWriter.h"
#include "model/pictures/PictureCache.h"
#include "model/pictures/PictureLoader.h"
#include "model/pictures/PictureOpener.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPictureLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opened_data();
    void opened();
    void turned_data();
    void turned();
    void refused_data();
    void refused();
    void largePhotoOpens();
    void phonePhotoStreams();

private:
    bool convert(const QStringList &args);
    bool run(const QString &program, const QStringList &args);
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    QString file(const QString &name) const { return mDir.filePath(name); }

    QTemporaryDir mDir;
};

namespace {
// An EXIF block whose only entry is the orientation, put right after the JPEG's SOI.
QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    QByteArray tiff("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
    tiff[19] = char(orientation);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1");
    app1 += char((payload.size() + 2) >> 8);
    app1 += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}
} // namespace

bool TestPictureLoader::run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(mDir.path());
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    return true;
}

bool TestPictureLoader::convert(const QStringList &args)
{
    return run(u"convert"_s, args);
}

QByteArray TestPictureLoader::read(const QString &name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestPictureLoader::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void TestPictureLoader::initTestCase()
{
    if (QStandardPaths::findExecutable(u"convert"_s).isEmpty())
        QSKIP("ImageMagick is needed to make the pictures");
    // 64 x 48, one colour a quarter, so a turned or mirrored picture shows.
    QVERIFY(convert({u"-size"_s, u"64x48"_s, u"xc:black"_s, u"-fill"_s, u"white"_s, u"-draw"_s,
                     u"rectangle 32,0 63,23"_s, u"-fill"_s, u"red"_s, u"-draw"_s,
                     u"rectangle 0,24 31,47"_s, u"-fill"_s, u"blue"_s, u"-draw"_s,
                     u"rectangle 32,24 63,47"_s, u"src.png"_s}));
    QVERIFY(
        convert({u"-size"_s, u"64x48"_s, u"xc:black"_s, u"-fill"_s, u"white"_s, u"-draw"_s,
                 u"rectangle 32,0 63,23"_s, u"-draw"_s, u"rectangle 0,24 31,47"_s, u"bw.png"_s}));
    // More than 16 colours, so a palette bitmap takes 8 bits.
    QVERIFY(convert({u"-size"_s, u"64x48"_s, u"gradient:red-blue"_s, u"-fill"_s, u"black"_s,
                     u"-draw"_s, u"rectangle 0,0 31,23"_s, u"grad.png"_s}));
    // The top-left quarter transparent.
    QVERIFY(convert({u"src.png"_s, u"-alpha"_s, u"set"_s, u"-channel"_s, u"A"_s, u"-fx"_s,
                     u"i<32&&j<24?0:1"_s, u"+channel"_s, u"trans.png"_s}));
    QVERIFY(convert({u"src.png"_s, u"-alpha"_s, u"set"_s, u"-channel"_s, u"A"_s, u"-fx"_s,
                     u"i/63"_s, u"+channel"_s, u"half.png"_s}));
    QVERIFY(convert({u"src.png"_s, u"-quality"_s, u"95"_s, u"base.jpg"_s}));
    // heif-enc's AV1 encoder needs a true-colour source.
    QVERIFY(convert({u"src.png"_s, u"-type"_s, u"truecolor"_s, u"PNG24:src24.png"_s}));
}

void TestPictureLoader::opened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("make"); // convert's arguments; empty: made by the test
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tolerance"); // against ImageMagick's reading of the same file

    const auto row = [](const char *tag, const QString &name, const QStringList &make,
                        QSize size = {64, 48}, int tolerance = 0) {
        QTest::newRow(tag) << name << make << size << tolerance;
    };
    const int jpeg = 12;
    row("baseline JPEG", u"base.jpg"_s, {}, {64, 48}, jpeg);
    row("progressive JPEG", u"prog.jpg"_s,
        {u"src.png"_s, u"-interlace"_s, u"JPEG"_s, u"prog.jpg"_s}, {64, 48}, jpeg);
    row("grayscale JPEG", u"gray.jpg"_s, {u"src.png"_s, u"-colorspace"_s, u"Gray"_s, u"gray.jpg"_s},
        {64, 48}, jpeg);
    row("CMYK JPEG", u"cmyk.jpg"_s, {u"src.png"_s, u"-colorspace"_s, u"CMYK"_s, u"cmyk.jpg"_s},
        {64, 48}, jpeg);
    row("EXIF-rotated JPEG", u"exif.jpg"_s, {}, {48, 64}, jpeg);
    row("1-bit BMP", u"b1.bmp"_s, {u"bw.png"_s, u"-type"_s, u"bilevel"_s, u"BMP3:b1.bmp"_s});
    row("4-bit BMP", u"b4.bmp"_s, {u"src.png"_s, u"-type"_s, u"palette"_s, u"BMP3:b4.bmp"_s});
    row("8-bit BMP", u"b8.bmp"_s,
        {u"grad.png"_s, u"-type"_s, u"palette"_s, u"-compress"_s, u"None"_s, u"BMP3:b8.bmp"_s});
    row("RLE8 BMP", u"rle8.bmp"_s,
        {u"grad.png"_s, u"-type"_s, u"palette"_s, u"-compress"_s, u"RLE"_s, u"BMP3:rle8.bmp"_s});
    // Qt widens a 5-bit channel by shifting (31 gives 248), ImageMagick by scaling (255).
    row("16-bit BMP", u"b16.bmp"_s,
        {u"src.png"_s, u"-type"_s, u"truecolor"_s, u"-define"_s, u"bmp:subtype=RGB565"_s,
         u"b16.bmp"_s},
        {64, 48}, 7);
    row("24-bit BMP", u"b24.bmp"_s, {u"src.png"_s, u"-type"_s, u"truecolor"_s, u"BMP3:b24.bmp"_s});
    row("32-bit BMP", u"b32.bmp"_s, {u"src.png"_s, u"-type"_s, u"truecolormatte"_s, u"b32.bmp"_s});
    row("OS/2 BMP", u"os2.bmp"_s, {u"src.png"_s, u"-type"_s, u"truecolor"_s, u"BMP2:os2.bmp"_s});
    row("OS/2 palette BMP", u"os2p.bmp"_s,
        {u"src.png"_s, u"-type"_s, u"palette"_s, u"BMP2:os2p.bmp"_s});
    row("GIF", u"plain.gif"_s, {u"src.png"_s, u"plain.gif"_s});
    row("interlaced GIF", u"il.gif"_s, {u"src.png"_s, u"-interlace"_s, u"GIF"_s, u"il.gif"_s});
    row("transparent GIF", u"trans.gif"_s, {u"trans.png"_s, u"trans.gif"_s});
    row("animated GIF", u"anim.gif"_s,
        {u"-delay"_s, u"10"_s, u"src.png"_s, u"bw.png"_s, u"anim.gif"_s});
    row("PNG named .jpg", u"png.jpg"_s, {u"src.png"_s, u"PNG:png.jpg"_s});
    row("PNG with soft alpha", u"half.png"_s, {}, {64, 48}, 1);
    row("TIFF", u"t.tif"_s, {u"src.png"_s, u"t.tif"_s});
    // Rows padded to four bytes in the bitmap, and more than one block of decoded rows.
    row("odd-sized JPEG", u"odd.jpg"_s,
        {u"src.png"_s, u"-resize"_s, u"61x1037!"_s, u"-quality"_s, u"95"_s, u"odd.jpg"_s},
        {61, 1037}, jpeg);
    row("HEIC", u"p.heic"_s, {}, {64, 48}, 40);
    row("AVIF", u"p.avif"_s, {}, {64, 48}, 40);
}

void TestPictureLoader::opened()
{
    QFETCH(QString, name);
    QFETCH(QStringList, make);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);

    if (!make.isEmpty())
        QVERIFY(convert(make));
    // Turned a quarter clockwise for display.
    const bool turned = name == "exif.jpg"_L1;
    if (turned)
        write(name, withOrientation(read(u"base.jpg"_s), 6));
    // heif-enc comes with the test dependencies: a missing one is a failure, not a skip.
    if (name.endsWith(".heic"_L1) || name.endsWith(".avif"_L1))
        QVERIFY(run(u"heif-enc"_s, {u"-q"_s, u"95"_s, u"-o"_s, name, u"src24.png"_s}));

    const QString workingCopy = file(u"tmp1"_s);
    QFile::remove(workingCopy);
    const PictureOpener::Result r = PictureOpener::open(file(name), QSize(20, 30), workingCopy);
    QVERIFY2(r.loaded, qPrintable(r.error));
    QVERIFY(r.written);
    QCOMPARE(r.displayCopy.size(), QSize(20, 30).boundedTo(size));

    QCOMPARE(read(u"tmp1"_s).left(2), QByteArray("BM"));
    const QImage copy(workingCopy, "BMP");
    QCOMPARE(copy.size(), size);

    // ImageMagick's reading of the file, laid on white, is the reference.
    const QString source = turned ? u"base.jpg"_s : name;
    QVERIFY(convert({source + u"[0]"_s, u"-background"_s, u"white"_s, u"-alpha"_s, u"remove"_s,
                     u"-alpha"_s, u"off"_s, u"-depth"_s, u"8"_s, u"PPM:ref.ppm"_s}));
    QImage reference(file(u"ref.ppm"_s), "PPM");
    if (turned)
        reference = reference.transformed(QTransform().rotate(90));
    const int difference = maxDifference(copy, reference);
    QVERIFY2(difference >= 0 && difference <= tolerance,
             qPrintable(u"differs by %1"_s.arg(difference)));
    // Transparent parts are white paper.
    if (name.startsWith("trans"_L1))
        QCOMPARE(copy.pixel(5, 5), qRgb(255, 255, 255));
    // Qt's own decoder, set as the streaming one is, gives the same pixels.
    if (name.endsWith(".jpg"_L1) && !name.startsWith("png"_L1)) {
        QImageReader qt(file(name));
        qt.setAutoTransform(true);
        const int fromQt = maxDifference(copy, qt.read());
        QVERIFY2(fromQt >= 0 && fromQt <= 1, qPrintable(u"differs from Qt by %1"_s.arg(fromQt)));
    }
    // Other readers take the working copy too.
    QVERIFY(run(u"identify"_s, {u"tmp1"_s}));
}

// Every EXIF orientation, on a picture big enough to be turned in several bands of columns,
// against Qt's reading of the same file.
void TestPictureLoader::turned_data()
{
    QTest::addColumn<int>("orientation");
    for (int o = 1; o <= 8; ++o)
        QTest::addRow("orientation %d", o) << o;
}

void TestPictureLoader::turned()
{
    QFETCH(int, orientation);
    if (!QFile::exists(file(u"wide.jpg"_s)))
        QVERIFY(
            convert({u"-size"_s, u"2600x2300"_s, u"gradient:navy-orange"_s, u"-fill"_s, u"white"_s,
                     u"-draw"_s, u"rectangle 0,0 300,200"_s, u"-attenuate"_s, u"0.2"_s, u"+noise"_s,
                     u"Gaussian"_s, u"-quality"_s, u"90"_s, u"wide.jpg"_s}));
    const QString name = u"o%1.jpg"_s.arg(orientation);
    write(name, withOrientation(read(u"wide.jpg"_s), orientation));

    const QString workingCopy = file(u"tmp1"_s);
    const PictureOpener::Result r = PictureOpener::open(file(name), QSize(200, 100), workingCopy);
    QVERIFY2(r.written, qPrintable(r.error));
    QImageReader qt(file(name));
    qt.setAutoTransform(true);
    const QImage reference = qt.read();
    QCOMPARE(reference.size(), orientation >= 5 ? QSize(2300, 2600) : QSize(2600, 2300));
    const int difference = maxDifference(QImage(workingCopy, "BMP"), reference);
    QVERIFY2(difference >= 0 && difference <= 1, qPrintable(u"differs by %1"_s.arg(difference)));
    // The pane's copy is turned alike: its corner over the white rectangle is white.
    const QImage small = PictureOpener::displayCopy(reference, QSize(200, 100));
    QCOMPARE(r.displayCopy.size(), small.size());
    QVERIFY(maxDifference(r.displayCopy, small) <= 24);
}

void TestPictureLoader::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("madeFrom");
    QTest::addColumn<qsizetype>("keep"); // bytes of madeFrom kept; negative: counted from the end

    QTest::newRow("empty") << u"empty.jpg"_s << QString() << qsizetype(0);
    QTest::newRow("text named .jpg") << u"text.jpg"_s << QString() << qsizetype(0);
    QTest::newRow("missing") << u"missing.jpg"_s << QString() << qsizetype(0);
    QTest::newRow("folder") << u"folder.jpg"_s << QString() << qsizetype(0);
    QTest::newRow("cut JPEG") << u"cut.jpg"_s << u"base.jpg"_s << qsizetype(-40);
    QTest::newRow("JPEG without its end") << u"cut2.jpg"_s << u"base.jpg"_s << qsizetype(-2);
    QTest::newRow("cut progressive JPEG") << u"cutp.jpg"_s << u"prog.jpg"_s << qsizetype(-100);
    QTest::newRow("cut BMP") << u"cut.bmp"_s << u"b24.bmp"_s << qsizetype(-100);
    QTest::newRow("cut RLE8 BMP") << u"cutr.bmp"_s << u"rle8.bmp"_s << qsizetype(-20);
    QTest::newRow("cut OS/2 BMP") << u"cuto.bmp"_s << u"os2.bmp"_s << qsizetype(-3);
    QTest::newRow("cut GIF") << u"cut.gif"_s << u"plain.gif"_s << qsizetype(-10);
    QTest::newRow("cut PNG") << u"cut.png"_s << u"src.png"_s << qsizetype(-30);
    QTest::newRow("JPEG claiming 65500 x 65500") << u"huge.jpg"_s << u"base.jpg"_s << qsizetype(0);
    QTest::newRow("BMP claiming 100000 x 100000") << u"huge.bmp"_s << u"b24.bmp"_s << qsizetype(0);
    QTest::newRow("GIF claiming 65535 x 65535") << u"huge.gif"_s << u"plain.gif"_s << qsizetype(0);
    // Width and height at the ends of their range: the size sums must not overflow.
    QTest::newRow("BMP header of 2^31-1 x -2^31")
        << u"extreme.bmp"_s << u"b24.bmp"_s << qsizetype(54);
    QTest::newRow("cut HEIC") << u"cut.heic"_s << u"p.heic"_s << qsizetype(-200);
    QTest::newRow("HEIC claiming 60000 x 60000") << u"huge.heic"_s << u"p.heic"_s << qsizetype(0);
    QTest::newRow("cut AVIF") << u"cut.avif"_s << u"p.avif"_s << qsizetype(-200);
    // 37838 x 37838 would need a bitmap of just over 4 GB.
    QTest::newRow("JPEG whose bitmap passes 4 GB") << u"4gb.jpg"_s << u"base.jpg"_s << qsizetype(0);
}

void TestPictureLoader::refused()
{
    QFETCH(QString, name);
    QFETCH(QString, madeFrom);
    QFETCH(qsizetype, keep);

    if (name == "text.jpg"_L1)
        write(name, "not a picture\r\n");
    else if (name == "empty.jpg"_L1)
        write(name, {});
    else if (name == "folder.jpg"_L1)
        QDir(mDir.path()).mkpath(name);
    if (!madeFrom.isEmpty()) {
        // The rows before this one made these files.
        QByteArray bytes = read(madeFrom);
        QVERIFY(!bytes.isEmpty());
        const auto put16 = [&bytes](qsizetype at, int v, bool bigEndian) {
            bytes[at] = char(bigEndian ? v >> 8 : v & 0xFF);
            bytes[at + 1] = char(bigEndian ? v & 0xFF : v >> 8);
        };
        if (keep != 0) {
            bytes = keep > 0 ? bytes.left(keep) : bytes.chopped(-keep);
        } else if (name == "huge.jpg"_L1) {
            const qsizetype sof = bytes.indexOf("\xFF\xC0");
            QVERIFY(sof > 0);
            put16(sof + 5, 65500, true);
            put16(sof + 7, 65500, true);
        } else if (name == "4gb.jpg"_L1) {
            const qsizetype sof = bytes.indexOf("\xFF\xC0");
            QVERIFY(sof > 0);
            put16(sof + 5, 37838, true);
            put16(sof + 7, 37838, true);
        } else if (name == "huge.heic"_L1) {
            const qsizetype ispe = bytes.indexOf("ispe");
            QVERIFY(ispe > 0);
            bytes.replace(ispe + 8, 8, QByteArray("\0\0\xEA\x60\0\0\xEA\x60", 8));
        } else if (name == "huge.bmp"_L1) {
            const QByteArray v("\xA0\x86\x01\x00", 4); // 100000
            bytes.replace(18, 4, v);
            bytes.replace(22, 4, v);
        } else if (name == "huge.gif"_L1) {
            put16(6, 65535, false);
            put16(8, 65535, false);
        }
        if (name == "extreme.bmp"_L1) {
            bytes.replace(18, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
            bytes.replace(22, 4, QByteArray("\x00\x00\x00\x80", 4));
        }
        write(name, bytes);
    }

    const QString workingCopy = file(u"tmp2"_s);
    write(u"tmp2"_s, "previous");
    // The window says nothing; the log says why.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^not opened: .*%1 - .+"_s.arg(name)));
    const PictureOpener::Result r = PictureOpener::open(file(name), QSize(20, 20), workingCopy);
    QVERIFY(!r.loaded);
    QVERIFY(!r.written);
    QVERIFY(r.displayCopy.isNull());
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(read(u"tmp2"_s), QByteArray("previous"));
    // Refused from the header, before any row is decoded (the other formats' bombs are caught
    // by their file checks or decoders first).
    if (name == "huge.jpg"_L1 || name == "4gb.jpg"_L1)
        QVERIFY2(r.error.contains("the budget is 400 megapixels"_L1), qPrintable(r.error));
    // Nothing is left behind beside the working copy.
    QCOMPARE(QDir(mDir.path()).entryList({u"tmp2*"_s, u".rows*"_s}, QDir::Files | QDir::Hidden),
             QStringList{u"tmp2"_s});
}

// 108 megapixels is more than Qt decodes by default.
void TestPictureLoader::largePhotoOpens()
{
    QVERIFY(convert({u"-size"_s, u"12000x9000"_s, u"xc:orange"_s, u"large.jpg"_s}));
    const PictureLoader::Result r = PictureLoader::load(file(u"large.jpg"_s));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.picture.size(), QSize(12000, 9000));
    QFile::remove(file(u"large.jpg"_s));
}

// A current phone's full size, 16320 x 12240, in one colour so the file stays small. It streams
// into a 600 MB working copy that prints at a box's size.
void TestPictureLoader::phonePhotoStreams()
{
    const QSize size(16320, 12240);
    {
        // cjpeg reads the rows as they come: fed a row at a time, nothing holds the picture.
        QProcess cjpeg;
        cjpeg.setWorkingDirectory(mDir.path());
        cjpeg.start(u"cjpeg"_s, {u"-quality"_s, u"80"_s, u"-outfile"_s, u"phone.jpg"_s});
        QVERIFY(cjpeg.waitForStarted());
        cjpeg.write(QByteArray("P6\n16320 12240\n255\n"));
        QByteArray row;
        for (int x = 0; x < size.width(); ++x)
            row.append("\xF0\x80\x20", 3);
        for (int y = 0; y < size.height(); ++y) {
            cjpeg.write(row);
            while (cjpeg.bytesToWrite() > (4 << 20))
                QVERIFY(cjpeg.waitForBytesWritten(60000));
        }
        cjpeg.closeWriteChannel();
        QVERIFY(cjpeg.waitForFinished(120000));
        QCOMPARE(cjpeg.exitCode(), 0);
    }

    const QString workingCopy = file(u"tmp3"_s);
    const PictureOpener::Result r =
        PictureOpener::open(file(u"phone.jpg"_s), {370, 370}, workingCopy);
    QFile::remove(file(u"phone.jpg"_s));
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(r.displayCopy.size(), QSize(370, 370));
    QCOMPARE(QFileInfo(workingCopy).size(), BitmapWriter::fileBytes(size));
    BitmapReader bitmap(workingCopy);
    QVERIFY(bitmap.open());
    QCOMPARE(bitmap.size(), size);

    // Printed 120 mm wide at 600 dpi, it reads back a row at a time.
    PictureCache cache;
    const QImage printed = cache.scaled(workingCopy, {2835, 2835});
    QFile::remove(workingCopy);
    QCOMPARE(printed.size(), QSize(2835, 2835));
    for (const QImage &image : {r.displayCopy, printed})
        for (const QPoint p : {QPoint(0, 0), QPoint(369, 369), QPoint(200, 10)}) {
            const QColor c = image.pixelColor(p);
            QVERIFY2(std::abs(c.red() - 0xF0) <= 2 && std::abs(c.green() - 0x80) <= 2 &&
                         std::abs(c.blue() - 0x20) <= 2,
                     qPrintable(c.name()));
        }
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_PictureLoader.moc"
