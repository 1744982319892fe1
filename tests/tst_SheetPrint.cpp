// Whole label sheets: the sheets made from the catalogue's labels, --preset by maker and code,
// --labels, the labels printed before kept in orlenby.ini, and each label of a printed sheet
// measured in the PDF.
#include "PdfMarks.h"
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "model/document/Document.h"
#include "model/document/FinePositions.h"
#include "model/document/LayoutPresets.h"
#include "model/document/LoadedSheet.h"
#include "model/document/SheetLabels.h"
#include "model/project/ProjectFile.h"
#include "model/settings/SettingsStore.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs the print command line in-process: each printing test builds the argument words, hands them
// to the same parser and runner, and then measures the PDF that comes out, either as traced
// strokes and images or as a rendered page. The other tests look at the steps before that: how a
// name finds a sheet, how a list of labels reads, and how used labels pass through the settings
// file. Settings matter to order, since a test that relies on a remembered sheet must write it to
// its folder before it prints. The catalogue supplies the expected places, so the measurements
// follow its figures and not a second copy of them.
class TestSheetPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetsOfTheCatalogue();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names have to change together.
    void presetNamed_data();
    void presetNamed();
    void labelLists_data();
    void labelLists();
    void usedLabelsAreKept();
    void everyLabelOfEverySheet_data();
    void everyLabelOfEverySheet();
    void refusedWritesNothing_data();
    void refusedWritesNothing();
    void calibrationOfASheet();
    void labelsOfTheSheetInForce();
    void discsOfAnAlbumOnTheLabels();
};

namespace {

// Takes the words that follow the program's name. A parse error or a request for help ends here
// with status 2, so a test that expects 0 fails without anything having been printed.
PrintRun::Outcome print(const QByteArrayList &arguments)
{
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    if (!parsed.error.isEmpty() || parsed.help)
        return {2, parsed.error, {}};
    return PrintRun::carryOut(parsed.request);
}

// The shipped sheets of several labels.
QList<LayoutPreset> sheets()
{
    // Also feeds the rows of everyLabelOfEverySheet, so a sheet added to the catalogue is printed
    // and measured there without a new row.
    QList<LayoutPreset> out;
    for (const LayoutPreset &p : LayoutPresets::all(QString()))
        if (p.isSheet())
            out << p;
    return out;
}

// Compares positions in millimetres; the bound is strict, so a difference of 0.05 or more counts
// as apart.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.05;
}

QString rect(const QRectF &r)
{
    return u"%1 x %2 at (%3, %4)"_s.arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

// Whether marks holds a stroke whose extent is r, within 0.05 mm (the pen's width aside:
// the cut circles are hairlines).
bool stroked(const PdfMarks &marks, const QRectF &r)
{
    // A pen widens a stroke equally on both sides, which leaves its centre in place. Centres are
    // therefore held to 0.05 mm while width and height may differ by up to 0.15: a 116 mm circle
    // traced as 116.1 mm matches, one traced as 116.2 mm does not.
    for (const QRectF &m : marks.paths)
        if (near(m.center().x(), r.center().x()) && near(m.center().y(), r.center().y()) &&
            std::abs(m.width() - r.width()) < 0.15 && std::abs(m.height() - r.height()) < 0.15)
            return true;
    return false;
}

// The hole shares the label's centre. A 116 mm label at (47, 16.5) has its centre at (105, 74.5),
// so a hole of 20 mm would start at (95, 64.5).
QRectF holeOf(const QRectF &place, double hole)
{
    return {place.center() - QPointF(hole / 2, hole / 2), QSizeF(hole, hole)};
}

} // namespace

