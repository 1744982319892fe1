// The design window of a part, built on the command fixture without the main window: what it
// changes goes into the document (and the fields) at once, OK, Return and closing keep it as
// one undo step, Cancel and Esc ask before they put the document back.
#include "CommandFixture.h"
#include "TestFolder.h"
#include "commands/DesignCommands.h"
#include "model/document/DocumentHistory.h"
#include "model/page/DesignItems.h"
#include "model/settings/PaneFiles.h"
#include "model/settings/SettingsStore.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesignWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CoverPart)
Q_DECLARE_METATYPE(LayoutRecord::Line)

namespace {

struct Fixture
{
    TestFolder folder;
    CommandFixture commands;
    Platform platform = commands.fake.platform();
    DocumentHistory history{commands.document};
    DesignCommands design{{commands.window, platform, commands.fileDialog, commands.printerDialog},
                          commands.document,
                          history};
    Fixture()
    {
        // Each part shows its shipped picture, as a window started in the folder does: the
        // picture can then be turned and panned.
        for (int pane = 0; pane < PaneFiles::count; ++pane)
            (void)commands.layout->putPicture(pane, PaneFiles::defaultPicture(pane));
        history.reset();
    }
    FakeMessageBoxes &messages() { return commands.fake.messages; }
    // Opens the window at part and hands it to drive while it is open.
    CommandResult open(CoverPart part, const std::function<void(DesignWindow &)> &drive)
    {
        design.setShow([&drive](DesignWindow &window) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            drive(window);
        });
        return design.design(part);
    }
};

template <typename T> T *control(DesignWindow &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// Types a number into a spin box as a person does, and leaves it with Tab.
void typeInto(QDoubleSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

class TestDesignWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleAndStepNameThePart_data();
    void titleAndStepNameThePart();
    void typedBoxValuesMoveTheFieldsLive_data();
    void typedBoxValuesMoveTheFieldsLive();
    void everythingDoneIsOneUndoStep();
    void returnInAFieldKeepsWhatWasTyped();
    void leavingTheWindow_data();
    void leavingTheWindow();
    void canvasDragsJoinTheVisitsStep();
    void typedBlockPlaceMovesTheWords();
    void spineHasNoPlaceToType();
    void keptWordsReachOrlenbyIni();
    void keptLooksReachOrlenbyIni();
    void panelStylesTheChosenBlock();
    void albumWordsAndBlocksInThePanel();
    void partColourChosenAndTakenAway();
    void optionsOpensTheLastPart();
    void newWordsReadOnThePicture_data();
    void newWordsReadOnThePicture();
};

void TestDesignWindow::titleAndStepNameThePart_data()
{
    QTest::addColumn<CoverPart>("part");
    QTest::addColumn<QString>("title");
    QTest::newRow("front") << CoverPart::Front << u"Design: Front Cover"_s;
    QTest::newRow("back") << CoverPart::Back << u"Design: Back Cover"_s;
    QTest::newRow("label") << CoverPart::Label << u"Design: CD Label"_s;
}

void TestDesignWindow::titleAndStepNameThePart()
{
    QFETCH(CoverPart, part);
    QFETCH(QString, title);
    Fixture fx;
    QString shown;
    const CommandResult result = fx.open(part, [&](DesignWindow &w) {
        shown = w.windowTitle();
        control<QPushButton>(w, "cmdTurn")->click();
        w.accept();
    });
    QVERIFY(result.done());
    QCOMPARE(shown, title);
    QCOMPARE(fx.history.undoName(), title.replace(u"Design: "_s, u"Design "_s));
}

void TestDesignWindow::typedBoxValuesMoveTheFieldsLive_data()
{
    QTest::addColumn<CoverPart>("part");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<LayoutRecord::Line>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("front left") << CoverPart::Front << u"spnItemLeft"_s << LayoutRecord::Fx
                                << u"22"_s << u"22"_s;
    QTest::newRow("front height") << CoverPart::Front << u"spnItemHeight"_s << LayoutRecord::Fh
                                  << u"110"_s << u"110"_s;
    QTest::newRow("back top") << CoverPart::Back << u"spnItemTop"_s << LayoutRecord::Ry << u"150"_s
                              << u"150"_s;
    QTest::newRow("back width") << CoverPart::Back << u"spnItemWidth"_s << LayoutRecord::Rw
                                << u"137.4"_s << u"137"_s;
    QTest::newRow("label diameter")
        << CoverPart::Label << u"spnItemWidth"_s << LayoutRecord::Offset << u"116"_s << u"116"_s;
    QTest::newRow("label left") << CoverPart::Label << u"spnItemLeft"_s << LayoutRecord::Xcoord
                                << u"30"_s << u"30"_s;
}

// The box's place and size are the layout's fields: typed in the window, the main window's
// field shows it at once, and the exact length keeps a fraction the field cannot show.
void TestDesignWindow::typedBoxValuesMoveTheFieldsLive()
{
    QFETCH(CoverPart, part);
    QFETCH(QString, spin);
    QFETCH(LayoutRecord::Line, line);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    Fixture fx;
    QString whileOpen;
    (void)fx.open(part, [&](DesignWindow &w) {
        QCOMPARE(w.selected(), 0);
        typeInto(control<QDoubleSpinBox>(w, spin.toLatin1().constData()), typed);
        whileOpen = fx.commands.field(line)->text();
        w.accept();
    });
    QCOMPARE(whileOpen, field);
    QCOMPARE(fx.commands.document.length(line)->toMm(), typed.toDouble());
    QCOMPARE(fx.history.undoSteps(), 1);
}

// A visit is one step, however much was done in it; undo puts all of it back.
void TestDesignWindow::everythingDoneIsOneUndoStep()
{
    Fixture fx;
    const Document::Content before = fx.commands.document.content();
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        control<QPushButton>(w, "cmdTurn")->click();
        control<QPushButton>(w, "cmdTurn")->click();
        control<QPushButton>(w, "cmdMirror")->click();
        control<QSlider>(w, "sldEnlarge")->setValue(250);
        typeInto(control<QDoubleSpinBox>(w, "spnItemTop"), u"25"_s);
        w.accept();
    });
    const PartPicture &picture = fx.commands.document.picture(CoverPart::Front);
    QCOMPARE(picture.quarterTurns, 2);
    QVERIFY(picture.mirrored);
    QCOMPARE(picture.zoom, 2.5);
    QCOMPARE(fx.commands.field(LayoutRecord::Fy)->text(), u"25"_s);
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), u"Design Front Cover"_s);
    QVERIFY(fx.history.undo());
    QVERIFY(fx.commands.document.content() == before);
    QCOMPARE(fx.commands.field(LayoutRecord::Fy)->text(), u"15"_s);
}

