// Every window and dialog of the program fits the screen it opens on, with its buttons in
// reach: a 1280 x 800 screen at 1x and, in the second run of this test (QT_SCALE_FACTOR=2,
// ORLENBY_TEST_SCREEN=1600x1200), a 1600 x 1200 screen at 2x. The screen is the offscreen
// platform's own, sized by its configuration file.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "commands/DesignCommands.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/document/LayoutPresets.h"
#include "model/page/DiscPage.h"
#include "model/pictures/PictureCache.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PaperFrame.h"
#include "model/settings/DiscSettings.h"
#include "model/text/CoverText.h"
#include "model/tracks/MusicBrainz.h"
#include "platform/FileDialogState.h"
#include "platform/HelpWindow.h"
#include "widgets/AboutWindow.h"
#include "widgets/AlignmentDialog.h"
#include "widgets/DesignWindow.h"
#include "widgets/DiscPreviewDialog.h"
#include "widgets/LabelSettingsDialog.h"
#include "widgets/PresetsDialog.h"
#include "widgets/PreviewEngine.h"
#include "widgets/TeckWindow.h"
#include "widgets/TextDialog.h"
#include "widgets/TextWindow.h"
#include "widgets/TrackImportDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The windows of the program, as the rows of the test.
enum class Window {
    // Each value needs a case in Shown's constructor and a row in
    // fitsWithItsButtonsInReach_data(). The switch has no default, so a value without a case
    // leaves the widget null and its row stops at QVERIFY(measured).
    Main,
    Splash,
    About,
    Tekky,
    WhatsNew,
    Text,
    Presets,
    Alignment,
    LabelShape,
    DiscPreview,
    TrackImport,
    Help,
    PrintPreview,
    DesignFront,
    DesignBack,
    DesignLabel,
};

// Where another piece of work is still changing a dialog: its case is told, not failed.
struct Shown
{
    // Members are destroyed in reverse order, so what the windows are built from stands above them
    // and outlives them. The order counts at the start too: platform is made from fake, and
    // history from document.
    TestFolder folder;
    FakePlatform fake;
    Platform platform = fake.platform();
    FileDialogState fileDialog;
    AlignmentStore store;
    Document document;
    DocumentHistory history{document};
    // Only the print preview case fills this. It stands before widget because the preview is made
    // with this window as its parent: the preview goes first and takes itself off the parent's
    // child list, so it is not deleted twice.
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<QWidget> widget;
    // What is measured: the widget made here, or a window another owner keeps.
    QWidget *target = nullptr;

    // Builds one window without showing it; the test shows and measures it afterwards. Each row
    // gets a fresh Shown, so no window inherits state from the row before.
    explicit Shown(Window window)
    {
        switch (window) {
        case Window::Main: {
            auto main = std::make_unique<MainWindow>(platform);
            // Called while the pointer still has its own type: widget is a plain QWidget pointer
            // and has no load().
            main->load();
            widget = std::move(main);
            break;
        }
        case Window::Splash: widget = std::make_unique<SplashWindow>(); break;
        case Window::About: widget = std::make_unique<AboutWindow>(&fake.shell); break;
        case Window::Tekky: widget = std::make_unique<TeckWindow>(); break;
        case Window::WhatsNew: widget = std::make_unique<TextWindow>(); break;
        case Window::Text:
            widget = std::make_unique<TextDialog>(CoverText::defaults(), 0, TextDialog::Views{},
                                                  LabelSettings(), &fake.colours);
            break;
        case Window::Presets:
            widget = std::make_unique<PresetsDialog>(
                PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait),
                LayoutFields::defaults(), LabelSettings(), LayoutPresets::userFilePath());
            break;
        case Window::Alignment:
            widget = std::make_unique<AlignmentDialog>(u"Office"_s, QSizeF(210, 297), store,
                                                       [] { return QString(); });
            break;
        case Window::LabelShape:
            widget = std::make_unique<LabelSettingsDialog>(LabelSettings(), fake.messages);
            break;
        case Window::DiscPreview: {
            // As large as the program makes it for a 5-inch disc page.
            PictureCache cache;
            widget = std::make_unique<DiscPreviewDialog>(
                DiscPage::preview(PageDescription(), DiscSettings(), 116.0, cache),
                u"On printer Office, tray CD: a ring 21 to 118 mm across."_s);
            break;
        }
        case Window::TrackImport:
            widget = std::make_unique<TrackImportDialog>(
                TrackList(), QString(), QString(), platform, fileDialog, MusicBrainz::Settings{});
            break;
        case Window::Help: {
            auto window = std::make_unique<HelpWindow>(
                HelpWindow::Setup{QIcon(), [] { return std::make_unique<QTemporaryDir>(); }});
            window->showTopic(folder.file(u"orlenby.qch"_s), u"home.htm"_s);
            widget = std::move(window);
            break;
        }
        case Window::PrintPreview: {
            // Print Front's preview, sized by the window from the screen as designed.
            main = std::make_unique<MainWindow>(platform);
            main->load();
            // Writing to PDF at A4 gives the preview a page size that does not hang on a printer
            // being installed on the machine.
            auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            main->commonDialog2().printer = printer;
            // Set before the click, since the click is what leads to the previewer. It keeps the
            // dialog in widget instead of running it, so the constructor can return and the test
            // can show and measure the preview itself.
            main->SWBPrintEngine->setPreviewer(
                [this](PreviewEngine &engine) { widget = engine.createPreviewDialog(main.get()); });
            // The button is looked up by its object name, so renaming it in the main window means
            // renaming it here. If the click did not reach the previewer, widget would stay null
            // and the row would fail.
            main->findChild<QPushButton *>(u"cmdPrint1"_s)->click();
            break;
        }
        case Window::DesignFront:
        case Window::DesignBack:
        case Window::DesignLabel: {
            // Label is what remains after Front and Back, so a further design value added to these
            // cases would open as the label unless it gets its own test here.
            const CoverPart part = window == Window::DesignFront  ? CoverPart::Front
                                   : window == Window::DesignBack ? CoverPart::Back
                                                                  : CoverPart::Label;
            widget = std::make_unique<DesignWindow>(document, &history, part, fake.messages,
                                                    &fake.colours);
            break;
        }
        }
    }
};

