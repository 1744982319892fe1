// The main window's life: the load step in its order, and the confirmed shut-down in its order,
// reached the same way by the Exit button, File > Exit and the window's close button.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/LayoutCommands.h"
#include "commands/ProjectCommands.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ui_frmMain.h"

using namespace Qt::StringLiterals;
using Answer = MessageBoxes::Answer;

namespace {
const QString kConfirmText = u"           END PROGRAM ?"_s;
const QString kConfirmTitle = u"Please Confirm "_s;

// Every file in the program folder with a digest of its content.
QStringList folderState(const QString &path)
{
    QStringList state;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        state << it.fileName() + u' ' +
                     QString::fromLatin1(
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
    }
    state.sort();
    return state;
}

QStringList fieldTexts(MainWindow &window)
{
    QStringList texts;
    for (QLineEdit *field : window.findChildren<QLineEdit *>())
        texts << field->objectName() + u'=' + field->text();
    return texts;
}

QList<QImage> panePictures(MainWindow &window)
{
    return {window.form().Image1->grab().toImage(), window.form().Image2->grab().toImage(),
            window.form().Image3->grab().toImage()};
}

// A window, loaded and shown, whose steps are recorded.
struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    QStringList steps;

    Fixture()
    {
        window.setTrace([this](const QString &step) { steps << step; });
        window.load();
        window.show();
        steps.clear();
    }
};

// The three ways to ask the window to close.
void requestClose(MainWindow &window, const QString &how)
{
    if (how == "button"_L1)
        QTest::mouseClick(window.form().cmdExit, Qt::LeftButton);
    else if (how == "menu"_L1)
        window.form().mnuFile_9->trigger();
    else
        window.close();
}
} // namespace

class TestMainWindowLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadOrder();
    void loadRunsOnce();
    void loadSurvivesMissingSettingsFiles();
    void everyCloseRequestAsksTheSameQuestion_data();
    void everyCloseRequestAsksTheSameQuestion();
    void cancelChangesNothing();
    void shutDownOrder();
    void shutDownRunsAtMostOnce();
    void endUnaskedShutsDownAsAConfirmedExit();
    void exitSavesAndNextStartRestores();
};

void TestMainWindowLifecycle::loadOrder()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QStringList steps;
    window.setTrace([&](const QString &step) { steps << step; });
    QVERIFY(!window.SWBPrintEngine);
    window.load();
    // The skin is set before the fields are filled, and the colours are applied after them.
    QCOMPARE(steps, (QStringList{u"helpFile"_s, u"createEngine"_s, u"loadSkin"_s,
                                 u"loadCurrentSettings"_s, u"loadBackgroundColour"_s}));
    QCOMPARE(window.helpFile(), folder.file(u"orlenby.qch"_s));
    QVERIFY(window.SWBPrintEngine);
    // Loading shows nothing.
    QVERIFY(fake.messages.shown.isEmpty());
    QVERIFY(fake.files.shown.isEmpty());
}

void TestMainWindowLifecycle::loadRunsOnce()
{
    Fixture f;
    PreviewEngine *engine = f.window.SWBPrintEngine;
    f.window.load();
    f.window.hide();
    f.window.show();
    QVERIFY(f.steps.isEmpty());
    QCOMPARE(f.window.SWBPrintEngine, engine);
}

// No skin.ini, col.ini or currentconfig.ini: the window still comes up, with no message.
void TestMainWindowLifecycle::loadSurvivesMissingSettingsFiles()
{
    TestFolder folder(false);
    FakePlatform fake;
    MainWindow window(fake.platform());
    QStringList steps;
    window.setTrace([&](const QString &step) { steps << step; });
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(steps.size(), 5);
    QVERIFY(fake.messages.shown.isEmpty());
}

void TestMainWindowLifecycle::everyCloseRequestAsksTheSameQuestion_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit button") << u"button"_s;
    QTest::newRow("File > Exit") << u"menu"_s;
    QTest::newRow("close button") << u"close"_s;
}

void TestMainWindowLifecycle::everyCloseRequestAsksTheSameQuestion()
{
    QFETCH(QString, how);
    Fixture f;
    f.fake.messages.answers = {Answer::Cancel};
    requestClose(f.window, how);
    QCOMPARE(f.fake.messages.shown.size(), 1);
    const auto &box = f.fake.messages.shown.first();
    QVERIFY(box.confirm);
    QCOMPARE(box.text, kConfirmText);
    QCOMPARE(box.title, kConfirmTitle);
    QCOMPARE(box.icon, MessageBoxes::Icon::None);
}

