// What the program remembers between starts in orlenby.ini: the printer set up last and the
// folder the file dialogs showed last. Written and read back, a printer that is gone, a damaged
// or strange file (orlenby.ini, or an earlier version's settings.ini), and the commands that
// remember through a real main window.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "model/settings/RememberedSettings.h"
#include "platform/FileDialogState.h"
#include "platform/PrinterDialogState.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using Values = RememberedSettings::Values;
using Printer = RememberedSettings::Printer;
// Checks that remembered settings survive being written and read, and that damaged ones leave the
// dialogs as they were. The round trip calls write and read directly; the tests of damaged files
// and of a missing printer call load on fresh dialog states and expect a log message. The last
// test runs two main windows one after the other, with only the files in the test folder to carry
// anything from the first to the second. Values is declared as a metatype because the round trip
// uses it as a column of test data.
Q_DECLARE_METATYPE(RememberedSettings::Values)

class TestRememberedSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void damagedFileIgnored_data();
    void damagedFileIgnored();
    void missingPrinterFallsBack();
    void rememberedAcrossStarts();
};

namespace {

bool sameSize(const QPrinter &printer, QPageSize::PageSizeId id)
{
    const QSizeF a = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    const QSizeF b = QPageSize(id).size(QPageSize::Millimeter);
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}
} // namespace

void TestRememberedSettings::roundTrip_data()
{
    QTest::addColumn<Values>("values");
    const Printer a5{u"Office"_s, u"A5"_s, QSizeF(148, 210), PageOrientation::Landscape};
    QTest::newRow("nothing") << Values{};
    QTest::newRow("printer and folder") << Values{a5, u"/home/me/Covers"_s};
    // No printer at all, as opposed to the next row, where a printer is remembered with an empty
    // name. The file has to keep these two apart.
    QTest::newRow("folder only") << Values{std::nullopt, u"/srv/pictures"_s};
    QTest::newRow("default printer, its own paper")
        << Values{Printer{{}, {}, {}, PageOrientation::Portrait}, {}};
    // Characters that a line-based format could lose or misread: an equals sign, backslashes,
    // brackets, a semicolon, a letter outside ASCII, line breaks, and spaces at both ends of the
    // folder. The width of 100.5 checks that fractions are kept.
    QTest::newRow("names that need care")
        << Values{Printer{u"Büro = 2 \\ [x]"_s, u"Custom.100x200mm"_s, QSizeF(100.5, 200),
                          PageOrientation::Portrait},
                  u" /tmp/a\\b\nc;d=e\r "_s};
}

void TestRememberedSettings::roundTrip()
{
    QFETCH(Values, values);
    TestFolder folder(false);
    const QString file = RememberedSettings::path();
    // A failed comparison ends the test here, before the write, so no settings file outside the
    // test folder is overwritten.
    QCOMPARE(file, folder.file(u"orlenby.ini"_s));
    QVERIFY(RememberedSettings::write(file, values).ok);
    QCOMPARE(RememberedSettings::read(file), values);
    // One value a line: nothing a value holds can start a line of its own.
    for (const QByteArray &line : folder.read(u"orlenby.ini"_s).split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith('[') || line.contains('='), line.constData());
}

