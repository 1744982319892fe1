// The skin and the background colour in the windows: what loads, what shows, what the commands
// write, and that a cancel changes nothing.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "commands/AppearanceCommands.h"
#include "widgets/LineWidget.h"
#include "widgets/ShapeWidget.h"
#include "widgets/Skin.h"
#include "widgets/SkinSurface.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Pairs of description and pattern divided by bars. The tests compare the whole string, so the
// order and spelling of the entries count.
const QString kPictureFilter =
    u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|Gif Files (*.gif)|*.gif"_s;
// The shapes that show the background colour. Shape6 and Shape10 are left out; Shape10 takes the
// colour too but is not filled, so the tests check it separately.
const QStringList kPlates = {u"Shape1"_s, u"Shape2"_s, u"Shape3"_s, u"Shape4"_s,
                             u"Shape5"_s, u"Shape7"_s, u"Shape8"_s, u"Shape9"_s};

// A picture file of one colour.
QString makePicture(const TestFolder &folder, const QString &name, QSize size, QColor colour)
{
    // The suffix of the name decides the file format. Tests that compare exact colours use a
    // lossless one, as JPEG would alter them slightly.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.file(name);
    image.save(path);
    return path;
}

QImage grabSurface(MainWindow &window)
{
    // Renders the surface together with the controls on it. The fixed format lets pixels of two
    // grabs be compared directly.
    return window.surface().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Gives null for a name that does not exist, and callers use the result unchecked, so the names
// must match the window's object names.
ShapeWidget *shape(MainWindow &window, const QString &name)
{
    return window.findChild<ShapeWidget *>(name);
}
} // namespace

// Most tests follow one path: put skin.ini or col.ini into the folder, queue the dialog answers in
// FakePlatform, load a MainWindow, run a command through the menu or appearanceCommands(), then
// compare the surface and the file. The order matters, because load() reads the files and a
// command takes its answer from the queue.
class TestAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadSkin_data();
    void loadSkin();
    void loadSkinKeepsPictureWhenFileFails();
    void skinShowsAtTopLeft();
    void hugeSkinIsKeptOnlyWhereItCanShow();
    void chooseSkin();
    void chooseSkinOpensWithLastName();
    void chooseSkinCancelOrBadPicture_data();
    void chooseSkinCancelOrBadPicture();
    void removeSkin();
    void skinSurvivesRestart();
    void loadBackgroundColour_data();
    void loadBackgroundColour();
    void colourShowsOnPlatesOnly();
    void chooseBackgroundColour();
    void chooseBackgroundColourCancel();
};

void TestAppearance::loadSkin_data()
{
    QTest::addColumn<QByteArray>("skinIni"); // "%1" stands for a good picture's path
    QTest::addColumn<bool>("skinned");
    // A null array means that no file is written, while the empty but not null one in the next row
    // gives a file of zero bytes.
    QTest::newRow("no skin.ini") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("noskin") << QByteArray("noskin\r\n") << false;
    // The word counts only in lower case. Any other spelling is taken as the name of a picture,
    // which is not there, so a new surface stays bare either way.
    QTest::newRow("NoSkin is a path") << QByteArray("NoSkin\r\n") << false;
    QTest::newRow("NOSKIN is a path") << QByteArray("NOSKIN") << false;
    QTest::newRow("picture") << QByteArray("%1\r\n") << true;
    QTest::newRow("picture, extra lines") << QByteArray("%1\r\nnoskin\r\n") << true;
    QTest::newRow("picture, CR only") << QByteArray("%1\rnoskin\r") << true;
    QTest::newRow("picture, no line end") << QByteArray("%1") << true;
    // Only the first line counts: the good picture on the second is not used.
    QTest::newRow("noskin, then a picture") << QByteArray("noskin\r\n%1\r\n") << false;
    // Added to the path of the good picture, this names a file that does not exist. The ".txt" in
    // the next row names one that exists but holds text.
    QTest::newRow("deleted picture") << QByteArray("%1.deleted\r\n") << false;
    QTest::newRow("not a picture") << QByteArray("%1.txt\r\n") << false;
}

