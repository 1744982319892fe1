// The design window in the main window: a double click on a pane, the pane's menu and
// Options > Design... open it at their part; what it keeps is one entry of the Edit menu, and
// the fields and panes follow what it does while it is open.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/DesignCommands.h"
#include "commands/TextCommands.h"
#include "model/document/Document.h"
#include "ui_frmMain.h"
#include "widgets/DesignWindow.h"
#include "widgets/PicturePane.h"
#include "widgets/TextDialog.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets addColumn() and QFETCH carry a CoverPart through the test table, whose cells are stored by
// meta type.
Q_DECLARE_METATYPE(CoverPart)

namespace {
// Members are built in this order and destroyed in reverse, so the folder and the fake platform
// are there before the window and outlast it. The hook set in the constructor takes the place of
// showing the design window: it notes the part in shownAt and then runs drive, which acts as the
// user would. The tests look at shownAt right after the click, so the hook has to run before the
// click returns.
struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    QList<CoverPart> shownAt;
    // The hook reads this member at each opening, so a test may replace it after the fixture is
    // built, as long as that comes before the click.
    std::function<void(DesignWindow &)> drive = [](DesignWindow &w) { w.accept(); };
    Fixture()
    {
        window.load();
        window.show();
        window.designCommands().setShow([this](DesignWindow &w) {
            shownAt << w.part();
            drive(w);
        });
    }
    [[nodiscard]] PicturePane *pane(int i)
    {
        const Ui::frmMain &form = window.form();
        // Any index but 0 and 1 gives the third pane, so callers keep to 0, 1 and 2, the order of
        // the parts array in opensAtItsPart_data().
        return i == 0 ? form.Image1 : i == 1 ? form.Image2 : form.Image3;
    }
};
} // namespace

class TestDesignWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAtItsPart_data();
    void opensAtItsPart();
    void optionsOpensTheLastPartDesigned();
    void fieldsFollowWhileOpenAndUndoTakesTheVisitBack();
    void textButtonOpensTheTextDialogInsideTheVisit();
};

void TestDesignWiring::opensAtItsPart_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("pane");
    QTest::addColumn<CoverPart>("part");
    const CoverPart parts[] = {CoverPart::Front, CoverPart::Back, CoverPart::Label};
    for (int i = 0; i < 3; ++i) {
        QTest::addRow("double click %d", i) << u"double"_s << i << parts[i];
        QTest::addRow("pane menu %d", i) << u"menu"_s << i << parts[i];
    }
    // The pane is -1 because the options branch never looks one up. In a new window no part has
    // been designed yet, and the entry then opens at the front.
    QTest::newRow("Options at first") << u"options"_s << -1 << CoverPart::Front;
}

void TestDesignWiring::opensAtItsPart()
{
    QFETCH(QString, how);
    QFETCH(int, pane);
    QFETCH(CoverPart, part);
    Fixture fx;
    if (how == "double"_L1) {
        PicturePane *p = fx.pane(pane);
        QTest::mouseDClick(p, Qt::LeftButton, {}, p->rect().center());
    } else if (how == "menu"_L1) {
        const std::unique_ptr<QMenu> menu = fx.window.paneMenu(pane);
        QAction *design = menu->findChild<QAction *>(u"paneMenu_Design"_s);
        QVERIFY(design);
        QCOMPARE(design->text(), u"Desi&gn..."_s);
        // The fills stay first; it follows the picture's placement, before the pane's own.
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.at(0)->text(), u"&Stretch to Box"_s);
        // The neighbours are checked against this position: with the entry at 8, a separator is at
        // 7 and the no-background entry at 6, and the pane's own actions all come after 8.
        const qsizetype at = actions.indexOf(design);
        QVERIFY(actions.at(at - 1)->isSeparator());
        QCOMPARE(actions.at(at - 2)->objectName(), u"paneMenu_NoBackgroundColour"_s);
        for (QAction *own : fx.pane(pane)->actions())
            QVERIFY(actions.indexOf(own) > at);
        design->trigger();
    } else {
        QAction *entry = fx.window.findChild<QAction *>(u"mnuOptions_12"_s);
        QVERIFY(fx.window.form().mnuMain_1->actions().contains(entry));
        QCOMPARE(entry->text(), u"Desi&gn..."_s);
        entry->trigger();
    }
    // Comparing the whole list catches a second opening as well as a wrong part.
    QCOMPARE(fx.shownAt, QList<CoverPart>{part});
}