// Position, then size, for the failure message: a rectangle at the origin, 800 wide and 600 high,
// reads "0,0 800x600".
QString text(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Lets the enum travel through the test's data table as a column type. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Window)

class TestWindowsFitScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theScreenIsTheOneAskedFor();
    void fitsWithItsButtonsInReach_data();
    void fitsWithItsButtonsInReach();
};

// The test measures what it means to: the configured screen, at the scale asked for.
void TestWindowsFitScreen::theScreenIsTheOneAskedFor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Qt gives the geometry in logical pixels; times the ratio it is device pixels again. At 2x a
    // 1600 x 1200 screen reports 800 x 600, and 800 x 600 times 2 is what was asked for.
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    const QByteArray asked = qgetenv("ORLENBY_TEST_SCREEN");
    // The same choice as in main(), which sizes the screen: a size added there has to be added
    // here as well.
    const QSize expected = asked == "1600x1200" ? QSize(1600, 1200) : QSize(1280, 800);
    QCOMPARE(pixels, expected);
    QCOMPARE(screen->devicePixelRatio(), qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                             ? qgetenv("QT_SCALE_FACTOR").toDouble()
                                             : 1.0);
}

void TestWindowsFitScreen::fitsWithItsButtonsInReach_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("main window") << Window::Main;
    QTest::newRow("splash") << Window::Splash;
    QTest::newRow("About") << Window::About;
    QTest::newRow("Tekky Stuff") << Window::Tekky;
    QTest::newRow("What's New") << Window::WhatsNew;
    QTest::newRow("Text") << Window::Text;
    QTest::newRow("Layout Presets") << Window::Presets;
    QTest::newRow("Printer Alignment") << Window::Alignment;
    QTest::newRow("Label Shape") << Window::LabelShape;
    QTest::newRow("disc preview") << Window::DiscPreview;
    QTest::newRow("Import Track List") << Window::TrackImport;
    QTest::newRow("help") << Window::Help;
    QTest::newRow("print preview") << Window::PrintPreview;
    QTest::newRow("Design: Front Cover") << Window::DesignFront;
    QTest::newRow("Design: Back Cover") << Window::DesignBack;
    QTest::newRow("Design: CD Label") << Window::DesignLabel;
}

void TestWindowsFitScreen::fitsWithItsButtonsInReach()
{
    QFETCH(Window, window);
    Shown shown(window);
    QWidget *measured = shown.target ? shown.target : shown.widget.get();
    QVERIFY(measured);
    QWidget &w = *measured;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Lets layout and resize events still waiting after the exposure run before anything is
    // measured.
    QCoreApplication::processEvents();
    // Logical pixels, like the frame and the buttons below, so the 2x run leaves windows only 800
    // x 600 at most. A window that fills the room exactly still counts as inside.
    const QRect room = w.screen()->availableGeometry();
    const QRect frame = w.frameGeometry();
    // Collected rather than failed at the first, so one run names the window and every button that
    // is out of reach.
    QStringList outside;
    if (!room.contains(frame))
        outside << u"the window %1 on the screen's %2"_s.arg(text(frame), text(room));
    // Every button of a dialog's button row is where a click reaches it.
    for (const QDialogButtonBox *row : w.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *b : row->buttons()) {
            // A button the dialog itself keeps hidden has no place to check.
            if (!b->isVisibleTo(&w))
                continue;
            // Mapped to screen coordinates, since a button's own position is relative to its
            // parent while room and frame are on the screen.
            const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
            if (!room.contains(at) || !frame.contains(at))
                outside << u"\"%1\" at %2"_s.arg(b->text().remove(u'&'), text(at));
        }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u"; "_s)));
}

int main(int argc, char *argv[])
{
    // The offscreen platform's one screen, of the size asked for, in device pixels.
    const QByteArray asked = qgetenv("ORLENBY_TEST_SCREEN");
    const QSize pixels = asked == "1600x1200" ? QSize(1600, 1200) : QSize(1280, 800);
    // Lives until main() returns, so the configuration file is there while the application runs
    // and is removed afterwards.
    QTemporaryDir config;
    const QString file = config.filePath(u"screens.json"_s);
    {
        // The inner block closes the file, and so flushes it, before the platform plugin reads it.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 2;
        // The ratio here stays 1 and both DPI values are equal, so any scaling comes from
        // QT_SCALE_FACTOR alone.
        out.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1,
                  "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(pixels.width())
                      .arg(pixels.height())
                      .toUtf8());
    }
    // Has to come before QApplication, whose constructor loads the platform plugin. That is why
    // this test has its own main() instead of QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowsFitScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowsFitScreen.moc"