void TestAppearance::loadSkin()
{
    QFETCH(QByteArray, skinIni);
    QFETCH(bool, skinned);
    TestFolder folder(false);
    const QString picture = makePicture(folder, u"skin.png"_s, {30, 20}, Qt::red);
    folder.write(u"skin.png.txt"_s, "not a picture");
    // The path goes in as local 8-bit text, the encoding the file is expected to have. A null
    // array stays null, so the checks at the end can still tell "no file" from "empty file".
    if (!skinIni.isNull())
        folder.write(u"skin.ini"_s, skinIni.replace("%1", picture.toLocal8Bit()));
    const QByteArray before = folder.read(u"skin.ini"_s);

    SkinSurface surface;
    surface.resize(100, 100);
    Skin::load(surface);
    QCOMPARE(!surface.backgroundPicture().isNull(), skinned);
    if (skinned)
        QCOMPARE(surface.backgroundPicture().size(), QSize(30, 20));
    // Loading never writes skin.ini, nor creates it.
    QCOMPARE(folder.exists(u"skin.ini"_s), !skinIni.isNull());
    QCOMPARE(folder.read(u"skin.ini"_s), before);
}

// Tells apart two cases that look the same on a new surface: a named picture that fails to load
// keeps the current one, whereas "noskin" or an empty line takes it away.
void TestAppearance::loadSkinKeepsPictureWhenFileFails()
{
    TestFolder folder(false);
    const QPixmap had = QPixmap::fromImage(QImage(u":/front1.jpg"_s));
    SkinSurface surface;
    surface.setBackgroundPicture(had);
    folder.write(u"skin.ini"_s, folder.file(u"gone.jpg"_s).toLocal8Bit() + "\r\n");
    Skin::load(surface);
    // The cache key identifies the pixmap's data, so equal keys mean the very same picture and not
    // merely one of the same size.
    QCOMPARE(surface.backgroundPicture().cacheKey(), had.cacheKey());
    // The word and an empty line both leave the window without one.
    folder.write(u"skin.ini"_s, "noskin\r\n");
    Skin::load(surface);
    QVERIFY(surface.backgroundPicture().isNull());
    // Put back first, or the empty line would have nothing to remove.
    surface.setBackgroundPicture(had);
    folder.write(u"skin.ini"_s, "\r\n");
    Skin::load(surface);
    QVERIFY(surface.backgroundPicture().isNull());
}

void TestAppearance::skinShowsAtTopLeft()
{
    TestFolder folder;
    const QString picture = makePicture(folder, u"skin.bmp"_s, {40, 40}, QColor(10, 200, 30));
    folder.write(u"skin.ini"_s, picture.toLocal8Bit() + "\r\n");
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    const QImage shot = grabSurface(window);
    const QColor own = window.surface().palette().color(window.surface().backgroundRole());
    // Skin at its own size from the corner, neither stretched nor tiled; the window's colour
    // beyond it (this strip is covered by no control).
    QCOMPARE(shot.pixelColor(0, 0), QColor(10, 200, 30));
    QCOMPARE(shot.pixelColor(39, 5), QColor(10, 200, 30));
    // The skin covers columns 0 to 39. A stretched skin would be green at 41, and a tiled one
    // would repeat over 40 to 79, so both would show here and at 50.
    QCOMPARE(shot.pixelColor(41, 5), own);
    QCOMPARE(shot.pixelColor(50, 5), own);
    QCOMPARE(shot.pixelColor(5, 41), own);
}

void TestAppearance::hugeSkinIsKeptOnlyWhereItCanShow()
{
    TestFolder folder;
    // Larger than any screen, and over the decoder's default allocation limit as a whole.
    const QString picture = makePicture(folder, u"huge.jpg"_s, {7000, 5200}, Qt::blue);
    folder.write(u"skin.ini"_s, picture.toLocal8Bit() + "\r\n");
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    const QPixmap kept = window.surface().backgroundPicture();
    QVERIFY(!kept.isNull());
    // The size of the whole virtual desktop, as a window may span several screens.
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    // The kept picture has bounds on both sides: no larger than the desktop or the window,
    // whichever is greater, to save memory, yet large enough to cover the surface.
    QVERIFY(kept.width() <= qMax(screen.width(), window.width()));
    QVERIFY(kept.height() <= qMax(screen.height(), window.height()));
    QVERIFY(kept.width() >= window.surface().width());
    QVERIFY(kept.height() >= window.surface().height());
    QVERIFY(grabSurface(window).pixelColor(2, 2).blue() > 240); // JPEG: near enough
}

