// Open Front, Open Back, Open CD Label, Reset All and the pictures put back at exit, on the
// panes and fields the commands work on, with scripted dialogs.
#include "CommandFixture.h"
#include "TestFolder.h"
#include "widgets/PicturePane.h"

#include <QLineEdit>
#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPictureCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openDialog_data();
    void openDialog();
    void open_data();
    void open();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void openPictureFile();
    void resetAll();
    void resetAllCancelled();
    void resetAllWithoutDefaults();
    void exitPutsDefaultsBack();
    void exitWithoutFrontDefault();
    void paneKeepsSmallCopy();
};

namespace {
const QString kPictureFilter = u"All Files (*.*)|*.*|Jpeg Files (*.jpg)|*.jpg|Bitmap Files "
                               u"(*.bmp)|*.bmp|Gif Files (*.gif)|*.gif"_s;

// Four coloured quarters; lossless formats keep them exactly.
QImage picture(QSize size, QColor tint = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter p(&image);
    p.fillRect(0, 0, w, h, tint);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::blue);
    p.fillRect(0, h, w, size.height() - h, Qt::black);
    return image;
}

QImage workingCopy(const TestFolder &folder, int pane)
{
    return QImage(folder.file(u"tmp%1"_s.arg(pane + 1)), "BMP")
        .convertToFormat(QImage::Format_RGB32);
}

QImage rgb(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

PicturePane *pane(const CommandFixture &f, int i)
{
    return f.panes[std::size_t(i)];
}

// The open command of each pane, as its button runs it.
void runOpen(CommandFixture &f, int pane)
{
    LayoutCommands &c = *f.layout;
    (void)(pane == 0 ? c.openFront() : pane == 1 ? c.openBack() : c.openLabel());
}
} // namespace

// Each open starts with an empty name and the JPEG entry, whatever the dialog held before.
void TestPictureCommands::openDialog_data()
{
    QTest::addColumn<int>("pane");
    QTest::newRow("Open Front") << 0;
    QTest::newRow("Open Back") << 1;
    QTest::newRow("Open CD Label") << 2;
}

void TestPictureCommands::openDialog()
{
    QFETCH(int, pane);

    TestFolder folder;
    CommandFixture f;
    // An earlier Save Settings left its set-up and file name.
    folder.write(u"tmp1"_s, "old");
    f.fake.files.answers = {folder.file(u"earlier.cfg"_s), std::nullopt};
    (void)f.layout->saveSettings();
    f.fileDialog.cancelError = false;
    const QImage before = ::pane(f, pane)->displayCopy();
    runOpen(f, pane);

    QCOMPARE(f.fake.files.shown.size(), 2);
    const FakeFileDialogs::Shown &shown = f.fake.files.shown.at(1);
    QVERIFY(!shown.save);
    QVERIFY(shown.state.cancelError);
    QCOMPARE(shown.state.flags, 4);
    QCOMPARE(shown.state.fileName, QString());
    // The four usual entries, the JPEG one selected, then every picture a pane reads.
    QVERIFY2(shown.state.filter.startsWith(kPictureFilter + u"|Picture Files ("_s),
             qPrintable(shown.state.filter));
    QCOMPARE(shown.state.filterIndex, 2);
    const QStringList parts = shown.state.filter.split(u'|');
    QCOMPARE(parts.size(), 10);
    const QStringList shownAs = parts[8].section(u'(', 1).chopped(1).split(u' ');
    QCOMPARE(parts[9].split(u';'), shownAs);
    for (const char *suffix : {"jpg", "jpeg", "jpe", "png", "heic", "heif", "avif", "webp", "tif",
                               "tiff", "gif", "bmp"}) {
        const QString lower = u"*."_s + QLatin1StringView(suffix);
        QVERIFY2(shownAs.contains(lower) && shownAs.contains(lower.toUpper()), suffix);
    }
    // Cancelled: nothing changed.
    QCOMPARE(::pane(f, pane)->displayCopy(), before);
    QCOMPARE(folder.read(u"tmp1"_s), QByteArray("old"));
    QVERIFY(!folder.exists(u"tmp2"_s));
    QVERIFY(!folder.exists(u"tmp3"_s));
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void TestPictureCommands::open_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("front JPEG") << 0 << u"photo.jpg"_s << false;
    QTest::newRow("back BMP") << 1 << u"photo.bmp"_s << true;
    QTest::newRow("label BMP") << 2 << u"photo.bmp"_s << true;
    QTest::newRow("front PNG") << 0 << u"photo.png"_s << true;
    QTest::newRow("back PNG named .jpg") << 1 << u"png.jpg"_s << true;
}

