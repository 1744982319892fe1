// The preview window a print job ends in: its title, size and close command, the page it
// shows, the printer it prints on, and the engine's page event answered by the main window.
#include "FakePlatform.h"
#include "PreviewRequestText.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "widgets/PreviewEngine.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

// The window tests finish a document first, then let createPreviewDialog build a dialog that the
// test owns and shows without a modal loop, so its parts can be looked at. Two tests go through
// MainWindow on a FakePlatform instead, to see what the window does with the engine.
class TestPreviewEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settersFillTheRequest();
    void numbersOfTheEngine_data();
    void numbersOfTheEngine();
    void previewWindow();
    void printOfferedOrNot_data();
    void printOfferedOrNot();
    void previewPaintsThePage();
    void unitsAndFullPage();
    void newPageAnsweredByMainWindow();
    void jobPrintsToPrinterInForce();
    void closeEngine();
    void pageNoteAboveThePage();
};

// Each setter's argument lands in its named value of the request.
void TestPreviewEngine::settersFillTheRequest()
{
    PreviewEngine engine;
    engine.beginDocument();
    engine.setScaleMode(7);
    engine.setOrientation(2);
    engine.setDocumentOption1(true);
    engine.setDocumentOption2(true);
    engine.setDocumentOption3(true);
    // The percent sign must come through as a plain character, both in the request and in the page
    // title.
    engine.setTitle(u"50% off"_s);
    engine.setCloseCaption(u"Done"_s);
    engine.endDocument();
    engine.setPreviewOption3(false);
    engine.setPreviewHeight(9000);
    engine.setPreviewWidth(6000);
    engine.setPreviewOption6(2);
    engine.setPreviewOption5(-1);
    engine.setPreviewOption2(true);
    engine.setPreviewOption4(-1);
    engine.setPreviewOption1(false);

    // The expectation starts from the defaults and the whole request is compared, so a setter that
    // changed a value besides its own would fail here too.
    PreviewRequest expected;
    expected.unit = PreviewRequest::Centimetres;
    expected.orientation = PageOrientation::Landscape;
    expected.measureFromPaperCorner = true;
    expected.documentOption2 = true;
    expected.nameJobAfterTitle = true;
    expected.title = u"50% off"_s;
    expected.closeCaption = u"Done"_s;
    expected.offersPrint = false;
    // Width comes first in the size although the height was set first above; swapped arguments
    // would show as 9000 by 6000.
    expected.windowTwips = QSize(6000, 9000);
    expected.firstPage = 2;
    expected.centred = true;
    expected.facingPages = true;
    expected.fitToWidth = true;
    expected.modal = false;
    QCOMPARE(engine.request(), expected);
    // The page takes its title, orientation and corner from the request.
    QCOMPARE(engine.page().title, u"50% off"_s);
    QCOMPARE(engine.page().orientation, PageOrientation::Landscape);
    QVERIFY(engine.page().fullPage);
}

// The engine's numbers for orientation and unit: only 1 is portrait, and an unknown unit
// counts as millimetres.
void TestPreviewEngine::numbersOfTheEngine_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<double>("millimetres"); // what a drawn 1 becomes
    // Each factor is the 25.4 mm of an inch over the units in an inch: 1440 twips, 72 points or 96
    // pixels.
    QTest::newRow("1, twips") << 1 << true << 1 << 25.4 / 1440;
    QTest::newRow("2, points") << 2 << false << 2 << 25.4 / 72;
    QTest::newRow("0, pixels") << 0 << false << 3 << 25.4 / 96;
    QTest::newRow("-1, inches") << -1 << false << 5 << 25.4;
    QTest::newRow("3, millimetres") << 3 << false << 6 << 1.0;
    QTest::newRow("1, centimetres") << 1 << true << 7 << 10.0;
    QTest::newRow("1, unknown 4") << 1 << true << 4 << 1.0;
    QTest::newRow("1, unknown 0") << 1 << true << 0 << 1.0;
}

void TestPreviewEngine::numbersOfTheEngine()
{
    QFETCH(int, orientation);
    QFETCH(bool, portrait);
    QFETCH(int, scaleMode);
    QFETCH(double, millimetres);

    PreviewEngine engine;
    engine.setOrientation(qint16(orientation));
    engine.setScaleMode(qint16(scaleMode));
    // The unit has to be set before drawing, because an item is turned into millimetres as it is
    // drawn. A box from 0 to 1 makes its width the conversion factor itself.
    engine.drawBox(0, 0, 1, 1);
    QCOMPARE(engine.request().orientation,
             portrait ? PageOrientation::Portrait : PageOrientation::Landscape);
    QCOMPARE(engine.page().items.at(0).mm.width(), millimetres);
}