void TestAppearance::chooseSkin()
{
    TestFolder folder;
    const QString picture = makePicture(folder, u"my skin.png"_s, {25, 25}, Qt::yellow);
    FakePlatform fake;
    // The answer has to be queued before the menu click, which shows the dialog and takes it at
    // once.
    fake.files.answers << picture;
    MainWindow window(fake.platform());
    window.load();
    // Goes through the menu on purpose, so the link from entry 1 to chooseSkin() is tested too.
    // Entry 2 removes the skin and entry 3 chooses the colour.
    window.menuClicked("mnuOptions"_L1, 1);

    QCOMPARE(fake.files.shown.size(), 1);
    const FakeFileDialogs::Shown &shown = fake.files.shown.constFirst();
    QVERIFY(!shown.save);
    QVERIFY(shown.state.cancelError);
    QCOMPARE(shown.state.flags, 4);
    QCOMPARE(shown.state.filter, kPictureFilter);
    QCOMPARE(shown.state.filterIndex, 2);
    QCOMPARE(window.surface().backgroundPicture().size(), QSize(25, 25));
    // The file gets the full path and a CR LF line end, the form that Skin::load() reads back.
    QCOMPARE(folder.read(u"skin.ini"_s), picture.toLocal8Bit() + "\r\n");
}

void TestAppearance::chooseSkinOpensWithLastName()
{
    TestFolder folder;
    FakePlatform fake;
    // No value stands for a cancel. The test needs only the state in which the dialog was shown.
    fake.files.answers << std::nullopt;
    MainWindow window(fake.platform());
    window.load();
    // As an open command leaves the shared dialog after the user chose a picture.
    window.commonDialog1().fileName = u"/home/me/covers/front.jpg"_s;
    window.commonDialog1().filter = u"Configuration Files (*.cfg)|*.cfg"_s;
    window.commonDialog1().filterIndex = 0;
    window.appearanceCommands().chooseSkin();
    QCOMPARE(fake.files.shown.size(), 1);
    QCOMPARE(fake.files.shown.constFirst().state.fileName, u"/home/me/covers/front.jpg"_s);
    QCOMPARE(fake.files.shown.constFirst().state.filter, kPictureFilter);
    QCOMPARE(fake.files.shown.constFirst().state.filterIndex, 2);
}

void TestAppearance::chooseSkinCancelOrBadPicture_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel") << true << QString();
    // This file exists but holds text, while the next row's file is never written, so both ways
    // for a picture to fail are covered.
    QTest::newRow("not a picture") << false << u"notes.txt"_s;
    QTest::newRow("missing file") << false << u"gone.jpg"_s;
}

void TestAppearance::chooseSkinCancelOrBadPicture()
{
    QFETCH(bool, cancel);
    QFETCH(QString, answer);
    TestFolder folder;
    folder.write(u"notes.txt"_s, "hello");
    const QString old = makePicture(folder, u"old.png"_s, {12, 12}, Qt::red);
    folder.write(u"skin.ini"_s, old.toLocal8Bit() + "\r\n");
    FakePlatform fake;
    // The optional is spelled out because nullopt and QString have no common type for the
    // conditional operator.
    fake.files.answers << (cancel ? std::nullopt : std::optional<QString>(folder.file(answer)));
    MainWindow window(fake.platform());
    window.load();
    const qint64 before = window.surface().backgroundPicture().cacheKey();
    window.appearanceCommands().chooseSkin();
    QCOMPARE(fake.files.shown.size(), 1);
    // The old picture must stay in place, not be loaded again, and skin.ini must still name it. A
    // choice is therefore stored only once its picture has proved readable.
    QCOMPARE(window.surface().backgroundPicture().cacheKey(), before);
    QCOMPARE(folder.read(u"skin.ini"_s), old.toLocal8Bit() + "\r\n");
}

void TestAppearance::removeSkin()
{
    TestFolder folder;
    const QString picture = makePicture(folder, u"skin.png"_s, {25, 25}, Qt::yellow);
    folder.write(u"skin.ini"_s, picture.toLocal8Bit() + "\r\n");
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    QVERIFY(!window.surface().backgroundPicture().isNull());
    window.menuClicked("mnuOptions"_L1, 2);
    QVERIFY(window.surface().backgroundPicture().isNull());
    // Removing writes the word instead of deleting the file, so the next start finds an explicit
    // "no skin".
    QCOMPARE(folder.read(u"skin.ini"_s), QByteArray("noskin\r\n"));
    QVERIFY(fake.files.shown.isEmpty());
}

