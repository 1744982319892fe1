// The main window as designed: every control by name, with its caption, tool tip and place.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "widgets/PicturePane.h"
#include "widgets/SkinSurface.h"
#include "widgets/SpinButton.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Pixels that differ plainly between two pictures of one control: a colour, not a shade.
int changedPixels(const QImage &a, const QImage &b)
{
    // Pictures of different sizes can't be compared pixel by pixel; -1 lies below every threshold
    // the callers use, so their check fails.
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // The channel that differs most decides, not the sum. Grey 200 against grey 240 gives
            // 40 and isn't counted; white against (200, 255, 255) gives 55 and is.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            changed += d > 48 ? 1 : 0;
        }
    return changed;
}

// A skin of many colours, where a mark in any one colour could hide.
QPixmap busyPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // Squares of 8 pixels whose hue follows x + y, so it moves 8 degrees from one square to the
    // next and comes round again after 45 of them.
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); x += 8)
            p.fillRect(x, y, 8, 8, QColor::fromHsv((x + y) % 360, 160, 220));
    return QPixmap::fromImage(image);
}

} // namespace

// Each test, and each row of a test, builds its own window on its own FakePlatform. The platform
// is declared before the window and so is destroyed after it, an order to keep in new tests.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controls_data();
    void controls();
    void drawingOrder();
    void menus();
    void focusOrder_data();
    void focusOrder();
    void windowFlags();
    void labelsShowOnPlates();
    void labelFontsAndColours_data();
    void labelFontsAndColours();
    void captionsFitTheirBoxes();
};

