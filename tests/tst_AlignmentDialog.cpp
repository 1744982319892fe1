// The alignment dialog driven as a user would: readings typed in the locale, the correction in
// words or why the readings cannot be right, Save, Reset and Cancel, the sheet's print button;
// readings from a photo or a scan; and the command that opens it only for a printer.
#include "FakePlatform.h"
#include "SheetPhotoMaker.h"
#include "TestFolder.h"
#include "commands/AlignmentCommands.h"
#include "model/page/AlignmentSheet.h"
#include "widgets/AlignmentDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QSizeF a4(210, 297);

struct Dialog
{
    AlignmentStore store;
    int printed = 0;
    QString printAnswer;
    AlignmentDialog dialog;

    explicit Dialog(const QLocale &locale = QLocale(u"en_US"_s))
        : dialog(
              u"Office Laser"_s, a4, store,
              [this] {
                  ++printed;
                  return printAnswer;
              },
              nullptr, locale)
    {}
    QLineEdit *field(const char *name)
    {
        return dialog.findChild<QLineEdit *>(QLatin1StringView(name));
    }
    QPushButton *button(const char *name)
    {
        return dialog.findChild<QPushButton *>(QLatin1StringView(name));
    }
    void type(const QStringList &texts)
    {
        const char *names[] = {"txtALeft", "txtATop", "txtBLeft", "txtBTop"};
        for (int i = 0; i < 4; ++i) {
            field(names[i])->clear();
            QTest::keyClicks(field(names[i]), texts[i]);
        }
    }
};

} // namespace

class TestAlignmentDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data();
    void readings();
    void save();
    void resetAndCancel();
    void printSheet();
    void photo();
    void scan();
    void commandNeedsAPrinter();
    void commandChoosesAPhoto();
};

void TestAlignmentDialog::readings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<QString>("says");

    QTest::newRow("the example")
        << u"en_US"_s << QStringList{u"21.3"_s, u"19.2"_s, u"192.0"_s, u"275.7"_s} << true
        << u"With these readings: this printer prints 1.3 mm too far right and 0.8 mm too high; "
           "0.4 % too wide, 0.2 % too short."_s;
    QTest::newRow("German decimals")
        << u"de_DE"_s << QStringList{u"21,3"_s, u"19,2"_s, u"191,3"_s, u"276,2"_s} << true
        << u"With these readings: this printer prints 1,3 mm too far right and 0,8 mm too "
           "high."_s;
    QTest::newRow("not a number")
        << u"en_US"_s << QStringList{u"21.3"_s, u"19.2"_s, u"19l.3"_s, u"276.2"_s} << false
        << u"B from the left edge: \u201c19l.3\u201d is not a number of millimetres."_s;
    QTest::newRow("one missing")
        << u"en_US"_s << QStringList{u"21.3"_s, QString(), u"191.3"_s, u"276.2"_s} << false
        << u"A from the top edge: enter the distance in millimetres, for example 20.5."_s;
    QTest::newRow("from the wrong edge")
        << u"en_US"_s << QStringList{u"21.3"_s, u"19.2"_s, u"20.1"_s, u"276.2"_s} << false
        << u"B from the left edge: 20.1 mm is more than 10 mm away from the 190.0 mm a perfect "
           "printer gives. Measure from the paper's left edge to the centre of the cross."_s;
    QTest::newRow("scale")
        << u"en_US"_s << QStringList{u"20"_s, u"20"_s, u"190"_s, u"285.5"_s} << false
        << u"Down the paper, A and B are 265.5 mm apart where a perfect printer gives 257.0 mm "
           "(103.3 %): more than 3 % off. Check both readings from the top edge."_s;
}

void TestAlignmentDialog::readings()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(bool, canSave);
    QFETCH(QString, says);
    TestFolder folder(false);
    Dialog d{QLocale(locale)};
    QCOMPARE(d.dialog.correctionText(),
             u"Type the four distances measured on the sheet, in millimetres."_s);
    QVERIFY(!d.button("cmdSave")->isEnabled());
    d.type(texts);
    QCOMPARE(d.dialog.correctionText(), says);
    QCOMPARE(d.button("cmdSave")->isEnabled(), canSave);
    QCOMPARE(d.dialog.findChild<QLabel *>(u"lblCorrection"_s)->text(), says);
}

