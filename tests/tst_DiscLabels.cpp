// A label for each disc in the window: the label pane shows one disc at a time, its switch and
// menu entries go to another, Print CD Label takes the disc shown, and a track list of several
// discs makes their labels.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "commands/DiscCommands.h"
#include "commands/LayoutCommands.h"
#include "commands/TrackCommands.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/page/PrintJobs.h"
#include "model/project/ProjectFile.h"
#include "model/tracks/TrackListJson.h"
#include "ui_frmMain.h"
#include "widgets/PicturePane.h"
#include "widgets/PreviewEngine.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    Fixture()
    {
        window.load();
        window.SWBPrintEngine->setPreviewer([](PreviewEngine &) {});
    }
    QAction *entry(Command command)
    {
        return window.findChild<QAction *>(QString(CommandTable::find(command)->menu));
    }
    QLabel *caption() { return window.findChild<QLabel *>(u"lblDisc"_s); }
    QToolButton *arrow(const char *name)
    {
        return window.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    // The own words the label pane draws and Print CD Label would print.
    QStringList paneWords()
    {
        QStringList out;
        for (const PageDescription::Item &item : window.form().Image3->words().items)
            out << item.words.text;
        return out;
    }
    // What Print CD Label's job reads: the label's blocks in the document's place.
    QStringList printedOwnWords()
    {
        QStringList out;
        for (const TextBlock &b : window.document().coverText().parts[2])
            if (b.words == TextBlock::Words::Own)
                out << b.text;
        return out;
    }
    int shown() { return window.document().shown(CoverPart::Label); }
};

TrackList twoDiscs()
{
    TrackList list;
    list.title = u"Double"_s;
    list.discs = {{1, {{1, u"One"_s, {}, 1000, 1, {}}}}, {2, {{1, u"Two"_s, {}, 2000, 2, {}}}}};
    return list;
}

} // namespace

class TestDiscLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneDiscIsAsDesigned();
    void switchBetweenDiscs_data();
    void switchBetweenDiscs();
    void removeTheDiscShown();
    void undoPutsThePaneBack();
    void importingTwoDiscsMakesTheSecondLabel();
    void aKeptTwoDiscListMakesItsLabelsAtStart();
    void discsWordsComeBackAtTheNextStart();
    void aProjectsSecondDiscShowsItsPicture();
};

// Without a second disc the switch is hidden and only Add Disc is offered.
void TestDiscLabels::oneDiscIsAsDesigned()
{
    Fixture fx;
    QVERIFY(fx.caption());
    QVERIFY(!fx.caption()->isVisibleTo(&fx.window));
    QVERIFY(!fx.arrow("cmdDiscNext")->isVisibleTo(&fx.window));
    QVERIFY(fx.entry(Command::AddDisc)->isEnabled());
    QVERIFY(!fx.entry(Command::RemoveDisc)->isEnabled());
    QVERIFY(!fx.entry(Command::NextDisc)->isEnabled());
    // The pane's menu offers them before the label's shape, which stays near the end.
    const QList<QAction *> menu = fx.window.paneMenu(2)->actions();
    QVERIFY(menu.indexOf(fx.entry(Command::AddDisc)) >= 0);
    QVERIFY(menu.indexOf(fx.entry(Command::AddDisc)) < menu.size() - 2);
}

void TestDiscLabels::switchBetweenDiscs_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("arrows") << u"arrows"_s;
    QTest::newRow("menu entries") << u"menu"_s;
    QTest::newRow("keys") << u"keys"_s;
}

