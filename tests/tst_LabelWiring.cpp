// The round label, fold lines, presets and the off-page note as the main window uses them: the
// print jobs' calls and page with the label settings in force, the note above the preview, and
// the Options menu's Layout Presets... and Label Shape... entries.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/LabelCommands.h"
#include "commands/LayoutCommands.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/page/DiscLabel.h"
#include "model/settings/SettingsStore.h"
#include "ui_frmMain.h"
#include "widgets/PicturePane.h"
#include "widgets/PreviewEngine.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = PageDescription::Item::Kind;

// A window loaded in a fresh program folder, printing on an A4 PDF printer whose whole sheet is
// printable; its engine records instead of showing.
struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    explicit Fixture(const QByteArray &labelIni = {})
    {
        if (!labelIni.isEmpty())
            folder.write(u"orlenby.ini"_s,
                         labelIni.startsWith('[') ? labelIni : "[label]\n" + labelIni);
        window.load();
        window.SWBPrintEngine->setPreviewer([](PreviewEngine &) {});
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(true);
        window.commonDialog2().printer = printer;
    }
    PreviewEngine &engine() { return *window.SWBPrintEngine; }
    QLineEdit *field(const char *name)
    {
        return window.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QString tmp(int n) const { return folder.file(u"tmp%1"_s.arg(n)); }
    QStringList drawingCalls() { return engine().calls().filter(QRegularExpression(u"^draw"_s)); }
};

PageDescription::Item item(Kind kind, QRectF mm, const QString &path = {}, QRectF clip = {},
                           QRectF hole = {})
{
    PageDescription::Item i;
    i.kind = kind;
    i.mm = mm;
    i.path = path;
    i.clip = clip;
    i.hole = hole;
    return i;
}

} // namespace

class TestLabelWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jobsDrawWithTheLabelSettings_data();
    void jobsDrawWithTheLabelSettings();
    void offPageNote_data();
    void offPageNote();
    void presetFillsTheFields();
    void presetSaveFailureIsTold();
    void presetBringsItsPaper_data();
    void presetBringsItsPaper();
    void labelShapeFromMenuAndPane_data();
    void labelShapeFromMenuAndPane();
    void foldLinesFromMenuAndPane_data();
    void foldLinesFromMenuAndPane();
};

void TestLabelWiring::jobsDrawWithTheLabelSettings_data()
{
    QTest::addColumn<QByteArray>("labelIni");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("calls");
    // Items with {folder} for the program folder.
    QTest::addColumn<QList<PageDescription::Item>>("items");

    const QString tmp3 = u"{folder}/tmp3"_s, tmp2 = u"{folder}/tmp2"_s;
    const QRectF square(15, 15, 118, 118);
    QTest::newRow("square, as designed")
        << QByteArray() << u"cmdPrintcd"_s
        << QStringList{u"drawPicture(\"{folder}/tmp3\", 15, 15, 118, 118)"_s}
        << QList{item(Kind::Picture, square, tmp3)};
    QTest::newRow("disc") << QByteArray("shape=disc\n") << u"cmdPrintcd"_s
                          << QStringList{u"drawItem(1, 15, 15, 118, 118)"_s}
                          << QList{item(Kind::Picture, square, tmp3, square,
                                        DiscLabel::centred(square, 41))};
    const QRectF bled = square.adjusted(-1, -1, 1, 1);
    QTest::newRow("disc, bleed, no hole, cut lines")
        << QByteArray("shape=disc\nhole=none\nbleed=1\ncutLines=true\n") << u"cmdPrintcd"_s
        << QStringList{u"drawItem(1, 14, 14, 120, 120)"_s, u"drawItem(2, 15, 15, 118, 118)"_s}
        << QList{item(Kind::Picture, bled, tmp3, bled), item(Kind::CutCircle, square)};
    QTest::newRow("fold lines on the back cover")
        << QByteArray("foldLines=true\n") << u"cmdPrint2"_s
        << QStringList{u"drawBox(15, 140, 165, 258)"_s,
                       u"drawPicture(\"{folder}/tmp2\", 15, 140, 150, 118)"_s,
                       u"drawItem(3, 21.5, 140, 0, 118)"_s, u"drawItem(3, 158.5, 140, 0, 118)"_s}
        << QList{item(Kind::Box, QRectF(15, 140, 150, 118)),
                 item(Kind::Picture, QRectF(15, 140, 150, 118), tmp2),
                 item(Kind::FoldLine, QRectF(21.5, 140, 0, 118)),
                 item(Kind::FoldLine, QRectF(158.5, 140, 0, 118))};
}

