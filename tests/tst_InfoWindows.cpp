// The About, technical-information and What's New windows, the Websites menu and the routing of
// Help > Index and F1.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/InfoCommands.h"
#include "model/common/WebSites.h"
#include "platform/ProgramFolder.h"
#include "widgets/AboutWindow.h"
#include "widgets/SkinSurface.h"
#include "widgets/TeckWindow.h"
#include "widgets/TextWindow.h"
#include "widgets/WindowFonts.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QRect twips(int x, int y, int w, int h)
{
    const auto px = [](int t) { return int(std::lround(t / 15.0)); };
    return {px(x), px(y), px(w), px(h)};
}

// Lets closed windows finish destroying themselves.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <typename T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}
} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aboutWindow();
    void aboutKeysClose_data();
    void aboutKeysClose();
    void aboutSkin();
    void aboutLinks();
    void teckWindow();
    void textWindow();
    void textWindowWithoutReadme_data();
    void textWindowWithoutReadme();
    void windowsOpenOnceAndReopenFresh();
    void confirmedExitClosesAll();
    void cancelledExitKeepsThem();
    void websites();
    void helpRouting();
};

void TestInfoWindows::aboutWindow()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::About);
    AboutWindow *about = window.infoCommands().aboutWindow();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!about->parentWidget());
    QCOMPARE(about->windowTitle(), u"About Quorvane Orlenby"_s);
    QCOMPARE(about->size(), twips(0, 0, 5730, 3555).size());
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(child<QLabel>(about, "lblTitle")->text(), u"Quorvane Orlenby"_s);
    QCOMPARE(child<QLabel>(about, "lblVersion")->text(), u"Version 2.0.2"_s);
    QVERIFY(child<QLabel>(about, "lblTitle")->font().bold());
    QCOMPARE(child<QLabel>(about, "lblTitle")->font(), WindowFonts::sansSerif(12, true));

    const struct
    {
        const char *name, *text;
        QRect place;
    } buttons[] = {
        {"Command2", "Web Site", twips(1920, 1920, 975, 375)},
        {"Command1", "E-Mail", twips(3000, 1920, 1095, 375)},
        {"Command3", "Tekky Stuff", twips(4920, 1920, 735, 495)},
        {"cmdOK", "Close", twips(4320, 2760, 1260, 345)},
    };
    for (const auto &b : buttons) {
        auto *button = child<QPushButton>(about, b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString::fromLatin1(b.text));
        QCOMPARE(button->geometry(), b.place);
        QCOMPARE(button->isDefault(), qstrcmp(b.name, "cmdOK") == 0);
    }
    // The etched separator: a grey line over a white one, two pixels thick.
    const QImage shot = about->grab().toImage();
    QCOMPARE(shot.pixelColor(100, 163), QColor(128, 128, 128));
    QCOMPARE(shot.pixelColor(100, 164), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(100, 165), QColor(Qt::white));
}

void TestInfoWindows::aboutKeysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestInfoWindows::aboutKeysClose()
{
    QFETCH(int, key);
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::About);
    QPointer<AboutWindow> about = window.infoCommands().aboutWindow();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key(key));
    settle();
    QVERIFY(!about);
    QVERIFY(!window.infoCommands().aboutWindow());
    QVERIFY(fake.shell.opened.isEmpty());
}

void TestInfoWindows::aboutSkin()
{
    TestFolder folder;
    QImage skin(30, 30, QImage::Format_RGB32);
    skin.fill(QColor(200, 20, 20));
    skin.save(folder.file(u"skin.bmp"_s));
    folder.write(u"skin.ini"_s, folder.file(u"skin.bmp"_s).toLocal8Bit() + "\r\n");
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::About);
    AboutWindow *about = window.infoCommands().aboutWindow();
    const QImage shot = about->surface().grab().toImage();
    QCOMPARE(shot.pixelColor(2, 2), QColor(200, 20, 20));
    QCOMPARE(shot.pixelColor(29, 2), QColor(200, 20, 20));
    const QColor own = about->surface().palette().color(about->surface().backgroundRole());
    QCOMPARE(shot.pixelColor(35, 2).rgb(), own.rgb());
    QCOMPARE(shot.pixelColor(2, 70).rgb(), own.rgb());

    // A skin chosen while About is open reaches it only when it opens again.
    QImage other(20, 20, QImage::Format_RGB32);
    other.fill(Qt::green);
    other.save(folder.file(u"other.bmp"_s));
    fake.files.answers << folder.file(u"other.bmp"_s);
    window.run(Command::ChooseSkin);
    QCOMPARE(about->surface().backgroundPicture().size(), QSize(30, 30));
    about->close();
    settle();
    window.run(Command::About);
    QCOMPARE(window.infoCommands().aboutWindow()->surface().backgroundPicture().size(),
             QSize(20, 20));
}