// Return in a field takes its value and then keeps the visit, as OK does.
void TestDesignWindow::returnInAFieldKeepsWhatWasTyped()
{
    Fixture fx;
    bool closed = false;
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        auto *top = control<QDoubleSpinBox>(w, "spnItemTop");
        top->setFocus();
        top->selectAll();
        QTest::keyClicks(top, u"31"_s);
        QTest::keyClick(top, Qt::Key_Return);
        closed = !w.isVisible() && w.result() == QDialog::Accepted;
    });
    QVERIFY(closed);
    QCOMPARE(fx.commands.field(LayoutRecord::Fy)->text(), u"31"_s);
    QCOMPARE(fx.history.undoName(), u"Design Front Cover"_s);
}

void TestDesignWindow::leavingTheWindow_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("how");        // ok, return, close, cancel, esc
    QTest::addColumn<QList<int>>("answers"); // to "Discard the changes?": 1 yes, 0 no
    QTest::addColumn<int>("asked");          // how often it was asked
    QTest::addColumn<bool>("kept");          // the change stays in the document
    QTest::addColumn<bool>("closesAtFirst"); // the first request closes the window

    QTest::newRow("OK keeps") << true << u"ok"_s << QList<int>{} << 0 << true << true;
    QTest::newRow("Return keeps") << true << u"return"_s << QList<int>{} << 0 << true << true;
    QTest::newRow("closing keeps") << true << u"close"_s << QList<int>{} << 0 << true << true;
    QTest::newRow("Cancel, discard") << true << u"cancel"_s << QList<int>{1} << 1 << false << true;
    QTest::newRow("Esc, discard") << true << u"esc"_s << QList<int>{1} << 1 << false << true;
    QTest::newRow("Esc, stay") << true << u"esc"_s << QList<int>{0} << 1 << true << false;
    QTest::newRow("Cancel, stay") << true << u"cancel"_s << QList<int>{0} << 1 << true << false;
    QTest::newRow("Esc, nothing done") << false << u"esc"_s << QList<int>{} << 0 << false << true;
    QTest::newRow("Cancel, nothing done")
        << false << u"cancel"_s << QList<int>{} << 0 << false << true;
}

