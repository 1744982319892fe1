// The words on the covers in the window: the Text dialog from the Options menu and the panes'
// menus, what OK and Cancel do to the document and orlenby.ini, the panes showing the words,
// the preview's page carrying them, and the dialog's own controls and view.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/TextCommands.h"
#include "model/document/Document.h"
#include "model/settings/SettingsStore.h"
#include "model/text/CoverText.h"
#include "ui_frmMain.h"
#include "widgets/PicturePane.h"
#include "widgets/PreviewEngine.h"
#include "widgets/TextDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = PageDescription::Item::Kind;

// A window loaded in a fresh program folder, printing on an A4 PDF printer; its engine
// records instead of showing.
struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    Fixture()
    {
        window.load();
        window.SWBPrintEngine->setPreviewer([](PreviewEngine &) {});
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(true);
        window.commonDialog2().printer = printer;
    }
    // The dialog, when shown, is handed to answer; its part is noted.
    void answerWith(std::function<bool(TextDialog &)> answer)
    {
        window.textCommands().setShow([this, answer](QDialog &dialog) {
            auto &text = static_cast<TextDialog &>(dialog);
            shownAt << text.part();
            return answer(text);
        });
    }
    QList<int> shownAt;
};

// Types into a control as a person would.
template <typename T> T *typeInto(QDialog &dialog, const QString &name, const QString &text)
{
    auto *control = dialog.findChild<T *>(name);
    if (!control)
        return nullptr;
    control->setFocus();
    QTest::keyClicks(control, text);
    return control;
}

TextDialog::Views noPictures()
{
    TextDialog::Views views;
    views[0] = {QString(), PictureFill::Mode::Stretch, QSizeF(120, 120), QImage()};
    views[1] = {QString(), PictureFill::Mode::Stretch, QSizeF(150, 118), QImage()};
    views[2] = {QString(), PictureFill::Mode::Stretch, QSizeF(117, 117), QImage()};
    return views;
}

// How many pixels of two images of one size differ inside rect.
int differing(const QImage &a, const QImage &b, const QRect &rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

} // namespace

class TestTextWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogOpensAtItsPart_data();
    void dialogOpensAtItsPart();
    void okKeepsTheWordsCancelChangesNothing_data();
    void okKeepsTheWordsCancelChangesNothing();
    void failedWriteIsToldOnce();
    void paneShowsTheWords();
    void labelPaneFollowsItsShapeAndSize();
    void previewPageCarriesTheWords();
    void previewNoteSaysFaintWords();
    void wordsComeBackAfterARestart();
    void blocksAddedAndRemoved();
    void placeInMillimetres();
    void viewWaitsForTypingToPause();
    void keysInTheDialog();
    void colourFromTheColourDialog();
    void keyboardOrderAndAccessKeys();
};

void TestTextWiring::dialogOpensAtItsPart_data()
{
    QTest::addColumn<int>("pane"); // -1: the Options menu
    QTest::addColumn<int>("part");
    QTest::newRow("Options menu") << -1 << 0;
    QTest::newRow("front pane") << 0 << 0;
    QTest::newRow("back pane") << 1 << 1;
    QTest::newRow("label pane") << 2 << 2;
}

// Options > Text... (appended after the designed entries) opens the front cover; each pane's
// menu opens its own part, and the dialog's part chooser shows it.
void TestTextWiring::dialogOpensAtItsPart()
{
    QFETCH(int, pane);
    QFETCH(int, part);
    Fixture fx;
    int chooser = -1;
    fx.answerWith([&chooser](TextDialog &d) {
        chooser = d.findChild<QComboBox *>(u"cboPart"_s)->currentIndex();
        return false;
    });
    if (pane < 0) {
        QMenu *options = fx.window.form().mnuMain_1;
        QAction *entry = fx.window.findChild<QAction *>(u"mnuOptions_8"_s);
        QVERIFY(options->actions().contains(entry));
        QCOMPARE(entry->text(), u"&Text..."_s);
        entry->trigger();
    } else {
        const std::unique_ptr<QMenu> menu = fx.window.paneMenu(pane);
        QAction *text = menu->findChild<QAction *>(u"paneMenu_Text"_s);
        QVERIFY(text);
        QCOMPARE(text->text(), u"&Text..."_s);
        text->trigger();
    }
    QCOMPARE(fx.shownAt, QList<int>{part});
    QCOMPARE(chooser, part);
}

