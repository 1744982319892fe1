// "orlenby align" and "orlenby print alignment --pdf": the arguments read, readings stored with
// "." decimals, one line naming the problem otherwise, the stored correction shown and removed,
// the sheet written as a PDF; readings read from a photo of the sheet.
#include "SheetPhotoMaker.h"
#include "TestFolder.h"
#include "cli/AlignCommandLine.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "model/page/AlignmentSheet.h"
#include "model/page/SheetPhoto.h"
#include "model/printer/AlignmentStore.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestAlignCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void measured_data();
    void measured();
    void showAndReset();
    void sheetAsPdf();
    void photo_data();
    void photo();
};

void TestAlignCommandLine::parse_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<bool>("reset");

    QTest::newRow("show") << u"--printer P"_s << QString() << QString() << false;
    QTest::newRow("measured") << u"--printer P --measured 20.5,20,190,277"_s << QString()
                              << u"20.5,20,190,277"_s << false;
    QTest::newRow("reset") << u"--reset --printer P"_s << QString() << QString() << true;
    QTest::newRow("no printer") << u"--measured 1,2,3,4"_s
                                << u"which printer? name it with --printer"_s << QString() << false;
    QTest::newRow("both") << u"--printer P --measured 1,2,3,4 --reset"_s
                          << u"--measured and --reset cannot go together"_s << QString() << false;
    QTest::newRow("a word") << u"--printer P now"_s << u"unknown argument: now"_s << QString()
                            << false;
    QTest::newRow("no readings") << u"--printer P --measured"_s << u"--measured needs a value"_s
                                 << QString() << false;
    // Readings that do not read are wrong usage, named with what was given.
    QTest::newRow("three readings")
        << u"--printer P --measured 20,20,190"_s
        << u"--measured 20,20,190: four numbers are needed, AX,AY,BX,BY in millimetres"_s
        << QString() << false;
    QTest::newRow("decimal comma") << u"--printer P --measured 20,5;20,190,277"_s
                                   << u"--measured 20,5;20,190,277: AY \"5;20\" is not a number of "
                                      "millimetres (use \".\" as the decimal point)"_s
                                   << QString() << false;
    QTest::newRow("negative reading")
        << u"--printer P --measured -1,20,190,277"_s << QString() << u"-1,20,190,277"_s << false;
}

void TestAlignCommandLine::parse()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    QFETCH(QString, measured);
    QFETCH(bool, reset);
    QByteArrayList words;
    for (const QString &word : arguments.split(u' '))
        words << word.toUtf8();
    const AlignCommandLine::Parsed parsed = AlignCommandLine::parse(words);
    QCOMPARE(parsed.error, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(parsed.printer, u"P"_s);
    QCOMPARE(parsed.measured.value_or(QString()), measured);
    QCOMPARE(parsed.reset, reset);
}

void TestAlignCommandLine::measured_data()
{
    QTest::addColumn<QString>("measured");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("stored") << u"21.3,19.2,192,275.7"_s << 0
                            << u"P: prints 1.3 mm too far right and 0.8 mm too high; 0.4 % too "
                               "wide, 0.2 % too short\n"_s;
    QTest::newRow("blanks") << u" 20, 20 ,190,277"_s << 0
                            << u"P: prints where it should: no correction needed\n"_s;
    QTest::newRow("far") << u"20,20,190,290"_s << 1
                         << u"B from the top edge: 290.0 mm is more than 10 mm away from the "
                            "277.0 mm a perfect printer gives. Measure from the paper's top "
                            "edge to the centre of the cross."_s;
}

void TestAlignCommandLine::measured()
{
    QFETCH(QString, measured);
    QFETCH(int, status);
    QFETCH(QString, says);
    TestFolder folder(false);
    const AlignCommandLine::Outcome outcome =
        AlignCommandLine::align(u"P"_s, QSizeF(210, 297), measured, false);
    QCOMPARE(outcome.status, status);
    QCOMPARE(status == 0 ? outcome.output : outcome.message, says);
    QCOMPARE(AlignmentStore().entry(u"P"_s).has_value(), status == 0);
}

void TestAlignCommandLine::showAndReset()
{
    TestFolder folder(false);
    const QSizeF a4(210, 297);
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, {}, false).output, u"P: no correction\n"_s);
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, u"22,20,192,277"_s, false).status, 0);
    const QString shown = AlignCommandLine::align(u"P"_s, a4, {}, false).output;
    QVERIFY2(shown.startsWith(u"P: prints 2.0 mm too far right (measured 22,20,192,277 on "
                              "210x297 mm paper on "_s),
             qPrintable(shown));
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, u"1,2,3,4"_s, true).status, 1);
    QCOMPARE(AlignCommandLine::align(u"P"_s, a4, {}, true).output, u"P: no correction\n"_s);
    QCOMPARE(AlignmentStore().entry(u"P"_s), std::nullopt);
}