void TestMainWindowLifecycle::cancelChangesNothing()
{
    Fixture f;
    f.window.form().txtFx->setText(u"17"_s); // an edit that was never saved
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QStringList files = folderState(f.folder.path());
    const QStringList fields = fieldTexts(f.window);
    const QList<QImage> panes = panePictures(f.window);
    PreviewEngine *engine = f.window.SWBPrintEngine;

    f.fake.messages.answers = {Answer::Cancel};
    QVERIFY(!f.window.close());
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.steps, (QStringList{u"confirmExit"_s, u"cancelled"_s}));
    QCOMPARE(folderState(f.folder.path()), files);
    QCOMPARE(fieldTexts(f.window), fields);
    QCOMPARE(panePictures(f.window), panes);
    QCOMPARE(f.window.SWBPrintEngine, engine);

    // The program goes on as before: the next request asks again.
    f.steps.clear();
    f.fake.messages.answers = {Answer::Cancel};
    QTest::mouseClick(f.window.form().cmdExit, Qt::LeftButton);
    QCOMPARE(f.steps, (QStringList{u"command:Exit"_s, u"confirmExit"_s, u"cancelled"_s}));
    QCOMPARE(f.fake.messages.shown.size(), 2);
}

void TestMainWindowLifecycle::shutDownOrder()
{
    Fixture f;
    f.fake.messages.answers = {Answer::Ok};
    QVERIFY(f.window.close());
    QVERIFY(!f.window.isVisible());
    // The pictures go back before the layout is saved; the engine closes after both.
    QCOMPARE(f.steps, (QStringList{u"confirmExit"_s, u"restoreDefaultPictures"_s,
                                   u"saveCurrentSettings"_s, u"closeEngine"_s, u"closeWindows"_s}));
}

void TestMainWindowLifecycle::shutDownRunsAtMostOnce()
{
    Fixture f;
    f.fake.messages.answers = {Answer::Ok, Answer::Ok};
    QVERIFY(f.window.close());
    const QStringList once = f.steps;
    // Later requests, however they come, neither ask again nor repeat a step.
    QVERIFY(f.window.close());
    f.window.run(Command::Exit);
    f.window.form().mnuFile_9->trigger();
    QCOMPARE(f.fake.messages.shown.size(), 1);
    QCOMPARE(f.steps.mid(once.size()).filter(u"command:"_s).size(), f.steps.size() - once.size());
}

// Told to end (a signal), the window runs the confirmed exit's steps without a question, and
// a project's unsaved changes stay unsaved.
void TestMainWindowLifecycle::endUnaskedShutsDownAsAConfirmedExit()
{
    Fixture f;
    QVERIFY(f.window.projectCommands().newProject().done());
    f.window.layoutCommands().fields()[0]->setText(u"31"_s);
    QVERIFY(f.window.projectCommands().hasUnsavedChanges());
    f.steps.clear();
    f.window.endUnasked();
    QVERIFY(!f.window.isVisible());
    QVERIFY(f.fake.messages.shown.isEmpty());
    QCOMPARE(f.steps, (QStringList{u"endUnasked"_s, u"restoreDefaultPictures"_s,
                                   u"saveCurrentSettings"_s, u"closeEngine"_s, u"closeWindows"_s}));
    QVERIFY(f.folder.read(u"currentconfig.ini"_s).startsWith("31\r\n"));
    QVERIFY(f.window.projectCommands().hasUnsavedChanges());
    // Once ended, nothing runs again.
    f.window.endUnasked();
    QVERIFY(f.window.close());
    QVERIFY(f.fake.messages.shown.isEmpty());
}

// The layout edited in one run is the layout the next run starts with.
void TestMainWindowLifecycle::exitSavesAndNextStartRestores()
{
    TestFolder folder;
    const QStringList edited = {u"16"_s, u"17"_s, u""_s,  u" 4"_s, u"5"_s,  u"6"_s,
                                u"7"_s,  u"8"_s,  u"9"_s, u"10"_s, u"abc"_s};
    const auto texts = [](MainWindow &w) {
        const LayoutFields::Texts t = w.layoutCommands().texts();
        return QStringList(t.begin(), t.end());
    };
    {
        FakePlatform fake;
        MainWindow w(fake.platform());
        w.load();
        for (int i = 0; i < LayoutFields::size; ++i)
            w.layoutCommands().fields()[std::size_t(i)]->setText(edited.at(i));
        fake.messages.answers = {MessageBoxes::Answer::Ok};
        QVERIFY(w.close());
        QCOMPARE(folder.read(u"currentconfig.ini"_s),
                 QByteArray("16\r\n17\r\n\r\n 4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\nabc\r\n"));
    }
    FakePlatform fake;
    MainWindow w(fake.platform());
    w.load();
    QStringList expected = edited;
    expected[2] = u"15"_s; // an empty field comes back with its default
    QCOMPARE(texts(w), expected);
}

QTEST_MAIN(TestMainWindowLifecycle)
#include "tst_MainWindowLifecycle.moc"