void TestTextWiring::okKeepsTheWordsCancelChangesNothing_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestTextWiring::okKeepsTheWordsCancelChangesNothing()
{
    QFETCH(bool, ok);
    Fixture fx;
    const CoverText before = fx.window.document().coverText();
    QSignalSpy changed(&fx.window.document(), &Document::changed);
    fx.answerWith([ok](TextDialog &d) {
        typeInto<QLineEdit>(d, u"txtTitle"_s, u"Blue Train"_s);
        typeInto<QLineEdit>(d, u"txtArtist"_s, u"John Coltrane"_s);
        return ok;
    });
    fx.window.menuClicked("mnuOptions"_L1, 8);

    const CoverText now = fx.window.document().coverText();
    if (ok) {
        QCOMPARE(now.title, u"Blue Train"_s);
        QCOMPARE(now.artist, u"John Coltrane"_s);
        QCOMPARE(SettingsStore().read<CoverText>(), now);
        QVERIFY(!changed.isEmpty());
    } else {
        QCOMPARE(now, before);
        QVERIFY(changed.isEmpty());
        QVERIFY(!fx.folder.read(u"orlenby.ini"_s).contains("Blue Train"));
    }
    QVERIFY(fx.fake.messages.shown.isEmpty());
}

// orlenby.ini that cannot be written: the words stay for this run and the user hears of it
// once, not at every OK.
void TestTextWiring::failedWriteIsToldOnce()
{
    Fixture fx;
    // A folder where the file should be: the write fails.
    QFile::remove(fx.folder.file(u"orlenby.ini"_s));
    QVERIFY(QDir(fx.folder.path()).mkdir(u"orlenby.ini"_s));
    int n = 0;
    fx.answerWith([&n](TextDialog &d) {
        typeInto<QLineEdit>(d, u"txtTitle"_s, u"Take %1"_s.arg(++n));
        return true;
    });
    fx.window.menuClicked("mnuOptions"_L1, 8);
    fx.window.menuClicked("mnuOptions"_L1, 8);
    QCOMPARE(fx.window.document().coverText().title, u"Take 1Take 2"_s);
    QCOMPARE(fx.fake.messages.shown.size(), 1);
    QVERIFY(fx.fake.messages.shown.first().text.contains(u"next start"_s));
}

// The pane draws its part's words over the picture where they print; a part without words
// draws exactly the picture.
void TestTextWiring::paneShowsTheWords()
{
    Fixture fx;
    fx.window.show();
    PicturePane *front = fx.window.form().Image1;
    PicturePane *back = fx.window.form().Image2;
    QVERIFY(front->words().items.isEmpty());
    const QImage frontBefore = front->grab().toImage();
    const QImage backBefore = back->grab().toImage();

    CoverText text = fx.window.document().coverText();
    text.title = u"WWWWWWWW"_s;
    text.parts[0][0].style.colour = Qt::red;
    text.parts[1].clear(); // no spines: the back has no words
    fx.window.document().setCoverText(text);

    QCOMPARE(front->words().items.size(), 1);
    QCOMPARE(front->words().items.first().words.text, u"WWWWWWWW"_s);
    QVERIFY(back->words().items.isEmpty());
    const QImage frontAfter = front->grab().toImage();
    QCOMPARE(back->grab().toImage(), backBefore);
    // The title's share of the front cover: its top fifth.
    const QRect title(0, 0, frontAfter.width(), frontAfter.height() / 4);
    QVERIFY(differing(frontBefore, frontAfter, title) > 0);
}