// Each sheet of two or more labels is one preset with every label, in the order of its
// labels' own presets, which keep their ids and learn their sheet.
void TestSheetPrint::sheetsOfTheCatalogue()
{
    const QList<LayoutPreset> all = LayoutPresets::all(QString());
    const std::optional<LayoutPreset> herma = LayoutPresets::sheetOf(all, u"herma-5115"_s);
    QVERIFY(herma);
    QCOMPARE(herma->name, u"Herma 5115"_s);
    QCOMPARE(herma->places.size(), 2);
    const LayoutPreset upper = *LayoutPresets::find(all, u"herma-5115-upper"_s);
    const LayoutPreset lower = *LayoutPresets::find(all, u"herma-5115-lower"_s);
    // Order counts here: --labels addresses places by number, so swapping them would print label 1
    // where label 2 lies.
    QCOMPARE(herma->places, (QList<QRectF>{*upper.label, *lower.label}));
    // The sheet's own single label is its first place, so code that looks only at label still gets
    // a real position.
    QCOMPARE(herma->label, upper.label);
    QCOMPARE(upper.sheet, u"herma-5115"_s);
    // The place number counts from 1, as --labels does, whereas the places list is indexed from 0.
    QCOMPARE(lower.place, 2);
    QVERIFY(!upper.isSheet());
    const std::optional<LayoutPreset> rayfilm = LayoutPresets::sheetOf(all, u"rayfilm-scd1"_s);
    QVERIFY(rayfilm);
    QCOMPARE(rayfilm->places.size(), 6);
    // Label 6 sits at index 5; comparing the last one shows that the list keeps its order to the
    // end.
    QCOMPARE(rayfilm->places[5], *LayoutPresets::find(all, u"rayfilm-scd1-6"_s)->label);
    // A sheet of one label stays a preset of one label.
    QVERIFY(!LayoutPresets::sheetOf(all, u"geha-z20"_s));
    // The dialog's catalogue keeps its rows: no sheet among them.
    for (const LayoutPreset &p : LayoutPresets::builtIn())
        QVERIFY2(!p.isSheet(), qPrintable(p.id));
    // "orlenby presets" lists the sheet with its places.
    QVERIFY(LayoutPresets::listing({*herma}).first().endsWith(
        u"2 labels 116 mm at (47, 16.5), (47, 164.5)"_s));
}

void TestSheetPrint::presetNamed_data()
{
    QTest::addColumn<QString>("name");
    // With an empty id the name must not settle on a preset, whether because several fit or
    // because none does.
    QTest::addColumn<QString>("id");         // empty: none
    QTest::addColumn<QStringList>("others"); // some of the candidates when none is named
    QTest::newRow("Find's words") << u"herma 5115"_s << u"herma-5115"_s << QStringList();
    QTest::newRow("any case") << u"HERMA 5115"_s << u"herma-5115"_s << QStringList();
    QTest::newRow("the sheet's id") << u"Rayfilm-SCD1"_s << u"rayfilm-scd1"_s << QStringList();
    QTest::newRow("one label by its id")
        << u"herma-5115-upper"_s << u"herma-5115-upper"_s << QStringList();
    // An id that was replaced must still lead to its successor, and to the same label of the
    // sheet.
    QTest::newRow("an earlier id") << u"a4-117-lower"_s << u"avery-l6015-lower"_s << QStringList();
    QTest::newRow("a case") << u"booklet 121"_s << u"jewel-booklet-121"_s << QStringList();
    QTest::newRow("several sheets")
        << u"avery"_s << QString() << QStringList{u"avery-l6015"_s, u"avery-5931"_s};
    QTest::newRow("none") << u"zz 99"_s << QString() << QStringList();
}

void TestSheetPrint::presetNamed()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QStringList, others);
    const LayoutPresets::Named named = LayoutPresets::named(LayoutPresets::all(QString()), name);
    // A missing preset turns into an empty string, so one comparison covers both the rows that
    // name a preset and those that must not.
    QCOMPARE(named.preset ? named.preset->id : QString(), id);
    for (const QString &other : others)
        QVERIFY2(named.candidates.contains(other), qPrintable(named.candidates.join(u", "_s)));
    // Candidates are offered only in place of a preset: once a name has been settled, the list has
    // to be empty.
    if (!id.isEmpty())
        QVERIFY(named.candidates.isEmpty());
    // A label of a sheet is never a candidate beside its sheet.
    for (const QString &c : named.candidates)
        QVERIFY2(!c.endsWith(u"-upper"_s) && !c.endsWith(u"-lower"_s), qPrintable(c));
}