// Places and sizes in twips, as designed; one pixel is 15 twips.
void TestMainWindowForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("twips");

    // The name serves twice, as the row's tag in the test output and as the object name to find.
    // The caption column is a button's or label's text or an edit field's starting value; for the
    // other controls it isn't compared.
    const auto row = [](const char *name, const char *caption, const char *tip, int x, int y, int w,
                        int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QString::fromLatin1(tip) << QRect(x, y, w, h);
    };
    row("cmdOpenfront", "Open Front", "Open Front Image", 960, 240, 1215, 340);
    row("cmdOpenRear", "Open Back", "Open Back or Custom Image", 3960, 240, 1215, 340);
    row("cmdOpenlbl", "Open CD Label", "Open CD Label Image", 8400, 240, 1455, 340);
    row("cmdLoadSettings", "Load Settings", "", 6480, 960, 1191, 340);
    row("cmdSaveSettings", "Save Settings", "", 6480, 1440, 1191, 340);
    row("cmdPreview", "Printer Setup", "", 6480, 1920, 1191, 340);
    row("cmdPrint1", "Print Front", "Print the Front Jewel Case Cover", 840, 4920, 1215, 340);
    row("cmdPrintboth", "Print Front+Back", "Print the Front+Back Jewel Case Cover on Same Page",
        2280, 4920, 1335, 340);
    row("cmdPrint2", "Print Back", "Print the Back jewel Case Cover", 4080, 4920, 1215, 340);
    // The trailing space belongs to the caption and is compared, as it is for cmdExit.
    row("cmdReset", "Reset All ", "Clear all windows & Reset Values to default", 6600, 4440, 885,
        340);
    row("cmdCalibrate", "Calibrate Printer",
        "Prints a circle on the page to allow you to align it with the CD label", 6600, 4920, 1290,
        340);
    row("cmdPrintcd", "Print CD Label", "Print the CD Label", 8040, 4920, 1290, 340);
    row("cmdExit", "Exit ", "Quit", 9480, 4920, 810, 340);
    row("lblFl", "Left (mm)", "", 1035, 3600, 855, 255);
    row("lblFt", "Top (mm)", "", 1920, 3600, 855, 255);
    row("lblPosition0", "Position", "", 120, 3840, 975, 255);
    row("Label4_0", "Height (mm)  Width (mm)", "", 960, 4200, 1815, 255);
    row("Label3", "Size", "", 480, 4440, 495, 255);
    row("lblTl", "Left (mm)", "", 4530, 3600, 855, 255);
    row("lblRt", "Top (mm)", "", 5280, 3600, 855, 255);
    // At 180 twips, or 12 pixels, this box is lower than the 17 pixels of the other captions,
    // which is why captionsFitTheirBoxes() makes an exception for its height.
    row("lblPosition1", "Position", "", 3480, 3840, 975, 180);
    row("Label5", "Height (mm)  Width (mm)", "", 4320, 4200, 1815, 255);
    row("Label4_1", "Size", "", 3840, 4440, 495, 255);
    row("lblCoordx", "Left (mm)", "", 8400, 3720, 855, 255);
    row("lblCoordy", "Top (mm)", "", 9240, 3720, 855, 255);
    row("lblPosition2", "Position", "", 7560, 3885, 735, 255);
    row("lblOffset", "Diameter", "", 8400, 4395, 855, 255);
    row("txtFx", "15", "", 1035, 3825, 495, 283);
    row("txtFy", "15", "", 1875, 3825, 495, 283);
    row("txtFh", "120", "", 1020, 4440, 495, 285);
    row("txtFw", "120", "", 1871, 4440, 495, 285);
    row("txtRx", "15", "", 4560, 3825, 495, 283);
    row("txtRy", "140", "", 5250, 3825, 495, 283);
    row("txtRh", "118", "", 4535, 4440, 495, 285);
    row("txtRw", "150", "", 5216, 4440, 495, 285);
    row("txtXcoord", "15", "Change position of label in millimeters from Left margin", 8400, 3960,
        495, 283);
    row("txtYcoord", "15", "Change position of label in millimeters from Top margin", 9240, 3960,
        495, 283);
    row("txtOffset", "118", "", 9240, 4320, 495, 285);
    row("Image1", "", "", 120, 720, 2775, 2775);
    row("Image2", "", "", 3000, 720, 3315, 2775);
    row("Image3", "", "", 7800, 720, 2715, 2775);
    row("Shape5", "", "", 840, 120, 1455, 555);
    row("Shape7", "", "", 3840, 120, 1455, 555);
    row("Shape8", "", "", 8280, 120, 1695, 555);
    row("Shape9", "", "", 6360, 795, 1410, 2535);
    row("Shape2", "", "", 120, 3555, 2775, 1860);
    row("Shape1", "", "", 3000, 3555, 3375, 1860);
    row("Shape3", "", "", 6480, 3555, 4035, 1860);
    row("Shape4", "", "", 2640, 4680, 735, 735);
    // Reaches 2 pixels past Image3 on both sides: it runs from 518 to 703 where Image3 runs from
    // 520 to 701, with the same top and height.
    row("Shape10", "", "", 7770, 720, 2775, 2775);
    row("shpCircle", "", "", 8700, 1650, 930, 930);
    row("UpDown3", "", "", 1440, 3840, 240, 285);
    row("UpDown1", "", "", 8880, 3975, 240, 285);
    row("UpDown11", "", "", 9720, 4350, 240, 285);
}

void TestMainWindowForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QRect, twips);

    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QWidget *w = window.findChild<QWidget *>(name);
    // Stops a row whose control is missing or renamed before the pointer is used below.
    QVERIFY2(w, qPrintable(name));
    // Geometry is relative to the parent, so the table's numbers hold only for direct children of
    // the surface.
    QCOMPARE(w->parentWidget(), static_cast<QWidget *>(&window.surface()));
    // Rounds to the nearest pixel instead of cutting off: 340 twips are 22.67 pixels and become
    // 23, while 1191 are 79.4 and become 79. Position and size are rounded separately, so the
    // right and bottom edges follow from the rounded values.
    const auto px = [](int t) { return int(std::lround(t / 15.0)); };
    QCOMPARE(w->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    // Only buttons, labels and edit fields have a text to compare; pictures, shapes and spin
    // buttons pass through with their place and tool tip checked.
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), caption);
        // No button may be the one that Enter presses while the focus is elsewhere.
        QVERIFY(!b->isDefault() && !b->autoDefault());
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), caption);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->text(), caption);
        QCOMPARE(e->maxLength(), 32767); // no limit of our own
    }
    QCOMPARE(w->toolTip(), toolTip);
}