void TestPictureCommands::open()
{
    QFETCH(int, pane);
    QFETCH(QString, name);
    QFETCH(bool, lossless);

    TestFolder folder;
    const QImage source = picture({640, 480});
    QVERIFY(source.save(folder.file(name), name == "png.jpg"_L1 ? "PNG" : nullptr));
    CommandFixture f;
    const QImage before = ::pane(f, pane)->displayCopy();
    f.fake.files.answers = {folder.file(name)};
    runOpen(f, pane);

    const QImage copy = workingCopy(folder, pane);
    QCOMPARE(copy.size(), QSize(640, 480));
    if (lossless)
        QCOMPARE(copy, source);
    else
        QCOMPARE(copy, rgb(folder.file(name)));
    // The pane shows it: its small copy is the picture scaled.
    const QImage shown = ::pane(f, pane)->displayCopy();
    QVERIFY(shown != before);
    QVERIFY(QColor(shown.pixel(2, 2)).red() > 240);
    QVERIFY(QColor(shown.pixel(shown.width() - 3, shown.height() - 3)).blue() > 240);
    // Only this pane's working copy was written.
    for (int other = 0; other < 3; ++other)
        QCOMPARE(folder.exists(u"tmp%1"_s.arg(other + 1)), other == pane);
    QVERIFY(f.fake.messages.shown.isEmpty());
}

void TestPictureCommands::failedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text file") << u"readme.txt"_s << QByteArray();
    QTest::newRow("typed name that does not exist") << u"nothing.jpg"_s << QByteArray();
    QTest::newRow("cut JPEG") << u"cut.jpg"_s << QByteArray("cut");
}

void TestPictureCommands::failedOpenChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    TestFolder folder;
    QVERIFY(picture({64, 64}).save(folder.file(u"first.bmp"_s)));
    if (!bytes.isEmpty()) {
        QVERIFY(picture({640, 480}).save(folder.file(u"whole.jpg"_s)));
        folder.write(name, folder.read(u"whole.jpg"_s).chopped(100));
    }
    CommandFixture f;
    f.fake.files.answers = {folder.file(u"first.bmp"_s), folder.file(name)};
    (void)f.layout->openFront();
    const QByteArray tmp1 = folder.read(u"tmp1"_s);
    const QImage shown = pane(f, 0)->displayCopy();
    QVERIFY(!tmp1.isEmpty());
    (void)f.layout->openFront();
    QCOMPARE(f.fake.files.shown.size(), 2);
    QCOMPARE(folder.read(u"tmp1"_s), tmp1);
    QCOMPARE(pane(f, 0)->displayCopy(), shown);
    QVERIFY(f.fake.messages.shown.isEmpty());
}

// The entry point for pictures dropped on a pane: no dialog.
void TestPictureCommands::openPictureFile()
{
    TestFolder folder;
    QVERIFY(picture({50, 40}).save(folder.file(u"p.png"_s)));
    CommandFixture f;
    LayoutCommands &commands = *f.layout;
    QVERIFY(!commands.openPictureFile(3, folder.file(u"p.png"_s)));
    QVERIFY(!commands.openPictureFile(-1, folder.file(u"p.png"_s)));
    QVERIFY(!commands.openPictureFile(1, folder.file(u"readme.txt"_s)));
    QVERIFY(!folder.exists(u"tmp2"_s));
    QVERIFY(commands.openPictureFile(1, folder.file(u"p.png"_s)));
    QCOMPARE(workingCopy(folder, 1), picture({50, 40}));
    QCOMPARE(pane(f, 1)->displayCopy().size(), QSize(50, 40));
    QVERIFY(!folder.exists(u"tmp1"_s));
    QVERIFY(!folder.exists(u"tmp3"_s));
    QVERIFY(f.fake.files.shown.isEmpty());
}

void TestPictureCommands::resetAll()
{
    TestFolder folder;
    QVERIFY(picture({64, 64}).save(folder.file(u"mine.png"_s)));
    CommandFixture f;
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.layout->openPictureFile(i, folder.file(u"mine.png"_s)));
    f.setTexts(QStringList(11, u"7"_s));
    f.fake.messages.answers = {MessageBoxes::Answer::Ok};
    f.layout->resetAll();

    QCOMPARE(f.fake.messages.shown.size(), 1);
    QCOMPARE(f.fake.messages.shown[0].text, u"                RESET ?"_s);
    QCOMPARE(f.fake.messages.shown[0].title, u"Please Confirm "_s);
    QVERIFY(f.fake.messages.shown[0].confirm);
    const QStringList defaults = {u"front1.jpg"_s, u"back1.jpg"_s, u"label1.gif"_s};
    for (int i = 0; i < 3; ++i) {
        const QImage expected = rgb(folder.file(defaults[i]));
        // The label's transparent ring surround is white paper in the working copy.
        QImage onWhite(expected.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, QImage(folder.file(defaults[i])));
        QCOMPARE(workingCopy(folder, i), onWhite);
        QCOMPARE(pane(f, i)->displayCopy().size(),
                 expected.size().boundedTo(pane(f, i)->displaySize()));
    }
    QCOMPARE(f.texts(), (QStringList{u"15"_s, u"15"_s, u"15"_s, u"15"_s, u"15"_s, u"140"_s,
                                     u"120"_s, u"120"_s, u"118"_s, u"150"_s, u"118"_s}));
    QVERIFY(f.fake.files.shown.isEmpty());
}

