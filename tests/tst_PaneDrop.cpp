// Picture files dropped on the panes.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "widgets/PaneDropTarget.h"
#include "widgets/PicturePane.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Sends a drag entering the widget and then a drop; says whether each was accepted.
std::pair<bool, bool> dragAndDrop(QWidget &w, QMimeData *mime)
{
    const QPoint centre = w.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, mime,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, mime,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    return {enter.isAccepted(), drop.isAccepted() && drop.dropAction() == Qt::CopyAction};
}
} // namespace

class TestPaneDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatIsWelcome_data();
    void whatIsWelcome();
    void dropOpensAsTheCommandDoes_data();
    void dropOpensAsTheCommandDoes();
};

void TestPaneDrop::whatIsWelcome_data()
{
    QTest::addColumn<QStringList>("urls"); // "<dir>" stands for the temporary folder
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("openSays"); // what the pane's open command answers
    QTest::addColumn<bool>("welcome");  // the drag is accepted and the command is run
    QTest::addColumn<bool>("dropped");  // the drop is accepted

    QTest::newRow("one picture") << QStringList{u"<dir>/a.jpg"_s} << QString() << true << true
                                 << true;
    QTest::newRow("refused by the open command")
        << QStringList{u"<dir>/a.jpg"_s} << QString() << false << true << false;
    QTest::newRow("two files") << QStringList{u"<dir>/a.jpg"_s, u"<dir>/b.gif"_s} << QString()
                               << true << false << false;
    QTest::newRow("a folder") << QStringList{u"<dir>"_s} << QString() << true << false << false;
    QTest::newRow("a missing file")
        << QStringList{u"<dir>/gone.jpg"_s} << QString() << true << false << false;
    QTest::newRow("a web address")
        << QStringList{u"https://example.com/a.jpg"_s} << QString() << true << false << false;
    QTest::newRow("plain text") << QStringList() << u"/tmp/a.jpg"_s << true << false << false;
}

void TestPaneDrop::whatIsWelcome()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(bool, openSays);
    QFETCH(bool, welcome);
    QFETCH(bool, dropped);

    QTemporaryDir dir;
    for (const char *name : {"a.jpg", "b.gif"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto *mime = new QMimeData;
    QList<QUrl> list;
    for (QString u : urls) {
        u.replace(u"<dir>"_s, dir.path());
        list << (u.startsWith(u'/') ? QUrl::fromLocalFile(u) : QUrl(u));
    }
    if (!list.isEmpty())
        mime->setUrls(list);
    if (!text.isEmpty())
        mime->setText(text);

    QWidget pane;
    pane.resize(100, 100);
    QList<std::pair<int, QString>> asked;
    new PaneDropTarget(&pane, 2, [&](int index, const QString &path) {
        asked.append({index, path});
        return openSays;
    });
    QVERIFY(pane.acceptDrops());

    const auto [entered, accepted] = dragAndDrop(pane, mime);
    QCOMPARE(entered, welcome);
    QCOMPARE(accepted, dropped);
    if (welcome)
        QCOMPARE(asked,
                 (QList<std::pair<int, QString>>{{2, QDir(dir.path()).filePath(u"a.jpg"_s)}}));
    else
        QVERIFY(asked.isEmpty());
    delete mime;
}

void TestPaneDrop::dropOpensAsTheCommandDoes_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("workingCopy");
    QTest::addColumn<bool>("good");

    const std::tuple<const char *, Command, const char *> panes[] = {
        {"Image1", Command::OpenFront, "tmp1"},
        {"Image2", Command::OpenBack, "tmp2"},
        {"Image3", Command::OpenLabel, "tmp3"},
    };
    for (const auto &[pane, command, copy] : panes)
        for (bool good : {true, false})
            QTest::addRow("%s, %s file", pane, good ? "good" : "bad")
                << QString::fromLatin1(pane) << int(command) << QString::fromLatin1(copy) << good;
}

// A file dropped on a pane leaves the pane and its working copy exactly as the pane's open
// command leaves them when the same file is chosen in the dialog; a file that is no picture
// changes neither.
void TestPaneDrop::dropOpensAsTheCommandDoes()
{
    QFETCH(QString, pane);
    QFETCH(int, command);
    QFETCH(QString, workingCopy);
    QFETCH(bool, good);

    QTemporaryDir pictures;
    const QString file = pictures.filePath(u"dropped.jpg"_s);
    if (good) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 40));
        QVERIFY(picture.save(file, "JPG"));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture\n");
    }

    const auto state = [&](MainWindow &window, const TestFolder &folder) {
        auto *p = window.findChild<PicturePane *>(pane);
        return std::pair{p->displayCopy(), folder.read(workingCopy)};
    };

    QByteArray droppedCopy;
    QImage droppedPane;
    {
        TestFolder folder;
        FakePlatform fake;
        MainWindow window(fake.platform());
        const auto before = state(window, folder);
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(file)});
        const auto [entered, accepted] = dragAndDrop(*window.findChild<PicturePane *>(pane), mime);
        delete mime;
        QVERIFY(entered);
        QCOMPARE(accepted, good);
        QVERIFY(fake.files.shown.isEmpty()); // no dialog
        std::tie(droppedPane, droppedCopy) = state(window, folder);
        if (!good) {
            QCOMPARE(droppedPane, before.first);
            QCOMPARE(droppedCopy, before.second);
        } else {
            QVERIFY(droppedPane != before.first);
            QVERIFY(!droppedCopy.isEmpty());
        }
    }
    {
        TestFolder folder;
        FakePlatform fake;
        MainWindow window(fake.platform());
        fake.files.answers << file;
        window.run(Command(command));
        QCOMPARE(fake.files.shown.size(), 1);
        const auto [openedPane, openedCopy] = state(window, folder);
        QCOMPARE(droppedPane, openedPane);
        QCOMPARE(droppedCopy, openedCopy);
    }
}

QTEST_MAIN(TestPaneDrop)
#include "tst_PaneDrop.moc"
