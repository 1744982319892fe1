// The command table: each button and menu entry reaches its command, a menu entry the same one
// as the button of the same name; separators and unknown indexes reach nothing.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Command)

namespace {
struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    QList<Command> reached;

    Fixture()
    {
        window.setCommandRunner([this](Command c) { reached << c; });
        window.show();
    }
};
} // namespace

class TestCommandTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsReachTheirCommand_data();
    void controlsReachTheirCommand();
    void everyControlIsInTheTable();
    void separatorsAndUnknownIndexesDoNothing_data();
    void separatorsAndUnknownIndexesDoNothing();
    void helpIndexByF1();
};

void TestCommandTable::controlsReachTheirCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<Command>("command");
    const auto row = [](const char *button, const char *menuEntry, Command c) {
        QTest::newRow(*button ? button : menuEntry)
            << QString::fromLatin1(button) << QString::fromLatin1(menuEntry) << c;
    };
    row("cmdOpenfront", "mnuFile_0", Command::OpenFront);
    row("cmdOpenRear", "mnuFile_1", Command::OpenBack);
    row("cmdOpenlbl", "mnuFile_2", Command::OpenLabel);
    row("cmdLoadSettings", "mnuFile_4", Command::LoadSettings);
    row("cmdSaveSettings", "mnuFile_5", Command::SaveSettings);
    row("cmdPreview", "mnuFile_7", Command::PrinterSetup);
    row("cmdExit", "mnuFile_9", Command::Exit);
    row("cmdPrint1", "", Command::PrintFront);
    row("cmdPrintboth", "", Command::PrintFrontAndBack);
    row("cmdPrint2", "", Command::PrintBack);
    row("cmdPrintcd", "", Command::PrintCdLabel);
    row("cmdCalibrate", "", Command::Calibrate);
    row("cmdReset", "mnuOptions_0", Command::ResetAll);
    row("", "mnuOptions_1", Command::ChooseSkin);
    row("", "mnuOptions_2", Command::RemoveSkin);
    row("", "mnuOptions_3", Command::BackgroundColour);
    row("", "mnuOptions_4", Command::PrinterAlignment);
    row("", "mnuFill_0", Command::FillFrontStretch);
    row("", "mnuFill_1", Command::FillFrontFit);
    row("", "mnuFill_2", Command::FillFrontCrop);
    row("", "mnuFill_4", Command::FillBackStretch);
    row("", "mnuFill_5", Command::FillBackFit);
    row("", "mnuFill_6", Command::FillBackCrop);
    row("", "mnuFill_8", Command::FillLabelStretch);
    row("", "mnuFill_9", Command::FillLabelFit);
    row("", "mnuFill_10", Command::FillLabelCrop);
    row("", "mnuOptions_5", Command::LayoutPresets);
    row("", "mnuOptions_6", Command::LabelShape);
    row("", "mnuOptions_7", Command::FoldLines);
    row("", "mnuOptions_8", Command::TextFront);
    row("", "mnuOptions_9", Command::ImportTracks);
    row("", "mnuOptions_10", Command::PrintOnDisc);
    row("", "mnuOptions_12", Command::Design);
    row("", "mnuWebsites_0", Command::Website0);
    row("", "mnuWebsites_1", Command::Website1);
    row("", "mnuWebsites_2", Command::Website2);
    row("", "mnuWebsites_3", Command::Website3);
    row("", "mnuHelp_0", Command::HelpIndex);
    row("", "mnuHelp_1", Command::About);
    row("", "mnuHelp_2", Command::WhatsNew);
    row("", "mnuEdit_0", Command::Undo);
    row("", "mnuEdit_1", Command::Redo);
}

void TestCommandTable::controlsReachTheirCommand()
{
    QFETCH(QString, button);
    QFETCH(QString, menuEntry);
    QFETCH(Command, command);

    Fixture f;
    if (!button.isEmpty()) {
        auto *b = f.window.findChild<QPushButton *>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(f.reached, QList<Command>{command});
    }
    f.reached.clear();
    if (!menuEntry.isEmpty()) {
        auto *a = f.window.findChild<QAction *>(menuEntry);
        QVERIFY(a);
        // An entry greyed for now (nothing to undo) reaches its command once it is not.
        a->setEnabled(true);
        a->trigger();
        QCOMPARE(f.reached, QList<Command>{command});
    }
}

// No button and no menu entry is left unwired, and each reaches exactly one command.
void TestCommandTable::everyControlIsInTheTable()
{
    Fixture f;
    for (QPushButton *b : f.window.findChildren<QPushButton *>()) {
        f.reached.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY2(f.reached.size() == 1, qPrintable(b->objectName()));
    }
    // A submenu's entry opens its menu; the entries in it are the controls.
    const std::function<void(QMenu *, const QString &)> check = [&](QMenu *menu,
                                                                    const QString &path) {
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                check(a->menu(), path + u'>' + a->text());
                continue;
            }
            f.reached.clear();
            a->trigger();
            // A greyed entry (Undo with nothing to undo) reaches nothing until it is not.
            QVERIFY2(f.reached.size() == (a->isSeparator() || !a->isEnabled() ? 0 : 1),
                     qPrintable(path + u'>' + a->text()));
        }
    };
    for (QAction *top : f.window.menuBar()->actions())
        check(top->menu(), top->text());
}

void TestCommandTable::separatorsAndUnknownIndexesDoNothing_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::newRow("File 3") << u"mnuFile"_s << 3;
    QTest::newRow("File 6") << u"mnuFile"_s << 6;
    QTest::newRow("File 8") << u"mnuFile"_s << 8;
    QTest::newRow("File 10") << u"mnuFile"_s << 10;
    QTest::newRow("File -1") << u"mnuFile"_s << -1;
    QTest::newRow("Options 11") << u"mnuOptions"_s << 11;
    QTest::newRow("Edit 2") << u"mnuEdit"_s << 2;
    QTest::newRow("Fill 3") << u"mnuFill"_s << 3;
    QTest::newRow("Fill 11") << u"mnuFill"_s << 11;
    QTest::newRow("Websites 4") << u"mnuWebsites"_s << 4;
    QTest::newRow("Help 3") << u"mnuHelp"_s << 3;
}

void TestCommandTable::separatorsAndUnknownIndexesDoNothing()
{
    QFETCH(QString, menu);
    QFETCH(int, index);
    Fixture f;
    const QByteArray name = menu.toLatin1();
    f.window.menuClicked(QLatin1StringView(name), index);
    QVERIFY(f.reached.isEmpty());
}

void TestCommandTable::helpIndexByF1()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    for (const char *where : {"txtOffset", "cmdExit", "UpDown3"}) {
        f.reached.clear();
        auto *w = f.window.findChild<QWidget *>(QString::fromLatin1(where));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
        QVERIFY2(f.reached == QList<Command>{Command::HelpIndex}, where);
    }
}

QTEST_MAIN(TestCommandTable)
#include "tst_CommandTable.moc"