void TestRememberedSettings::damagedFileIgnored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text"); // "FOLDER" and "FIFO" make that instead of a file
    // A regular expression, hence the escaped dots. Some rows also fix the position:
    // orlenby\.ini:3 is the orientation line, after the group header and the name.
    QTest::addColumn<QString>("logged");
    // An earlier version's settings.ini is read as it read it: ignored whole when damaged.
    const QString ignoring = u"ignoring .*settings\\.ini"_s, notRead = u"settings\\.ini not read"_s;
    // The folder line is valid and comes before the bad one, yet it must not take effect, so a
    // reader cannot apply values as it goes.
    QTest::newRow("a line that is no setting")
        << u"settings.ini"_s << "[files]\nfolder=/tmp\nrubbish\n"_ba << ignoring;
    QTest::newRow("unknown orientation")
        << u"settings.ini"_s << "[printer]\nname=\norientation=sideways\n"_ba << ignoring;
    QTest::newRow("printer without orientation")
        << u"settings.ini"_s << "[printer]\nname=Office\n"_ba << ignoring;
    QTest::newRow("paper without its height")
        << u"settings.ini"_s << "[printer]\norientation=portrait\npaperWidth=210\n"_ba << ignoring;
    QTest::newRow("paper not a size")
        << u"settings.ini"_s
        << "[printer]\norientation=portrait\npaperWidth=wide\npaperHeight=297\n"_ba << ignoring;
    QTest::newRow("broken escape")
        << u"settings.ini"_s << "[files]\nfolder=/tmp/\\q\n"_ba << ignoring;
    // The bytes FF and FE never occur in valid UTF-8.
    QTest::newRow("not UTF-8") << u"settings.ini"_s << "[files]\nfolder=/tmp/\xff\xfe\n"_ba
                               << ignoring;
    // The valid setting takes 20 bytes and the padding alone is as long as the limit, so the file
    // is 20 bytes too long.
    QTest::newRow("far too long") << u"settings.ini"_s
                                  << "[files]\nfolder=/tmp\n"_ba +
                                         QByteArray(RememberedSettings::maximumFileSize, ';')
                                  << notRead + u".*too large"_s;
    QTest::newRow("a folder") << u"settings.ini"_s << "FOLDER"_ba << notRead;
    // Opening a FIFO for reading normally blocks until somebody writes to it, so a reader that
    // does not check the file type first could hang here.
    QTest::newRow("a FIFO") << u"settings.ini"_s << "FIFO"_ba << notRead;
    // orlenby.ini: a damaged group is ignored whole, the rest of the file still counts.
    QTest::newRow("orlenby.ini: unknown orientation")
        << u"orlenby.ini"_s << "[printer]\nname=\norientation=sideways\n"_ba
        << u"ignoring the printer of .*orlenby\\.ini: .*orlenby\\.ini:3: no orientation"_s;
    QTest::newRow("orlenby.ini: paper not a size")
        << u"orlenby.ini"_s
        << "[printer]\norientation=portrait\npaperWidth=wide\npaperHeight=297\n"_ba
        << u"ignoring the printer of .*the paper's size"_s;
    // The folder is stored differently in the two files: as last under [folders] here, as folder
    // under [files] in settings.ini.
    QTest::newRow("orlenby.ini: broken escape")
        << u"orlenby.ini"_s << "[folders]\nlast=/tmp/\\q\n"_ba
        << u"ignoring the folder at .*orlenby\\.ini:2: a broken"_s;
    QTest::newRow("orlenby.ini: far too long")
        << u"orlenby.ini"_s
        << "[folders]\nlast=/tmp\n"_ba + QByteArray(RememberedSettings::maximumFileSize, ';')
        << u"orlenby\\.ini not read: larger than"_s;
    QTest::newRow("orlenby.ini: a FIFO")
        << u"orlenby.ini"_s << "FIFO"_ba << u"orlenby\\.ini not read: is not a regular file"_s;
}

// The damaged part is ignored, the dialogs keep what they had, and the log says why.
void TestRememberedSettings::damagedFileIgnored()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, logged);
    TestFolder folder(false);
    const QString file = folder.file(name);
    if (text == "FOLDER")
        QVERIFY(QDir().mkdir(file));
    else if (text == "FIFO")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        folder.write(name, text);

    PrinterDialogState printerDialog;
    FileDialogState fileDialog;
    // A value that is in none of the files, so an untouched directory can be told from one that
    // was reset or loaded.
    fileDialog.directory = u"/before"_s;
    // Has to come before load. The test also fails if no matching warning arrives, so damage
    // cannot be ignored silently.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    RememberedSettings::load(printerDialog, fileDialog);
    QVERIFY(!printerDialog.printer);
    QCOMPARE(printerDialog.orientation, int(PrinterDialogState::Portrait));
    QCOMPARE(fileDialog.directory, u"/before"_s);
}