void TestSheetPrint::labelLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("labels"); // empty: refused
    QTest::addColumn<QString>("written");
    QTest::newRow("one") << u"2"_s << QList<int>{2} << u"2"_s;
    QTest::newRow("a range") << u"1,3-4"_s << QList<int>{1, 3, 4} << u"1,3-4"_s;
    // The result is sorted and the blanks are dropped, whatever order the labels were typed in.
    QTest::newRow("blanks and order") << u" 4 , 1-2 "_s << QList<int>{1, 2, 4} << u"1-2,4"_s;
    // Overlapping items merge: 2, 2 and 1-2 give labels 1 and 2, written back as the single range
    // 1-2.
    QTest::newRow("twice") << u"2,2,1-2"_s << QList<int>{1, 2} << u"1-2"_s;
    QTest::newRow("empty") << QString() << QList<int>() << QString();
    QTest::newRow("zero") << u"0"_s << QList<int>() << QString();
    QTest::newRow("backwards") << u"3-1"_s << QList<int>() << QString();
    QTest::newRow("a word") << u"upper"_s << QList<int>() << QString();
    QTest::newRow("an empty item") << u"1,,2"_s << QList<int>() << QString();
    // A leading minus is not a range with an open start, so -2 must not read as labels 1 to 2.
    QTest::newRow("a negative") << u"-2"_s << QList<int>() << QString();
}

void TestSheetPrint::labelLists()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, labels);
    QFETCH(QString, written);
    QString why;
    const std::optional<QList<int>> read = SheetLabels::parse(text, &why);
    // No row expects an empty list from a successful read, which is why an empty expectation can
    // stand for a refusal.
    QCOMPARE(read.has_value(), !labels.isEmpty());
    if (!read) {
        // A refusal has to come with a reason, because the command line shows one to the user.
        QVERIFY(!why.isEmpty());
        return;
    }
    QCOMPARE(*read, labels);
    // Writing gives one settled form, not the typed text: sorted, with neighbouring labels joined
    // into ranges, so 4 and 1-2 come back as 1-2,4.
    QCOMPARE(SheetLabels::text(*read), written);
}

// The labels printed on each sheet survive a restart; a sheet used up starts afresh.
void TestSheetPrint::usedLabelsAreKept()
{
    TestFolder folder(false);
    LoadedSheet sheet;
    sheet.id = u"rayfilm-scd1"_s;
    sheet.whole = true;
    sheet.markUsed(u"rayfilm-scd1"_s, {1, 2}, 6);
    // Marking adds to what is already used: labels 1 and 2 plus label 4 give 1, 2 and 4. The last
    // argument is the number of labels on the sheet, by which a full one is recognised.
    sheet.markUsed(u"rayfilm-scd1"_s, {4}, 6);
    sheet.markUsed(u"herma-5115"_s, {1}, 2);
    QVERIFY(SettingsStore().write(sheet).ok);
    // Checks the stored text itself, since a change of this format would lose the used labels in
    // settings files already written.
    QVERIFY(folder.read(u"orlenby.ini"_s).contains("used=herma-5115 1; rayfilm-scd1 1-2,4"));
    const LoadedSheet read = SettingsStore().read<LoadedSheet>();
    QCOMPARE(read, sheet);
    QCOMPARE(read.usedOf(u"rayfilm-scd1"_s), (QList<int>{1, 2, 4}));
    LoadedSheet full = read;
    // Label 1 was used before, so label 2 completes the sheet of two and its list goes back to
    // empty instead of holding both.
    full.markUsed(u"herma-5115"_s, {2}, 2);
    QVERIFY(full.usedOf(u"herma-5115"_s).isEmpty());
    // A damaged entry is left out, the rest of the group still reads.
    folder.write(u"orlenby.ini"_s, "[sheet]\nid=herma-5115\nused=herma-5115 x\n");
    QCOMPARE(SettingsStore().read<LoadedSheet>().id, u"herma-5115"_s);
}

void TestSheetPrint::everyLabelOfEverySheet_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("labels"); // --labels, empty: every label
    for (const LayoutPreset &p : sheets())
        QTest::newRow(qPrintable(p.id)) << p.id << QString();
    QTest::newRow("herma 5115, by Find's words") << u"herma 5115"_s << QString();
    QTest::newRow("herma 5115, the lower label") << u"herma 5115"_s << u"2"_s;
    QTest::newRow("rayfilm, three of six") << u"rayfilm-scd1"_s << u"1,3-4"_s;
    QTest::newRow("one label of a sheet, alone") << u"herma-5115-upper"_s << QString();
}