// The label pane's words move with the label: curved on the disc, straight on the square, and
// in proportion when the diameter is typed.
void TestTextWiring::labelPaneFollowsItsShapeAndSize()
{
    Fixture fx;
    Document &document = fx.window.document();
    CoverText text = document.coverText();
    text.title = u"Ballads"_s;
    document.setCoverText(text);
    PicturePane *label = fx.window.form().Image3;
    const auto title = [label] { return label->words().items.first(); };
    QCOMPARE(title().words.place, TextBlock::Place::Box);

    LabelSettings disc = document.label();
    disc.shape = LabelSettings::Shape::Disc;
    document.setLabel(disc);
    QCOMPARE(title().words.place, TextBlock::Place::ArcTop);
    QCOMPARE(title().mm, QRectF(0, 0, 118, 118));

    document.setText(LayoutRecord::Offset, u"100"_s);
    QCOMPARE(title().mm, QRectF(0, 0, 100, 100));
}

// What the preview shows and prints carries the words as Text items.
void TestTextWiring::previewPageCarriesTheWords()
{
    Fixture fx;
    fx.answerWith([](TextDialog &d) {
        typeInto<QLineEdit>(d, u"txtTitle"_s, u"Kind of Blue"_s);
        return true;
    });
    fx.window.menuClicked("mnuOptions"_L1, 8);
    fx.window.findChild<QPushButton *>(u"cmdPrint1"_s)->click();
    QStringList words;
    for (const PageDescription::Item &item : fx.window.SWBPrintEngine->page().items)
        if (item.kind == Kind::Text)
            words << item.words.text;
    QCOMPARE(words, QStringList{u"Kind of Blue"_s});
}

// Words that hardly stand out of what is under them are said in the preview's note, by name;
// the new album's words, black on the white start picture, are not.
void TestTextWiring::previewNoteSaysFaintWords()
{
    Fixture fx;
    fx.fake.colours.answers = {QColor(0xe0, 0xff, 0xff)};
    fx.answerWith([](TextDialog &d) {
        typeInto<QLineEdit>(d, u"txtTitle"_s, u"Kind of Blue"_s);
        return true;
    });
    fx.window.menuClicked("mnuOptions"_L1, 8);
    fx.window.findChild<QPushButton *>(u"cmdPrint1"_s)->click();
    QVERIFY2(!fx.window.SWBPrintEngine->pageNote().contains(u"contrast"_s),
             qPrintable(fx.window.SWBPrintEngine->pageNote()));

    fx.answerWith([](TextDialog &d) {
        d.setBlock(0);
        d.findChild<QPushButton *>(u"cmdColour"_s)->click();
        return true;
    });
    fx.window.menuClicked("mnuOptions"_L1, 8);
    fx.window.findChild<QPushButton *>(u"cmdPrint1"_s)->click();
    QVERIFY2(fx.window.SWBPrintEngine->pageNote().split(u'\n').contains(
                 u"The front cover title: contrast 1.0:1 against the picture."_s),
             qPrintable(fx.window.SWBPrintEngine->pageNote()));
}

// What OK kept is there at the next start: the album's words and a part's own block.
void TestTextWiring::wordsComeBackAfterARestart()
{
    Fixture fx;
    fx.answerWith([](TextDialog &d) {
        typeInto<QLineEdit>(d, u"txtTitle"_s, u"A Love Supreme"_s);
        d.setPart(1);
        d.findChild<QPushButton *>(u"cmdAdd"_s)->click();
        typeInto<QPlainTextEdit>(d, u"txtWords"_s, u"Acknowledgement"_s);
        QTest::keyClick(d.findChild<QPlainTextEdit *>(u"txtWords"_s), Qt::Key_Return);
        QTest::keyClicks(d.findChild<QPlainTextEdit *>(u"txtWords"_s), u"Resolution"_s);
        d.findChild<QCheckBox *>(u"chkBold"_s)->setChecked(true);
        return true;
    });
    fx.window.menuClicked("mnuOptions"_L1, 8);
    const CoverText kept = fx.window.document().coverText();

    Document next;
    next.load();
    QCOMPARE(next.coverText(), kept);
    QCOMPARE(next.coverText().title, u"A Love Supreme"_s);
    const TextBlock &own = next.coverText().parts[1].last();
    QCOMPARE(own.text, u"Acknowledgement\nResolution"_s);
    QVERIFY(own.style.bold);
}