void TestDesignWindow::leavingTheWindow()
{
    QFETCH(bool, change);
    QFETCH(QString, how);
    QFETCH(QList<int>, answers);
    QFETCH(int, asked);
    QFETCH(bool, kept);
    QFETCH(bool, closesAtFirst);
    Fixture fx;
    for (int a : answers)
        fx.messages().answers << (a ? MessageBoxes::Answer::Ok : MessageBoxes::Answer::Cancel);
    const Document::Content before = fx.commands.document.content();
    bool stillOpen = false;
    (void)fx.open(CoverPart::Back, [&](DesignWindow &w) {
        if (change)
            control<QPushButton>(w, "cmdMirror")->click();
        if (how == "ok"_L1)
            w.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        else if (how == "cancel"_L1)
            w.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        else if (how == "esc"_L1)
            // From the canvas, where the hand has just been.
            QTest::keyClick(&w.canvas(), Qt::Key_Escape);
        else if (how == "return"_L1)
            QTest::keyClick(&w.canvas(), Qt::Key_Return);
        else
            w.close();
        stillOpen = w.isVisible();
        // Asked to stay: the window goes on, and OK then keeps what was done.
        if (stillOpen)
            w.accept();
    });
    QCOMPARE(!stillOpen, closesAtFirst);
    QCOMPARE(int(fx.messages().shown.size()), asked);
    if (asked > 0) {
        QCOMPARE(fx.messages().shown.front().text, u"Discard the changes?"_s);
        QVERIFY(fx.messages().shown.front().confirm);
    }
    QCOMPARE(fx.commands.document.content() != before, kept);
    QCOMPARE(fx.history.undoSteps(), kept ? 1 : 0);
}

// Each drag on the canvas is a step of its own name, but inside the window they all join the
// visit's one step; the side panel follows the item dragged.
void TestDesignWindow::canvasDragsJoinTheVisitsStep()
{
    Fixture fx;
    const QRectF before = fx.commands.document.words(CoverPart::Front).front().box;
    double shownLeft = 0, draggedLeft = 0;
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        DesignCanvas &canvas = w.canvas();
        const DesignItem title{DesignItem::Kind::Words, 0};
        for (int i = 0; i < 2; ++i) {
            const DesignShape shape =
                DesignItems::find(fx.commands.document, CoverPart::Front, title).value();
            const QPoint from = canvas.toWidget(shape.mm.center()).toPoint();
            const QPoint to = canvas.toWidget(shape.mm.center() + QPointF(5, 0)).toPoint();
            QTest::mousePress(&canvas, Qt::LeftButton, Qt::AltModifier, from);
            QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas.mapToGlobal(QPointF(to)),
                             Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
            QApplication::sendEvent(&canvas, &move);
            QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::AltModifier, to);
        }
        QCOMPARE(canvas.selectedItem(), std::optional<DesignItem>(title));
        QCOMPARE(control<QComboBox>(w, "cboItem")->currentText(), u"Title"_s);
        shownLeft = control<QDoubleSpinBox>(w, "spnItemLeft")->value();
        draggedLeft = canvas.selectedGeometry()->mm.left();
        w.accept();
    });
    QVERIFY(fx.commands.document.words(CoverPart::Front).front().box != before);
    QVERIFY(std::abs(shownLeft - draggedLeft) < 0.05);
    QCOMPARE(fx.history.undoSteps(), 1);
    QCOMPARE(fx.history.undoName(), u"Design Front Cover"_s);
    QVERIFY(fx.history.undo());
    QCOMPARE(fx.commands.document.words(CoverPart::Front).front().box, before);
}

