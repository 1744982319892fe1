// The commands that write files, on a program folder that is full or read-only: Exit, Save
// Settings, Choose Skin, Background Colour and Open Front. Every file the user had stays byte
// for byte; the commands that must tell the user return the file and the reason; an open
// picture that cannot reach its working copy is not shown either.
#include "FakePlatform.h"
#include "FileFaults.h"
#include "TestFolder.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "commands/AppearanceCommands.h"
#include "commands/LayoutCommands.h"
#include "platform/ProgramFolder.h"
#include "widgets/PicturePane.h"
#include "widgets/SkinSurface.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFileFaultCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandsKeepFiles_data();
    void commandsKeepFiles();
    void windowTellsWhatWasNotWritten();
};

void TestFileFaultCommands::commandsKeepFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    const QStringList commands = {u"exit"_s, u"save settings"_s, u"choose skin"_s,
                                  u"background colour"_s, u"open front"_s};
    for (const QString &command : commands) {
        QTest::addRow("%s, full disk", qPrintable(command))
            << command << false << u"No space left on device"_s;
        QTest::addRow("%s, read-only disk", qPrintable(command))
            << command << true << u"Read-only file system"_s;
    }
}

void TestFileFaultCommands::commandsKeepFiles()
{
    QFETCH(QString, command);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);

    TestFolder outside;
    FileFaults::SmallDisk disk(outside.file(u"disk"_s), 1024);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    const QString folder = outside.file(u"disk"_s);
    for (const QString &name : {u"default.cfg"_s, u"front1.jpg"_s, u"back1.jpg"_s, u"label1.gif"_s})
        QVERIFY(QFile::copy(outside.file(name), folder + u'/' + name));
    ProgramFolder::setPath(folder);
    const auto put = [&folder](const QString &name, const QByteArray &bytes) {
        QFile f(folder + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    put(u"currentconfig.ini"_s, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n");
    put(u"my.cfg"_s, "an older layout\r\n");
    put(u"skin.ini"_s, "noskin\r\n");
    put(u"col.ini"_s, "255\r\n");
    for (int i = 1; i <= 3; ++i) {
        QImage old(4, 3, QImage::Format_RGB32);
        old.fill(Qt::green);
        QVERIFY(old.save(folder + u"/tmp%1"_s.arg(i), "BMP"));
    }
    QImage chosen(40, 30, QImage::Format_RGB32);
    chosen.fill(Qt::magenta);
    QVERIFY(chosen.save(outside.file(u"chosen.png"_s)));

    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    LayoutCommands &layout = window.layoutCommands();
    const QImage shown = layout.panes()[0]->displayCopy();
    QVERIFY(readOnly ? disk.makeReadOnly() : disk.fill());
    const QByteArray before = FileFaults::snapshot(folder);

    CommandResult result;
    if (command == "exit"_L1) {
        const CommandResult pictures = layout.restoreDefaultPictures();
        QVERIFY(pictures.failed());
        QCOMPARE(pictures.file, folder + u"/tmp1"_s);
        QCOMPARE(pictures.error, reason);
        result = layout.saveCurrentSettings();
        QCOMPARE(result.file, folder + u"/currentconfig.ini"_s);
    } else if (command == "save settings"_L1) {
        fake.files.answers << folder + u"/my.cfg"_s;
        result = layout.saveSettings();
        QCOMPARE(result.file, folder + u"/my.cfg"_s);
    } else if (command == "choose skin"_L1) {
        // The skin shows for this run; skin.ini stays.
        fake.files.answers << outside.file(u"chosen.png"_s);
        result = window.appearanceCommands().chooseSkin();
        QCOMPARE(result.file, folder + u"/skin.ini"_s);
        QCOMPARE(window.surface().backgroundPicture().size(), QSize(40, 30));
    } else if (command == "background colour"_L1) {
        fake.colours.answers << QColor(Qt::blue);
        result = window.appearanceCommands().chooseBackgroundColour();
        QCOMPARE(result.file, folder + u"/col.ini"_s);
    } else if (command == "open front"_L1) {
        fake.files.answers << outside.file(u"chosen.png"_s);
        result = layout.openFront();
        QCOMPARE(result.file, folder + u"/tmp1"_s);
        // The pane goes on showing what its working copy holds, which is what prints.
        QCOMPARE(layout.panes()[0]->displayCopy(), shown);
    }
    QVERIFY(result.failed());
    QCOMPARE(result.error, reason);
    QCOMPARE(FileFaults::snapshot(folder), before);
}

// The window names the file and the reason, and at exit lets the user stay to save the layout
// elsewhere instead of ending with it lost.
void TestFileFaultCommands::windowTellsWhatWasNotWritten()
{
    TestFolder outside;
    FileFaults::SmallDisk disk(outside.file(u"disk"_s), 1024);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    const QString folder = outside.file(u"disk"_s);
    ProgramFolder::setPath(folder);
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.load();
    QVERIFY(disk.makeReadOnly());

    fake.files.answers << folder + u"/my.cfg"_s;
    window.run(Command::SaveSettings);
    QCOMPARE(fake.messages.shown.size(), 1);
    QVERIFY(!fake.messages.shown[0].confirm);
    QVERIFY(fake.messages.shown[0].text.startsWith(u"The layout was not saved."_s));
    QVERIFY(fake.messages.shown[0].text.contains(u"my.cfg could not be written: Read-only file "
                                                 u"system"_s));

    // END PROGRAM? OK; then the warning: Cancel stays.
    fake.messages.shown.clear();
    fake.messages.answers = {MessageBoxes::Answer::Ok, MessageBoxes::Answer::Cancel};
    QVERIFY(!window.close());
    QCOMPARE(fake.messages.shown.size(), 2);
    QVERIFY(fake.messages.shown[1].confirm);
    QVERIFY(fake.messages.shown[1].text.contains(u"could not be written: Read-only file system"_s));

    // Asked again, OK ends the program.
    fake.messages.answers = {MessageBoxes::Answer::Ok, MessageBoxes::Answer::Ok};
    QVERIFY(window.close());
}

QTEST_MAIN(TestFileFaultCommands)
#include "tst_FileFaultCommands.moc"