void TestAppearance::skinSurvivesRestart()
{
    TestFolder folder;
    const QString picture = makePicture(folder, u"skin.bmp"_s, {16, 16}, Qt::magenta);
    FakePlatform fake;
    fake.files.answers << picture;
    {
        // The block destroys this window, so the choice can reach the later ones only through
        // skin.ini.
        MainWindow window(fake.platform());
        window.load();
        window.appearanceCommands().chooseSkin();
    }
    // The splash window takes its skin from the same file, without a choice of its own.
    SplashWindow splash;
    splash.load();
    QCOMPARE(splash.backgroundPicture().size(), QSize(16, 16));
    {
        MainWindow window(fake.platform());
        window.load();
        QCOMPARE(window.surface().backgroundPicture().size(), QSize(16, 16));
        // This leaves "noskin" in the file, which is why the path is written again below.
        window.appearanceCommands().removeSkin();
    }
    // Deleting the picture: no skin anywhere, and skin.ini still names it.
    folder.write(u"skin.ini"_s, picture.toLocal8Bit() + "\r\n");
    QFile::remove(picture);
    // A fresh window has no earlier picture to keep, so a missing file leaves it bare.
    SplashWindow again;
    again.load();
    QVERIFY(again.backgroundPicture().isNull());
    QCOMPARE(folder.read(u"skin.ini"_s), picture.toLocal8Bit() + "\r\n");
}

// The number holds red in the lowest byte, then green, then blue: 255 is red, 255 * 256 = 65280 is
// green and 255 * 65536 = 16711680 is blue. White, 16777215, is the largest value accepted.
void TestAppearance::loadBackgroundColour_data()
{
    QTest::addColumn<QByteArray>("colIni");
    QTest::addColumn<QColor>("colour"); // black: the plates keep their design colour
    QTest::newRow("no col.ini") << QByteArray() << QColor(Qt::black);
    QTest::newRow("empty") << QByteArray("") << QColor(Qt::black);
    QTest::newRow("black") << QByteArray("0\r\n") << QColor(Qt::black);
    QTest::newRow("red") << QByteArray("255\r\n") << QColor(255, 0, 0);
    QTest::newRow("white") << QByteArray("16777215\r\n") << QColor(Qt::white);
    QTest::newRow("green, CR only") << QByteArray("65280\r16711680\r") << QColor(0, 255, 0);
    QTest::newRow("blue, extra lines") << QByteArray("16711680\r\n255\r\n") << QColor(0, 0, 255);
    QTest::newRow("no line end") << QByteArray("255") << QColor(255, 0, 0);
    // One above white no longer fits in three bytes. It counts as unreadable and is not cut down
    // to a colour.
    QTest::newRow("above white") << QByteArray("16777216\r\n") << QColor(Qt::black);
    QTest::newRow("negative") << QByteArray("-16777215\r\n") << QColor(Qt::black);
    QTest::newRow("not a number") << QByteArray("white\r\n") << QColor(Qt::black);
    // The whole line has to be a number; a valid start is not enough.
    QTest::newRow("number then text") << QByteArray("255 red\r\n") << QColor(Qt::black);
}

void TestAppearance::loadBackgroundColour()
{
    QFETCH(QByteArray, colIni);
    QFETCH(QColor, colour);
    TestFolder folder;
    if (!colIni.isNull())
        folder.write(u"col.ini"_s, colIni);
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    for (const QString &name : kPlates)
        QCOMPARE(shape(window, name)->fillColor(), colour);
    // Shape4 is the one plate whose outline follows the colour as well.
    QCOMPARE(shape(window, u"Shape4"_s)->borderColor(), colour);
    QCOMPARE(shape(window, u"Shape10"_s)->fillColor(), colour);
    // Shape10 stores the colour but must stay unfilled, or it would cover what lies under it.
    QVERIFY(!shape(window, u"Shape10"_s)->filled());
    // Loading must not create col.ini where there was none.
    QCOMPARE(folder.exists(u"col.ini"_s), !colIni.isNull());
}

