// Options > Booklet... as the window uses it: the dialog's choice
// kept in orlenby.ini and the document, Cancel changing nothing, and Print... showing every
// sheet side in the preview, whose Print writes them to the printer in force.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/BookletCommands.h"
#include "commands/LayoutCommands.h"
#include "model/page/BookletSheets.h"
#include "model/page/TrayInside.h"
#include "model/settings/SettingsStore.h"
#include "ui_frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A window loaded in a fresh program folder, printing into a PDF file.
struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    std::shared_ptr<QPrinter> printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    Fixture()
    {
        window.load();
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The last job's file, which the booklet must not replace.
        printer->setOutputFileName(folder.file(u"cover-front.pdf"_s));
        window.commonDialog1().lastPdf = folder.file(u"cover-front.pdf"_s);
        printer->setPageSize(QPageSize(QPageSize::A4));
        window.commonDialog2().printer = printer;
    }
};

// Chooses kind and pages in the dialog and closes it with the button named.
bool choose(QDialog &dialog, int kind, int pages, const QString &notes, const QString &button)
{
    auto *kinds = dialog.findChild<QComboBox *>(u"cboBookletKind"_s);
    auto *counts = dialog.findChild<QComboBox *>(u"cboBookletPages"_s);
    auto *text = dialog.findChild<QPlainTextEdit *>(u"txtBookletNotes"_s);
    if (!kinds || !counts || !text)
        return false;
    kinds->setCurrentIndex(kinds->findData(kind));
    counts->setCurrentIndex(counts->findData(pages));
    text->setPlainText(notes);
    if (button == u"cancel"_s)
        return false;
    if (button == u"keep"_s)
        return true;
    if (button == u"print"_s) {
        auto *print = dialog.findChild<QPushButton *>(u"cmdBookletPrint"_s);
        if (!print || !print->isEnabled())
            return false;
        print->click();
        return dialog.result() == QDialog::Accepted;
    }
    dialog.accept();
    return true;
}

// The menu's entry of that name, wherever the action belongs.
QAction *entryOf(const QMenu &menu, const QString &name)
{
    for (QAction *a : menu.actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace

class tst_BookletWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choiceIsKept_data();
    void choiceIsKept();
    void previewShowsEverySideAndPrintsThem();
    void frontPaneShowsAPage();
    void frontPaneMenuOpensTheBooklet();
    void frontPaneSwitchesPages_data();
    void frontPaneSwitchesPages();
    void backPaneShowsTheTrayInside_data();
    void backPaneShowsTheTrayInside();
};

void tst_BookletWindow::choiceIsKept_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("stapled, 12 pages") << int(BookletSettings::Kind::Stapled) << 12 << true
                                       << QByteArray("kind=stapled\npages=12");
    QTest::newRow("folded") << int(BookletSettings::Kind::Folded) << 8 << true
                            << QByteArray("kind=folded\npages=8");
    QTest::newRow("cancelled") << int(BookletSettings::Kind::Stapled) << 16 << false
                               << QByteArray();
}

void tst_BookletWindow::choiceIsKept()
{
    QFETCH(int, kind);
    QFETCH(int, pages);
    QFETCH(bool, ok);
    QFETCH(QByteArray, kept);
    Fixture fx;
    int shown = 0;
    fx.window.bookletCommands().setShow([&](QDialog &dialog) {
        ++shown;
        return choose(dialog, kind, pages, u"Thanks to the harbour"_s, ok ? u"ok"_s : u"cancel"_s);
    });
    fx.window.menuClicked("mnuOptions"_L1, 11);
    QCOMPARE(shown, 1);
    QVERIFY(fx.fake.messages.shown.isEmpty());
    const BookletSettings stored = SettingsStore().read<BookletSettings>();
    if (!ok) {
        QCOMPARE(stored, BookletSettings());
        QCOMPARE(fx.window.document().booklet(), BookletSettings());
        QVERIFY(!fx.folder.read(u"orlenby.ini"_s).contains("[booklet]"));
        return;
    }
    QCOMPARE(stored.kind, BookletSettings::Kind(kind));
    QCOMPARE(stored.notes, u"Thanks to the harbour"_s);
    QCOMPARE(fx.window.document().booklet(), stored);
    QVERIFY(fx.folder.read(u"orlenby.ini"_s).contains("[booklet]\n" + kept));

    // Undone, orlenby.ini follows the document back to the single leaf.
    auto *undo = fx.window.findChild<QAction *>(u"mnuEdit_0"_s);
    QVERIFY(undo && undo->isEnabled());
    undo->trigger();
    QCOMPARE(fx.window.document().booklet(), BookletSettings());
    QCOMPARE(SettingsStore().read<BookletSettings>().kind, BookletSettings::Kind::Single);
}