void TestInfoWindows::aboutLinks()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::About);
    AboutWindow *about = window.infoCommands().aboutWindow();
    QTest::mouseClick(child<QPushButton>(about, "Command2"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(about, "Command1"), Qt::LeftButton);
    QCOMPARE(fake.shell.opened.size(), 2);
    QCOMPARE(fake.shell.opened.at(0), QUrl(QString::fromLatin1(WebSites::makerAddress)));
    QCOMPARE(fake.shell.opened.at(1).scheme(), u"mailto"_s);
    QCOMPARE(fake.shell.opened.at(1).path(), QString::fromLatin1(WebSites::supportMail));
    QVERIFY(about->isVisible());

    // Tekky Stuff opens the technical information, which outlives the About window.
    QTest::mouseClick(child<QPushButton>(about, "Command3"), Qt::LeftButton);
    QPointer<TeckWindow> teck = window.infoCommands().teckWindow();
    QVERIFY(teck && teck->isVisible());
    QTest::mouseClick(child<QPushButton>(about, "cmdOK"), Qt::LeftButton);
    settle();
    QVERIFY(!window.infoCommands().aboutWindow());
    QVERIFY(teck && teck->isVisible());
}

void TestInfoWindows::teckWindow()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::About);
    window.infoCommands().showTeck();
    QPointer<TeckWindow> teck = window.infoCommands().teckWindow();
    QCOMPARE(teck->windowTitle(), u"Tekky Stuff"_s);
    QVERIFY(!teck->parentWidget());
    const Qt::WindowFlags flags = teck->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(teck->size(), twips(0, 0, 5925, 5775).size());
    QCOMPARE(teck->pos(), QGuiApplication::primaryScreen()->geometry().topLeft() +
                              twips(4830, 3000, 0, 0).topLeft());
    QCOMPARE(child<QLabel>(teck, "Label5")->text(), u"Settings Files."_s);
    QCOMPARE(child<QLabel>(teck, "Label6")->text(),
             u"Settings files used by orlenby are \"skin.ini\", (stores background image). "
             u"\"col.ini\", (stores background colour), \"currentconfig.ini\",(stores current "
             u"label x/y coordinates), you should not delete any of these files"_s);
    const QString built = child<QLabel>(teck, "Label1")->text();
    QVERIFY2(built.contains(QString::fromLatin1(qVersion())), qPrintable(built));
    QVERIFY2(built.contains(u"GNU "_s) || built.contains(u"Clang "_s), qPrintable(built));
    QVERIFY(child<QLabel>(teck, "Label3")->text().contains(u"Qt's own print support"_s));
    QVERIFY(child<QLabel>(teck, "Label4")->text().contains(u"Debian 12"_s));
    QCOMPARE(child<QPushButton>(teck, "cmdClose")->geometry(), twips(4440, 5160, 1215, 375));
    // Every text fits its label: nothing is cut off at the bottom.
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        auto *label = child<QLabel>(teck, name);
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
    }
    QTest::mouseClick(child<QPushButton>(teck, "cmdClose"), Qt::LeftButton);
    settle();
    QVERIFY(!teck);
}

void TestInfoWindows::textWindow()
{
    TestFolder folder;
    folder.write(u"readme.txt"_s, "What's new\r\n\r\nLine two\rLine three\nLast, no line end");
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::WhatsNew);
    QPointer<TextWindow> text = window.infoCommands().textWindow();
    QVERIFY(text && text->isVisible());
    QVERIFY(!text->parentWidget());
    QCOMPARE(text->windowTitle(), u"Whats New?"_s);
    QCOMPARE(text->size(), twips(0, 0, 8535, 6165).size());
    auto *box = child<QPlainTextEdit>(text, "Text1");
    QCOMPARE(box->geometry(), twips(0, 0, 8535, 6135));
    QCOMPARE(box->font(), WindowFonts::sansSerif(9.75));
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->toPlainText(), u"What's new\n\nLine two\nLine three\nLast, no line end"_s);
    // The box keeps its size when the window grows.
    text->resize(800, 600);
    QCOMPARE(box->geometry(), twips(0, 0, 8535, 6135));

    // Typing is allowed and never saved: the next opening shows the file as stored.
    box->setFocus();
    QTest::keyClicks(box, u"typed"_s);
    QVERIFY(box->toPlainText().contains(u"typed"_s));
    text->close();
    settle();
    QVERIFY(!text);
    QCOMPARE(folder.read(u"readme.txt"_s),
             QByteArray("What's new\r\n\r\nLine two\rLine three\nLast, no line end"));
    window.run(Command::WhatsNew);
    QCOMPARE(child<QPlainTextEdit>(window.infoCommands().textWindow(), "Text1")->toPlainText(),
             u"What's new\n\nLine two\nLine three\nLast, no line end"_s);
}

void TestInfoWindows::textWindowWithoutReadme_data()
{
    QTest::addColumn<bool>("folderInstead");
    QTest::newRow("missing") << false;
    QTest::newRow("unreadable (a folder)") << true;
}