void TestAlignCommandLine::sheetAsPdf()
{
    TestFolder folder(false);
    const auto print = [](const QString &arguments) {
        QByteArrayList words;
        for (const QString &word : arguments.split(u' '))
            words << word.toUtf8();
        const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(words);
        return parsed.error.isEmpty() ? PrintRun::carryOut(parsed.request)
                                      : PrintRun::Outcome{2, parsed.error, {}};
    };
    const QString pdf = folder.file(u"sheet.pdf"_s);
    const PrintRun::Outcome outcome = print(u"alignment --paper Letter --pdf "_s + pdf);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    const QByteArray written = folder.read(u"sheet.pdf"_s);
    QVERIFY(written.contains("/PrintScaling /None"));
    // Letter is 612 x 792 points.
    QVERIFY(written.contains("/MediaBox [0 0 612.000000 792.000000]"));

    const PrintRun::Outcome refused = print(u"alignment --pdf "_s + folder.path());
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.message.endsWith(u": is a folder"_s), qPrintable(refused.message));
    const PrintRun::Outcome wrongPaper = print(u"alignment --paper Quarto7 --pdf "_s + pdf);
    QCOMPARE(wrongPaper.status, 2);
    QVERIFY2(wrongPaper.message.startsWith(u"--paper Quarto7: no such paper size"_s),
             qPrintable(wrongPaper.message));
}

void TestAlignCommandLine::photo_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("photo") << u"--printer P --photo sheet.jpg"_s << QString();
    QTest::newRow("photo and readings") << u"--printer P --photo sheet.jpg --measured 1,2,3,4"_s
                                        << u"--photo and --measured cannot go together"_s;
    QTest::newRow("photo and reset") << u"--printer P --reset --photo sheet.jpg"_s
                                     << u"--photo and --reset cannot go together"_s;
    QTest::newRow("no file") << u"--printer P --photo"_s << u"--photo needs a value"_s;
}

void TestAlignCommandLine::photo()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    QByteArrayList words;
    for (const QString &word : arguments.split(u' '))
        words << word.toUtf8();
    const AlignCommandLine::Parsed parsed = AlignCommandLine::parse(words);
    QCOMPARE(parsed.error, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(parsed.photo.value_or(QString()), u"sheet.jpg"_s);

    SheetPhoto::setModuleFolder(qEnvironmentVariable("ORLENBY_PROGRAM_DIR"));
    TestFolder folder(false);
    SheetPhotoRecipe recipe;
    recipe.dx = 1.4;
    recipe.dy = -0.9;
    recipe.sx = 1.005;
    recipe.sy = 0.996;
    recipe.tilt = 12;
    recipe.distortion = -0.01;
    const QString path = folder.file(u"sheet.jpg"_s);
    QVERIFY(SheetPhotoMaker::writeJpeg(SheetPhotoMaker::make(recipe), path, 88));
    const AlignCommandLine::Outcome outcome =
        AlignCommandLine::align(u"P"_s, recipe.paper, std::nullopt, false, path);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QVERIFY2(outcome.output.startsWith(u"P: prints 1.5 mm too far right and 1.0 mm too high; "
                                       "0.5 % too wide, 0.4 % too short (read from the photo: "_s),
             qPrintable(outcome.output));
    // Stored as typed readings are, on the paper the printer prints on.
    const std::optional<AlignmentStore::Entry> entry = AlignmentStore().entry(u"P"_s);
    QVERIFY(entry);
    QCOMPARE(entry->paper, recipe.paper);
    const QPointF b = SheetPhotoMaker::lands(recipe, AlignmentSheet::markB(recipe.paper));
    QCOMPARE_LT(std::abs(entry->readings.bLeft - b.x()), 0.1);
    QCOMPARE_LT(std::abs(entry->readings.bTop - b.y()), 0.1);

    // A photo of something else is refused with what to do, and the stored readings stay.
    recipe.blank = true;
    QVERIFY(SheetPhotoMaker::writeJpeg(SheetPhotoMaker::make(recipe), path, 88));
    const AlignCommandLine::Outcome refused =
        AlignCommandLine::align(u"P"_s, recipe.paper, std::nullopt, false, path);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.message.startsWith(path + u": The alignment sheet's chessboard fields"_s),
             qPrintable(refused.message));
    QCOMPARE(AlignmentStore().entry(u"P"_s), entry);
}

QTEST_MAIN(TestAlignCommandLine)
#include "tst_AlignCommandLine.moc"