void TestPreviewEngine::previewWindow()
{
    PreviewEngine engine;
    engine.beginDocument();
    engine.setTitle(u"Orlenby - Back Cover"_s);
    engine.setCloseCaption(u"Close"_s);
    engine.endDocument();
    engine.setPreviewHeight(10368);
    engine.setPreviewWidth(9216);
    const std::unique_ptr<QPrintPreviewDialog> dialog = engine.createPreviewDialog(nullptr);

    QCOMPARE(dialog->windowTitle(), u"Orlenby - Back Cover"_s);
    // A pixel is 15 twips at 96 to the inch, and the integer division drops the rest: 9216 gives
    // 614 and 10368 gives 691.
    QCOMPARE(dialog->size(), QSize(9216 / 15, 10368 / 15));
    // The action is found by its object name, since its caption is the very thing setCloseCaption
    // changes.
    auto *close = dialog->findChild<QToolBar *>()->findChild<QAction *>(u"closeAction"_s);
    QVERIFY(close);
    QCOMPARE(close->text(), u"Close"_s);
    dialog->show();
    QVERIFY(dialog->isVisible());
    // Closing hides the dialog and leaves the same result as a cancel, so a caller cannot take it
    // for a print.
    close->trigger();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestPreviewEngine::printOfferedOrNot_data()
{
    QTest::addColumn<bool>("offered");
    QTest::newRow("offered") << true;
    QTest::newRow("not offered") << false;
}

// Qt's Print action is found by its place on the tool bar, not by its caption; every other
// action stays as Qt shows it.
void TestPreviewEngine::printOfferedOrNot()
{
    QFETCH(bool, offered);
    PreviewEngine engine;
    engine.beginDocument();
    engine.endDocument();
    engine.setPreviewOption3(offered);
    const std::unique_ptr<QPrintPreviewDialog> dialog = engine.createPreviewDialog(nullptr);
    // The mnemonic mark is taken out of the captions before comparing. Collecting the hidden
    // actions, rather than testing Print alone, also catches another action hidden by mistake.
    QStringList hidden;
    for (QAction *action : dialog->findChild<QToolBar *>()->actions())
        if (!action->isVisible())
            hidden << action->text().remove(u'&');
    QCOMPARE(hidden, offered ? QStringList() : QStringList{u"Print"_s});
}

// What the preview widget shows comes from the recorded page, through the renderer.
void TestPreviewEngine::previewPaintsThePage()
{
    PreviewEngine engine;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // PDF output lets the printer paint without a real device behind it.
    printer->setOutputFormat(QPrinter::PdfFormat);
    engine.setPrinter(printer);
    engine.beginDocument();
    engine.setScaleMode(6);
    engine.setOrientation(2);
    engine.setTitle(u"Orlenby - Front Cover"_s);
    engine.drawBox(15, 15, 135, 135);
    engine.endDocument();
    // This is the setting that the zoom mode check below sees as fit to width.
    engine.setPreviewOption4(-1);
    const std::unique_ptr<QPrintPreviewDialog> dialog = engine.createPreviewDialog(nullptr);
    // The spy has to be in place before the dialog is shown, or the first paint request could be
    // missed.
    QSignalSpy painted(dialog.get(), &QPrintPreviewDialog::paintRequested);
    dialog->resize(600, 500);
    dialog->show();
    // The paint request may come only once events are handled, so the check polls instead of
    // looking straight after show.
    QTRY_VERIFY(painted.count() >= 1);
    QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Landscape);
    auto *view = dialog->findChild<QPrintPreviewWidget *>();
    QCOMPARE(view->pageCount(), 1);
    QCOMPARE(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // Some ink on an otherwise white page.
    const QImage shot = view->grab().toImage();
    // Where the box's lines land depends on the zoom and the window, so dark pixels are counted
    // rather than looked for at fixed places.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 60;
    QVERIFY(dark > 50);
}

void TestPreviewEngine::unitsAndFullPage()
{
    PreviewEngine engine;
    engine.beginDocument();
    engine.setScaleMode(1); // twips
    // The four numbers are two corners: 1440 and 720 twips are 25.4 and 12.7 mm, 2880 and 1440 are
    // 50.8 and 25.4 mm. The later change to centimetres must leave this item as it is.
    engine.drawBox(1440, 720, 2880, 1440);
    engine.setScaleMode(7); // centimetres
    // Here the last two numbers are a width and a height, not a second corner: 3 and 4 cm become
    // 30 and 40 mm.
    engine.drawPicture(u"p"_s, 1, 2, 3, 4);
    engine.setDocumentOption1(true);
    QCOMPARE(engine.page().items.at(0).mm, QRectF(QPointF(25.4, 12.7), QPointF(50.8, 25.4)));
    QCOMPARE(engine.page().items.at(1).mm, QRectF(10, 20, 30, 40));
    QVERIFY(engine.page().fullPage);
    // A new document starts empty.
    engine.beginDocument();
    QVERIFY(engine.page().items.isEmpty());
}

void TestPreviewEngine::newPageAnsweredByMainWindow()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    PreviewEngine *engine = window.SWBPrintEngine;
    QVERIFY(engine);
    // Loading the window may already have called the engine; clearing the record leaves only the
    // answer to the event below.
    engine->clearCalls();
    const PreviewRequest before = engine->request();
    // The event carries 7 but the window answers with 1, so the reply is not just the event's
    // number handed back.
    Q_EMIT engine->OnNewPage(7);
    QCOMPARE(engine->calls(), QStringList({u"setPageValue(1)"_s}));
    // Pages print at true size whatever the value: it changes neither request nor page.
    engine->setPageValue(3.0);
    QCOMPARE(engine->request(), before);
}

