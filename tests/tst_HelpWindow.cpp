// The real help window over the compiled help: the start topic every time, a plain notice for a
// missing or damaged help file, and a help that documents every command and links nowhere wrong.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "platform/HelpWindow.h"
#include "platform/QtHelpViewer.h"

#include <QAction>
#include <QHelpEngineCore>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QString shippedHelp()
{
    return QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby.qch"_s);
}
// The viewer's window as the help module made it.
HelpWindow *helpOf(const QtHelpViewer &viewer)
{
    return qobject_cast<HelpWindow *>(viewer.window());
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showsStartTopicEveryTime();
    void followsLinks();
    void notices_data();
    void notices();
    void recoversOnceTheFileIsBack();
    void doesNotKeepTheProgramRunning();
    void helpDocumentsEveryCommand();
    void helpHasNoBrokenLinks();
};

void TestHelpWindow::initTestCase()
{
    QVERIFY2(QFile::exists(shippedHelp()), qPrintable(shippedHelp()));
}

void TestHelpWindow::showsStartTopicEveryTime()
{
    TestFolder folder; // copies orlenby.qch into the program folder
    QtHelpViewer viewer;
    FakePlatform fake;
    Platform platform = fake.platform();
    platform.help = &viewer;
    MainWindow window(platform);
    window.load();
    window.show();
    window.findChild<QAction *>(u"mnuHelp_0"_s)->trigger();
    HelpWindow *help = helpOf(viewer);
    QVERIFY(help && help->isVisible());
    QVERIFY(!help->parentWidget());
    QCOMPARE(help->currentTopic().scheme(), u"qthelp"_s);
    QCOMPARE(help->currentTopic().fileName(), u"home.htm"_s);
    QCOMPARE(help->browser()->documentTitle(), u"Quorvane Orlenby Help"_s);

    // Another topic shown last: Help > Index and F1 go back to the start.
    viewer.showTopic(window.helpFile(), u"calibration.htm"_s);
    QCOMPARE(help->currentTopic().fileName(), u"calibration.htm"_s);
    QVERIFY(help->browser()->toPlainText().contains(u"Step by step"_s));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(help->currentTopic().fileName(), u"home.htm"_s);
    viewer.showTopic(window.helpFile(), u"files.htm"_s);
    window.findChild<QAction *>(u"mnuHelp_0"_s)->trigger();
    QCOMPARE(help->currentTopic().fileName(), u"home.htm"_s);
    QCOMPARE(helpOf(viewer), help); // one help window for the run
}

void TestHelpWindow::followsLinks()
{
    QtHelpViewer viewer;
    viewer.showTopic(shippedHelp(), u"home.htm"_s);
    QTextBrowser *browser = helpOf(viewer)->browser();
    Q_EMIT browser->anchorClicked(browser->source().resolved(QUrl(u"commandline.htm"_s)));
    QCOMPARE(helpOf(viewer)->currentTopic().fileName(), u"commandline.htm"_s);
    QVERIFY(browser->toPlainText().contains(u"orlenby print"_s));
}

void TestHelpWindow::notices_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("notice");
    QTest::newRow("missing") << QByteArray() << u"home.htm"_s << u"could not be opened"_s;
    QTest::newRow("empty") << QByteArray("") << u"home.htm"_s << u"could not be opened"_s;
    QTest::newRow("damaged") << QByteArray("SQLite format 3\0 but not really", 32) << u"home.htm"_s
                             << u"could not be opened"_s;
    QTest::newRow("no such topic")
        << QByteArray("copy") << u"nothing.htm"_s << u"has no page \"nothing.htm\""_s;
}

void TestHelpWindow::notices()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, topic);
    QFETCH(QString, notice);
    TestFolder folder(false);
    const QString file = folder.file(u"orlenby.qch"_s);
    if (content == "copy")
        QVERIFY(QFile::copy(shippedHelp(), file));
    else if (!content.isNull())
        folder.write(u"orlenby.qch"_s, content);
    QtHelpViewer viewer;
    viewer.showTopic(file, topic);
    HelpWindow *help = helpOf(viewer);
    QVERIFY(help && help->isVisible());
    QVERIFY2(help->browser()->toPlainText().contains(notice),
             qPrintable(help->browser()->toPlainText()));
    QVERIFY(help->currentTopic().isEmpty());
}