// Each way shows the other disc in the pane: its words there and in Print CD Label's job.
void TestDiscLabels::switchBetweenDiscs()
{
    QFETCH(QString, how);
    Fixture fx;
    fx.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.window));
    fx.entry(Command::AddDisc)->trigger();
    QCOMPARE(fx.shown(), 2);
    QVERIFY(fx.caption()->isVisible());
    QCOMPARE(fx.caption()->text(), u"Disc 2 / 2"_s);
    QVERIFY(fx.paneWords().contains(u"Disc 2"_s));
    QCOMPARE(fx.printedOwnWords(), QStringList{u"Disc 2"_s});
    QVERIFY(!fx.arrow("cmdDiscNext")->isEnabled());

    const auto go = [&](bool forward) {
        if (how == u"arrows"_s)
            QTest::mouseClick(fx.arrow(forward ? "cmdDiscNext" : "cmdDiscPrevious"),
                              Qt::LeftButton);
        else if (how == u"menu"_s)
            fx.entry(forward ? Command::NextDisc : Command::PreviousDisc)->trigger();
        else
            QTest::keyClick(&fx.window, forward ? Qt::Key_PageDown : Qt::Key_PageUp,
                            Qt::ControlModifier);
    };
    go(false);
    QCOMPARE(fx.shown(), 1);
    QCOMPARE(fx.caption()->text(), u"Disc 1 / 2"_s);
    QVERIFY(!fx.paneWords().contains(u"Disc 2"_s));
    QCOMPARE(fx.printedOwnWords(), QStringList());
    QCOMPARE(fx.entry(Command::RemoveDisc)->text(), u"&Remove Disc 1"_s);
    go(false); // past the first: nothing
    QCOMPARE(fx.shown(), 1);
    go(true);
    QCOMPARE(fx.shown(), 2);
    QCOMPARE(fx.printedOwnWords(), QStringList{u"Disc 2"_s});
}

void TestDiscLabels::removeTheDiscShown()
{
    Fixture fx;
    fx.entry(Command::AddDisc)->trigger();
    fx.entry(Command::AddDisc)->trigger();
    QCOMPARE(fx.shown(), 3);
    fx.entry(Command::PreviousDisc)->trigger();
    fx.entry(Command::RemoveDisc)->trigger();
    // Disc 3 is disc 2 now, its words as they were.
    QCOMPARE(fx.window.document().numbers(CoverPart::Label), QList<int>({1, 2}));
    QCOMPARE(fx.shown(), 2);
    QCOMPARE(fx.printedOwnWords(), QStringList{u"Disc 3"_s});
    QCOMPARE(fx.caption()->text(), u"Disc 2 / 2"_s);
}

// Undo of a disc's showing puts the other disc's words back into the pane.
void TestDiscLabels::undoPutsThePaneBack()
{
    Fixture fx;
    fx.entry(Command::AddDisc)->trigger();
    QCOMPARE(fx.window.history().undoName(), u"Add Disc"_s);
    fx.entry(Command::PreviousDisc)->trigger();
    QCOMPARE(fx.window.history().undoName(), u"Show Disc"_s);
    fx.window.run(Command::Undo);
    QCOMPARE(fx.shown(), 2);
    QVERIFY(fx.paneWords().contains(u"Disc 2"_s));
    QCOMPARE(fx.caption()->text(), u"Disc 2 / 2"_s);
    fx.window.run(Command::Undo);
    QCOMPARE(fx.window.document().numbers(CoverPart::Label), QList<int>({1}));
    QVERIFY(!fx.paneWords().contains(u"Disc 2"_s));
    QVERIFY(!fx.caption()->isVisibleTo(&fx.window));
}

// The list comes in through the import's OK: the second disc gets its label with "Disc 2",
// and disc 1 stays in the pane as it was.
void TestDiscLabels::importingTwoDiscsMakesTheSecondLabel()
{
    Fixture fx;
    const QList<TextBlock> before = fx.window.document().words(CoverPart::Label);
    // As a kept list of an earlier version would stand, without its labels.
    fx.window.document().setTracks(twoDiscs());
    fx.window.trackCommands().setShow([](QDialog &) { return true; });
    fx.window.run(Command::ImportTracks);
    QCOMPARE(fx.window.document().numbers(CoverPart::Label), QList<int>({1, 2}));
    QCOMPARE(fx.shown(), 1);
    QCOMPARE(fx.window.document().words(CoverPart::Label), before);
    QVERIFY(fx.window.document().words(PartId(CoverPart::Label, 2)).last().text == u"Disc 2"_s);
    QCOMPARE(fx.caption()->text(), u"Disc 1 / 2"_s);
    QCOMPARE(fx.window.history().undoName(), u"Import Track List"_s);
}

void TestDiscLabels::aKeptTwoDiscListMakesItsLabelsAtStart()
{
    TestFolder folder;
    {
        QFile f(TrackListJson::filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TrackListJson::toBytes(twoDiscs()));
    }
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    QCOMPARE(window.document().numbers(CoverPart::Label), QList<int>({1, 2}));
    QCOMPARE(window.findChild<QLabel *>(u"lblDisc"_s)->text(), u"Disc 1 / 2"_s);
}