// The window's jobs take the label settings of orlenby.ini; without them they draw as designed.
void TestLabelWiring::jobsDrawWithTheLabelSettings()
{
    QFETCH(QByteArray, labelIni);
    QFETCH(QString, button);
    QFETCH(QStringList, calls);
    QFETCH(QList<PageDescription::Item>, items);

    Fixture fx(labelIni);
    fx.engine().clearCalls();
    fx.window.findChild<QPushButton *>(button)->click();

    calls.replaceInStrings(u"{folder}"_s, fx.folder.path());
    QCOMPARE(fx.drawingCalls(), calls);
    for (PageDescription::Item &i : items)
        i.path.replace(u"{folder}"_s, fx.folder.path());
    QCOMPARE(fx.engine().page().items, items);
    QVERIFY(fx.engine().pageNote().isEmpty());
}

void TestLabelWiring::offPageNote_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("fields"); // name=value
    QTest::addColumn<QString>("note");

    QTest::newRow("inside") << u"cmdPrint1"_s << false << QStringList{} << QString();
    QTest::newRow("touching the right edge")
        << u"cmdPrint1"_s << false << QStringList{u"txtFx=90"_s} << QString();
    QTest::newRow("touching the bottom edge")
        << u"cmdPrint2"_s << false << QStringList{u"txtRy=179"_s} << QString();
    QTest::newRow("off by 1 mm")
        << u"cmdPrint1"_s << false << QStringList{u"txtFx=91"_s}
        << u"The front cover runs 1 mm off the right of the printable area."_s;
    QTest::newRow("label off the top")
        << u"cmdPrintcd"_s << false << QStringList{u"txtYcoord=-2"_s}
        << u"The label runs 2 mm off the top of the printable area."_s;
    QTest::newRow("Top = 400") << u"cmdPrint1"_s << false << QStringList{u"txtFy=400"_s}
                               << u"The front cover runs 223 mm off the bottom of the printable "
                                  "area."_s;
    QTest::newRow("landscape Front+Back")
        << u"cmdPrintboth"_s << true << QStringList{}
        << u"The back cover runs 48 mm off the bottom of the printable area."_s;
    QTest::newRow("landscape Front+Back, both off")
        << u"cmdPrintboth"_s << true << QStringList{u"txtFx=200"_s}
        << u"The front cover runs 23 mm off the right of the printable area.\n"
           "The back cover runs 48 mm off the bottom of the printable area."_s;
}

// What runs off the printable area is said above the page in the preview; a page that fits
// makes only the designed calls.
void TestLabelWiring::offPageNote()
{
    QFETCH(QString, button);
    QFETCH(bool, landscape);
    QFETCH(QStringList, fields);
    QFETCH(QString, note);

    Fixture fx;
    for (const QString &f : fields)
        fx.field(qPrintable(f.section(u'=', 0, 0)))->setText(f.section(u'=', 1));
    fx.window.commonDialog2().orientation =
        landscape ? PrinterDialogState::Landscape : PrinterDialogState::Portrait;
    fx.engine().clearCalls();
    fx.window.findChild<QPushButton *>(button)->click();

    QCOMPARE(fx.engine().pageNote(), note);
    QCOMPARE(fx.engine().calls().filter(u"setPageNote"_s).size(), note.isEmpty() ? 0 : 1);
    const std::unique_ptr<QPrintPreviewDialog> preview = fx.engine().createPreviewDialog(nullptr);
    const auto *shown = preview->findChild<QLabel *>(u"lblPageNote"_s);
    QCOMPARE(shown ? shown->text() : QString(), note);
}

