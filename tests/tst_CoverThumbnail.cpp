// The thumbnail of a front cover: the box's proportions at the size asked for, the picture as
// its fill places it (mirrored where the box is), the words over it, and the reasons it fails.
#include "model/page/CoverThumbnail.h"
#include "model/pictures/PictureCache.h"
#include "model/settings/PaneFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCoverThumbnail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sizeAndPlace_data();
    void sizeAndPlace();
    void fill_data();
    void fill();
    void words();
    void builtinPicture();
    void failures_data();
    void failures();

private:
    QTemporaryDir mDir;
    QString mHalves; // left half red, right half blue, 200 x 100
    QString mWhite;
};

namespace {

const QRgb kRed = qRgb(220, 0, 0);
const QRgb kBlue = qRgb(0, 0, 220);

Document::Content front(const QString &width, const QString &height)
{
    Document document;
    document.setText(LayoutRecord::Fw, width);
    document.setText(LayoutRecord::Fh, height);
    Document::Content content = document.content();
    content.text = CoverText(); // no words unless a test gives some
    return content;
}

QImage thumbnail(const Document::Content &content, const QString &picture, int size,
                 QString *error = nullptr)
{
    PictureCache cache;
    const CoverThumbnail::Result r = CoverThumbnail::draw(content, picture, size, cache);
    if (error)
        *error = r.error;
    return r.image;
}

// The colour at a share of the image's width and height.
QRgb at(const QImage &image, double x, double y)
{
    return image.pixel(std::min(int(x * image.width()), image.width() - 1),
                       std::min(int(y * image.height()), image.height() - 1));
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
           std::abs(qBlue(a) - qBlue(b)) < 24;
}

int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

void TestCoverThumbnail::initTestCase()
{
    QVERIFY(mDir.isValid());
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(kRed);
    for (int y = 0; y < halves.height(); ++y)
        for (int x = 100; x < 200; ++x)
            halves.setPixel(x, y, kBlue);
    mHalves = mDir.filePath(u"halves.png"_s);
    QVERIFY(halves.save(mHalves));
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    mWhite = mDir.filePath(u"white.png"_s);
    QVERIFY(white.save(mWhite));
}

void TestCoverThumbnail::sizeAndPlace_data()
{
    QTest::addColumn<QString>("width");  // the front cover's width field
    QTest::addColumn<QString>("height"); // and height
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("mirrored"); // blue on the left

    QTest::newRow("square") << u"120"_s << u"120"_s << 256 << QSize(256, 256) << false;
    QTest::newRow("wide") << u"150"_s << u"100"_s << 256 << QSize(256, 171) << false;
    QTest::newRow("tall") << u"100"_s << u"150"_s << 128 << QSize(85, 128) << false;
    QTest::newRow("largest") << u"120"_s << u"60"_s << 2048 << QSize(2048, 1024) << false;
    QTest::newRow("smallest") << u"120"_s << u"120"_s << 1 << QSize(1, 1) << false;
    // A box drawn from right to left prints its picture mirrored, and so does its thumbnail.
    QTest::newRow("mirrored") << u"-120"_s << u"120"_s << 64 << QSize(64, 64) << true;
}

void TestCoverThumbnail::sizeAndPlace()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(int, size);
    QFETCH(QSize, pixels);
    QFETCH(bool, mirrored);

    QString error;
    const QImage image = thumbnail(front(width, height), mHalves, size, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), pixels);
    if (size < 8)
        return;
    // Stretched, the picture covers the box to its edges.
    for (const double y : {0.02, 0.5, 0.98}) {
        QVERIFY(near(at(image, 0.02, y), mirrored ? kBlue : kRed));
        QVERIFY(near(at(image, 0.98, y), mirrored ? kRed : kBlue));
    }
}