void TestPictureCommands::resetAllCancelled()
{
    TestFolder folder;
    QVERIFY(picture({64, 64}).save(folder.file(u"mine.png"_s)));
    CommandFixture f;
    QVERIFY(f.layout->openPictureFile(0, folder.file(u"mine.png"_s)));
    f.setTexts(QStringList(11, u"7"_s));
    const QImage shown = pane(f, 0)->displayCopy();
    f.fake.messages.answers = {MessageBoxes::Answer::Cancel};
    f.layout->resetAll();
    QCOMPARE(f.fake.messages.shown.size(), 1);
    QCOMPARE(f.texts(), QStringList(11, u"7"_s));
    QCOMPARE(pane(f, 0)->displayCopy(), shown);
    QCOMPARE(workingCopy(folder, 0), picture({64, 64}));
    QVERIFY(!folder.exists(u"tmp2"_s));
}

// Without default pictures or default.cfg, Reset All leaves what it cannot restore, and the
// working copies still end up holding what the panes show.
void TestPictureCommands::resetAllWithoutDefaults()
{
    TestFolder folder(false);
    QVERIFY(picture({64, 64}).save(folder.file(u"mine.png"_s)));
    CommandFixture f;
    QVERIFY(f.layout->openPictureFile(1, folder.file(u"mine.png"_s)));
    const QImage back = pane(f, 1)->displayCopy();
    f.setTexts(QStringList(11, u"7"_s));
    f.fake.messages.answers = {MessageBoxes::Answer::Ok};
    f.layout->resetAll();
    QCOMPARE(f.texts(), QStringList(11, u"7"_s));
    QCOMPARE(pane(f, 1)->displayCopy(), back);
    QCOMPARE(workingCopy(folder, 1), picture({64, 64}));
    // The other panes still show their built-in pictures, and now their working copies do too.
    QCOMPARE(workingCopy(folder, 0), rgb(u":/front1.jpg"_s));
    QCOMPARE(workingCopy(folder, 2).size(), QSize(300, 300));
}

void TestPictureCommands::exitPutsDefaultsBack()
{
    TestFolder folder;
    QVERIFY(picture({64, 64}).save(folder.file(u"mine.png"_s)));
    CommandFixture f;
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.layout->openPictureFile(i, folder.file(u"mine.png"_s)));
    (void)f.layout->restoreDefaultPictures();
    QCOMPARE(workingCopy(folder, 0), rgb(folder.file(u"front1.jpg"_s)));
    QCOMPARE(workingCopy(folder, 1), rgb(folder.file(u"back1.jpg"_s)));
    QCOMPARE(workingCopy(folder, 2).size(), QSize(300, 300));
    QVERIFY(workingCopy(folder, 2) != picture({64, 64}));
}

// With front1.jpg gone the front pane keeps the user's picture and tmp1 holds it; the other
// two are still put back.
void TestPictureCommands::exitWithoutFrontDefault()
{
    TestFolder folder;
    QVERIFY(QFile::remove(folder.file(u"front1.jpg"_s)));
    QVERIFY(picture({64, 64}).save(folder.file(u"mine.png"_s)));
    QVERIFY(picture({64, 64}, Qt::green).save(folder.file(u"other.png"_s)));
    CommandFixture f;
    QVERIFY(f.layout->openPictureFile(0, folder.file(u"mine.png"_s)));
    QVERIFY(f.layout->openPictureFile(1, folder.file(u"other.png"_s)));
    const QImage front = pane(f, 0)->displayCopy();
    (void)f.layout->restoreDefaultPictures();
    QCOMPARE(pane(f, 0)->displayCopy(), front);
    QCOMPARE(workingCopy(folder, 0), picture({64, 64}));
    QCOMPARE(workingCopy(folder, 1), rgb(folder.file(u"back1.jpg"_s)));
    QCOMPARE(workingCopy(folder, 2).size(), QSize(300, 300));
}

// A big photo leaves only a pane-sized copy behind.
void TestPictureCommands::paneKeepsSmallCopy()
{
    TestFolder folder;
    QVERIFY(picture({3000, 2000}).save(folder.file(u"big.jpg"_s)));
    CommandFixture f;
    QVERIFY(f.layout->openPictureFile(0, folder.file(u"big.jpg"_s)));
    const QImage shown = pane(f, 0)->displayCopy();
    QCOMPARE(shown.size(), pane(f, 0)->displaySize());
    QVERIFY(shown.sizeInBytes() < 1024 * 1024);
    QCOMPARE(workingCopy(folder, 0).size(), QSize(3000, 2000));
}

QTEST_MAIN(TestPictureCommands)
#include "tst_PictureCommands.moc"