// The preview prints with the printer the user set up; a default one is made when none was.
void TestPreviewEngine::jobPrintsToPrinterInForce()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    QPrinter *shown = nullptr;
    // The previewer stands in for showing the dialog. The dialog ends with the call, and only the
    // printer's address is kept, to be compared with the one the window holds.
    window.SWBPrintEngine->setPreviewer([&shown](PreviewEngine &engine) {
        const std::unique_ptr<QPrintPreviewDialog> dialog = engine.createPreviewDialog(nullptr);
        shown = dialog->printer();
    });

    // No printer exists until the first print, so the click below has to make one and store it
    // where the next job finds it.
    QVERIFY(!window.commonDialog2().printer);
    window.findChild<QPushButton *>(u"cmdPrint1"_s)->click();
    QVERIFY(window.commonDialog2().printer);
    QCOMPARE(shown, window.commonDialog2().printer.get());

    auto chosen = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // A printer put in place after the first job must be the one the second job uses, not the
    // default made earlier.
    window.commonDialog2().printer = chosen;
    window.findChild<QPushButton *>(u"cmdPrintcd"_s)->click();
    QCOMPARE(shown, chosen.get());
}

void TestPreviewEngine::closeEngine()
{
    PreviewEngine engine;
    int previews = 0;
    engine.setPreviewer([&previews](PreviewEngine &) { ++previews; });
    engine.showPreview();
    // A closed engine ignores a request to show, so the count stays at 1 after the second call.
    engine.closeEngine();
    engine.showPreview();
    QCOMPARE(previews, 1);
    QVERIFY(engine.isClosed());
}

// What runs off the printable area is said above the page; a new document starts without it.
void TestPreviewEngine::pageNoteAboveThePage()
{
    PreviewEngine engine;
    engine.beginDocument();
    // The note has to follow beginDocument, which clears it.
    engine.setPageNote(u"The back cover runs 48 mm off the bottom of the printable area."_s);
    PageDescription::Item cut;
    cut.kind = PageDescription::Item::Kind::CutCircle;
    cut.mm = QRectF(15, 15, 118, 118);
    engine.drawItem(cut);
    engine.endDocument();
    QCOMPARE(engine.page().items, QList<PageDescription::Item>{cut});
    {
        const std::unique_ptr<QPrintPreviewDialog> dialog = engine.createPreviewDialog(nullptr);
        dialog->resize(600, 500);
        dialog->show();
        auto *note = dialog->findChild<QLabel *>(u"lblPageNote"_s);
        QVERIFY(note);
        QCOMPARE(note->text(), engine.pageNote());
        QVERIFY(note->isVisible());
        auto *view = dialog->findChild<QPrintPreviewWidget *>();
        // The point at the label's full height lies just below its last row, so a page that starts
        // on that very row still passes.
        const int noteBottom = note->mapTo(dialog.get(), QPoint(0, note->height())).y();
        const int viewTop = view->mapTo(dialog.get(), QPoint(0, 0)).y();
        QVERIFY2(noteBottom <= viewTop,
                 qPrintable(u"note ends at %1, page starts at %2"_s.arg(noteBottom).arg(viewTop)));
    }
    engine.beginDocument();
    QVERIFY(engine.pageNote().isEmpty());
    const std::unique_ptr<QPrintPreviewDialog> dialog = engine.createPreviewDialog(nullptr);
    // Without a note the label is not made at all, rather than made and left empty.
    QVERIFY(!dialog->findChild<QLabel *>(u"lblPageNote"_s));
}

QTEST_MAIN(TestPreviewEngine)
#include "tst_PreviewEngine.moc"