void TestDesignWiring::optionsOpensTheLastPartDesigned()
{
    Fixture fx;
    QTest::mouseDClick(fx.pane(2), Qt::LeftButton, {}, fx.pane(2)->rect().center());
    fx.window.findChild<QAction *>(u"mnuOptions_12"_s)->trigger();
    QTest::mouseDClick(fx.pane(1), Qt::LeftButton, {}, fx.pane(1)->rect().center());
    fx.window.findChild<QAction *>(u"mnuOptions_12"_s)->trigger();
    QCOMPARE(fx.shownAt, (QList<CoverPart>{CoverPart::Label, CoverPart::Label, CoverPart::Back,
                                           CoverPart::Back}));
}

void TestDesignWiring::fieldsFollowWhileOpenAndUndoTakesTheVisitBack()
{
    Fixture fx;
    QString whileOpen;
    fx.drive = [&fx, &whileOpen](DesignWindow &w) {
        auto *width = w.findChild<QDoubleSpinBox *>(u"spnItemWidth"_s);
        width->setValue(100);
        auto *left = w.findChild<QDoubleSpinBox *>(u"spnItemLeft"_s);
        left->setValue(20);
        w.findChild<QPushButton *>(u"cmdTurn"_s)->click();
        // Read before accept(), so the text proves that the main window's fields change while the
        // design window is still open.
        whileOpen = fx.window.form().txtFw->text() + u' ' + fx.window.form().txtFx->text();
        w.accept();
    };
    QTest::mouseDClick(fx.pane(0), Qt::LeftButton, {}, fx.pane(0)->rect().center());
    QCOMPARE(whileOpen, u"100 20"_s);
    QAction *undo = fx.window.findChild<QAction *>(u"mnuEdit_0"_s);
    QCOMPARE(undo->text(), u"&Undo Design Front Cover"_s);
    // One undo has to bring back both fields, 100 to 120 and 20 to 15, and leave nothing more to
    // undo. Separate steps for the width, the left edge and the turn would leave the entry
    // enabled.
    undo->trigger();
    QCOMPARE(fx.window.form().txtFw->text(), u"120"_s);
    QCOMPARE(fx.window.form().txtFx->text(), u"15"_s);
    QVERIFY(!fx.window.findChild<QAction *>(u"mnuEdit_0"_s)->isEnabled());
}

// The album's words are typed in the Text dialog, opened from the window at its part; what it
// keeps is part of the visit's one step, and Cancel in the window takes it back with the rest.
void TestDesignWiring::textButtonOpensTheTextDialogInsideTheVisit()
{
    Fixture fx;
    QList<int> textAt;
    // Takes the place of showing the Text dialog. The cast holds only while this command shows a
    // TextDialog; returning true counts as OK, so the title reaches the document.
    fx.window.textCommands().setShow([&textAt](QDialog &dialog) {
        auto &text = static_cast<TextDialog &>(dialog);
        textAt << text.part();
        auto *title = text.findChild<QLineEdit *>(u"txtTitle"_s);
        title->setText(u"Evening Hills"_s);
        return true;
    });
    QString titleWhileOpen;
    // Queued before the click, because the whole visit, its cancel included, runs inside
    // mouseDClick().
    fx.fake.messages.answers << MessageBoxes::Answer::Ok; // discard
    fx.drive = [&](DesignWindow &w) {
        w.findChild<QPushButton *>(u"cmdText"_s)->click();
        titleWhileOpen = fx.window.document().coverText().title;
        w.reject();
    };
    QTest::mouseDClick(fx.pane(1), Qt::LeftButton, {}, fx.pane(1)->rect().center());
    QCOMPARE(textAt, QList<int>{1});
    QCOMPARE(titleWhileOpen, u"Evening Hills"_s);
    QCOMPARE(fx.window.document().coverText().title, QString());
    QVERIFY(!fx.folder.read(u"orlenby.ini"_s).contains("Evening Hills"));
    QVERIFY(!fx.window.findChild<QAction *>(u"mnuEdit_0"_s)->isEnabled());
}

QTEST_MAIN(TestDesignWiring)
#include "tst_DesignWiring.moc"