// The further discs' words are kept in orlenby.ini between starts; their pictures start as
// the first label's do. A one-disc album's file gains nothing.
void TestDiscLabels::discsWordsComeBackAtTheNextStart()
{
    TestFolder folder;
    {
        FakePlatform fake;
        MainWindow window{fake.platform()};
        window.load();
        QList<TextBlock> first = window.document().words(CoverPart::Label);
        TextBlock own = CoverText::freeBlock(2);
        own.text = u"kept"_s;
        first << own;
        window.document().setWords({CoverPart::Label, 1}, first);
        QVERIFY(window.document().saveText().ok);
        QVERIFY(!folder.read(u"orlenby.ini"_s).contains("[discs]"));
        window.findChild<QAction *>(u"mnuLabelPane_AddDisc"_s)->trigger();
        window.findChild<QAction *>(u"mnuLabelPane_AddDisc"_s)->trigger();
        QList<TextBlock> third = window.document().words(PartId(CoverPart::Label, 3));
        third.last().text = u"Disc 3: encores"_s;
        // Disc 3 is the one shown: its words go as the Text dialog's OK puts them.
        window.document().setWords({CoverPart::Label, 3}, third);
        QVERIFY(window.document().saveText().ok);
    }
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    const Document &document = window.document();
    QCOMPARE(document.numbers(CoverPart::Label), QList<int>({1, 2, 3}));
    QCOMPARE(document.shown(CoverPart::Label), 1);
    QCOMPARE(document.words(CoverPart::Label).last().text, u"kept"_s);
    // Disc 2 began as a copy of disc 1 with its "Disc 2".
    const QList<TextBlock> second = document.words(PartId(CoverPart::Label, 2));
    QCOMPARE(second.at(second.size() - 2).text, u"kept"_s);
    QCOMPARE(second.last().text, u"Disc 2"_s);
    QCOMPARE(document.words(PartId(CoverPart::Label, 3)).last().text, u"Disc 3: encores"_s);
    QVERIFY(document.picture(PartId(CoverPart::Label, 3)).origin.isEmpty());
}

// A project's disc 2 has a picture of its own: shown, the pane and the print take it; disc
// 1's comes back when it is shown again.
void TestDiscLabels::aProjectsSecondDiscShowsItsPicture()
{
    Fixture fx;
    const auto picture = [&](const QString &name, QColor colour) {
        QImage image(80, 80, QImage::Format_RGB32);
        image.fill(colour);
        image.save(fx.folder.file(name), "PNG");
        return fx.folder.file(name);
    };
    Document album;
    PartPicture red;
    red.origin = picture(u"red.png"_s, Qt::red);
    album.setPicture(CoverPart::Label, red);
    const PartId two = album.addDisc();
    PartPicture blue;
    blue.origin = picture(u"blue.png"_s, Qt::blue);
    blue.fill = PictureFill::Mode::Crop;
    album.setPicture(two, blue);
    const QString file = fx.folder.file(u"album.orlenby"_s);
    QVERIFY(ProjectFile::save(album.content(), file, ProjectFile::Mode::Linked).ok);

    fx.window.openProject(file);
    const auto centre = [&] {
        const QImage shown = fx.window.form().Image3->displayCopy();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    const auto printed = [&] {
        const QImage label(PrintJobs::Pictures::of(fx.window.document().content()).label);
        return label.pixelColor(label.width() / 2, label.height() / 2);
    };
    QCOMPARE(centre(), QColor(Qt::red));
    QVERIFY(fx.window.discCommands().showDisc(2).done());
    QCOMPARE(centre(), QColor(Qt::blue));
    QCOMPARE(printed(), QColor(Qt::blue));
    QCOMPARE(fx.window.document().picture(CoverPart::Label).fill, PictureFill::Mode::Crop);
    QCOMPARE(fx.window.document().picture(CoverPart::Label).origin, blue.origin);
    QVERIFY(fx.window.discCommands().showDisc(1).done());
    QCOMPARE(centre(), QColor(Qt::red));
    QCOMPARE(printed(), QColor(Qt::red));
    QCOMPARE(fx.window.document().picture(CoverPart::Label).fill, PictureFill::Mode::Stretch);
}

QTEST_MAIN(TestDiscLabels)
#include "tst_DiscLabels.moc"
