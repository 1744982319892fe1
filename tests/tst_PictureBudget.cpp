// Picture bombs and damaged pictures, made here byte by byte: a header claiming far more pixels
// than the file holds, a progressive JPEG whose coefficients would not fit, data cut short or
// damaged. Each is refused with its one line, in the window's open path (the working copy stays
// as it was) and by "orlenby print" (exit 1, one line on standard error, the user's PDF
// unchanged). Then pictures that are fine stream: PNG and TIFF rows against Qt's decode, and
// the print reduction at a box's size.
#include "ImageDifference.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureLoader.h"
#include "model/pictures/PictureOpener.h"
#include "model/pictures/PngReader.h"
#include "model/pictures/TiffReader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPictureBudget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data();
    void refused();
    void streamsAsQtDecodes_data();
    void streamsAsQtDecodes();
    void reducedToTheBox_data();
    void reducedToTheBox();

private:
    QTemporaryDir mDir;
};

namespace {

// Something with detail in it, so that JPEG has work to do and a cut lands mid-scan.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(int(random.bounded(256)), (x * 3) & 255, (y * 5) & 255));
    return image;
}

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// sof: 0xC0 baseline, 0xC2 progressive.
QByteArray jpegClaiming(QSize size, uchar sof)
{
    QByteArray jpeg = encoded(noise(40, 25), "JPEG", sof == 0xC2);
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF") + char(sof));
    if (at < 0)
        return {};
    qToBigEndian(quint16(size.height()), jpeg.data() + at + 5);
    qToBigEndian(quint16(size.width()), jpeg.data() + at + 7);
    return jpeg;
}

quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(QByteArrayView(chunk).sliced(4)), crc.data());
    return chunk + crc;
}

// A valid one-bit grey PNG of width x height, all black: a few hundred rows compress to almost
// nothing, so 30000 x 30000 is about 110 KB. Interlaced, its passes hold fewer bytes than the
// rows do, which is as good as damaged once the file is cut.
QByteArray onebitPng(quint32 width, quint32 height, bool interlaced = false)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 1; // depth; colour type 0, grey
    header[12] = interlaced ? 1 : 0;
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    const QByteArray idat = qCompress(rows, 9).mid(4); // zlib's own format after Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", idat) +
           pngChunk("IEND", {});
}

// A little-endian TIFF header claiming width x height, 8-bit RGB in one strip of 16 bytes.
QByteArray tiffClaiming(quint32 width, quint32 height)
{
    QByteArray t("II*\0\x08\0\0\0", 8);
    const auto u16 = [&t](quint16 v) {
        t.append(char(v & 0xFF));
        t.append(char(v >> 8));
    };
    const auto u32 = [&u16](quint32 v) {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    };
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    const quint32 data = 8 + 2 + 10 * 12 + 4;
    u16(10);
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, data);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, height);
    entry(279, 4, 1, 16);
    entry(284, 3, 1, 1);
    u32(0);
    t.append(QByteArray(16, '\x40'));
    return t;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