void TestMainWindowForm::drawingOrder()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QStringList order;
    // Qt keeps a widget's children in stacking order, the lowest first, so this list shows what
    // covers what. Children that aren't widgets have no place in it and are left out.
    for (QObject *child : window.surface().children())
        if (child->isWidgetType())
            order << child->objectName();
    // Back to front; every later entry lies above every earlier one.
    const QStringList expected = {u"Image2"_s,       u"Image1"_s,    u"Image3"_s, u"Shape1"_s,
                                  u"Shape2"_s,       u"Shape3"_s,    u"Shape7"_s, u"Shape8"_s,
                                  u"Shape5"_s,       u"shpCircle"_s, u"lblFl"_s,  u"Shape4"_s,
                                  u"Shape9"_s,       u"Shape10"_s,   u"Line1"_s,  u"Line2"_s,
                                  u"cmdOpenfront"_s, u"txtFx"_s,     u"UpDown3"_s};
    qsizetype last = -1;
    for (const QString &name : expected) {
        // Only the relative order counts, and controls not named here may lie anywhere between. A
        // missing name gives -1, which is never greater than `last`, so it fails the same check.
        const qsizetype at = order.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        last = at;
    }
}

void TestMainWindowForm::menus()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QStringList got;
    for (QAction *top : window.menuBar()->actions()) {
        QStringList entries;
        for (QAction *a : top->menu()->actions())
            entries << (a->isSeparator() ? u"-"_s : a->text());
        // One line for each menu, with its entries parted by bars and separators shown as "-", as
        // in "&Edit: &Undo|&Redo". The ampersands mark the access keys, so a changed key fails the
        // test too.
        got << top->text() + u": "_s + entries.join(u'|');
    }
    // The designed menus in their order, with the added Project and Edit menus after File.
    QCOMPARE(got.size(), 6);
    QCOMPARE(got[0], u"&File: &Open Front|&Open Back|&Open Label|-|&Load Settings|&Save "
                     "Settings|-|&Print Setup|-|&Exit"_s);
    QCOMPARE(got[1], u"&Project: &New Project|&Open Project...|Open &Recent|-|&Save Project|Save "
                     "Project &As...|&Pack Project..."_s);
    QCOMPARE(got[2], u"&Edit: &Undo|&Redo"_s);
    QCOMPARE(got[3], u"&Options: &Reset All|&Skin|&Remove Skin|&Background Colour|Printer "
                     "&Alignment...|Layout &Presets...|&Label Shape...|Back Cover F&old "
                     "Lines|Print on &Disc...|Desi&gn...|-|Picture &Fill|&Text...|&Import Track "
                     "List..."_s);
    // Only the menu's title is fixed; its entries may change without touching this test.
    QVERIFY(got[4].startsWith(u"&Websites: "_s));
    QCOMPARE(got[5], u"&Help: &Index|&About|&Whats New"_s);
    auto *index = window.findChild<QAction *>(u"mnuHelp_0"_s);
    QCOMPARE(index->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestMainWindowForm::focusOrder_data()
{
    // The second row repeats the whole round over a background of many colours, where a focus mark
    // could get lost.
    QTest::addColumn<bool>("skinned");
    QTest::newRow("plain") << false;
    QTest::newRow("skinned") << true;
}

// Tab from the last stop round to the first and on through all of them: each is the designed
// one, and each looks plainly different, along its edges, once it has the focus.
void TestMainWindowForm::focusOrder()
{
    QFETCH(bool, skinned);
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    if (skinned)
        window.surface().setBackgroundPicture(busyPicture(window.size()));
    window.show();
    // Until the window is active no widget in it has the focus, and the Tab keys below would have
    // no one to go to.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QStringList expected = {
        u"cmdOpenfront"_s, u"cmdOpenRear"_s,  u"cmdOpenlbl"_s,      u"cmdPrint1"_s,
        u"cmdPrintboth"_s, u"cmdPrint2"_s,    u"cmdLoadSettings"_s, u"cmdSaveSettings"_s,
        u"cmdPrintcd"_s,   u"cmdCalibrate"_s, u"cmdReset"_s,        u"cmdExit"_s,
        u"txtFx"_s,        u"txtFy"_s,        u"txtRx"_s,           u"txtRy"_s,
        u"UpDown3"_s,      u"UpDown4"_s,      u"UpDown5"_s,         u"UpDown6"_s,
        u"UpDown2"_s,      u"UpDown1"_s,      u"txtYcoord"_s,       u"txtXcoord"_s,
        u"txtRh"_s,        u"txtRw"_s,        u"txtFw"_s,           u"txtFh"_s,
        u"UpDown7"_s,      u"UpDown8"_s,      u"UpDown9"_s,         u"UpDown10"_s,
        u"txtOffset"_s,    u"UpDown11"_s,     u"cmdPreview"_s};
    QWidget *first = window.findChild<QWidget *>(expected.first());
    // Repeats the comparison until it holds or times out, as the focus may arrive a little after
    // the window becomes active.
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Where the focus is when the window opens shows before any key is pressed, too.
    const QImage opened = first->grab().toImage();

    // Starting from the last stop makes the first Tab go round to the first, so that step is
    // tested like the others. The reason given is the one a real Tab key would give.
    window.findChild<QWidget *>(expected.last())->setFocus(Qt::TabFocusReason);
    for (const QString &name : expected) {
        QWidget *stop = window.findChild<QWidget *>(name);
        QVERIFY2(stop, qPrintable(name));
        // Must be taken before the key press, while the focus is still on the stop before this
        // one; taken later, both pictures would show the mark.
        const QImage without = stop->grab().toImage();
        // The key goes to whichever widget has the focus, as it would from a keyboard, so a stop
        // that swallows Tab fails at the comparison below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stop);
        // More than a text cursor: at least half the control's outline changes colour.
        const int outline = stop->width() + stop->height();
        // Width plus height is half the way round the control: for cmdOpenfront, 81 by 23 pixels,
        // at least 104 pixels must change. A control that changed its size gives -1 and fails as
        // well.
        const int changed = changedPixels(without, stop->grab().toImage());
        QVERIFY2(changed >= outline,
                 qPrintable(
                     u"%1 shows its focus in %2 pixels, fewer than %3"_s.arg(name).arg(changed).arg(
                         outline)));
    }
    // By now the focus rests on the last stop, so this second picture shows the first control
    // without its mark, and the difference is the mark it had when the window opened.
    const int openedChanged = changedPixels(opened, first->grab().toImage());
    QVERIFY2(openedChanged >= first->width() + first->height(),
             qPrintable(u"the window opens with a focus mark of %1 pixels"_s.arg(openedChanged)));
}