void TestAlignmentDialog::save()
{
    TestFolder folder(false);
    {
        Dialog d;
        QCOMPARE(d.dialog.storedText(),
                 u"Stored now: no correction; this printer prints as it is told."_s);
        QVERIFY(!d.button("cmdReset")->isEnabled());
        d.type({u"21.3"_s, u"19.2"_s, u"192.0"_s, u"275.7"_s});
        QTest::mouseClick(d.button("cmdSave"), Qt::LeftButton);
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        const std::optional<AlignmentStore::Entry> entry = d.store.entry(u"Office Laser"_s);
        QVERIFY(entry);
        QCOMPARE(entry->readings, (PrinterAlignment::Readings{21.3, 19.2, 192.0, 275.7}));
        QCOMPARE(entry->paper, a4);
        QCOMPARE(entry->date, QDate::currentDate());
    }
    // Opened again: the stored readings and what they mean.
    Dialog again;
    QCOMPARE(again.field("txtBTop")->text(), u"275.7"_s);
    QVERIFY(again.dialog.storedText().endsWith(
        u": this printer prints 1.3 mm too far right and 0.8 mm too high; 0.4 % too wide, "
        "0.2 % too short."_s));
    QVERIFY(again.button("cmdReset")->isEnabled());
}

void TestAlignmentDialog::resetAndCancel()
{
    TestFolder folder(false);
    AlignmentStore store;
    QCOMPARE(store.save(u"Office Laser"_s, {{22, 20, 192, 277}, a4, QDate(2026, 1, 2)}), QString());
    QCOMPARE(store.save(u"Other"_s, {{22, 20, 192, 277}, a4, QDate(2026, 1, 2)}), QString());
    const QByteArray before = folder.read(u"alignment.ini"_s);
    {
        Dialog d;
        d.type({u"20"_s, u"20"_s, u"190"_s, u"277"_s});
        QTest::mouseClick(d.button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(folder.read(u"alignment.ini"_s), before);
    Dialog d;
    QTest::mouseClick(d.button("cmdReset"), Qt::LeftButton);
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(store.entry(u"Office Laser"_s), std::nullopt);
    QVERIFY(store.entry(u"Other"_s));
}

void TestAlignmentDialog::printSheet()
{
    TestFolder folder(false);
    Dialog d;
    QTest::mouseClick(d.button("cmdPrintSheet"), Qt::LeftButton);
    QCOMPARE(d.printed, 1);
    QVERIFY(d.dialog.statusText().startsWith(u"The alignment sheet went to the printer."_s));
    d.printAnswer = u"The printer Office Laser cannot print closer than 16.0 mm to the paper's "
                    "left edge"_s;
    QTest::mouseClick(d.button("cmdPrintSheet"), Qt::LeftButton);
    QCOMPARE(d.printed, 2);
    QCOMPARE(d.dialog.statusText(), d.printAnswer);
}

void TestAlignmentDialog::photo()
{
    SheetPhoto::setModuleFolder(qEnvironmentVariable("ORLENBY_PROGRAM_DIR"));
    TestFolder folder(false);
    SheetPhotoRecipe recipe;
    recipe.photo = QSize(2250, 3000);
    recipe.dx = 1.3;
    recipe.dy = -0.8;
    recipe.sx = 1.004;
    recipe.sy = 0.998;
    recipe.tilt = 10;
    const QString path = folder.file(u"sheet.jpg"_s);
    QVERIFY(SheetPhotoMaker::writeJpeg(SheetPhotoMaker::make(recipe), path, 90));

    Dialog d;
    QVERIFY(!d.button("cmdReadPhoto")->isEnabled());
    std::optional<QString> answer;
    d.dialog.setPhotoSources([&] { return answer; }, {});
    QVERIFY(d.button("cmdReadPhoto")->isEnabled());
    QVERIFY(!d.button("cmdScanSheet")->isEnabled());
    // Cancelled: nothing changes.
    QTest::mouseClick(d.button("cmdReadPhoto"), Qt::LeftButton);
    QCOMPARE(d.field("txtALeft")->text(), QString());

    answer = path;
    QTest::mouseClick(d.button("cmdReadPhoto"), Qt::LeftButton);
    QVERIFY2(d.dialog.photoResult().ok(), qPrintable(d.dialog.statusText()));
    QVERIFY(d.dialog.statusText().startsWith(u"Read from the photo: "_s));
    QVERIFY(!d.dialog.findChild<QLabel *>(u"lblPhoto"_s)->isHidden());
    QCOMPARE(d.dialog.correctionText(),
             u"With these readings: this printer prints 1.4 mm too far right and 0.8 mm too "
             "high; 0.4 % too wide, 0.2 % too short."_s);
    const QPointF a = SheetPhotoMaker::lands(recipe, AlignmentSheet::markA(a4));
    QCOMPARE_LT(std::abs(d.field("txtALeft")->text().toDouble() - a.x()), 0.1);
    QTest::mouseClick(d.button("cmdSave"), Qt::LeftButton);
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    const std::optional<AlignmentStore::Entry> entry = d.store.entry(u"Office Laser"_s);
    QVERIFY(entry);
    QCOMPARE(entry->readings.aLeft, d.field("txtALeft")->text().toDouble());
}

void TestAlignmentDialog::scan()
{
    TestFolder folder(false);
    Dialog d;
    SheetScanner::Result answer;
    answer.error = u"No scanner was found: connect and switch on the scanner"_s;
    d.dialog.setPhotoSources({}, [&] { return answer; });
    QTest::mouseClick(d.button("cmdScanSheet"), Qt::LeftButton);
    QCOMPARE(d.dialog.statusText(), answer.error);

    // A scan of something else: refused with what to do, the fields as they were.
    answer.error.clear();
    answer.picture = QImage(800, 1100, QImage::Format_Grayscale8);
    answer.picture.fill(30);
    d.type({u"21.3"_s, u"19.2"_s, u"192.0"_s, u"275.7"_s});
    QTest::mouseClick(d.button("cmdScanSheet"), Qt::LeftButton);
    QVERIFY2(d.dialog.statusText().startsWith(u"No sheet of paper was found"_s),
             qPrintable(d.dialog.statusText()));
    QCOMPARE(d.field("txtBTop")->text(), u"275.7"_s);
}

void TestAlignmentDialog::commandNeedsAPrinter()
{
    TestFolder folder(false);
    FakeMessageBoxes messages;
    Platform platform;
    platform.messages = &messages;
    PrinterDialogState state;
    state.printer = std::make_shared<QPrinter>();
    state.printer->setOutputFormat(QPrinter::PdfFormat);
    AlignmentCommands commands(nullptr, platform, state);
    int shown = 0;
    commands.setShow([&](AlignmentDialog &) { ++shown; });
    commands.printerAlignment();
    QCOMPARE(shown, 0);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.startsWith(u"Printer alignment is for a printer"_s));
}

void TestAlignmentDialog::commandChoosesAPhoto()
{
    FakeFileDialogs files;
    files.answers = {std::nullopt, u"/photos/sheet.heic"_s};
    Platform platform;
    platform.files = &files;
    PrinterDialogState state;
    AlignmentCommands commands(nullptr, platform, state);
    QCOMPARE(commands.choosePhoto(), std::nullopt);
    QCOMPARE(commands.choosePhoto(), u"/photos/sheet.heic"_s);
    QCOMPARE(files.shown.size(), 2);
    // A photo from a phone (HEIC, JPEG, any case) or a scan, shown first.
    const QString filter = files.shown[1].state.filter;
    QVERIFY2(filter.startsWith(u"Photos and Scans ("_s), qPrintable(filter));
    for (const QString &pattern : {u"*.heic"_s, u"*.JPG"_s, u"*.png"_s, u"*.tiff"_s})
        QVERIFY2(filter.contains(pattern), qPrintable(pattern));
    QCOMPARE(files.shown[1].state.filterIndex, 1);
    QVERIFY(files.shown[1].state.fileName.isEmpty());
}

QTEST_MAIN(TestAlignmentDialog)
#include "tst_AlignmentDialog.moc"
