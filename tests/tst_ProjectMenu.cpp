// The Project menu in the window: save and open through the file dialogs, the title and its
// asterisk, missing pictures named once, the exit question of a project with unsaved changes,
// and the recent list.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/LayoutCommands.h"
#include "commands/ProjectCommands.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/settings/RecentProjects.h"
#include "widgets/PicturePane.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Runs Project menu commands on a real MainWindow whose file dialogs and message boxes are fakes.
// A test queues the answers on the fakes, runs a command, then checks the title, fields, panes and
// the record of what was shown. Answers have to be queued before the command that uses them. The
// test functions build their own Fixture, so no test inherits files, questions or a recent list
// from another. Most of them start from savedProject, which leaves a saved project with a red
// front cover and a changed field.
struct Fixture
{
    // Declaration order matters: the window is built from fake.platform(), so the fake has to
    // exist first. Destruction runs in reverse, so the window goes before the fake and the folder
    // it works with.
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    Fixture() { window.load(); }
    QLineEdit *field(const char *name)
    {
        return window.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // The picture has one colour throughout and PNG is lossless, so a single pixel is enough to
    // recognise it later by exact comparison.
    QString picture(const QString &name, QColor colour)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.file(name);
        image.save(path, "PNG");
        return path;
    }
    // Pixel (2, 2) stands for the whole pane because the test pictures are uniform. The pane
    // number is not range-checked; 0 is the front cover.
    QColor paneColour(int pane)
    {
        return window.layoutCommands().panes()[std::size_t(pane)]->displayCopy().pixelColor(2, 2);
    }
    // Separators become "-", so the order and grouping of the menu can be compared as one list.
    // The result is a snapshot and has to be fetched again after a command.
    QStringList recentEntries()
    {
        QStringList out;
        for (QAction *a : window.findChild<QMenu *>(u"mnuRecent"_s)->actions())
            out << (a->isSeparator() ? u"-"_s : a->text());
        return out;
    }
    // A project with a red front cover and a typed field, saved as name.
    QString savedProject(const QString &name)
    {
        fake.files.answers << picture(u"red.png"_s, Qt::red);
        window.run(Command::OpenFront);
        field("txtFx")->setText(u"33"_s);
        // The answer carries no extension while the returned path does: "album" is typed and
        // album.orlenby is expected on disk.
        fake.files.answers << folder.file(name);
        window.run(Command::SaveProjectAs);
        return folder.file(name + u".orlenby"_s);
    }
};
// Stands alone as the title at the start, and is the tail of it once there is a project, as in
// "album - Quorvane Orlenby".
const QString kTitle = u"Quorvane Orlenby"_s;
} // namespace

class TestProjectMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries();
    void saveAndOpen();
    void titleFollowsUnsavedChanges();
    void missingPicturesAreNamedOnce();
    void packedProjectCarriesItsPictures();
    void exitQuestion_data();
    void exitQuestion();
    void recentList();
};