// Free blocks come and go; the title, artist and spine blocks can only be hidden.
void TestTextWiring::blocksAddedAndRemoved()
{
    TestFolder folder(false);
    TextDialog d(CoverText::defaults(), 1, noPictures(), LabelSettings(), nullptr);
    auto *list = d.findChild<QListWidget *>(u"lstBlocks"_s);
    auto *remove = d.findChild<QPushButton *>(u"cmdRemove"_s);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), u"left spine"_s);
    d.setBlock(0);
    QVERIFY(!remove->isEnabled());
    QVERIFY(!d.findChild<QPlainTextEdit *>(u"txtWords"_s)->isEnabled());
    QVERIFY(d.findChild<QCheckBox *>(u"chkTurned"_s)->isEnabled());
    QVERIFY(!d.findChild<QCheckBox *>(u"chkCurved"_s)->isEnabled());

    d.findChild<QCheckBox *>(u"chkShown"_s)->setChecked(false);
    QCOMPARE(list->item(0)->text(), u"left spine (hidden)"_s);
    QVERIFY(!d.text().parts[1][0].shown);

    d.findChild<QPushButton *>(u"cmdAdd"_s)->click();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(list->item(2)->text(), u"text 1"_s);
    QVERIFY(remove->isEnabled());
    remove->click();
    QCOMPARE(list->count(), 2);
    QCOMPARE(d.text().parts[1].size(), 2);
    // The other parts were not touched.
    QCOMPARE(d.text().parts[0], CoverText::defaults().parts[0]);
}

// The place shows in mm of the part as it is now and is kept as fractions of it.
void TestTextWiring::placeInMillimetres()
{
    TestFolder folder(false);
    TextDialog d(CoverText::defaults(), 0, noPictures(), LabelSettings(), nullptr);
    d.setBlock(0); // the title: 0.06, 0.05, 0.88, 0.2 of 120 x 120 mm
    auto *left = d.findChild<QDoubleSpinBox *>(u"spnLeft"_s);
    auto *width = d.findChild<QDoubleSpinBox *>(u"spnWidth"_s);
    QCOMPARE(left->value(), 7.2);
    QCOMPARE(width->value(), 105.6);
    // Untouched values keep their exact fractions.
    d.findChild<QCheckBox *>(u"chkBold"_s)->setChecked(true);
    QCOMPARE(d.text().parts[0][0].box, QRectF(0.06, 0.05, 0.88, 0.2));
    left->setValue(30);
    width->setValue(60);
    const QRectF box = d.text().parts[0][0].box;
    QCOMPARE(box.x(), 0.25);
    QCOMPARE(box.width(), 0.5);
    // A curved title on the round label sits on its arc, not in a place.
    LabelSettings disc;
    disc.shape = LabelSettings::Shape::Disc;
    TextDialog label(CoverText::defaults(), 2, noPictures(), disc, nullptr);
    label.setBlock(0);
    QVERIFY(!label.findChild<QDoubleSpinBox *>(u"spnLeft"_s)->isEnabled());
    label.findChild<QCheckBox *>(u"chkCurved"_s)->setChecked(false);
    QVERIFY(label.findChild<QDoubleSpinBox *>(u"spnLeft"_s)->isEnabled());
    QCOMPARE(label.findChild<QDoubleSpinBox *>(u"spnLeft"_s)->value(), 25.7); // 0.22 of 117 mm
    QCOMPARE(label.text().parts[2][0].box, CoverText::defaults().parts[2][0].box);
}

// Typing does not draw at every key: the view follows once the keys pause, and then shows
// the words.
void TestTextWiring::viewWaitsForTypingToPause()
{
    TestFolder folder(false);
    TextDialog d(CoverText::defaults(), 0, noPictures(), LabelSettings(), nullptr);
    d.show();
    const QImage empty = d.view();
    QVERIFY(!empty.isNull());
    typeInto<QLineEdit>(d, u"txtTitle"_s, u"MMMM"_s);
    QCOMPARE(d.view(), empty);
    QTRY_VERIFY(d.view() != empty);
    const QImage typed = d.view();
    // Where the title prints: the top quarter.
    QVERIFY(differing(empty, typed, QRect(0, 0, typed.width(), typed.height() / 4)) > 0);
}