void TestCoverThumbnail::fill_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRgb>("top");   // middle of the top edge
    QTest::addColumn<QRgb>("left");  // middle of the left edge
    QTest::addColumn<QRgb>("right"); // middle of the right edge

    const QRgb white = qRgb(255, 255, 255);
    // The picture is twice as wide as the square box.
    QTest::newRow("stretch") << int(PictureFill::Mode::Stretch) << kRed << kRed << kBlue;
    QTest::newRow("fit: white bands above and below")
        << int(PictureFill::Mode::Fit) << white << kRed << kBlue;
    QTest::newRow("crop: the sides cut off, the middle kept")
        << int(PictureFill::Mode::Crop) << kRed << kRed << kBlue;
}

void TestCoverThumbnail::fill()
{
    QFETCH(int, mode);
    QFETCH(QRgb, top);
    QFETCH(QRgb, left);
    QFETCH(QRgb, right);

    Document::Content content = front(u"120"_s, u"120"_s);
    content.picture(CoverPart::Front).fill = PictureFill::Mode(mode);
    const QImage image = thumbnail(content, mHalves, 200);
    QVERIFY(!image.isNull());
    QVERIFY(near(at(image, 0.45, 0.03), top));
    QVERIFY(near(at(image, 0.02, 0.5), left));
    QVERIFY(near(at(image, 0.98, 0.5), right));
    if (PictureFill::Mode(mode) == PictureFill::Mode::Crop) {
        // Only the picture's middle half shows: the boundary stays in the middle, and the
        // blue reaches no further left than a stretch's would.
        QVERIFY(near(at(image, 0.45, 0.5), kRed));
        QVERIFY(near(at(image, 0.55, 0.5), kBlue));
    }
}

void TestCoverThumbnail::words()
{
    Document::Content content = front(u"120"_s, u"120"_s);
    content.text = CoverText::defaults();
    const QImage none = thumbnail(content, mWhite, 256);
    QVERIFY(!none.isNull());
    QCOMPARE(darkPixels(none), 0);

    content.text.title = u"WWWWWW"_s;
    const QImage titled = thumbnail(content, mWhite, 256);
    QVERIFY(!titled.isNull());
    QVERIFY(darkPixels(titled) > 100);
}

// A pane left at its default shows the program's own picture, compiled in: it is read like a
// file (the front's is blank, white on white).
void TestCoverThumbnail::builtinPicture()
{
    QString error;
    const QImage image =
        thumbnail(front(u"120"_s, u"120"_s), PaneFiles::builtinPicture(0), 64, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(64, 64));
    QCOMPARE(darkPixels(image), 0);
}

void TestCoverThumbnail::failures_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("picture"); // {dir} for the test's folder
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");

    QTest::newRow("no picture") << u"120"_s << u"{dir}/none.jpg"_s << 64
                                << u"front cover picture {dir}/none.jpg: "_s;
    QTest::newRow("not a picture")
        << u"120"_s << u"{dir}/text.jpg"_s << 64 << u"front cover picture {dir}/text.jpg: "_s;
    QTest::newRow("width out of range") << u"40000"_s << u"{dir}/halves.png"_s << 64
                                        << u"The front cover's Width (mm) value is out of range"_s;
    QTest::newRow("size 0") << u"120"_s << u"{dir}/halves.png"_s << 0
                            << u"the size is 0 pixels; it may be 1 to 2048"_s;
    QTest::newRow("size 2049") << u"120"_s << u"{dir}/halves.png"_s << 2049
                               << u"the size is 2049 pixels; it may be 1 to 2048"_s;
}

void TestCoverThumbnail::failures()
{
    QFETCH(QString, width);
    QFETCH(QString, picture);
    QFETCH(int, size);
    QFETCH(QString, error);

    QFile text(mDir.filePath(u"text.jpg"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();
    picture.replace(u"{dir}"_s, mDir.path());
    error.replace(u"{dir}"_s, mDir.path());
    QString said;
    const QImage image = thumbnail(front(width, u"120"_s), picture, size, &said);
    QVERIFY(image.isNull());
    QVERIFY2(said.startsWith(error), qPrintable(said));
    QVERIFY(said.size() > error.size() || !error.endsWith(u": "_s));
}

QTEST_MAIN(TestCoverThumbnail)
#include "tst_CoverThumbnail.moc"