// Options > Layout Presets... on the printer in force: the fields, the label settings and the
// fine positions, and the label pane showing the round label.
void TestLabelWiring::presetFillsTheFields()
{
    Fixture fx;
    int shown = 0;
    fx.window.labelCommands().setShow([&](QDialog &dialog) {
        ++shown;
        auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
        const auto found = list->findItems(u"Avery L6015, upper label"_s, Qt::MatchEndsWith);
        if (found.size() != 1)
            return false;
        list->setCurrentItem(found.first());
        dialog.findChild<QPushButton *>(u"cmdApply"_s)->click();
        return dialog.result() == QDialog::Accepted;
    });
    fx.window.menuClicked("mnuOptions"_L1, 5);

    QCOMPARE(shown, 1);
    QVERIFY(fx.fake.messages.shown.isEmpty());
    // 117 mm at (46.5, 21.4) on the paper, whose whole sheet is printable here.
    QCOMPARE(fx.field("txtOffset")->text(), u"117"_s);
    QCOMPARE(fx.field("txtXcoord")->text(), u"47"_s);
    QCOMPARE(fx.field("txtYcoord")->text(), u"21"_s);
    QCOMPARE(fx.field("txtFx")->text(), u"15"_s); // not the preset's
    const LabelSettings label = SettingsStore().read<LabelSettings>();
    QVERIFY(label.isDisc());
    QCOMPARE(label.hole, std::optional<double>(41.0));
    const FinePositions::Remainders fine =
        SettingsStore().read<FinePositions>().remainders(fx.window.layoutCommands().texts());
    QVERIFY(std::abs(fine[LayoutRecord::Xcoord] + 0.5) < 1e-9);
    QVERIFY(std::abs(fine[LayoutRecord::Ycoord] - 0.4) < 1e-9);

    // The label job lands on the sheet's figures; the layout saved at exit keeps the fields.
    fx.window.findChild<QPushButton *>(u"cmdPrintcd"_s)->click();
    const PageDescription page = fx.engine().page();
    QCOMPARE(page.items.size(), 1);
    QVERIFY(std::abs(page.items[0].clip.left() - 46.5) < 1e-9);
    QVERIFY(std::abs(page.items[0].clip.top() - 21.4) < 1e-9);
    QVERIFY(fx.window.layoutCommands().saveCurrentSettings().done());
    QVERIFY(fx.folder.read(u"currentconfig.ini"_s).startsWith("47\r\n21\r\n"));

    // The pane shows the label cut out: nothing in the corner or the hole, the ring painted.
    const QImage pane = fx.window.form().Image3->shownImage();
    QVERIFY(!pane.isNull());
    QCOMPARE(qAlpha(pane.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(pane.pixel(pane.width() / 2, pane.height() / 2)), 0);
    QCOMPARE(qAlpha(pane.pixel(pane.width() / 2, pane.height() / 8)), 255);
}

void TestLabelWiring::presetSaveFailureIsTold()
{
    Fixture fx;
    QVERIFY(QDir(fx.folder.path()).mkdir(u"orlenby.ini"_s));
    fx.window.labelCommands().setShow([](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
        list->setCurrentRow(0);
        dialog.findChild<QPushButton *>(u"cmdApply"_s)->click();
        return dialog.result() == QDialog::Accepted;
    });
    fx.window.menuClicked("mnuOptions"_L1, 5);

    QCOMPARE(fx.fake.messages.shown.size(), 1);
    QVERIFY2(fx.fake.messages.shown[0].text.contains(u"orlenby.ini could not be written"_s),
             qPrintable(fx.fake.messages.shown[0].text));
    // The fields took the preset all the same.
    QCOMPARE(fx.field("txtOffset")->text(), u"117"_s);
}

void TestLabelWiring::presetBringsItsPaper_data()
{
    QTest::addColumn<bool>("apply");
    QTest::newRow("applied: Letter stays") << true;
    QTest::newRow("cancelled: A4 again") << false;
}

// A Letter sheet chosen on A4: the dialog switches the paper of the printer settings in force,
// which the print jobs use; Cancel puts the paper back.
void TestLabelWiring::presetBringsItsPaper()
{
    QFETCH(bool, apply);
    Fixture fx;
    fx.window.labelCommands().setShow([apply](QDialog &dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtFilter"_s), u"Avery 5931 upper"_s);
        auto *paper = dialog.findChild<QPushButton *>(u"cmdPaper"_s);
        if (paper->isHidden())
            return false;
        paper->click();
        if (!apply)
            return false;
        dialog.findChild<QPushButton *>(u"cmdApply"_s)->click();
        return dialog.result() == QDialog::Accepted;
    });
    fx.window.menuClicked("mnuOptions"_L1, 5);

    const QPrinter &printer = *fx.window.commonDialog2().printer;
    QCOMPARE(printer.pageLayout().pageSize().id(), apply ? QPageSize::Letter : QPageSize::A4);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(fx.window.commonDialog2().orientation, int(PrinterDialogState::Portrait));
    if (!apply) {
        QCOMPARE(fx.field("txtXcoord")->text(), u"15"_s);
        return;
    }
    // 4.625 in at 1.9375 in across and 0.6875 in down on Letter, printed on Letter; the fields
    // hold the corner of a 117 mm label on the same centre.
    QCOMPARE(fx.field("txtXcoord")->text(), u"49"_s);
    QCOMPARE(fx.field("txtYcoord")->text(), u"18"_s);
    fx.window.findChild<QPushButton *>(u"cmdPrintcd"_s)->click();
    const PageDescription page = fx.engine().page();
    QCOMPARE(page.items.size(), 1);
    QVERIFY(std::abs(page.items[0].clip.left() - 49.2125) < 0.001);
    QVERIFY(std::abs(page.items[0].clip.top() - 17.4625) < 0.001);
    QCOMPARE(fx.engine().printer()->pageLayout().pageSize().id(), QPageSize::Letter);
}

void TestLabelWiring::labelShapeFromMenuAndPane_data()
{
    QTest::addColumn<bool>("fromPane");
    QTest::newRow("Options menu") << false;
    QTest::newRow("label pane's menu") << true;
}

void TestLabelWiring::labelShapeFromMenuAndPane()
{
    QFETCH(bool, fromPane);
    Fixture fx;
    QCOMPARE(fx.window.form().Image3->shownImage(), fx.window.form().Image3->displayCopy());
    fx.window.labelCommands().setShow([](QDialog &dialog) {
        dialog.findChild<QComboBox *>(u"cboShape"_s)->setCurrentIndex(1);
        return true;
    });
    if (fromPane) {
        // The pane's right-click menu: its fill, then its shape, then printing on a disc.
        const std::unique_ptr<QMenu> menu = fx.window.paneMenu(2);
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.last()->text(), u"Print on &Disc..."_s);
        QAction *shape = actions.at(actions.size() - 2);
        QCOMPARE(shape->text(), u"&Label Shape..."_s);
        shape->trigger();
    } else {
        fx.window.menuClicked("mnuOptions"_L1, 6);
    }

    QVERIFY(SettingsStore().read<LabelSettings>().isDisc());
    QCOMPARE(qAlpha(fx.window.form().Image3->shownImage().pixel(1, 1)), 0);
}