// Return in the words box starts a new line rather than closing; Escape cancels.
void TestTextWiring::keysInTheDialog()
{
    TestFolder folder(false);
    CoverText text = CoverText::defaults();
    text.parts[0] << CoverText::freeBlock(0);
    TextDialog d(text, 0, noPictures(), LabelSettings(), nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.setBlock(2);
    auto *words = typeInto<QPlainTextEdit>(d, u"txtWords"_s, u"one"_s);
    QTest::keyClick(words, Qt::Key_Return);
    QTest::keyClicks(words, u"two"_s);
    QVERIFY(d.isVisible());
    QCOMPARE(d.text().parts[0][2].text, u"one\ntwo"_s);
    QTest::keyClick(words, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TestTextWiring::colourFromTheColourDialog()
{
    TestFolder folder(false);
    FakeColourDialog colours;
    colours.answers = {QColor(Qt::darkRed), std::nullopt};
    TextDialog d(CoverText::defaults(), 0, noPictures(), LabelSettings(), &colours);
    d.setBlock(1);
    auto *button = d.findChild<QPushButton *>(u"cmdColour"_s);
    button->click();
    QCOMPARE(d.text().parts[0][1].style.colour, QColor(Qt::darkRed));
    button->click(); // cancelled: stays
    QCOMPARE(d.text().parts[0][1].style.colour, QColor(Qt::darkRed));
    QCOMPARE(colours.shown, 2);
}

// Tab reads down each column (album, blocks, the block's settings, then the buttons), skipping
// what does not apply to the block; no two captions share an access key.
void TestTextWiring::keyboardOrderAndAccessKeys()
{
    TestFolder folder(false);
    TextDialog d(CoverText::defaults(), 0, noPictures(), LabelSettings(), nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.findChild<QWidget *>(u"txtTitle"_s));
    QWidget *start = d.findChild<QWidget *>(u"cboPart"_s);
    start->setFocus(Qt::TabFocusReason);
    QStringList names{start->objectName()};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // A spin box's and a font box's focus rests in its line edit.
        while (now && now->objectName().isEmpty() && now->parentWidget())
            now = now->parentWidget();
        if (now == start)
            break;
        names << (now->objectName().isEmpty() ? u"?"_s : now->objectName());
    }
    // The title block: its words are the album's, it cannot be removed, it is not an arc or a
    // spine.
    QCOMPARE(
        names.mid(0, 20),
        (QStringList{u"cboPart"_s, u"txtTitle"_s,  u"txtArtist"_s, u"txtSpine"_s,  u"lstBlocks"_s,
                     u"cmdAdd"_s,  u"cboFont"_s,   u"spnSize"_s,   u"chkFit"_s,    u"spnMinimum"_s,
                     u"chkBold"_s, u"chkItalic"_s, u"cmdColour"_s, u"cboAlign"_s,  u"chkShown"_s,
                     u"spnLeft"_s, u"spnTop"_s,    u"spnWidth"_s,  u"spnHeight"_s, u"buttons"_s}));

    QMap<QChar, QString> keys;
    const auto take = [&keys](const QString &caption) {
        const qsizetype amp = caption.indexOf(u'&');
        if (amp < 0 || amp + 1 >= caption.size())
            return true;
        const QChar key = caption.at(amp + 1).toLower();
        if (keys.contains(key))
            return false;
        keys.insert(key, caption);
        return true;
    };
    for (const QLabel *label : d.findChildren<QLabel *>())
        QVERIFY2(take(label->text()), qPrintable(label->text()));
    for (const QAbstractButton *button : d.findChildren<QAbstractButton *>())
        QVERIFY2(take(button->text()), qPrintable(button->text()));
    QVERIFY(keys.size() >= 18);
}

QTEST_MAIN(TestTextWiring)
#include "tst_TextWiring.moc"