void TestPictureBudget::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What the line says after "front cover picture FILE: ", or how it starts when it goes on
    // with the decoder's own words in brackets; %1 stands for the budget's memory.
    QTest::addColumn<QString>("reason");

    const QByteArray jpeg = encoded(noise(300, 200), "JPEG");
    const QByteArray png = encoded(noise(300, 200), "PNG");
    const QByteArray tiff = encoded(noise(300, 200), "TIFF");
    QVERIFY(!jpeg.isEmpty() && !png.isEmpty() && !tiff.isEmpty());

    QTest::newRow("JPEG of 1000 pixels claiming 36000 x 36000")
        << jpegClaiming({36000, 36000}, 0xC0)
        << u"too large: 36000 x 36000 pixels (1296 megapixels); the budget is 400 megapixels"_s;
    QTest::newRow("one-bit PNG of 30000 x 30000")
        << onebitPng(30000, 30000)
        << u"too large: 30000 x 30000 pixels (900 megapixels); the budget is 400 megapixels"_s;
    QTest::newRow("TIFF claiming 100000 x 100000")
        << tiffClaiming(100000, 100000)
        << u"too large: 100000 x 100000 pixels (10000 megapixels); the budget is 400 megapixels"_s;
    // 16320 x 12240 in 4:2:0: 4.7 million blocks of 64 coefficients, 2 bytes each, and a few
    // rows.
    QTest::newRow("progressive JPEG claiming 200 megapixels")
        << jpegClaiming({16320, 12240}, 0xC2)
        << u"too large for the memory budget: 16320 x 12240 pixels, a progressive JPEG keeps every "
           u"coefficient until its last scan, which needs 573 MB; the budget is %1 MB"_s;
    QTest::newRow("cut-off JPEG") << jpeg.left(jpeg.size() * 6 / 10)
                                  << u"the JPEG data is cut off"_s;
    // The scan runs into the end marker: libjpeg only warns, and would fill the rest with grey.
    QTest::newRow("JPEG whose data runs out before the picture ends")
        << jpeg.left(jpeg.size() * 6 / 10) + "\xFF\xD9"
        << u"the JPEG data is damaged (Corrupt JPEG data: premature end of data segment)"_s;
    QTest::newRow("cut-off PNG") << png.left(png.size() * 6 / 10) << u"the PNG data is cut off"_s;
    // libpng gives up in the middle of putting the passes together: nothing of the reader's may
    // be left behind (the sanitizers' build finds a leak).
    const QByteArray interlaced = onebitPng(3000, 3000, true);
    QTest::newRow("cut-off interlaced PNG")
        << interlaced.left(interlaced.indexOf("IDAT") + 30) << u"the PNG data is cut off"_s;
    QByteArray flipped = png;
    flipped[flipped.indexOf("IDAT") + 40] ^= 0x55; // the checksum no longer matches
    QTest::newRow("PNG with damaged data") << flipped << u"the PNG data is damaged ("_s;
    QTest::newRow("cut-off TIFF") << tiff.left(tiff.size() * 6 / 10)
                                  << u"the TIFF data is damaged ("_s;
    // Found by the fuzzer: a HEIC of 521 bytes that declares 16 x 16 pixels and a grid of
    // 24950 x 26982, which the decoder would put together in 6.6 GB.
    const auto seed = [](const char *name) {
        QFile file(qEnvironmentVariable("ORLENBY_SOURCE_DIR") + u"/fuzz/corpus/heif_reader/"_s +
                   QLatin1StringView(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTest::newRow("HEIC declaring 16 x 16 with a grid of 24950 x 26982")
        << seed("grid-bomb.heic")
        << u"the HEIF data is damaged: its grid is larger than the 16 x 16 pixels it declares"_s;
    // The same grid under a declared size of 31760 x 16: small, but as long as the grid is wide.
    QTest::newRow("HEIC declaring 31760 x 16 with a larger grid")
        << seed("long-grid-bomb.heic")
        << u"too large for the memory budget: 31760 x 16 pixels, a HEIF grid may come out as high "
           u"as it is wide, which needs 3848 MB; the budget is %1 MB"_s;
}

void TestPictureBudget::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QVERIFY(!bytes.isEmpty());
    const QString path = mDir.filePath(u"bomb.pic"_s);
    writeBytes(path, bytes);

    // The window: refused before the working copy is touched.
    const QString workingCopy = mDir.filePath(u"tmp1"_s);
    writeBytes(workingCopy, "the previous picture");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^not opened: "_s));
    const PictureOpener::Result opened = PictureOpener::open(path, {300, 300}, workingCopy);
    QVERIFY(!opened.loaded);
    const auto said = [&reason](const QString &error, const PictureBudget &budget) {
        const QString expected = reason.contains(u"%1"_s) ? reason.arg(budget.memoryMB()) : reason;
        return expected.endsWith(u'(') ? error.startsWith(expected) && error.endsWith(u')')
                                       : error == expected;
    };
    QVERIFY2(said(opened.error, PictureBudget::window()), qPrintable(opened.error));
    QCOMPARE(fileBytes(workingCopy), QByteArray("the previous picture"));
    QCOMPARE(QDir(mDir.path()).entryList({u"*tmp1*"_s, u".rows*"_s}, QDir::Files | QDir::Hidden),
             QStringList{u"tmp1"_s});

    // The command line: exit 1, its one line and nothing else, the old PDF as it was.
    const QString program =
        QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QTemporaryDir folder;
    const QString pdf = mDir.filePath(u"old.pdf"_s);
    const QByteArray old = "%PDF-1.4 the user's own page\n";
    writeBytes(pdf, old);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_LOGGING_RULES"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    run.setProcessEnvironment(env);
    run.start(program, {u"--folder"_s, folder.path(), u"print"_s, u"front"_s, u"--front"_s, path,
                        u"--pdf"_s, pdf});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
    const QString line = QString::fromLocal8Bit(run.readAllStandardError());
    const QString start = u"orlenby: front cover picture %1: "_s.arg(path);
    QVERIFY2(line.startsWith(start) && line.count(u'\n') == 1 && line.endsWith(u'\n') &&
                 said(line.sliced(start.size()).chopped(1), PictureBudget::commandLine()),
             qPrintable(line));
    QCOMPARE(fileBytes(pdf), old);
}

void TestPictureBudget::streamsAsQtDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tolerance");

    QImage picture = noise(301, 203);
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage palette = picture.convertToFormat(QImage::Format_Indexed8);
    QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.setPixel(x, y, (alpha.pixel(x, y) & 0x00FFFFFF) | quint32(x % 256) << 24);
    QTest::newRow("PNG colour") << encoded(picture, "PNG") << 0;
    QTest::newRow("PNG grey") << encoded(grey, "PNG") << 0;
    QTest::newRow("PNG palette") << encoded(palette, "PNG") << 0;
    QTest::newRow("PNG 16-bit") << encoded(picture.convertToFormat(QImage::Format_RGBX64), "PNG")
                                << 1;
    QTest::newRow("PNG with alpha") << encoded(alpha, "PNG") << 1;
    QTest::newRow("TIFF colour") << encoded(picture, "TIFF") << 0;
    QTest::newRow("TIFF with alpha") << encoded(alpha, "TIFF") << 1;
}