void TestLabelWiring::foldLinesFromMenuAndPane_data()
{
    QTest::addColumn<bool>("fromPane");
    QTest::newRow("Options menu") << false;
    QTest::newRow("back pane's menu") << true;
}

// The back cover's fold lines are the back cover's: a ticked entry in Options and in the back
// pane's menu, each showing what orlenby.ini holds, the label's own settings left as they were.
void TestLabelWiring::foldLinesFromMenuAndPane()
{
    QFETCH(bool, fromPane);
    Fixture fx("[label]\nshape=disc\nhole=none\n");
    auto *options = fx.window.findChild<QAction *>(u"mnuOptions_7"_s);
    QVERIFY(options && options->isCheckable());
    const auto paneEntry = [&fx]() -> QAction * {
        const std::unique_ptr<QMenu> menu = fx.window.paneMenu(1);
        return menu ? menu->actions().last() : nullptr;
    };
    QCOMPARE(paneEntry()->text(), u"F&old Lines"_s);
    QVERIFY(!options->isChecked() && !paneEntry()->isChecked());
    const auto choose = [&] {
        if (fromPane)
            paneEntry()->trigger();
        else
            fx.window.menuClicked("mnuOptions"_L1, 7);
    };

    choose();
    QVERIFY(SettingsStore().read<LabelSettings>().foldLines);
    QVERIFY(options->isChecked() && paneEntry()->isChecked());
    QVERIFY(SettingsStore().read<LabelSettings>().isDisc());
    QVERIFY(!SettingsStore().read<LabelSettings>().hole);
    choose();
    QVERIFY(!SettingsStore().read<LabelSettings>().foldLines);
    QVERIFY(!options->isChecked() && !paneEntry()->isChecked());
    QVERIFY(SettingsStore().read<LabelSettings>().isDisc());
    QVERIFY(fx.fake.messages.shown.isEmpty());
}

QTEST_MAIN(TestLabelWiring)
#include "tst_LabelWiring.moc"