void tst_BookletWindow::previewShowsEverySideAndPrintsThem()
{
    Fixture fx;
    int pageCount = -1;
    QStringList shown;
    QString said;
    bool closed = true;
    fx.window.bookletCommands().setShow([&](QDialog &dialog) {
        shown << dialog.objectName();
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            auto *view = preview->findChild<QPrintPreviewWidget *>();
            if (!view)
                return false;
            view->updatePreview();
            pageCount = view->pageCount();
            // The booklet's own Print, not Qt's.
            auto *print = preview->findChild<QAction *>(u"printBookletAction"_s);
            if (!print)
                return false;
            print->trigger();
            // A PDF leaves the preview open, saying where it went.
            if (auto *note = preview->findChild<QLabel *>(u"lblPageNote"_s))
                said = note->text();
            closed = preview->result() == QDialog::Accepted;
            return true;
        }
        return choose(dialog, int(BookletSettings::Kind::Stapled), 8, {}, u"print"_s);
    });
    fx.window.menuClicked("mnuOptions"_L1, 11);
    QCOMPARE(shown, (QStringList{u"dlgBooklet"_s, u"dlgBookletPreview"_s}));
    QCOMPARE(pageCount, 4); // 8 pages on two sheets, two sides each
    QVERIFY(fx.fake.messages.shown.isEmpty());
    // Laid across the sheet for the booklet, the printer in force is portrait again after.
    QCOMPARE(fx.printer->pageLayout().orientation(), QPageLayout::Portrait);
    // A file printer writes the booklet's own file beside the last one, and says so.
    const QString written = fx.folder.file(u"cover-booklet.pdf"_s);
    QVERIFY2(said.contains(u"written to "_s + QDir::toNativeSeparators(written)), qPrintable(said));
    QVERIFY(!closed);
    QCOMPARE(fx.window.commonDialog1().lastPdf, written);
    QVERIFY(!fx.folder.exists(u"cover-front.pdf"_s));
    // Every side in sheet order, no turning page between.
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("poppler-utils is not installed");
    QProcess info;
    info.start(u"pdfinfo"_s, {written});
    QVERIFY(info.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(pdf.contains(QRegularExpression(u"Pages:\\s+4\\n"_s)), qPrintable(pdf));
    QVERIFY2(pdf.contains(u"842 x 595"_s), qPrintable(pdf));
}

// Page 3 chosen for the front pane: its row is made (with page 2's, blank), a picture opened
// there is page 3's, and the cover stays page 1.
void tst_BookletWindow::frontPaneShowsAPage()
{
    Fixture fx;
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(fx.folder.file(u"cover.png"_s)));
    QVERIFY(fx.window.layoutCommands().openPictureFile(0, fx.folder.file(u"cover.png"_s)));
    fx.window.bookletCommands().setShow([](QDialog &dialog) {
        if (!choose(dialog, int(BookletSettings::Kind::Stapled), 4, {}, u"keep"_s))
            return false;
        auto *shown = dialog.findChild<QComboBox *>(u"cboBookletShown"_s);
        if (!shown || shown->count() != 4)
            return false;
        shown->setCurrentIndex(shown->findData(3));
        return true;
    });
    fx.window.menuClicked("mnuOptions"_L1, 11);
    Document &document = fx.window.document();
    QCOMPARE(document.shown(CoverPart::Front), 3);
    QCOMPARE(document.numbers(CoverPart::Front), (QList<int>{1, 2, 3}));

    QImage blue(60, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(fx.folder.file(u"page3.png"_s)));
    QVERIFY(fx.window.layoutCommands().openPictureFile(0, fx.folder.file(u"page3.png"_s)));
    QCOMPARE(document.picture(CoverPart::Front).origin, fx.folder.file(u"page3.png"_s));

    const QList<BookletSheets::Page> pages = BookletSheets::pagesOf(document.content(), u"pane"_s);
    QCOMPARE(pages.size(), 4);
    // The cover, held apart from the pane (undo's copy of it or its file), is still page 1.
    QCOMPARE(QImage(pages[0].picture).pixelColor(5, 5), QColor(Qt::red));
    // Page 3, in the pane, prints from its own file too, not the pane's working copy.
    QCOMPARE(QImage(pages[2].picture).pixelColor(5, 5), QColor(Qt::blue));
    QVERIFY(QImage(pages[1].picture).pixelColor(5, 5) != QColor(Qt::red)); // a blank page
    QVERIFY(pages[1].blocks.isEmpty());
    QVERIFY(pages[3].picture.isEmpty()); // no row of its own yet

    // The picture, then the booklet with its pages made, each one step back.
    auto *undo = fx.window.findChild<QAction *>(u"mnuEdit_0"_s);
    undo->trigger();
    QCOMPARE(document.numbers(CoverPart::Front).size(), 3);
    undo->trigger();
    QCOMPARE(document.booklet(), BookletSettings());
    QCOMPARE(document.numbers(CoverPart::Front), QList<int>{1});
    QCOMPARE(document.shown(CoverPart::Front), 1);
}