void TestInfoWindows::textWindowWithoutReadme()
{
    QFETCH(bool, folderInstead);
    TestFolder folder(false);
    if (folderInstead)
        QDir(folder.path()).mkdir(u"readme.txt"_s);
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.run(Command::WhatsNew);
    TextWindow *text = window.infoCommands().textWindow();
    QVERIFY(text && text->isVisible());
    QCOMPARE(child<QPlainTextEdit>(text, "Text1")->toPlainText(), QString());
}

void TestInfoWindows::windowsOpenOnceAndReopenFresh()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    InfoCommands &info = window.infoCommands();
    window.run(Command::About);
    window.run(Command::WhatsNew);
    info.showTeck();
    QPointer<AboutWindow> about = info.aboutWindow();
    QPointer<TextWindow> text = info.textWindow();
    QPointer<TeckWindow> teck = info.teckWindow();
    // Something the load step would undo, to tell a fresh window from the old one.
    child<QLabel>(about, "lblTitle")->setText(u"changed"_s);
    child<QPlainTextEdit>(text, "Text1")->setPlainText(u"changed"_s);

    window.menuClicked("mnuHelp"_L1, 1);
    window.menuClicked("mnuHelp"_L1, 2);
    info.showTeck();
    QCOMPARE(info.aboutWindow(), about.data());
    QCOMPARE(info.textWindow(), text.data());
    QCOMPARE(info.teckWindow(), teck.data());
    QCOMPARE(child<QLabel>(about, "lblTitle")->text(), u"changed"_s);
    QCOMPARE(child<QPlainTextEdit>(text, "Text1")->toPlainText(), u"changed"_s);
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<AboutWindow *>(w) || qobject_cast<TextWindow *>(w) ||
                   qobject_cast<TeckWindow *>(w);
    QCOMPARE(windows, 3);

    about->close();
    text->close();
    settle();
    QVERIFY(!about && !text);
    window.run(Command::About);
    window.run(Command::WhatsNew);
    QCOMPARE(child<QLabel>(info.aboutWindow(), "lblTitle")->text(), u"Quorvane Orlenby"_s);
    QCOMPARE(child<QPlainTextEdit>(info.textWindow(), "Text1")->toPlainText(),
             TextWindow::readText(ProgramFolder::file(u"readme.txt"_s)));
}

void TestInfoWindows::confirmedExitClosesAll()
{
    TestFolder folder;
    FakePlatform fake;
    fake.messages.answers << MessageBoxes::Answer::Ok;
    MainWindow window(fake.platform());
    window.load();
    window.show();
    window.run(Command::About);
    window.run(Command::WhatsNew);
    window.infoCommands().showTeck();
    QPointer<AboutWindow> about = window.infoCommands().aboutWindow();
    QPointer<TextWindow> text = window.infoCommands().textWindow();
    QPointer<TeckWindow> teck = window.infoCommands().teckWindow();
    QVERIFY(window.close());
    QVERIFY(!about || !about->isVisible());
    QVERIFY(!text || !text->isVisible());
    QVERIFY(!teck || !teck->isVisible());
    settle();
    QVERIFY(!about && !text && !teck);
}

void TestInfoWindows::cancelledExitKeepsThem()
{
    TestFolder folder;
    FakePlatform fake;
    fake.messages.answers << MessageBoxes::Answer::Cancel;
    MainWindow window(fake.platform());
    window.load();
    window.show();
    window.run(Command::About);
    QVERIFY(!window.close());
    settle();
    QVERIFY(window.infoCommands().aboutWindow());
    QVERIFY(window.infoCommands().aboutWindow()->isVisible());
}

void TestInfoWindows::websites()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    for (int i = 0; i < 4; ++i) {
        auto *entry = window.findChild<QAction *>(u"mnuWebsites_%1"_s.arg(i));
        QCOMPARE(entry->text(), QString::fromLatin1(WebSites::coverArt[i].caption));
        entry->trigger();
        QCOMPARE(fake.shell.opened.size(), i + 1);
        const QUrl url = fake.shell.opened.last();
        QCOMPARE(url, QUrl(QString::fromLatin1(WebSites::coverArt[i].address)));
        QVERIFY(url.isValid() && url.scheme() == "https"_L1 && !url.host().isEmpty());
    }
    const QUrl maker(QString::fromLatin1(WebSites::makerAddress));
    QVERIFY(maker.isValid() && maker.scheme() == "https"_L1);
    QVERIFY(QString::fromLatin1(WebSites::supportMail).contains(u'@'));
}

void TestInfoWindows::helpRouting()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString expected = ProgramFolder::file(u"orlenby.qch"_s) + u"#home.htm"_s;
    QCOMPARE(window.helpFile(), ProgramFolder::file(u"orlenby.qch"_s));
    window.findChild<QAction *>(u"mnuHelp_0"_s)->trigger();
    // F1 from a field, as from anywhere in the window.
    window.findChild<QWidget *>(u"txtFx"_s)->setFocus();
    QTest::keyClick(window.findChild<QWidget *>(u"txtFx"_s), Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(fake.help.shown, QStringList({expected, expected, expected}));
}

QTEST_MAIN(TestInfoWindows)
#include "tst_InfoWindows.moc"