void TestMainWindowForm::windowFlags()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QCOMPARE(window.windowTitle(), u"Quorvane Orlenby"_s);
    // The window can be minimized but offers no maximize button.
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Large enough for all the controls listed in controls_data(): the one farthest right ends at
    // 703 pixels and the lowest at 361.
    QCOMPARE(window.surface().minimumSize(), QSize(709, 362));
    // Resizing moves no control.
    window.show();
    // Read after the window is shown, so that whatever showing it does to the layout isn't
    // mistaken for an effect of the resize.
    const QRect before = window.findChild<QWidget *>(u"cmdExit"_s)->geometry();
    window.resize(window.width() + 200, window.height() + 100);
    QCOMPARE(window.findChild<QWidget *>(u"cmdExit"_s)->geometry(), before);
}

void TestMainWindowForm::labelsShowOnPlates()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The surface is drawn together with its children. The labels lie directly on it, so their
    // geometry can be used as coordinates in this picture.
    const QImage shot = window.surface().grab().toImage();
    // Each caption in white on its black plate: the captions' boxes hold white pixels.
    for (const char *name : {"lblPosition0", "lblFl", "Label3", "lblOffset"}) {
        const QRect r = window.findChild<QLabel *>(QString::fromLatin1(name))->geometry();
        int white = 0;
        // QRect's right() and bottom() are the last pixels inside the box, not the first ones
        // outside, hence the `<=`.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                white += qGray(shot.pixel(x, y)) > 200;
        // More than 20 bright pixels are needed, so a few stray ones don't pass for a caption.
        QVERIFY2(white > 20, name);
    }
}