// A PDF of the sheet has each label printed (its cut circles at the edge and the hole) where
// the sheet's figures put it, within 0.05 mm, and nothing at the labels not asked for.
void TestSheetPrint::everyLabelOfEverySheet()
{
    QFETCH(QString, preset);
    QFETCH(QString, labels);
    TestFolder folder;
    const QList<LayoutPreset> all = LayoutPresets::all(QString());
    // Each row must name exactly one preset, because the result is dereferenced straight away; a
    // name that fits several sheets belongs in presetNamed_data.
    const LayoutPreset named = *LayoutPresets::named(all, preset).preset;
    // Letter is 215.9 mm wide and A4 210 mm, so 215 tells them apart. A preset that gives no paper
    // is printed on A4.
    const bool letter = named.paper && named.paper->width() > 215;
    const QString pdf = folder.file(u"sheet.pdf"_s);
    QByteArrayList line{"label",
                        "--label",
                        QFile::encodeName(folder.file(u"label1.gif"_s)),
                        "--preset",
                        preset.toUtf8(),
                        "--label-shape",
                        "disc",
                        "--cut-lines",
                        "--paper",
                        letter ? "Letter" : "A4",
                        "--pdf",
                        QFile::encodeName(pdf)};
    if (!labels.isEmpty())
        line << "--labels" << labels.toUtf8();
    const PrintRun::Outcome outcome = print(line);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));

    // A preset of one label is treated as a sheet with one place, so the same loop measures both
    // kinds.
    const QList<QRectF> places = named.isSheet() ? named.places : QList<QRectF>{*named.label};
    QList<int> chosen;
    if (labels.isEmpty())
        for (int n = 1; n <= places.size(); ++n)
            chosen << n;
    else
        chosen = *SheetLabels::parse(labels);
    // The hole is an optional within an optional: not given at all and given as none both end up
    // as 0, which means no hole circle is expected.
    const double hole = named.hole.value_or(std::nullopt).value_or(0);
    const PdfMarks marks = PdfMarks::trace(pdf);
    QVERIFY(marks.read);
    // The exact count catches strokes that lie at no label, which the loop below would not notice.
    // Three chosen labels give 6 strokes with holes and 3 without, and 3 images either way.
    QCOMPARE(marks.paths.size(), chosen.size() * (hole > 0 ? 2 : 1));
    QCOMPARE(marks.images.size(), chosen.size());
    for (int n = 1; n <= places.size(); ++n) {
        const QRectF &place = places[n - 1];
        // Compares two truths, so a stroke at a label that was not chosen fails just as a missing
        // one does.
        QCOMPARE(stroked(marks, place), chosen.contains(n));
        if (hole > 0)
            QVERIFY2(stroked(marks, holeOf(place, hole)) == chosen.contains(n),
                     qPrintable(u"hole of label %1, %2"_s.arg(n).arg(rect(place))));
    }
}

void TestSheetPrint::refusedWritesNothing_data()
{
    // The text is split at single blanks, so no argument in a row may contain one itself.
    QTest::addColumn<QString>("arguments"); // after "print"; {pdf} for the PDF
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("words that fit several sheets")
        << u"label --preset avery --pdf {pdf}"_s << 2 << u"--preset avery fits "_s;
    QTest::newRow("a label the sheet lacks")
        << u"label --preset herma-5115 --labels 3 --pdf {pdf}"_s << 2
        << u"--labels 3: herma-5115 has labels 1 to 2, not 3"_s;
    // The message names only the labels that are too many: of 5-8 on a sheet of six, 5 and 6 exist
    // and 7-8 are reported.
    QTest::newRow("labels beyond the sheet's, in a range")
        << u"label --preset rayfilm-scd1 --labels 5-8 --pdf {pdf}"_s << 2
        << u"--labels 5-8: rayfilm-scd1 has labels 1 to 6, not 7-8"_s;
    QTest::newRow("labels that do not read")
        << u"label --preset herma-5115 --labels upper --pdf {pdf}"_s << 2
        << u"--labels upper: labels are numbers"_s;
    QTest::newRow("labels of a front cover")
        << u"front --labels 1 --pdf {pdf}"_s << 2 << u"--labels is for the label job"_s;
    QTest::newRow("labels of a case") << u"label --preset jewel-tray --labels 1 --pdf {pdf}"_s << 2
                                      << u"--labels 1: preset jewel-tray is not a label sheet"_s;
    QTest::newRow("labels with no sheet")
        << u"label --labels 1 --pdf {pdf}"_s << 2 << u"--labels 1: which sheet?"_s;
    // A name no preset or sheet has is wrong usage, as one that fits several.
    QTest::newRow("no such preset")
        << u"label --preset zz-99 --pdf {pdf}"_s << 2 << u"no such preset: zz-99"_s;
}