void TestHelpWindow::recoversOnceTheFileIsBack()
{
    TestFolder folder(false);
    const QString file = folder.file(u"orlenby.qch"_s);
    QtHelpViewer viewer;
    viewer.showTopic(file, u"home.htm"_s);
    QVERIFY(helpOf(viewer)->currentTopic().isEmpty());
    QVERIFY(QFile::copy(shippedHelp(), file));
    viewer.showTopic(file, u"home.htm"_s);
    QCOMPARE(helpOf(viewer)->currentTopic().fileName(), u"home.htm"_s);
    // And a help file that disappears while the window is open gives the notice again.
    QVERIFY(QFile::remove(file));
    viewer.showTopic(file, u"home.htm"_s);
    QVERIFY(helpOf(viewer)->browser()->toPlainText().contains(u"could not be opened"_s));
}

void TestHelpWindow::doesNotKeepTheProgramRunning()
{
    QtHelpViewer viewer;
    viewer.showTopic(shippedHelp(), u"home.htm"_s);
    QVERIFY(!helpOf(viewer)->testAttribute(Qt::WA_QuitOnClose));
}

void TestHelpWindow::helpDocumentsEveryCommand()
{
    // Every menu entry and button caption of the main window appears in the help.
    QTemporaryDir dir;
    QHelpEngineCore engine(dir.filePath(u"c.qhc"_s));
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    QVERIFY(engine.registerDocumentation(shippedHelp()));
    const QString ns = QHelpEngineCore::namespaceName(shippedHelp());
    QString all;
    for (const QUrl &page : engine.files(ns, QString(), u"htm"_s)) {
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(engine.fileData(page)));
        all += doc.toPlainText() + u'\n';
    }
    QVERIFY(all.size() > 10000);

    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QStringList captions;
    for (QAction *menu : window.menuBar()->actions())
        for (QAction *entry : menu->menu()->actions())
            if (!entry->isSeparator())
                captions << entry->text().remove(u'&');
    for (QPushButton *button : window.findChildren<QPushButton *>())
        captions << button->text().trimmed();
    captions << u"Web Site"_s << u"E-Mail"_s << u"Tekky Stuff"_s;
    QVERIFY(captions.size() > 30);
    for (const QString &caption : std::as_const(captions))
        QVERIFY2(all.contains(caption, Qt::CaseInsensitive), qPrintable(caption));
    for (const char *topic : {"calibration", "currentconfig.ini", "skin.ini", "col.ini", "tmp1",
                              "orlenby print", "--folder", "~/.local/share/orlenby"})
        QVERIFY2(all.contains(QLatin1StringView(topic)), topic);
}

void TestHelpWindow::helpHasNoBrokenLinks()
{
    QTemporaryDir dir;
    QHelpEngineCore engine(dir.filePath(u"c.qhc"_s));
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    QVERIFY(engine.registerDocumentation(shippedHelp()));
    const QString ns = QHelpEngineCore::namespaceName(shippedHelp());
    const QList<QUrl> pages = engine.files(ns, QString(), u"htm"_s);
    QVERIFY(pages.size() >= 10);
    static const QRegularExpression href(u"(?:href|src)=\"([^\"#:]+)(#[^\"]*)?\""_s);
    for (const QUrl &page : pages) {
        const QString html = QString::fromUtf8(engine.fileData(page));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const QUrl target = page.resolved(QUrl(m.captured(1)));
            QVERIFY2(!engine.fileData(target).isEmpty(),
                     qPrintable(page.fileName() + u" -> "_s + m.captured(1)));
            if (m.hasCaptured(2) && !m.captured(2).isEmpty()) {
                const QString id = m.captured(2).mid(1);
                QVERIFY2(
                    QString::fromUtf8(engine.fileData(target)).contains(u"id=\"%1\""_s.arg(id)),
                    qPrintable(page.fileName() + u" -> "_s + m.captured(0)));
            }
        }
    }
}

QTEST_MAIN(TestHelpWindow)
#include "tst_HelpWindow.moc"