void TestRememberedSettings::missingPrinterFallsBack()
{
    TestFolder folder(false);
    // Landscape and A5 are chosen to differ from the portrait default, so the checks below can
    // tell that they were kept when the printer was replaced.
    QVERIFY(RememberedSettings::write(RememberedSettings::path(),
                                      Values{Printer{u"No Such Printer Here"_s, u"A5"_s,
                                                     QSizeF(148, 210), PageOrientation::Landscape},
                                             folder.path()})
                .ok);
    PrinterDialogState printerDialog;
    FileDialogState fileDialog;
    // A printer that is gone is logged as information, unlike the damaged files above, which give
    // warnings.
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(u"No Such Printer Here.*no longer exists"_s));
    RememberedSettings::load(printerDialog, fileDialog);

    QVERIFY(printerDialog.printer);
    // Compared with a newly made QPrinter instead of a fixed name, so the test does not depend on
    // the printers of the machine it runs on.
    QCOMPARE(printerDialog.printer->printerName(), QPrinter().printerName());
    QVERIFY(printerDialog.printer->printerName() != "No Such Printer Here"_L1);
    // The paper and the orientation still hold.
    QCOMPARE(printerDialog.orientation, int(PrinterDialogState::Landscape));
    QCOMPARE(printerDialog.printer->pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(sameSize(*printerDialog.printer, QPageSize::A5));
    QCOMPARE(fileDialog.directory, folder.path());
}

// Printer Setup confirmed and a file dialog that closed with a file are what the next start
// finds; cancelled dialogs remember nothing, and the layout file is not touched.
void TestRememberedSettings::rememberedAcrossStarts()
{
    TestFolder folder;
    const QString pictures = folder.file(u"pictures"_s);
    QVERIFY(QDir().mkdir(pictures));
    {
        // The first start. The block ends before the second window is made, so the first window
        // and its fakes are gone by then and cannot pass anything on.
        FakePlatform fake;
        MainWindow window(fake.platform());
        window.load();
        fake.printers.answers = {false};
        window.findChild<QPushButton *>(u"cmdPreview"_s)->click();
        window.findChild<QPushButton *>(u"cmdOpenfront"_s)->click(); // cancelled
        // Both dialogs have been cancelled by now, and not even an empty settings file may result.
        QVERIFY(!folder.exists(u"orlenby.ini"_s));

        fake.printers.answers = {true};
        // Plays the user's part in the dialog. The orientation is set both on the printer and in
        // the state, since the second start checks the state's own value as well as the printer.
        fake.printers.onAccept = [](PrinterDialogState &state) {
            auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
            printer->setPageSize(QPageSize(QPageSize::A5));
            printer->setPageOrientation(QPageLayout::Landscape);
            state.printer = printer;
            state.orientation = PrinterDialogState::Landscape;
        };
        window.findChild<QPushButton *>(u"cmdPreview"_s)->click();
        // cover.jpg is never created: the folder is remembered from the chosen path, whether or
        // not a picture can be loaded from it.
        fake.files.answers = {pictures + u"/cover.jpg"_s};
        // This is remembered after the printer, in the same file, so it must not drop the printer
        // stored by the click before.
        window.findChild<QPushButton *>(u"cmdOpenfront"_s)->click();
    }
    // Read between the two starts, so the comparison at the end shows that the second one leaves
    // the layout file alone.
    const QByteArray layout = folder.read(u"currentconfig.ini"_s);

    FakePlatform fake;
    MainWindow window(fake.platform());
    // No printer before load, so the one found afterwards comes from the settings file.
    QVERIFY(!window.commonDialog2().printer);
    window.load();
    QCOMPARE(window.commonDialog2().orientation, int(PrinterDialogState::Landscape));
    QVERIFY(window.commonDialog2().printer);
    QVERIFY(sameSize(*window.commonDialog2().printer, QPageSize::A5));
    QCOMPARE(window.commonDialog1().directory, pictures);
    QCOMPARE(folder.read(u"currentconfig.ini"_s), layout);
}

QTEST_MAIN(TestRememberedSettings)
#include "tst_RememberedSettings.moc"