// After the designed entries and Design..., the front pane offers the booklet; a single leaf
// has no pages to switch, so neither the switch nor its entries show.
void tst_BookletWindow::frontPaneMenuOpensTheBooklet()
{
    Fixture fx;
    QStringList shown;
    fx.window.bookletCommands().setShow([&shown](QDialog &dialog) {
        shown << dialog.objectName();
        return false;
    });
    const std::unique_ptr<QMenu> menu = fx.window.paneMenu(0);
    QStringList visible;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            visible << a->text();
    QCOMPARE(visible.mid(visible.indexOf(u"Desi&gn..."_s)),
             (QStringList{u"Desi&gn..."_s, u"&Booklet..."_s}));
    QVERIFY(!fx.window.findChild<QLabel *>(u"lblPage"_s)->isVisibleTo(&fx.window));
    QAction *booklet = entryOf(*menu, u"mnuFrontPane_Booklet"_s);
    QVERIFY(booklet);
    booklet->trigger();
    QCOMPARE(shown, QStringList{u"dlgBooklet"_s});
    // The other panes' menus are as they were.
    for (int pane : {1, 2})
        QVERIFY(!entryOf(*fx.window.paneMenu(pane), u"mnuFrontPane_Booklet"_s));
}

void tst_BookletWindow::frontPaneSwitchesPages_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("arrows") << u"arrows"_s;
    QTest::newRow("menu entries") << u"menu"_s;
}

// Each way brings another page into the front pane, where Open Front, the fill and the
// colour work on it; the cover stays page 1, and the way back shows it again.
void tst_BookletWindow::frontPaneSwitchesPages()
{
    QFETCH(QString, how);
    Fixture fx;
    fx.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.window));
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(fx.folder.file(u"cover.png"_s)));
    QVERIFY(fx.window.layoutCommands().openPictureFile(0, fx.folder.file(u"cover.png"_s)));
    Document &document = fx.window.document();
    BookletSettings booklet;
    booklet.kind = BookletSettings::Kind::Stapled;
    booklet.pages = 8;
    document.setBooklet(booklet);

    auto *caption = fx.window.findChild<QLabel *>(u"lblPage"_s);
    auto *next = fx.window.findChild<QToolButton *>(u"cmdPageNext"_s);
    auto *previous = fx.window.findChild<QToolButton *>(u"cmdPagePrevious"_s);
    QVERIFY(caption && next && previous);
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), u"Page 1 / 8"_s);
    QVERIFY(!previous->isEnabled());
    // The label pane's disc switch is a switch of its own.
    QCOMPARE(fx.window.findChild<QLabel *>(u"lblDisc"_s)->text(), u"Disc 1 / 1"_s);

    const auto go = [&](bool forward) {
        if (how == u"arrows"_s) {
            QTest::mouseClick(forward ? next : previous, Qt::LeftButton);
            return;
        }
        const std::unique_ptr<QMenu> menu = fx.window.paneMenu(0);
        QAction *entry =
            entryOf(*menu, forward ? u"mnuFrontPane_NextPage"_s : u"mnuFrontPane_PreviousPage"_s);
        QVERIFY(entry && entry->isVisible() && entry->isEnabled());
        entry->trigger();
    };
    go(true);
    QCOMPARE(document.shown(CoverPart::Front), 2);
    QCOMPARE(caption->text(), u"Page 2 / 8"_s);
    QVERIFY(previous->isEnabled());

    QImage blue(60, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(fx.folder.file(u"page2.png"_s)));
    fx.fake.files.answers << fx.folder.file(u"page2.png"_s);
    fx.window.findChild<QPushButton *>(u"cmdOpenfront"_s)->click();
    QCOMPARE(document.picture(CoverPart::Front).origin, fx.folder.file(u"page2.png"_s));
    fx.window.paneMenu(0)->actions().at(1)->trigger(); // Fit Inside Box
    QCOMPARE(document.fillMode(0), PictureFill::Mode::Fit);
    const QColor green(30, 160, 60);
    fx.fake.colours.answers << green;
    fx.window.paneMenu(0)->findChild<QAction *>(u"paneMenu_BackgroundColour"_s)->trigger();
    QCOMPARE(document.background(CoverPart::Front), green);

    go(false);
    QCOMPARE(document.shown(CoverPart::Front), 1);
    QCOMPARE(caption->text(), u"Page 1 / 8"_s);
    QCOMPARE(document.picture(CoverPart::Front).origin, fx.folder.file(u"cover.png"_s));
    QCOMPARE(document.fillMode(0), PictureFill::Mode::Stretch);
    QVERIFY(!document.background(CoverPart::Front).isValid());
    const QList<BookletSheets::Page> pages = BookletSheets::pagesOf(document.content(), u"pane"_s);
    QCOMPARE(QImage(pages[1].picture).pixelColor(5, 5), QColor(Qt::blue));
    QCOMPARE(pages[1].fill, PictureFill::Mode::Fit);
    QCOMPARE(pages[1].colour, green);

    // Past the last page nothing moves.
    for (int n = 1; n < 8; ++n)
        go(true);
    QCOMPARE(caption->text(), u"Page 8 / 8"_s);
    QVERIFY(!next->isEnabled());
    QVERIFY(!entryOf(*fx.window.paneMenu(0), u"mnuFrontPane_NextPage"_s)->isEnabled());
    // Back to a single leaf: the switch goes.
    document.setBooklet(BookletSettings());
    QVERIFY(!caption->isVisible());
}