void TestMainWindowForm::labelFontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("colourRole");
    // Only the horizontal part of the alignment is kept, here and in the test, so vertical
    // alignment is free to change. The role is one of the window's palette, whose colour the label
    // must show.
    const auto row = [](const char *name, bool bold, Qt::Alignment a, QPalette::ColorRole role) {
        QTest::newRow(name) << QString::fromLatin1(name) << bold
                            << int(a & Qt::AlignHorizontal_Mask) << int(role);
    };
    // The role that most of the captions take their white from; the two with Base are the
    // exceptions.
    const auto text = QPalette::HighlightedText;
    row("lblFl", false, Qt::AlignLeft, QPalette::Base);
    row("lblFt", false, Qt::AlignLeft, text);
    row("lblPosition0", true, Qt::AlignHCenter, text);
    row("Label4_0", false, Qt::AlignLeft, text);
    row("Label3", true, Qt::AlignHCenter, text);
    row("lblTl", false, Qt::AlignLeft, QPalette::Base);
    row("lblRt", false, Qt::AlignLeft, text);
    row("lblPosition1", true, Qt::AlignHCenter, text);
    row("Label5", false, Qt::AlignLeft, text);
    row("Label4_1", true, Qt::AlignHCenter, text);
    row("lblCoordx", false, Qt::AlignLeft, text);
    row("lblCoordy", false, Qt::AlignLeft, text);
    // This one and lblOffset are bold but aligned left, unlike the other bold captions, which are
    // centred.
    row("lblPosition2", true, Qt::AlignLeft, text);
    row("lblOffset", true, Qt::AlignLeft, text);
}

// Bold labels in the bold interface face, the others in the window's; all transparent, white
// in a standard colour scheme, the two cover "Left" captions by way of the window colour.
void TestMainWindowForm::labelFontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(int, colourRole);

    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    auto *label = window.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->font().bold(), bold);
    // Family and size are compared with the window's own font and not with fixed values, so a
    // change of the window's font must reach the labels as well.
    QCOMPARE(label->font().family(), window.font().family());
    QCOMPARE(label->font().pixelSize(), window.font().pixelSize());
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    // A label that filled its background would hide the plate or picture behind it.
    QVERIFY(!label->autoFillBackground());
    // Compares the colours and not the roles: a label may use any foreground role as long as the
    // colour it ends in is the window's for the expected one.
    QCOMPARE(label->palette().color(label->foregroundRole()),
             window.palette().color(QPalette::ColorRole(colourRole)));
}

// Every caption fits its box in the font it is drawn in: labels on one line, buttons inside
// their bevel.
void TestMainWindowForm::captionsFitTheirBoxes()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    // The widths measured below mean something only in this face, so the font is settled first.
    // The first check is on the family asked for, the second on the one actually found.
    QCOMPARE(window.font().family(), u"Liberation Sans"_s);
    QCOMPARE(QFontInfo(window.font()).family(), u"Liberation Sans"_s); // installed, not a fallback
    // Searches the surface at every depth, so labels that aren't in the table of controls are
    // measured too.
    for (QLabel *label : window.surface().findChildren<QLabel *>()) {
        const QFontMetrics m(label->font());
        QVERIFY2(m.horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
        // The height has one exception, lblPosition1, whose box is designed only 12 pixels high;
        // its width is still checked above.
        QVERIFY2(m.height() <= label->height() || label->objectName() == "lblPosition1"_L1,
                 qPrintable(label->objectName()));
    }
    // The margin is 2 * (2 + 2) = 8 pixels. For cmdExit, 54 pixels wide, that leaves 46 for the
    // text, and its trailing space counts as part of the width.
    for (QPushButton *button : window.surface().findChildren<QPushButton *>()) {
        const QFontMetrics m(button->font());
        // A bevel of 2 pixels and 2 pixels of air on each side.
        QVERIFY2(m.horizontalAdvance(button->text()) + 8 <= button->width(),
                 qPrintable(button->objectName()));
    }
}

QTEST_MAIN(TestMainWindowForm)
#include "tst_MainWindowForm.moc"
