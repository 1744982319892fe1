// Start-up: the single-instance notice, and the splash giving way to the main window exactly
// once, whichever of its timer, a click or a key comes first.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "model/settings/ProgramFiles.h"
#include "platform/InstanceGuard.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// Runs the start of the program with a guard whose answer is fixed beforehand and a platform that
// records message boxes. A refused start must leave a notice but no window and no file. An allowed
// one shows the splash, and a click, a key or the timer then brings the main window while the
// splash goes away. The guard notes the folders it is asked about, and the tests expect the
// TestFolder's path there, so that folder is made before the Application starts.
class FakeGuard : public InstanceGuard
{
public:
    explicit FakeGuard(bool free) : mFree(free) {}
    bool acquire(const QString &programFolder) override
    {
        asked << programFolder;
        return mFree;
    }
    QStringList asked;

private:
    bool mFree;
};

// Goes through the widgets QApplication knows and not through the Application under test, so a
// second main window that app.mainWindow() does not point to is found as well.
int visibleMainWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<MainWindow *>(w) != nullptr && w->isVisible();
    return n;
}
} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceIsRefused();
    void splashThenMainWindow();
    void startRemovesStaleTemporaries();
    void mainWindowLoadsOnce_data();
    void mainWindowLoadsOnce();
};

void TestApplication::secondInstanceIsRefused()
{
    TestFolder folder;
    // Taken before the start and with hidden files, so the comparison at the end also catches a
    // lock or working file left behind.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden);
    FakePlatform fake;
    FakeGuard guard(false);
    Application app(fake.platform(), guard);
    QVERIFY(!app.start());
    // A list of one entry also shows that the guard was asked once and not again.
    QCOMPARE(guard.asked, QStringList{folder.path()});
    QCOMPARE(fake.messages.shown.size(), 1);
    const auto &box = fake.messages.shown.first();
    QVERIFY(!box.confirm);
    QCOMPARE(box.text, u"This program is already running!"_s);
    QCOMPARE(box.title, u"Quorvane Orlenby"_s);
    QCOMPARE(box.icon, MessageBoxes::Icon::Exclamation);
    // No window of this instance, and nothing written.
    QVERIFY(!app.splash());
    QVERIFY(!app.mainWindow());
    QCOMPARE(visibleMainWindows(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestApplication::splashThenMainWindow()
{
    TestFolder folder;
    FakePlatform fake;
    FakeGuard guard(true);
    Application app(fake.platform(), guard);
    QVERIFY(app.start());
    QVERIFY(fake.messages.shown.isEmpty());
    // A QPointer turns null when the splash is destroyed; a plain pointer would dangle and could
    // not be tested at the end.
    QPointer<SplashWindow> splash = app.splash();
    QVERIFY(splash && splash->isVisible());
    QVERIFY(!app.mainWindow());
    QVERIFY(QTest::qWaitForWindowExposed(splash));

    QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
    // Checked with no waiting: the main window has to be there by the time the click has been
    // handled.
    QVERIFY(app.mainWindow());
    QVERIFY(app.mainWindow()->isVisible());
    QVERIFY(app.mainWindow()->SWBPrintEngine); // loaded before it was shown
    QTRY_VERIFY(!splash);                      // closed and destroyed
}

// A window's start clears the hidden files killed writes left in the program folder: those no
// write has touched for minutes, not one that a write running now may still finish.
void TestApplication::startRemovesStaleTemporaries()
{
    TestFolder folder;
    folder.write(u".tmp1.aB3dE9"_s, "half a working copy");
    folder.write(u".tmp2.aB3dE9"_s, "a working copy being written");
    // Access time, then modification time, both 60 seconds past the age limit, so the first file
    // is clearly old. The second keeps the time of its writing and is seconds old.
    struct timespec old[2] = {{::time(nullptr) - ProgramFiles::staleTemporaryAgeSeconds - 60, 0},
                              {::time(nullptr) - ProgramFiles::staleTemporaryAgeSeconds - 60, 0}};
    // Setting the time must succeed, or the file would count as new and the test would fail for
    // another reason.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder.file(u".tmp1.aB3dE9"_s)).constData(),
                         old, 0),
             0);
    FakePlatform fake;
    FakeGuard guard(true);
    Application app(fake.platform(), guard);
    QVERIFY(app.start());
    QVERIFY(!folder.exists(u".tmp1.aB3dE9"_s));
    QVERIFY(folder.exists(u".tmp2.aB3dE9"_s));
}

void TestApplication::mainWindowLoadsOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("timer first") << u"timer"_s;
    QTest::newRow("click first") << u"click"_s;
    QTest::newRow("key first") << u"key"_s;
}

void TestApplication::mainWindowLoadsOnce()
{
    QFETCH(QString, first);
    TestFolder folder;
    FakePlatform fake;
    FakeGuard guard(true);
    Application app(fake.platform(), guard);
    QVERIFY(app.start());
    QSignalSpy shown(&app, &Application::mainWindowShown);
    QPointer<SplashWindow> splash = app.splash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));

    if (first == "timer"_L1) {
        // Changing the interval restarts a running timer, so the splash's own timeout fires after
        // about 1 ms.
        splash->timer()->setInterval(1);
        QVERIFY(shown.wait(5000));
    } else if (first == "click"_L1) {
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        QTest::keyClick(splash, Qt::Key_Q);
    }
    // The click and the key had no wait before this, so the signal must come while the event is
    // being handled.
    QCOMPARE(shown.size(), 1);
    // Kept to compare at the end: a second load that replaced the window would still leave one
    // visible.
    MainWindow *main = app.mainWindow();
    // The others arrive before the splash is gone.
    if (splash) {
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(splash, Qt::Key_Q);
        // A timer still running could fire later and ask for the main window again.
        QVERIFY(!splash->timer()->isActive());
    }
    QTRY_VERIFY(!splash);
    // Lets events run a little longer, so that a late second signal shows in the count.
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(app.mainWindow(), main);
    QCOMPARE(visibleMainWindows(), 1);
}

QTEST_MAIN(TestApplication)
#include "tst_Application.moc"