void TestProjectMenu::entries()
{
    Fixture fx;
    QStringList tops;
    for (QAction *a : fx.window.menuBar()->actions())
        tops << a->text();
    // Only the first three menus are compared, so menus after Edit can change without touching
    // this test.
    QCOMPARE(tops.mid(0, 3), (QStringList{u"&File"_s, u"&Project"_s, u"&Edit"_s}));
    QStringList entries;
    for (QAction *a : fx.window.findChild<QMenu *>(u"mnuProject"_s)->actions())
        entries << (a->isSeparator() ? u"-"_s : a->text());
    QCOMPARE(entries,
             (QStringList{u"&New Project"_s, u"&Open Project..."_s, u"Open &Recent"_s, u"-"_s,
                          u"&Save Project"_s, u"Save Project &As..."_s, u"&Pack Project..."_s}));
    // The number in the name counts from 0 and includes the separator: New 0, Open 1, Recent 2,
    // separator 3, Save Project 4.
    QCOMPARE(fx.window.findChild<QAction *>(u"mnuProject_4"_s)->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(fx.window.windowTitle(), kTitle);
}

// What was saved comes back whole: the document, the picture in its pane and where it came
// from; the history starts afresh.
void TestProjectMenu::saveAndOpen()
{
    Fixture fx;
    const QString path = fx.savedProject(u"album"_s);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(fx.fake.files.shown.last().save, true);
    // Taken before the edit to txtFy below, so it holds what the file holds and not the discarded
    // 44.
    const Document::Content saved = fx.window.document().content();

    fx.fake.messages.saveAnswers << MessageBoxes::SaveAnswer::Discard;
    fx.field("txtFy")->setText(u"44"_s);
    fx.window.run(Command::NewProject);
    // 15 is a new project's value and 33 the saved one. The two must differ, or reopening could
    // pass without restoring anything.
    QCOMPARE(fx.field("txtFx")->text(), u"15"_s);
    QCOMPARE(fx.window.windowTitle(), u"Untitled - "_s + kTitle);
    // With red gone from the pane here, the red found after Open Project must come from loading
    // the picture again.
    QVERIFY(fx.paneColour(0) != QColor(Qt::red));

    fx.fake.files.answers << path;
    fx.window.run(Command::OpenProject);
    QVERIFY(fx.window.document().content() == saved);
    QCOMPARE(fx.paneColour(0), QColor(Qt::red));
    QCOMPARE(fx.window.layoutCommands().pictureOrigins()[0], fx.folder.file(u"red.png"_s));
    QVERIFY(!fx.window.history().canUndo());
    QCOMPARE(fx.window.windowTitle(), u"album - "_s + kTitle);
    QCOMPARE(fx.window.projectCommands().recent().first(), path);
    QVERIFY(fx.fake.messages.shown.size() == 1); // the question of New Project only

    // Save Project writes the same file without asking.
    const qsizetype dialogs = fx.fake.files.shown.size();
    fx.field("txtFx")->setText(u"34"_s);
    fx.window.run(Command::SaveProject);
    QCOMPARE(fx.fake.files.shown.size(), dialogs);
    // No asterisk although txtFx was just changed to 34: the save took the change in and made it
    // the new saved state.
    QCOMPARE(fx.window.windowTitle(), u"album - "_s + kTitle);
}

// The asterisk compares the present state with the saved one, in both directions of the history.
// It does not simply record that something was edited since the save.
void TestProjectMenu::titleFollowsUnsavedChanges()
{
    Fixture fx;
    fx.savedProject(u"songs"_s);
    QCOMPARE(fx.window.windowTitle(), u"songs - "_s + kTitle);
    fx.window.menuClicked("mnuFill"_L1, 1);
    QCOMPARE(fx.window.windowTitle(), u"songs* - "_s + kTitle);
    fx.window.run(Command::Undo);
    QCOMPARE(fx.window.windowTitle(), u"songs - "_s + kTitle);
    // This goes back past the save and undoes an edit made before it, so the content differs from
    // the file again. It also needs the history to survive saving.
    fx.window.run(Command::Undo);
    QCOMPARE(fx.window.windowTitle(), u"songs* - "_s + kTitle);
    fx.window.run(Command::Redo);
    QCOMPARE(fx.window.windowTitle(), u"songs - "_s + kTitle);
}

void TestProjectMenu::missingPicturesAreNamedOnce()
{
    Fixture fx;
    const QString path = fx.savedProject(u"gone"_s);
    // A second picture on the back cover, saved into the same project, so two files are missing
    // later and one message has to name both.
    fx.fake.files.answers << fx.picture(u"blue.png"_s, Qt::blue);
    fx.window.run(Command::OpenBack);
    fx.window.run(Command::SaveProject);
    QVERIFY(QFile::remove(fx.folder.file(u"red.png"_s)));
    QVERIFY(QFile::remove(fx.folder.file(u"blue.png"_s)));
    // Earlier messages are dropped so that the count of 1 below covers the opening alone.
    fx.fake.messages.shown.clear();
    fx.window.openProject(path);
    QCOMPARE(fx.fake.messages.shown.size(), 1);
    const QString text = fx.fake.messages.shown.first().text;
    QVERIFY2(text.contains(u"red.png"_s) && text.contains(u"blue.png"_s), qPrintable(text));
    QCOMPARE(fx.field("txtFx")->text(), u"33"_s);

    // A file that is no project is refused, and the window keeps what it had.
    fx.folder.write(u"bad.orlenby"_s, "not a zip");
    fx.fake.messages.shown.clear();
    fx.window.openProject(fx.folder.file(u"bad.orlenby"_s));
    QCOMPARE(fx.fake.messages.shown.size(), 1);
    QVERIFY(fx.fake.messages.shown.first().text.startsWith(u"The project was not opened."_s));
    QCOMPARE(fx.field("txtFx")->text(), u"33"_s);
}

void TestProjectMenu::packedProjectCarriesItsPictures()
{
    Fixture fx;
    fx.savedProject(u"linked"_s);
    fx.fake.files.answers << fx.folder.file(u"packed.orlenby"_s);
    fx.window.run(Command::PackProject);
    // With the original picture deleted, red can only come from inside the packed file.
    QVERIFY(QFile::remove(fx.folder.file(u"red.png"_s)));
    // Queued in case New Project asks. The record is cleared afterwards, so the test does not
    // depend on whether it did.
    fx.fake.messages.saveAnswers << MessageBoxes::SaveAnswer::Discard;
    fx.window.run(Command::NewProject);
    fx.fake.messages.shown.clear();
    fx.window.openProject(fx.folder.file(u"packed.orlenby"_s));
    QVERIFY(fx.fake.messages.shown.isEmpty());
    QCOMPARE(fx.paneColour(0), QColor(Qt::red));
    QCOMPARE(fx.window.windowTitle(), u"packed - "_s + kTitle);
}

void TestProjectMenu::exitQuestion_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer"); // a SaveAnswer, or -1: the designed question's OK
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("savedAgain");
    // Changes without a project still get the plain question: only a project can bring up the one
    // about saving.
    QTest::newRow("no project") << false << true << -1 << true << false;
    QTest::newRow("project, nothing unsaved") << true << false << -1 << true << false;
    QTest::newRow("save") << true << true << int(MessageBoxes::SaveAnswer::Save) << true << true;
    QTest::newRow("don't save") << true << true << int(MessageBoxes::SaveAnswer::Discard) << true
                                << false;
    QTest::newRow("cancel") << true << true << int(MessageBoxes::SaveAnswer::Cancel) << false
                            << false;
}