void TestSheetPrint::refusedWritesNothing()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);
    TestFolder folder;
    const QString pdf = folder.file(u"sheet.pdf"_s);
    QByteArrayList line;
    // The path goes in after the split, so a folder with a blank in its name still arrives as one
    // argument.
    for (const QString &word : arguments.split(u' '))
        line << (word == "{pdf}"_L1 ? QFile::encodeName(pdf) : word.toUtf8());
    const PrintRun::Outcome outcome = print(line);
    QCOMPARE(outcome.status, status);
    // Only the beginning is compared, which leaves the rest of the message, such as the list of
    // sheets that fit, free to change with the catalogue.
    QVERIFY2(outcome.message.startsWith(says), qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(u'\n'));
    QVERIFY(!QFile::exists(pdf));
}

// The calibration page of a sheet has the circles of each label it names.
void TestSheetPrint::calibrationOfASheet()
{
    TestFolder folder;
    const LayoutPreset herma =
        *LayoutPresets::sheetOf(LayoutPresets::all(QString()), u"herma-5115"_s);
    // The first pass leaves --labels out and expects both labels; the second asks for the lower
    // one alone.
    for (const QByteArray &labels : {QByteArray(), QByteArray("2")}) {
        const QString pdf = folder.file(u"calibration.pdf"_s);
        QByteArrayList line{"calibration", "--preset", "herma 5115",          "--label-shape",
                            "disc",        "--pdf",    QFile::encodeName(pdf)};
        if (!labels.isEmpty())
            line << "--labels" << labels;
        const PrintRun::Outcome outcome = print(line);
        QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
        const PdfMarks marks = PdfMarks::trace(pdf);
        QVERIFY(marks.read);
        for (int n = 1; n <= 2; ++n) {
            const QPointF centre = herma.places[n - 1].center();
            int at = 0;
            // Each comparison adds 0 or 1, so this counts the marks centred on the label whatever
            // their size. The two centres lie 148 mm apart, so no mark can count for both labels.
            for (const QRectF &m : marks.paths)
                at += near(m.center().x(), centre.x()) && near(m.center().y(), centre.y());
            const bool wanted = labels.isEmpty() || n == 2;
            QVERIFY2(wanted ? at >= 2 : at == 0,
                     qPrintable(u"label %1: %2 marks"_s.arg(n).arg(at)));
        }
        // Both passes write to the same name; without this the second could measure the page left
        // by the first.
        QFile::remove(pdf);
    }
}