void tst_BookletWindow::backPaneShowsTheTrayInside_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("menu entry") << u"menu"_s;
    QTest::newRow("arrows") << u"arrows"_s;
}

// Tray Card Inside puts the inside (made blank the first time) in the back pane, where Open
// Back works on it; the switch then goes between the card and its inside. The card, back in
// its pane, is as it was.
void tst_BookletWindow::backPaneShowsTheTrayInside()
{
    QFETCH(QString, how);
    Fixture fx;
    fx.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.window));
    Document &document = fx.window.document();
    const QString card = document.picture(CoverPart::Back).origin;
    auto *caption = fx.window.findChild<QLabel *>(u"lblSide"_s);
    QVERIFY(caption);
    QVERIFY(!caption->isVisible()); // no inside yet: the pane is as designed
    const auto entry = [&fx] {
        return entryOf(*fx.window.paneMenu(1), u"mnuBackPane_TrayInside"_s);
    };
    QVERIFY(entry() && entry()->isCheckable() && !entry()->isChecked());
    QCOMPARE(entry()->text(), u"Tray Card &Inside"_s);

    entry()->trigger(); // the first time always from the menu
    QCOMPARE(document.shown(CoverPart::Back), 2);
    QVERIFY(entry()->isChecked());
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), u"Side 2 / 2"_s);
    QVERIFY(document.words(CoverPart::Back).isEmpty());

    QImage green(60, 60, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(fx.folder.file(u"inside.png"_s)));
    fx.fake.files.answers << fx.folder.file(u"inside.png"_s);
    fx.window.findChild<QPushButton *>(u"cmdOpenRear"_s)->click();
    QCOMPARE(document.picture(CoverPart::Back).origin, fx.folder.file(u"inside.png"_s));

    const auto toggle = [&](const char *arrow) {
        if (how == u"arrows"_s)
            QTest::mouseClick(fx.window.findChild<QToolButton *>(QString::fromLatin1(arrow)),
                              Qt::LeftButton);
        else
            entry()->trigger();
    };
    toggle("cmdSidePrevious");
    QCOMPARE(document.shown(CoverPart::Back), 1);
    QCOMPARE(caption->text(), u"Side 1 / 2"_s);
    QVERIFY(!entry()->isChecked());
    QCOMPARE(document.picture(CoverPart::Back).origin, card);
    const Document::PartContent *inside =
        document.content().row(PartId(CoverPart::Back, TrayInside::number));
    QVERIFY(inside);
    QCOMPARE(inside->picture.origin, fx.folder.file(u"inside.png"_s));

    toggle("cmdSideNext");
    QCOMPARE(document.shown(CoverPart::Back), 2);
    QCOMPARE(document.picture(CoverPart::Back).origin, fx.folder.file(u"inside.png"_s));
    QCOMPARE(document.numbers(CoverPart::Back), (QList<int>{1, 2}));
}

QTEST_MAIN(tst_BookletWindow)
#include "tst_BookletWindow.moc"