// Rows at the picture's own size are the pixels Qt decodes (alpha laid on white).
void TestPictureBudget::streamsAsQtDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tolerance);
    const QString path = mDir.filePath(u"fine.pic"_s);
    writeBytes(path, bytes);
    const QImage reference = PictureLoader::onWhite(QImage::fromData(bytes));
    QVERIFY(!reference.isNull());

    const QString workingCopy = mDir.filePath(u"tmp2"_s);
    const PictureOpener::Result opened = PictureOpener::open(path, {1000, 1000}, workingCopy);
    QVERIFY2(opened.written, qPrintable(opened.error));
    QVERIFY(maxDifference(opened.displayCopy, reference) <= tolerance);
    QVERIFY(maxDifference(QImage(workingCopy, "BMP"), reference) <= tolerance);
}

void TestPictureBudget::reducedToTheBox_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QImage picture = noise(640, 480);
    QTest::newRow("JPEG") << encoded(picture, "JPEG");
    QTest::newRow("progressive JPEG") << encoded(picture, "JPEG", true);
    QTest::newRow("PNG") << encoded(picture, "PNG");
    QTest::newRow("TIFF") << encoded(picture, "TIFF");
    QTest::newRow("BMP") << encoded(picture, "BMP");
    QTest::newRow("WebP") << encoded(picture, "WEBP");
}

// What the print draws: the picture reduced to the box's pixels, close to Qt's smooth scaling
// of the whole picture.
void TestPictureBudget::reducedToTheBox()
{
    QFETCH(QByteArray, bytes);
    const QString path = mDir.filePath(u"box.pic"_s);
    writeBytes(path, bytes);
    const QImage reference =
        QImage::fromData(bytes).scaled(100, 70, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QString error;
    const QImage reduced =
        PictureLoader::reduced(path, {100, 70}, PictureBudget::commandLine(), error);
    QVERIFY2(!reduced.isNull(), qPrintable(error));
    QCOMPARE(reduced.size(), QSize(100, 70));
    // Averages of noise agree closely whichever way they were taken.
    const int difference = maxDifference(reduced, reference);
    QVERIFY2(difference >= 0 && difference <= 24, qPrintable(QString::number(difference)));
    // Larger than the picture: kept at its own size.
    QCOMPARE(PictureLoader::reduced(path, {2000, 2000}, PictureBudget::commandLine(), error).size(),
             QSize(640, 480));
}

QTEST_GUILESS_MAIN(TestPictureBudget)
#include "tst_PictureBudget.moc"