// Without --preset, --labels takes the sheet last applied in the window, while the label
// fields hold one of its labels.
void TestSheetPrint::labelsOfTheSheetInForce()
{
    TestFolder folder;
    const QList<LayoutPreset> all = LayoutPresets::all(QString());
    const LayoutPreset herma = *LayoutPresets::sheetOf(all, u"herma-5115"_s);
    // The layout the window keeps once the lower label is applied on a PDF printer.
    const PresetApplication lower = LayoutPresets::apply(
        *LayoutPresets::find(all, u"herma-5115-lower"_s),
        PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait),
        LayoutFields::defaults(), {});
    QByteArray layout;
    // The layout file holds one field per line, in the order the preset gave them, with CR LF line
    // ends.
    for (const QString &field : lower.fields)
        layout += field.toUtf8() + "\r\n";
    folder.write(u"currentconfig.ini"_s, layout);
    // The positions go to the settings as well as to the layout file, since the print takes its
    // state from both, as after a restart of the window.
    FinePositions fine;
    fine.take(lower);
    QVERIFY(SettingsStore().write(fine).ok);
    LoadedSheet sheet;
    sheet.id = herma.id;
    sheet.whole = true;
    QVERIFY(SettingsStore().write(sheet).ok);
    const QString pdf = folder.file(u"upper.pdf"_s);
    const PrintRun::Outcome outcome =
        print({"label", "--label", QFile::encodeName(folder.file(u"label1.gif"_s)), "--labels", "1",
               "--label-shape", "disc", "--cut-lines", "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    const PdfMarks marks = PdfMarks::trace(pdf);
    // The fields hold the lower label while label 1 is asked for, so a stroke at the upper place
    // proves that the position came from the sheet and not from the fields.
    QVERIFY(stroked(marks, herma.places[0]));
    QVERIFY(!stroked(marks, herma.places[1]));
}

// A two-disc album's project on a two-up sheet: disc 1 (red) on the upper label, disc 2
// (blue, with its own words) on the lower.
void TestSheetPrint::discsOfAnAlbumOnTheLabels()
{
    TestFolder folder;
    // Makes a picture of one flat colour and returns its path; a flat colour lets a single pixel
    // tell later which disc was printed.
    const auto picture = [&folder](const QString &name, QColor colour) {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(colour);
        image.save(folder.file(name), "PNG");
        return folder.file(name);
    };
    Document document;
    PartPicture red;
    red.origin = picture(u"red.png"_s, Qt::red);
    document.setPicture(CoverPart::Label, red);
    const PartId two = document.addDisc();
    // Starts from a copy of the first picture, so the two discs differ in nothing but the file
    // they show.
    PartPicture blue = red;
    blue.origin = picture(u"blue.png"_s, Qt::blue);
    document.setPicture(two, blue);
    const QString project = folder.file(u"album.orlenby"_s);
    QVERIFY(ProjectFile::save(document.content(), project, ProjectFile::Mode::Linked).ok);
    const QString pdf = folder.file(u"sheet.pdf"_s);
    const PrintRun::Outcome outcome =
        print({"label", "--project", QFile::encodeName(project), "--preset", "herma 5115", "--pdf",
               QFile::encodeName(pdf)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QProcess p;
    const QString prefix = folder.file(u"page"_s);
    // With -singlefile pdftoppm writes one page and adds only .png to the prefix, no page number,
    // which is the name opened below.
    p.start(u"pdftoppm"_s, {u"-r"_s, u"50"_s, u"-png"_s, u"-singlefile"_s, pdf, prefix});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QImage page(prefix + u".png"_s);
    const LayoutPreset herma =
        *LayoutPresets::sheetOf(LayoutPresets::all(QString()), u"herma-5115"_s);
    const auto colourAt = [&page](const QRectF &label) {
        // Right of the hole, clear of the words.
        const QPointF mm = label.center() + QPointF(label.width() * 0.3, 0);
        // Millimetres become pixels at the 50 dpi asked of pdftoppm. For the upper label the point
        // is 105 + 34.8 = 139.8 mm across and 74.5 mm down, which is pixel (275, 146). The 50 here
        // and the -r value must change together.
        return page.pixelColor(QPoint(int(mm.x() * 50 / 25.4), int(mm.y() * 50 / 25.4)));
    };
    const QColor upper = colourAt(herma.places[0]), lower = colourAt(herma.places[1]);
    // The limits leave room for slight shifts of colour in printing and rendering, yet white paper
    // fails them, since its red and blue are both high.
    QVERIFY2(upper.red() > 200 && upper.blue() < 60, qPrintable(upper.name()));
    QVERIFY2(lower.blue() > 200 && lower.red() < 60, qPrintable(lower.name()));
}

// The class is declared in this source file, so the moc output has to be included after it;
// without that the Q_OBJECT members would be missing when linking.
QTEST_MAIN(TestSheetPrint)
#include "tst_SheetPrint.moc"