void TestProjectMenu::exitQuestion()
{
    QFETCH(bool, project);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, savedAgain);
    Fixture fx;
    fx.window.show();
    QString path;
    if (project)
        path = fx.savedProject(u"exit"_s);
    // Without a project the path is empty and this time is invalid; it is not compared then.
    const QDateTime before = QFileInfo(path).lastModified();
    if (changed)
        fx.field("txtRy")->setText(u"99"_s);
    fx.fake.messages.shown.clear();
    // The two kinds of question take their answers from separate queues. A negative number selects
    // the plain one, answered with OK; other values are cast back to SaveAnswer.
    if (answer < 0)
        fx.fake.messages.answers << MessageBoxes::Answer::Ok;
    else
        fx.fake.messages.saveAnswers << MessageBoxes::SaveAnswer(answer);
    QTest::qWait(20); // a later modification time, should the file be written
    QCOMPARE(fx.window.close(), closes);
    // One question in every row, so a save question must not be followed by the plain one.
    QCOMPARE(fx.fake.messages.shown.size(), 1);
    const FakeMessageBoxes::Shown &asked = fx.fake.messages.shown.first();
    if (answer < 0)
        QCOMPARE(asked.text.trimmed(), u"END PROGRAM ?"_s);
    else
        QVERIFY2(asked.text.contains(u"exit.orlenby"_s), qPrintable(asked.text));
    // The modification time shows whether the file was written: it must change in the "save" row
    // and stay the same in the other project rows.
    if (project)
        QCOMPARE(QFileInfo(path).lastModified() != before, savedAgain);
}

void TestProjectMenu::recentList()
{
    Fixture fx;
    // An empty list shows the Clear entry alone, disabled and without a separator.
    QCOMPARE(fx.recentEntries(), QStringList{u"&Clear Recent Projects"_s});
    QVERIFY(!fx.window.findChild<QAction *>(u"mnuRecent_0"_s)->isEnabled());
    for (int i = 1; i <= 12; ++i) {
        fx.fake.files.answers << fx.folder.file(u"p%1"_s.arg(i));
        fx.window.run(Command::SaveProjectAs);
    }
    QStringList entries = fx.recentEntries();
    // Twelve saves leave ten projects, p12 down to p3; the two extra entries are the separator and
    // Clear.
    QCOMPARE(entries.size(), RecentProjects::maximum + 2);
    QCOMPARE(entries.first(), u"&1 p12.orlenby"_s);
    // The tenth entry gets the digit 0, since 1 to 9 are used up. Newest first, index 9 is p(12 -
    // 9) = p3.
    QCOMPARE(entries[9], u"&0 p3.orlenby"_s);
    // The list read from the settings file must equal the one the window holds, so each change has
    // been written out.
    QCOMPARE(RecentProjects::inForce(), fx.window.projectCommands().recent());

    // An entry opens its project and moves to the top; Clear empties the list and the file.
    fx.window.findChild<QMenu *>(u"mnuRecent"_s)->actions().at(4)->trigger();
    // Index 4 in the order p12, p11, p10, p9, p8.
    QCOMPARE(fx.window.projectCommands().path(), fx.folder.file(u"p8.orlenby"_s));
    QCOMPARE(fx.recentEntries().first(), u"&1 p8.orlenby"_s);
    QCOMPARE(fx.recentEntries()[1], u"&2 p12.orlenby"_s);
    fx.window.findChild<QAction *>(u"mnuRecent_0"_s)->trigger();
    QCOMPARE(fx.recentEntries(), QStringList{u"&Clear Recent Projects"_s});
    QVERIFY(RecentProjects::inForce().isEmpty());
}

QTEST_MAIN(TestProjectMenu)
#include "tst_ProjectMenu.moc"