// A straight block's place is typed in page millimetres and kept as its share of the box.
void TestDesignWindow::typedBlockPlaceMovesTheWords()
{
    Fixture fx;
    // The front's blocks: the title first.
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        w.select(1);
        QVERIFY(control<QDoubleSpinBox>(w, "spnItemLeft")->isEnabled());
        typeInto(control<QDoubleSpinBox>(w, "spnItemWidth"), u"60"_s);
        // Page millimetres, as the fields measure them: the cover's box starts at 15 mm.
        typeInto(control<QDoubleSpinBox>(w, "spnItemLeft"), u"45"_s);
        w.accept();
    });
    const TextBlock &title = fx.commands.document.words(CoverPart::Front).front();
    QCOMPARE(title.words, TextBlock::Words::Title);
    QVERIFY(std::abs(title.box.x() - 30.0 / 120.0) < 1e-9);
    QVERIFY(std::abs(title.box.width() - 60.0 / 120.0) < 1e-9);
    QCOMPARE(fx.history.undoName(), u"Design Front Cover"_s);
}

void TestDesignWindow::spineHasNoPlaceToType()
{
    Fixture fx;
    bool enabled = true;
    QString item;
    (void)fx.open(CoverPart::Back, [&](DesignWindow &w) {
        w.select(1);
        item = control<QComboBox>(w, "cboItem")->currentText();
        enabled = control<QDoubleSpinBox>(w, "spnItemLeft")->isEnabled();
        w.accept();
    });
    QCOMPARE(item, u"Left Spine"_s);
    QVERIFY(!enabled);
    QCOMPARE(fx.history.undoSteps(), 0);
}

// The words kept on OK are remembered by the next start, as the Text dialog's are.
void TestDesignWindow::keptWordsReachOrlenbyIni()
{
    Fixture fx;
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        w.select(2);
        typeInto(control<QDoubleSpinBox>(w, "spnItemTop"), u"80"_s);
        w.accept();
    });
    Document again;
    again.load();
    const QList<TextBlock> &read = again.words(CoverPart::Front);
    QCOMPARE(read.size(), CoverText::defaults().parts[0].size());
    QVERIFY(std::abs(15.0 + read[1].box.y() * 120.0 - 80.0) < 0.01);
    QVERIFY(std::abs(read[0].box.y() - CoverText::defaults().parts[0][0].box.y()) < 1e-6);
}

// The picture's turn and the part's colour kept on OK are there at the next start too.
void TestDesignWindow::keptLooksReachOrlenbyIni()
{
    Fixture fx;
    fx.commands.fake.colours.answers << QColor(Qt::darkGreen);
    (void)fx.open(CoverPart::Label, [&](DesignWindow &w) {
        control<QPushButton>(w, "cmdTurn")->click();
        control<QPushButton>(w, "cmdBackground")->click();
        w.accept();
    });
    // As the command line reads the folder: each part's look for the picture it names.
    Document again;
    again.load(Document::Looks::AsStored);
    QCOMPARE(again.picture(CoverPart::Label).quarterTurns, 1);
    QCOMPARE(again.background(CoverPart::Label), QColor(Qt::darkGreen));
    QCOMPARE(again.picture(CoverPart::Front).quarterTurns, 0);
}

// The words' own controls follow the item chosen: a block's style changes in the document at
// once; with the picture chosen there is nothing for them to set.
void TestDesignWindow::panelStylesTheChosenBlock()
{
    Fixture fx;
    const bool titleBold = fx.commands.document.words(CoverPart::Front)[0].style.bold;
    bool onPicture = true;
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        onPicture = control<QWidget>(w, "panelWords")->isEnabled();
        w.select(2); // the artist
        auto *bold = control<QCheckBox>(w, "chkBold");
        QVERIFY(bold->isEnabled());
        QVERIFY(!bold->isChecked());
        bold->click();
        QVERIFY(fx.commands.document.words(CoverPart::Front)[1].style.bold);
        w.accept();
    });
    QVERIFY(!onPicture);
    QCOMPARE(fx.commands.document.words(CoverPart::Front)[0].style.bold, titleBold);
    QCOMPARE(fx.history.undoSteps(), 1);
}

