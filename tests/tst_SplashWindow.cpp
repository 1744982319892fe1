// The splash: what its load step sets, and the three events that end it (the timer, a click on
// its own surface, a key that produces a character), of which only the first counts.
#include "TestFolder.h"
#include "app/SplashWindow.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSplashWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsWithoutLoadingImagePlugins(); // first: nothing has loaded a picture before it
    void design();
    void loadSetsTextsAndStartsTheTimer();
    void click_data();
    void click();
    void keys_data();
    void keys();
    void timerEndsIt();
    void onlyTheFirstEventCounts();
};

// The splash's logo is read as the PNG it is; guessing its format would load every image
// plugin and the libraries behind them before the first paint.
void TestSplashWindow::showsWithoutLoadingImagePlugins()
{
    TestFolder folder;
    SplashWindow splash;
    splash.load();
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(!splash.findChild<QLabel *>(u"imgLogo"_s)->pixmap().isNull());
    QFile maps(u"/proc/self/maps"_s);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("/imageformats/"), "an image plugin was loaded");
}

void TestSplashWindow::design()
{
    TestFolder folder;
    SplashWindow splash;
    QCOMPARE(splash.size(), QSize(442, 253)); // 6630 x 3795 twips
    QVERIFY((splash.windowFlags() & Qt::WindowType_Mask) == Qt::SplashScreen);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    // Where no skin covers it, the window shows the inactive-caption-text grey.
    QCOMPARE(splash.backgroundRole(), QPalette::Midlight);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QImage shot = splash.grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5).rgb(), splash.palette().color(QPalette::Midlight).rgb());

    const auto *title = splash.findChild<QLabel *>(u"lblProductName"_s);
    const auto *version = splash.findChild<QLabel *>(u"lblVersion"_s);
    const auto *logo = splash.findChild<QLabel *>(u"imgLogo"_s);
    QVERIFY(title && version && logo);
    QCOMPARE(title->pos(), QPoint(16, 24));
    QCOMPARE(version->geometry(), QRect(168, 96, 137, 25));
    QCOMPARE(logo->geometry(), QRect(40, 72, 65, 63));
    // 18-point bold italic Arial and 13.5-point MS Sans Serif, as Liberation Sans in pixels.
    QCOMPARE(title->font().family(), u"Liberation Sans"_s);
    QVERIFY(title->font().bold() && title->font().italic());
    QCOMPARE(title->font().pixelSize(), 24);
    QCOMPARE(version->font().family(), u"Liberation Sans"_s);
    QVERIFY(!version->font().bold());
    QCOMPARE(version->font().pixelSize(), 16);
    QVERIFY(!logo->pixmap().isNull());
    QVERIFY(logo->hasScaledContents());
}

void TestSplashWindow::loadSetsTextsAndStartsTheTimer()
{
    TestFolder folder;
    SplashWindow splash;
    QVERIFY(!splash.timer()->isActive());
    splash.load();
    QCOMPARE(splash.findChild<QLabel *>(u"lblVersion"_s)->text(), u"Version 2.0.2"_s);
    auto *title = splash.findChild<QLabel *>(u"lblProductName"_s);
    QCOMPARE(title->text(), u"Quorvane Orlenby"_s);
    // Sized to its text, and the text fits the window.
    QCOMPARE(title->width(), title->sizeHint().width());
    QVERIFY(title->geometry().right() < splash.width());
    QVERIFY(splash.timer()->isActive());
    QCOMPARE(splash.timer()->interval(), 3000);
}

void TestSplashWindow::click_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("ends");
    QTest::newRow("surface") << QString() << true;
    QTest::newRow("title") << u"lblProductName"_s << false;
    QTest::newRow("version") << u"lblVersion"_s << false;
    QTest::newRow("logo") << u"imgLogo"_s << false;
}

void TestSplashWindow::click()
{
    QFETCH(QString, target);
    QFETCH(bool, ends);
    TestFolder folder;
    SplashWindow splash;
    splash.load();
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QSignalSpy finished(&splash, &SplashWindow::finished);
    if (target.isEmpty()) {
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(430, 240));
    } else {
        auto *w = splash.findChild<QWidget *>(target);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QCOMPARE(finished.size(), ends ? 1 : 0);
    QCOMPARE(splash.timer()->isActive(), !ends);
}

void TestSplashWindow::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ends");
    const auto row = [](const char *name, int key, bool ends, int modifiers = 0) {
        QTest::newRow(name) << key << modifiers << ends;
    };
    row("letter", Qt::Key_A, true);
    row("capital", Qt::Key_A, true, Qt::ShiftModifier);
    row("digit", Qt::Key_7, true);
    row("space", Qt::Key_Space, true);
    row("Enter", Qt::Key_Return, true);
    row("Escape", Qt::Key_Escape, true);
    row("Backspace", Qt::Key_Backspace, true);
    row("F1", Qt::Key_F1, false);
    row("F12", Qt::Key_F12, false);
    row("left arrow", Qt::Key_Left, false);
    row("down arrow", Qt::Key_Down, false);
    row("Shift alone", Qt::Key_Shift, false);
    row("Control alone", Qt::Key_Control, false);
    row("Home", Qt::Key_Home, false);
}

void TestSplashWindow::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, ends);
    TestFolder folder;
    SplashWindow splash;
    splash.load();
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QSignalSpy finished(&splash, &SplashWindow::finished);
    QTest::keyClick(&splash, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(finished.size(), ends ? 1 : 0);
}

void TestSplashWindow::timerEndsIt()
{
    TestFolder folder;
    SplashWindow splash;
    splash.load();
    QSignalSpy finished(&splash, &SplashWindow::finished);
    splash.timer()->setInterval(10); // the tick itself, without the three seconds' wait
    QVERIFY(finished.wait(5000));
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
}

void TestSplashWindow::onlyTheFirstEventCounts()
{
    TestFolder folder;
    SplashWindow splash;
    splash.load();
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QSignalSpy finished(&splash, &SplashWindow::finished);
    QTest::keyClick(&splash, Qt::Key_X);
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&splash, Qt::Key_Space);
    QVERIFY(!splash.timer()->isActive());
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
}

QTEST_MAIN(TestSplashWindow)
#include "tst_SplashWindow.moc"