void TestAppearance::colourShowsOnPlatesOnly()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    window.show();
    // The window is on screen before the first grab, so that the layout has settled and the two
    // grabs differ by the colour alone.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage before = grabSurface(window);
    const QColor teal(0, 128, 128);
    // Blue is the highest byte: 0x80 blue, 0x80 green and 0x00 red make the teal above.
    window.appearanceCommands().applyBackgroundColour(0x808000);

    const QImage after = grabSurface(window);
    // Every pixel that changed lies on a plate.
    QRegion plates;
    for (const QString &name : kPlates)
        plates += shape(window, name)->geometry();
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                QVERIFY2(plates.contains(QPoint(x, y)), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
                ++changed;
            }
    // Without this the loop would also pass if the command had changed nothing at all.
    QVERIFY(changed > 0);
    // Each plate takes the colour inside; only Shape4 takes it as its outline as well.
    for (const QString &name : kPlates) {
        // Grabs the plate by itself, so controls lying over it on the surface cannot hide the
        // pixels read below: the centre for the fill, the middle of the top row for the outline.
        const QImage plate = shape(window, name)->grab().toImage();
        QCOMPARE(plate.pixelColor(plate.width() / 2, plate.height() / 2), teal);
        const QColor edge = plate.pixelColor(plate.width() / 2, 0);
        QCOMPARE(edge, name == "Shape4"_L1 ? teal : QColor(Qt::black));
    }
    // Shape10 keeps the colour but stays an outline: the label picture under it, shpCircle and
    // the two lines look as before.
    for (const QString &name : {u"Shape10"_s, u"shpCircle"_s, u"Line1"_s, u"Line2"_s}) {
        // Looked up as a plain QWidget because the list mixes shapes and lines.
        const QRect r = window.surface().findChild<QWidget *>(name)->geometry();
        QCOMPARE(after.copy(r), before.copy(r));
    }
    QCOMPARE(shape(window, u"Shape10"_s)->borderColor(),
             shape(window, u"shpCircle"_s)->borderColor());
}

void TestAppearance::chooseBackgroundColour()
{
    TestFolder folder;
    folder.write(u"col.ini"_s, "0\r\n");
    FakePlatform fake;
    // Three different parts, so that a mix-up of red and blue cannot go unnoticed.
    fake.colours.answers << QColor(0x12, 0x34, 0x56);
    MainWindow window(fake.platform());
    window.load();
    window.menuClicked("mnuOptions"_L1, 3);
    QCOMPARE(fake.colours.shown, 1);
    // 0x56 * 65536 + 0x34 * 256 + 0x12 = 5636096 + 13312 + 18 = 5649426.
    QCOMPARE(folder.read(u"col.ini"_s), QByteArray("5649426\r\n"));
    for (const QString &name : kPlates)
        QCOMPARE(shape(window, name)->fillColor(), QColor(0x12, 0x34, 0x56));
    // What is stored is what comes back.
    MainWindow next(fake.platform());
    next.load();
    QCOMPARE(shape(next, u"Shape9"_s)->fillColor(), QColor(0x12, 0x34, 0x56));
}

void TestAppearance::chooseBackgroundColourCancel()
{
    // Runs once without a file, which a cancel must not create, and once with green stored, which
    // must survive. Each round has its own folder, platform and window, so nothing carries over.
    for (const QByteArray &colIni : {QByteArray(), QByteArray("65280\r\n")}) {
        TestFolder folder;
        if (!colIni.isNull())
            folder.write(u"col.ini"_s, colIni);
        FakePlatform fake;
        fake.colours.answers << std::nullopt;
        MainWindow window(fake.platform());
        window.load();
        // Taken after load(), so it is the colour from the file or the default one, whichever
        // applies in this round.
        const QColor was = shape(window, u"Shape1"_s)->fillColor();
        window.appearanceCommands().chooseBackgroundColour();
        QCOMPARE(fake.colours.shown, 1);
        QCOMPARE(shape(window, u"Shape1"_s)->fillColor(), was);
        QCOMPARE(folder.exists(u"col.ini"_s), !colIni.isNull());
        QCOMPARE(folder.read(u"col.ini"_s), colIni.isNull() ? QByteArray() : colIni);
    }
}

// The generated main() sets up the application object first, which widgets and pixmaps cannot do
// without.
QTEST_MAIN(TestAppearance)
#include "tst_Appearance.moc"