// The album's words and the part's own blocks are typed, added and removed in the window too,
// as in the Text dialog; a title or artist block stays.
void TestDesignWindow::albumWordsAndBlocksInThePanel()
{
    Fixture fx;
    const qsizetype blocks = fx.commands.document.words(CoverPart::Front).size();
    qsizetype whileAdded = 0;
    QString ownWords;
    bool removableTitle = true;
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        auto *title = control<QLineEdit>(w, "txtTitle");
        title->setFocus();
        QTest::keyClicks(title, u"Evening Hills"_s);
        QCOMPARE(fx.commands.document.coverText().title, u"Evening Hills"_s);
        QCOMPARE(title->cursorPosition(), 13);
        control<QPushButton>(w, "cmdAddBlock")->click();
        whileAdded = fx.commands.document.words(CoverPart::Front).size();
        QCOMPARE(w.canvas().selectedItem()->index, int(whileAdded - 1));
        QTest::keyClicks(control<QPlainTextEdit>(w, "txtWords"), u"Live at the hall"_s);
        ownWords = fx.commands.document.words(CoverPart::Front).last().text;
        control<QPushButton>(w, "cmdRemoveBlock")->click();
        w.select(1); // the title
        removableTitle = control<QPushButton>(w, "cmdRemoveBlock")->isEnabled();
        w.accept();
    });
    QCOMPARE(whileAdded, blocks + 1);
    QCOMPARE(ownWords, u"Live at the hall"_s);
    QVERIFY(!removableTitle);
    QCOMPARE(fx.commands.document.words(CoverPart::Front).size(), blocks);
    QCOMPARE(fx.commands.document.coverText().title, u"Evening Hills"_s);
    QCOMPARE(fx.history.undoSteps(), 1);
}

void TestDesignWindow::partColourChosenAndTakenAway()
{
    Fixture fx;
    fx.commands.fake.colours.answers << QColor(Qt::darkRed);
    QColor chosen;
    bool clearable = false;
    (void)fx.open(CoverPart::Back, [&](DesignWindow &w) {
        control<QPushButton>(w, "cmdBackground")->click();
        chosen = fx.commands.document.background(CoverPart::Back);
        clearable = control<QPushButton>(w, "cmdNoBackground")->isEnabled();
        control<QPushButton>(w, "cmdNoBackground")->click();
        // Chosen once more: what the window keeps.
        fx.commands.fake.colours.answers << QColor(Qt::darkBlue);
        control<QPushButton>(w, "cmdBackground")->click();
        w.accept();
    });
    QCOMPARE(chosen, QColor(Qt::darkRed));
    QVERIFY(clearable);
    QCOMPARE(fx.commands.document.background(CoverPart::Back), QColor(Qt::darkBlue));
    QVERIFY(!fx.commands.document.background(CoverPart::Front).isValid());
    QCOMPARE(fx.history.undoSteps(), 1);
}

void TestDesignWindow::optionsOpensTheLastPart()
{
    Fixture fx;
    QCOMPARE(fx.design.lastPart(), CoverPart::Front);
    (void)fx.open(CoverPart::Label, [](DesignWindow &w) { w.accept(); });
    QCOMPARE(fx.design.lastPart(), CoverPart::Label);
}

QTEST_MAIN(TestDesignWindow)
void TestDesignWindow::newWordsReadOnThePicture_data()
{
    QTest::addColumn<QColor>("picture");
    QTest::addColumn<QColor>("words");
    QTest::newRow("dark picture") << QColor(20, 20, 60) << QColor(Qt::white);
    QTest::newRow("light picture") << QColor(240, 235, 200) << QColor(Qt::black);
}

void TestDesignWindow::newWordsReadOnThePicture()
{
    QFETCH(QColor, picture);
    QFETCH(QColor, words);
    Fixture fx;
    QImage plain(240, 240, QImage::Format_RGB32);
    plain.fill(picture);
    const QString file = fx.folder.path() + u"/plain.png"_s;
    QVERIFY(plain.save(file));
    QVERIFY(fx.commands.layout->putPicture(0, file).done());
    CoverText wordless = fx.commands.document.coverText();
    wordless.title.clear();
    wordless.artist.clear();
    for (TextBlock &block : wordless.parts[0])
        block.style.colour = picture;
    fx.commands.document.setCoverText(wordless);
    fx.history.reset();

    QColor added;
    (void)fx.open(CoverPart::Front, [&](DesignWindow &w) {
        // The first words of a new album: every block takes what reads.
        control<QLineEdit>(w, "txtTitle")->setFocus();
        QTest::keyClicks(control<QLineEdit>(w, "txtTitle"), u"Evening Hills"_s);
        control<QPushButton>(w, "cmdAddBlock")->click();
        added = fx.commands.document.words(CoverPart::Front).last().style.colour;
        w.accept();
    });
    for (const TextBlock &block : fx.commands.document.words(CoverPart::Front))
        QCOMPARE(block.style.colour, words);
    QCOMPARE(added, words);
}

#include "tst_DesignWindow.moc"
