// Sheet and case presets: the shipped catalogue against its makers' figures, where the fields
// put each item on the paper, what does not fit, the user's own presets and what a rewrite of
// their file keeps, and the dialog that offers them.
#include "cli/PresetWarnings.h"
#include "model/document/LayoutPresets.h"
#include "model/page/JobLabelOptions.h"
#include "model/page/PrintJobs.h"
#include "widgets/PresetsDialog.h"

#include "TestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks sheet and case presets from their stored figures to what they do to a layout. A preset is
// looked up by id, name or alias and applied with a paper frame, the current field texts and the
// label settings; the result, whole-millimetre fields with their fractions and any problems, is
// compared directly, passed on to a print job or read back through the presets dialog. Positions
// in a preset are measured on the paper and positions in the fields from the printable area's
// corner, so the expected numbers differ by the printer's margins. Tests that touch the user's
// presets create a TestFolder first, because the user file path leads into it. PaperFrame is
// declared as a metatype here because it is a column in two of the data tables.
Q_DECLARE_METATYPE(PaperFrame)

namespace {

using L = LayoutRecord::Line;

// The page size names the upright sheet and the flag turns it, so a landscape A4 frame is 297 mm
// wide. `printable` holds margins and not a rectangle: the default of four zeros is a printer that
// reaches the paper's edges, as a PDF does. With zero margins a field and a paper position are the
// same number.
PaperFrame paper(QPageSize::PageSizeId id, bool landscape = false, QMarginsF margins = QMarginsF())
{
    PaperFrame f = PaperFrame::wholeSheet(QPageSize(id), landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    f.printable = margins;
    return f;
}

// The margins of the test print queue with uneven hardware margins.
const QMarginsF kUneven(4.23, 6.35, 4.23, 12.7);

// Reads a field's text back as a number. Text that is not a number gives 0 without complaint, so a
// broken field shows up in the callers as a wrong position and not as a parse error.
double field(const PresetApplication &a, L line)
{
    return a.fields[std::size_t(line)].toDouble();
}

enum Unit { Pt, In, Mm };

// A point is 1/72 inch and an inch 25.4 mm: 131.811 pt x 25.4 / 72 gives 46.5 mm, and 1.9375 in
// gives 49.2125 mm. Millimetre figures pass through unchanged.
double millimetres(Unit unit, double value)
{
    return value * (unit == Pt ? 25.4 / 72 : unit == In ? 25.4 : 1.0);
}

// Every label of every shipped sheet as its maker's template gives it: the top-left corner of
// the label's square on the paper (x0, y0; the second label's y0 plus the sheet's pitch), the
// label's radius and its hole's radius, in the template's own unit. From the public template
// files of gLabels (avery-iso, avery-us, zweckform-iso, herma-iso, databecker-iso, hama-iso,
// geha-iso, pearl-iso, misc-iso, misc-us, worldlabel-us, rayfilm, meritline-us, online); the
// 118 mm rows are the earlier built-in entries kept for their names.
struct MakersFigures
{
    const char *id;
    Unit unit;
    // The hole is a radius like the label's own, and both are doubled before they are compared
    // with a preset: 58.1102 pt is 20.5 mm, a 41 mm hole.
    double x0, y0, radius, hole;
};
// One row for each label, not for each sheet. Where a row writes a sum, the second term is the
// distance to the next label: 60.6614 + 392.4 = 453.0614 pt puts the lower label of avery-l6015 at
// 159.83 mm. The ids have to match the shipped label sheets exactly, so a label added to or
// dropped from the catalogue needs the same change here, or everyShippedSheetHasItsFigures fails.
const MakersFigures kMakersFigures[] = {
    {"avery-l6015-upper", Pt, 131.811, 60.6614, 165.827, 58.1102},
    {"avery-l6015-lower", Pt, 131.811, 60.6614 + 392.4, 165.827, 58.1102},
    {"zweckform-6015-upper", Pt, 131.811, 60.746, 165.827, 58.110},
    {"zweckform-6015-lower", Pt, 131.811, 60.746 + 388.346, 165.827, 58.110},
    {"avery-l7676-upper", Pt, 131.811, 62.3622, 165.827, 24.9449},
    {"avery-l7676-lower", Pt, 131.811, 62.3622 + 388.346, 165.827, 24.9449},
    {"avery-j8676-upper", Pt, 130, 59.5, 166.5, 17},
    {"avery-j8676-lower", Pt, 130, 59.5 + 388, 166.5, 17},
    {"zweckform-3654-upper", Pt, 131.78, 58.7998, 165.78, 58.09},
    {"zweckform-3654-lower", Pt, 131.78, 58.7998 + 387.97, 165.78, 58.09},
    {"herma-5115-upper", Pt, 133.228, 46.7717, 164.409, 58.1102},
    {"herma-5115-lower", Pt, 133.228, 46.7717 + 419.528, 164.409, 58.1102},
    {"databecker-0335-upper", Pt, 133.228, 46.7716, 164.409, 58.1102},
    {"databecker-0335-lower", Pt, 133.228, 46.7716 + 419.527, 164.409, 58.1102},
    {"databecker-0562-1", Mm, 5, 5, 58, 20.6375},
    {"databecker-0562-2", Mm, 5, 176, 58, 20.6375},
    {"databecker-0562-3", Mm, 89, 90, 58, 20.6375},
    {"hama-50475-upper", Mm, 46, 16, 58.7, 19.5},
    {"hama-50475-lower", Mm, 46, 16 + 147.8, 58.7, 19.5},
    {"geha-z22-upper", Mm, 46.5, 21.5, 58.5, 8.5},
    {"geha-z22-lower", Mm, 46.5, 21.5 + 137, 58.5, 8.5},
    {"geha-z20", Mm, 46.5, 21.5, 58.5, 8.5},
    {"sigel-la505-upper", Mm, 45, 20, 58.5, 8.5},
    {"sigel-la505-lower", Mm, 45, 159, 58.5, 8.5},
    {"fellowes-04715-upper", Pt, 133.2, 50.4, 166.5, 58.5},
    {"fellowes-04715-lower", Pt, 133.2, 50.4 + 363.6, 166.5, 58.5},
    {"neato-a4-upper", Pt, 125, 68.89, 166.5, 58.5},
    {"neato-a4-lower", Pt, 125, 68.89 + 360, 166.5, 58.5},
    {"medialine-760-50475-upper", Pt, 133, 45, 166.5, 58.5},
    {"medialine-760-50475-lower", Pt, 133, 45 + 422, 166.5, 58.5},
    {"pressit-1", Pt, 30.096, 70.416, 166.5, 58.5},
    {"pressit-2", Pt, 233.208, 440.712, 166.5, 58.5},
    {"ryman-standard-upper", Pt, 131.811, 60.6614, 165.827, 58.1102},
    {"ryman-standard-lower", Pt, 131.811, 60.6614 + 388.346, 165.827, 58.1102},
    {"ryman-0215016061-upper", Pt, 131.811, 60.6614, 165.827, 24.0945},
    {"ryman-0215016061-lower", Pt, 131.811, 60.6614 + 388.346, 165.827, 24.0945},
    {"sanwa-lb-cdrjp-upper", Pt, 29.1969, 70.8661, 167.244, 34.0},
    {"sanwa-lb-cdrjp-lower", Pt, 29.1969, 70.8661 + 367.087, 167.244, 34.0},
    {"stomper-pro-a4-1", Pt, 34.5, 47, 166.5, 58},
    {"stomper-pro-a4-2", Pt, 223, 459, 166.5, 58},
    {"lelabel-2001018", Pt, 128.556, 42.52, 168.08, 54.69},
    {"yourdesign-vm6754-upper", Mm, 46.5, 20.5, 58.7, 18},
    {"yourdesign-vm6754-lower", Mm, 46.5, 20.5 + 138, 58.7, 18},
    {"yourdesign-vm6542-upper", Mm, 46, 25, 58.7, 8.9},
    {"yourdesign-vm6542-lower", Mm, 46, 25 + 128, 58.7, 8.9},
    {"yourdesign-vm6353-1", Mm, 3, 3, 58.7, 8.9},
    {"yourdesign-vm6353-2", Mm, 3, 176, 58.7, 8.9},
    {"yourdesign-vm6353-3", Mm, 89, 89, 58.7, 8.9},
    {"rayfilm-scd1-1", Mm, 17, 21.5, 39, 9},
    {"rayfilm-scd1-2", Mm, 17 + 98, 21.5, 39, 9},
    {"rayfilm-scd1-3", Mm, 17, 21.5 + 88, 39, 9},
    {"rayfilm-scd1-4", Mm, 17 + 98, 21.5 + 88, 39, 9},
    {"rayfilm-scd1-5", Mm, 17, 21.5 + 2 * 88, 39, 9},
    {"rayfilm-scd1-6", Mm, 17 + 98, 21.5 + 2 * 88, 39, 9},
    {"avery-5931-upper", In, 1.9375, 0.6875, 2.3125, 0.8125},
    {"avery-5931-lower", In, 1.9375, 0.6875 + 5, 2.3125, 0.8125},
    {"avery-5824-upper", Pt, 144, 36, 166.5, 58.5},
    {"avery-5824-lower", Pt, 144, 36 + 396, 166.5, 58.5},
    {"avery-8960-upper", Pt, 138.898, 50.1732, 166.5, 14.1732},
    {"avery-8960-lower", Pt, 138.898, 50.1732 + 360, 166.5, 14.1732},
    {"neato-uscd2-upper", Pt, 139.5, 49.5, 166.5, 58.5},
    {"neato-uscd2-lower", Pt, 139.5, 49.5 + 360, 166.5, 58.5},
    {"memorex-cd-1", Pt, 40.5, 45, 166.5, 58.5},
    {"memorex-cd-2", Pt, 238.5, 414, 166.5, 58.5},
    {"stomper-pro-cd-1", Pt, 34, 43, 166.5, 58.5},
    {"stomper-pro-cd-2", Pt, 245, 416, 166.5, 58.5},
    {"greatgizmos-cd-upper", Pt, 139.5, 42.52, 166.5, 58.5},
    {"greatgizmos-cd-lower", Pt, 139.5, 42.52 + 374.17, 166.5, 58.5},
    {"staples-598385-upper", In, 2, 0.6875, 2.312, 0.8125},
    {"staples-598385-lower", In, 2, 0.6875 + 5, 2.312, 0.8125},
    {"worldlabel-wl5075-upper", In, 1.9375, 0.6875, 2.3125, 0.8125},
    {"worldlabel-wl5075-lower", In, 1.9375, 0.6875 + 5, 2.3125, 0.8125},
    {"worldlabel-wl1200-upper", Pt, 144, 36, 166.5, 58.5},
    {"worldlabel-wl1200-lower", Pt, 144, 36 + 396, 166.5, 58.5},
    {"onlinelabels-ol5600-1", In, 1, 0.75, 1.5, 0.3345},
    {"onlinelabels-ol5600-2", In, 1 + 3.5, 0.75, 1.5, 0.3345},
    {"onlinelabels-ol5600-3", In, 1, 0.75 + 3.25, 1.5, 0.3345},
    {"onlinelabels-ol5600-4", In, 1 + 3.5, 0.75 + 3.25, 1.5, 0.3345},
    {"onlinelabels-ol5600-5", In, 1, 0.75 + 2 * 3.25, 1.5, 0.3345},
    {"onlinelabels-ol5600-6", In, 1 + 3.5, 0.75 + 2 * 3.25, 1.5, 0.3345},
    {"meritline-176-020-001-1", Pt, 48.4, 47.6, 110.5, 57.5},
    {"meritline-176-020-001-2", Pt, 48.4 + 299.5, 47.6, 110.5, 57.5},
    {"meritline-176-020-001-3", Pt, 197.3, 289.5, 110.5, 57.5},
    {"meritline-176-020-001-4", Pt, 48.4, 47.6 + 481.5, 110.5, 57.5},
    {"meritline-176-020-001-5", Pt, 48.4 + 299.5, 47.6 + 481.5, 110.5, 57.5},
    {"onlinelabels-ol9985-1", In, 0.525, 0.62, 2.3203, 0.2955},
    {"onlinelabels-ol9985-2", In, 3.3344, 5.7394, 2.3203, 0.2955},
    {"a4-118-upper", Mm, 105 - 59, 79.9 - 59, 59, 20.5},
    {"a4-118-lower", Mm, 105 - 59, 218.33 - 59, 59, 20.5},
    {"letter-118-upper", Mm, 4.25 * 25.4 - 59, 3 * 25.4 - 59, 59, 20.5},
    {"letter-118-lower", Mm, 4.25 * 25.4 - 59, 8 * 25.4 - 59, 59, 20.5},
};

// Blank lines are dropped, so an index into the result counts only lines with text.
// dialogShowsWhatPrints relies on that when it takes the description from its third line on.
QStringList lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// Finds a row by the end of its text, since the rows start with a group such as "A4 sheet: " that
// the callers leave out. No match and several matches both give null, so an ending shared by two
// presets is not settled by picking the first one.
QListWidgetItem *row(QListWidget *list, const QString &endsWith)
{
    const auto found = list->findItems(endsWith, Qt::MatchEndsWith);
    return found.size() == 1 ? found.first() : nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a _data partner runs once for each row
// the partner adds. The class has no fields: each test builds the folder, frame or dialog it
// needs, so one can be run alone or moved without upsetting another.
class TestLayoutPresets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueHasTheMakersFigures_data();
    void catalogueHasTheMakersFigures();
    void everyShippedSheetHasItsFigures();
    void earlierNamesKeepTheirFigures_data();
    void earlierNamesKeepTheirFigures();
    void catalogueFromAFolder();
    void findingBySheetCode_data();
    void findingBySheetCode();
    void presetNotForTheJob_data();
    void presetNotForTheJob();
    void everyPresetLandsWhereItsSheetSays_data();
    void everyPresetLandsWhereItsSheetSays();
    void labelSheetSetsTheDiscAndItsHole();
    void smallDiscsPrintAtTheirSize_data();
    void smallDiscsPrintAtTheirSize();
    void whatDoesNotFit_data();
    void whatDoesNotFit();
    void onlyThePresetsOwnFieldsChange();
    void userPresets();
    void damagedUserPresetIsSkipped();
    void rewriteKeepsWhatItCannotRead_data();
    void rewriteKeepsWhatItCannotRead();
    void fileTooLargeIsNotRewritten();
    void listing();
    void paperOfAPrinter();
    void commandLineOptions_data();
    void commandLineOptions();
    void dialogAppliesTheChosenPreset();
    void dialogRefusesWhatDoesNotFit();
    void dialogSavesTheCurrentFields();
    void dialogFindsASheetByMakerAndCode();
    void dialogShowsWhatPrints_data();
    void dialogShowsWhatPrints();
    void dialogSwitchesThePaper();
    void dialogExplainsAWrapOnPortraitPaper();
    void dialogFocusInReadingOrder();
};

// Turns the maker's corner and radius into the centre and diameter that are compared. For
// avery-l6015-upper that is 46.5 + 58.5 = 105 across, 21.4 + 58.5 = 79.9 down and a diameter of
// 117 mm. Comparing centres keeps an error in the diameter from showing up as a shifted label as
// well.
void TestLayoutPresets::catalogueHasTheMakersFigures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<double>("hole");
    for (const MakersFigures &f : kMakersFigures) {
        const double r = millimetres(f.unit, f.radius);
        QTest::newRow(f.id) << QString::fromLatin1(f.id)
                            << QPointF(millimetres(f.unit, f.x0) + r, millimetres(f.unit, f.y0) + r)
                            << 2 * r << 2 * millimetres(f.unit, f.hole);
    }
}

// Each shipped label sits on its maker's centre with the maker's diameter and hole.
void TestLayoutPresets::catalogueHasTheMakersFigures()
{
    QFETCH(QString, id);
    QFETCH(QPointF, centre);
    QFETCH(double, diameter);
    QFETCH(double, hole);
    const std::optional<LayoutPreset> p = LayoutPresets::find(LayoutPresets::builtIn(), id);
    QVERIFY2(p, qPrintable(id));
    QCOMPARE(p->id, id);
    QCOMPARE(p->kind, LayoutPreset::Kind::LabelSheet);
    // The hole is an optional inside an optional. The outer one tells whether the preset states a
    // hole at all, the inner one whether there is a hole or none, as with hole=none. Both must be
    // filled before **p->hole below may be read.
    QVERIFY(p->paper && p->label && p->hole && *p->hole);
    QCOMPARE(p->shape, std::optional(LabelSettings::Shape::Disc));
    // Figures given in points do not turn into round millimetres: 60.6614 pt is 21.39999 mm, while
    // the catalogue can hold 21.4. A hundredth of a millimetre absorbs such differences and still
    // catches a mistyped digit in the first two decimals.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 0.01; };
    QVERIFY2(near(p->label->center().x(), centre.x()) && near(p->label->center().y(), centre.y()),
             qPrintable(u"centre (%1, %2), the maker's (%3, %4)"_s.arg(p->label->center().x())
                            .arg(p->label->center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
    QVERIFY2(near(p->label->width(), diameter) && near(p->label->height(), diameter),
             qPrintable(u"diameter %1, the maker's %2"_s.arg(p->label->width()).arg(diameter)));
    QVERIFY2(near(**p->hole, hole),
             qPrintable(u"hole %1, the maker's %2"_s.arg(**p->hole).arg(hole)));
    // The paper the sheet is made for holds the whole label.
    QVERIFY(QRectF(QPointF(), *p->paper).contains(*p->label));
}

// Compares the two lists of ids in both directions: a shipped label sheet without a row of figures
// fails, and so does a row whose sheet is gone. Cases and covers are left out because they have no
// maker's label figures.
void TestLayoutPresets::everyShippedSheetHasItsFigures()
{
    QStringList shipped, recorded;
    for (const LayoutPreset &p : LayoutPresets::builtIn())
        if (p.kind == LayoutPreset::Kind::LabelSheet)
            shipped << p.id;
    for (const MakersFigures &f : kMakersFigures)
        recorded << QString::fromLatin1(f.id);
    // Sorting takes the order of the catalogue and of the table out of the comparison, so either
    // may be rearranged freely.
    shipped.sort();
    recorded.sort();
    QCOMPARE(shipped, recorded);
    // An id that stood twice in both lists would pass the comparison above. The set drops repeats,
    // so its size falls below the list's when an id is used more than once.
    QCOMPARE(QSet<QString>(shipped.begin(), shipped.end()).size(), shipped.size());
}

// The names are looked up in three ways: as an id kept unchanged (a4-118-lower), as an earlier id
// that now leads to a maker's sheet (a4-117-upper to avery-l6015-upper) and by a full display
// name. The row in capitals shows that the case of the letters does not matter.
void TestLayoutPresets::earlierNamesKeepTheirFigures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QPointF>("centre"); // as the earlier built-in table had it
    QTest::addColumn<double>("diameter");
    QTest::addColumn<double>("hole");
    // The Letter rows keep their figures in inches. 4.25 in is the middle of the 8.5 in sheet,
    // 107.95 mm; the label is 4.625 in or 117.475 mm across and its hole 1.625 in or 41.275 mm, so
    // these labels are not quite the 117 mm their old names speak of.
    const double in = 25.4;
    QTest::newRow("a4-117-upper") << u"a4-117-upper"_s << u"avery-l6015-upper"_s
                                  << QPointF(105, 79.9) << 117.0 << 41.0;
    QTest::newRow("a4-117-lower") << u"A4-117-LOWER"_s << u"avery-l6015-lower"_s
                                  << QPointF(105, 218.33) << 117.0 << 41.0;
    QTest::newRow("a4-117-full-upper")
        << u"a4-117-full-upper"_s << u"avery-l7676-upper"_s << QPointF(105, 80.5) << 117.0 << 17.6;
    QTest::newRow("a4-117-full-lower")
        << u"a4-117-full-lower"_s << u"avery-l7676-lower"_s << QPointF(105, 217.5) << 117.0 << 17.6;
    QTest::newRow("a4-118-lower") << u"a4-118-lower"_s << u"a4-118-lower"_s << QPointF(105, 218.33)
                                  << 118.0 << 41.0;
    QTest::newRow("letter-117-upper by its name")
        << u"Letter 2-up, 117 mm, upper label"_s << u"avery-5931-upper"_s
        << QPointF(4.25 * in, 3 * in) << 4.625 * in << 1.625 * in;
    QTest::newRow("letter-117-lower") << u"letter-117-lower"_s << u"avery-5931-lower"_s
                                      << QPointF(4.25 * in, 8 * in) << 4.625 * in << 1.625 * in;
    QTest::newRow("letter-118-upper") << u"letter-118-upper"_s << u"letter-118-upper"_s
                                      << QPointF(4.25 * in, 3 * in) << 118.0 << 41.0;
}

// A --preset name from before still finds a preset, on the same figures.
void TestLayoutPresets::earlierNamesKeepTheirFigures()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QPointF, centre);
    QFETCH(double, diameter);
    QFETCH(double, hole);
    const std::optional<LayoutPreset> p = LayoutPresets::find(LayoutPresets::builtIn(), name);
    QVERIFY(p);
    // The preset found carries its present id, not the name that was asked for, so an earlier name
    // works only as a way in.
    QCOMPARE(p->id, id);
    QVERIFY(QLineF(p->label->center(), centre).length() < 0.01);
    QVERIFY(std::abs(p->label->width() - diameter) < 0.01);
    QVERIFY(std::abs(**p->hole - hole) < 0.01);
}

// Builds a small catalogue of its own, so that the rules for reading one are tested apart from the
// shipped files: which files are read, what happens to a damaged entry, how the groups are ordered
// and how aliases are split.
void TestLayoutPresets::catalogueFromAFolder()
{
    QTemporaryDir dir;
    // QVERIFY leaves only the lambda when it fails: the test is marked as failed but goes on with
    // the file missing. The lambda has to return nothing for the macro to compile in it. Each file
    // is closed as the lambda ends, so its bytes are on disk before the catalogue is loaded.
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The file with the case sorts by name before the one with the sheet. If the presets came out
    // in file order, the tray would be first, and the checks on the two positions would fail.
    write("a-cases.ini", "[preset]\nid=tray\nname=Tray\nkind=case\ncentre=across\n"
                         "back=0 140 150 118\nfoldLines=true\n");
    write("b-sheets.ini", "; a sheet\n[preset]\nid=s-1\nname=Sheet 1\nkind=sheet\npaper=Letter\n"
                          "label=49 17 117 117\nshape=disc\nhole=41\naliases=old-1; Old one\n\n"
                          "[preset]\nid=s-2\nname=Sheet 2\nkind=sheet\npaper=B5\n");
    // This file holds a readable group but does not end in .ini. Its preset would make the count 3
    // if the loader took in whatever the folder contains.
    write("notes.txt", "[preset]\nname=not read\n");
    // Has to come before the load, since it tells Qt Test which warning to expect. The test also
    // fails if no such warning is given, so Sheet 2 must be reported by name and not just dropped;
    // the other entry of the same file has to survive it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"damaged preset.*Sheet 2"_s));
    const QList<LayoutPreset> presets = LayoutPresets::loadCatalogue(dir.path());
    QCOMPARE(presets.size(), 2);
    // Sheets before cases, whatever the files' order.
    QCOMPARE(presets[0].id, u"s-1"_s);
    QCOMPARE(presets[0].kind, LayoutPreset::Kind::LabelSheet);
    QCOMPARE(*presets[0].paper, QSizeF(215.9, 279.4));
    QCOMPARE(presets[1].id, u"tray"_s);
    QCOMPARE(presets[1].kind, LayoutPreset::Kind::Cover);
    // centre=across sets one direction only. Down the page the tray keeps the top of 140 mm that
    // its back line gives.
    QVERIFY(presets[1].centreAcross && !presets[1].centreDown);
    // The aliases are split at the semicolon and the blank after it does not count: "old-1; Old
    // one" is found as "OLD ONE", again whatever the case.
    QCOMPARE(LayoutPresets::find(presets, u"OLD ONE"_s)->id, u"s-1"_s);
}

// Each row pairs what a user might type with one preset that should or should not stay in the
// list. A dash in the typed code does no harm (wl-5075 finds wl5075), an earlier id still works,
// and a filter of blanks alone counts as no filter. The two rows expecting false guard against a
// match so loose that a sheet is found by another maker's name or by "mini".
void TestLayoutPresets::findingBySheetCode_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("matches");
    QTest::newRow("maker and code") << u"Zweckform L7676"_s << u"avery-l7676-upper"_s << true;
    QTest::newRow("code without its blank") << u"LA505"_s << u"sigel-la505-lower"_s << true;
    QTest::newRow("code with a dash") << u"wl-5075"_s << u"worldlabel-wl5075-upper"_s << true;
    QTest::newRow("a sibling code in the description")
        << u"avery 8931"_s << u"avery-5931-upper"_s << true;
    QTest::newRow("another maker's sheet") << u"herma 5115"_s << u"avery-l6015-upper"_s << false;
    QTest::newRow("case") << u"jewel tray"_s << u"jewel-tray"_s << true;
    QTest::newRow("an earlier id") << u"a4-117-full"_s << u"avery-l7676-lower"_s << true;
    QTest::newRow("mini disc by its size")
        << u"mini 80 mm"_s << u"meritline-176-020-001-3"_s << true;
    QTest::newRow("not a mini disc") << u"mini"_s << u"avery-l6015-upper"_s << false;
    QTest::newRow("empty filter") << u"  "_s << u"dvd-wrap"_s << true;
}

void TestLayoutPresets::findingBySheetCode()
{
    QFETCH(QString, filter);
    QFETCH(QString, id);
    QFETCH(bool, matches);
    const std::optional<LayoutPreset> p = LayoutPresets::find(LayoutPresets::builtIn(), id);
    QVERIFY(p);
    // Only the preset named in the row is tried, so new sheets in the catalogue cannot change the
    // outcome of a row.
    QCOMPARE(LayoutPresets::matches(*p, filter), matches);
}

// No warning is expected as long as the job prints at least one item the preset sets: jewel-case
// has a booklet and a tray card, and a job for the front alone passes without a word. When nothing
// matches, the text names what the preset sets and what the job prints, and the verb follows the
// number of items, "keeps its layout" for one and "keep their layout" for two.
void TestLayoutPresets::presetNotForTheJob_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("job"); // the items it prints: l, f, b
    QTest::addColumn<QString>("warning");
    QTest::newRow("tray card, label job")
        << u"jewel-tray"_s << u"l"_s
        << u"preset jewel-tray sets the back cover only; this job prints the CD label, which "
           u"keeps its layout"_s;
    QTest::newRow("tray card, back") << u"jewel-tray"_s << u"b"_s << QString();
    QTest::newRow("booklet and tray, Front+Back") << u"jewel-case"_s << u"fb"_s << QString();
    QTest::newRow("booklet and tray, front") << u"jewel-case"_s << u"f"_s << QString();
    QTest::newRow("label sheet, Front+Back")
        << u"avery-l6015-upper"_s << u"fb"_s
        << u"preset avery-l6015-upper sets the CD label only; this job prints the front cover "
           u"and the back cover, which keep their layout"_s;
    QTest::newRow("label sheet, label") << u"avery-l6015-upper"_s << u"l"_s << QString();
}

void TestLayoutPresets::presetNotForTheJob()
{
    QFETCH(QString, id);
    QFETCH(QString, job);
    QFETCH(QString, warning);
    const std::optional<LayoutPreset> p = LayoutPresets::find(LayoutPresets::builtIn(), id);
    QVERIFY(p);
    // The letters of the row become three flags in the order label, front, back. They are all of
    // one type, so a swap would compile and only the wording of the warning would give it away.
    QCOMPARE(PresetWarnings::unusedBy(*p, id, job.contains(u'l'), job.contains(u'f'),
                                      job.contains(u'b')),
             warning);
}

// Each shipped preset is tried twice, once on paper printed to its edges and once with kUneven. A
// mix-up of paper and printable-area positions cannot show in the first run, where both are the
// same.
void TestLayoutPresets::everyPresetLandsWhereItsSheetSays_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("uneven");
    for (const LayoutPreset &p : LayoutPresets::builtIn())
        for (const bool uneven : {false, true})
            QTest::addRow("%s%s", qPrintable(p.id), uneven ? ", uneven margins" : "")
                << p.id << uneven;
}

void TestLayoutPresets::everyPresetLandsWhereItsSheetSays()
{
    QFETCH(QString, id);
    QFETCH(bool, uneven);
    const LayoutPreset p = *LayoutPresets::find(LayoutPresets::builtIn(), id);
    // Letter is 215.9 mm wide and A4 210 mm, so 215 tells them apart. A preset made for no
    // particular paper, such as the cases, is tried on A4.
    const bool letter = p.paper && p.paper->width() > 215;
    PaperFrame frame =
        paper(letter ? QPageSize::Letter : QPageSize::A4, p.orientation == QPageLayout::Landscape,
              uneven ? kUneven : QMarginsF());
    // Starts from the default fields and settings. In the check that follows, filtering the
    // problems and comparing the result with the full list is true only if each problem is about
    // the printable area; any other kind, such as the wrong paper, fails even with margins.
    const PresetApplication a =
        LayoutPresets::apply(p, frame, LayoutFields::defaults(), LabelSettings());
    // Every preset fits its paper printed to the edges; a printer's margins may cut a label off.
    QVERIFY2(a.fits() || (uneven && a.problems.filter(u"off the printable area"_s) == a.problems),
             qPrintable(a.problems.join(u"; "_s)));

    // Fields plus the printable area's corner give the paper position, to the whole
    // millimetre the fields hold.
    const double ox = frame.printable.left(), oy = frame.printable.top();
    // Rounding to whole millimetres moves a position by up to 0.5 mm in each direction, and the
    // two together by up to the square root of 0.5, about 0.707 mm.
    QVERIFY(a.rounding <= 0.71);
    if (p.label) {
        const double d = field(a, L::Offset);
        QCOMPARE(d, std::round(p.label->width()));
        // The corner fields belong to a label of the rounded diameter around the same centre.
        // avery-5931-upper is 117.475 mm across and centred at (107.95, 76.2). With 117 in the
        // field its corner is at (49.45, 17.7), kept as 49 and 18, which puts the centre at
        // (107.5, 76.5), 0.54 mm away. Rounding the true corner, 17.4625, would give 17 and a
        // label further off.
        const QPointF centre(field(a, L::Xcoord) + ox + d / 2, field(a, L::Ycoord) + oy + d / 2);
        QVERIFY2(QLineF(centre, p.label->center()).length() <= a.rounding + 1e-9,
                 qPrintable(u"centre (%1, %2)"_s.arg(centre.x()).arg(centre.y())));
    }
    if (p.front) {
        const double left = field(a, L::Fx) + ox;
        // Centring is on the paper and not on the printable area. The 273 mm wrap on landscape A4
        // belongs at (297 - 273) / 2 = 12 mm. With a left margin of 4.23 mm the field becomes 8
        // for 7.77, and 8 + 4.23 = 12.23 is within the half millimetre allowed.
        const double expected =
            p.centreAcross ? (frame.paper.width() - p.front->width()) / 2 : p.front->left();
        QVERIFY(std::abs(left - expected) <= 0.5);
        QCOMPARE(field(a, L::Fw), std::round(p.front->width()));
        QCOMPARE(field(a, L::Fh), std::round(p.front->height()));
    }
    if (p.back) {
        QVERIFY(std::abs(field(a, L::Ry) + oy - p.back->top()) <= 0.5);
        QCOMPARE(field(a, L::Rw), std::round(p.back->width()));
    }
}

// Shows that a preset carries more than positions: a sheet brings the disc shape and its own hole
// in place of the default square, and the tray card, here found by its display name, switches on
// the fold lines.
void TestLayoutPresets::labelSheetSetsTheDiscAndItsHole()
{
    const auto sheet = LayoutPresets::find(LayoutPresets::builtIn(), u"a4-117-full-upper"_s);
    QVERIFY(sheet);
    const PresetApplication a = LayoutPresets::apply(*sheet, paper(QPageSize::A4),
                                                     LayoutFields::defaults(), LabelSettings());
    QVERIFY(a.label.isDisc());
    QCOMPARE(*a.label.hole, 17.6);
    // On a PDF the paper is the printable area: the label's corner is the sheet's.
    QCOMPARE(a.fields[L::Offset], u"117"_s);
    QCOMPARE(a.fields[L::Ycoord], u"22"_s);
    QCOMPARE(a.rounding, 0.5); // 46.5 across: the fields hold whole millimetres

    const auto tray =
        LayoutPresets::find(LayoutPresets::builtIn(), u"Jewel case tray card, 150 x 118"_s);
    QVERIFY(tray);
    QVERIFY(
        LayoutPresets::apply(*tray, paper(QPageSize::A4), LayoutFields::defaults(), LabelSettings())
            .label.foldLines);
}

void TestLayoutPresets::smallDiscsPrintAtTheirSize_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("diameter"); // the label's circle on the page, mm
    QTest::addColumn<double>("hole");
    QTest::newRow("80 mm disc on A4") << u"rayfilm-scd1-6"_s << 78.0 << 18.0;
    QTest::newRow("80 mm disc, a 3 in label on Letter")
        << u"onlinelabels-ol5600-3"_s << 76.2 << 16.99;
    QTest::newRow("80 mm disc with a wide hole") << u"meritline-176-020-001-3"_s << 77.96 << 40.57;
    QTest::newRow("full face, 15 mm hole") << u"onlinelabels-ol9985-2"_s << 117.87 << 15.01;
}

// Applied for a printer with uneven margins and printed, a small disc or a small hole comes out
// at the sheet's size and centred on the sheet's label: the whole-millimetre diameter field and
// the disc settings carry it through.
void TestLayoutPresets::smallDiscsPrintAtTheirSize()
{
    QFETCH(QString, id);
    QFETCH(double, diameter);
    QFETCH(double, hole);
    const std::optional<LayoutPreset> found = LayoutPresets::find(LayoutPresets::builtIn(), id);
    QVERIFY2(found, qPrintable(id));
    const LayoutPreset &p = *found;
    const bool letter = p.paper && p.paper->width() > 215;
    const PaperFrame frame = paper(letter ? QPageSize::Letter : QPageSize::A4, false, kUneven);
    const PresetApplication a =
        LayoutPresets::apply(p, frame, LayoutFields::defaults(), LabelSettings());
    QVERIFY2(a.fits(), qPrintable(a.problems.join(u"; "_s)));

    // The print job takes the fields and their fractions separately, so both halves of the result
    // are handed over. For rayfilm-scd1-6 the left edge is 115 - 4.23 = 110.77 mm: the field says
    // 111 and the remainder is -0.23. A field without a remainder counts as exact, hence the 0.
    // Without the loop the label would print up to half a millimetre off in each direction.
    PrintFields fields{a.fields};
    for (std::size_t i = 0; i < fields.fine.size(); ++i)
        fields.fine[i] = a.remainders[i].value_or(0.0);
    // The three names stand in for picture files; their use here is to tell the label's item from
    // the others on the page by its path.
    const PrintJobs::Pictures pictures{u"front"_s, u"back"_s, u"label"_s};
    const PrintJobs::Result printed = PrintJobs::page(PrintJobs::Job::CdLabel, fields, pictures,
                                                      PageOrientation::Portrait, a.label);
    QVERIFY(printed.ok());
    const auto label = std::find_if(
        printed.page.items.cbegin(), printed.page.items.cend(),
        [&](const PageDescription::Item &item) { return item.path == pictures.label; });
    QVERIFY(label != printed.page.items.cend());

    // The clip is the square around the label's circle and the hole the square around the opening,
    // so width and height are the diameters. Both are checked, since a difference between them
    // would mean an oval.
    const auto near = [](double x, double y) { return std::abs(x - y) <= 0.01; };
    QVERIFY2(near(label->clip.width(), diameter) && near(label->clip.height(), diameter),
             qPrintable(u"the label's circle is %1 mm across"_s.arg(label->clip.width())));
    QVERIFY2(near(label->hole.width(), hole) && near(label->hole.height(), hole),
             qPrintable(u"the hole is %1 mm across"_s.arg(label->hole.width())));
    // The page is laid out from the printable area's corner, so the margins are added back before
    // the centre is compared with the preset's, which is measured on the paper.
    const QPointF centre =
        label->clip.center() + QPointF(frame.printable.left(), frame.printable.top());
    QVERIFY2(QLineF(centre, p.label->center()).length() <= 0.01,
             qPrintable(u"centre (%1, %2) on the paper"_s.arg(centre.x()).arg(centre.y())));
    // The hole has to share the label's centre exactly, because a hole placed from separately
    // rounded figures would print off the middle.
    QCOMPARE(label->hole.center(), label->clip.center());
}

// The last two rows are worked from the margins. The wrap leaves (279.4 - 273) / 2 = 3.2 mm at
// each side of landscape Letter, and a margin of 4.23 mm cuts 1.03 mm of it. The Letter label
// starts 0.6875 in or 17.46 mm down, and an 18 mm top margin cuts 0.54 mm.
void TestLayoutPresets::whatDoesNotFit_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<PaperFrame>("frame");
    QTest::addColumn<QString>("problem");

    QTest::newRow("A4 sheet on Letter")
        << u"a4-117-upper"_s << paper(QPageSize::Letter) << u"made for 210 x 297 mm paper"_s;
    QTest::newRow("sheet on landscape paper")
        << u"letter-117-lower"_s << paper(QPageSize::Letter, true)
        << u"needs the paper in portrait"_s;
    QTest::newRow("wrap on portrait paper")
        << u"dvd-wrap"_s << paper(QPageSize::A4) << u"needs the paper in landscape"_s;
    QTest::newRow("wrap on Letter with margins")
        << u"dvd-wrap"_s << paper(QPageSize::Letter, true, kUneven)
        << u"the front cover runs 1.03 mm off the printable area"_s;
    QTest::newRow("upper label above a wide top margin")
        << u"letter-117-upper"_s << paper(QPageSize::Letter, false, QMarginsF(6, 18, 6, 6))
        << u"the label runs 0.54 mm off the printable area"_s;
}

void TestLayoutPresets::whatDoesNotFit()
{
    QFETCH(QString, id);
    QFETCH(PaperFrame, frame);
    QFETCH(QString, problem);
    const PresetApplication a = LayoutPresets::apply(
        *LayoutPresets::find(LayoutPresets::builtIn(), id), frame, LayoutFields::defaults(), {});
    // A preset that does not fit still comes back with its reasons. The problems are joined before
    // the search because more than one may apply, and the row names only the one it is about.
    QVERIFY(!a.fits());
    QVERIFY2(a.problems.join(u"; "_s).contains(problem), qPrintable(a.problems.join(u"; "_s)));
}

void TestLayoutPresets::onlyThePresetsOwnFieldsChange()
{
    LayoutFields::Texts fields = LayoutFields::defaults();
    // The left field of the front cover is made unreadable on purpose. The tray card sets nothing
    // of the front, so this text has to come through as it stands; if apply read the fields in and
    // wrote them out again, it would turn into a number or a failure.
    fields[L::Fx] = u"abc"_s;
    const PresetApplication a =
        LayoutPresets::apply(*LayoutPresets::find(LayoutPresets::builtIn(), u"jewel-tray"_s),
                             paper(QPageSize::A4), fields, LabelSettings());
    for (const L line : {L::Xcoord, L::Ycoord, L::Fx, L::Fy, L::Fh, L::Fw, L::Offset})
        QCOMPARE(a.fields[line], fields[line]);
    // The 150 mm card is centred on A4: (210 - 150) / 2 = 30.
    QCOMPARE(a.fields[L::Rx], u"30"_s);
    QCOMPARE(a.fields[L::Ry], u"140"_s);
}

// Follows one preset of the user's own from the fields to the file and back, first through the
// cases where none can be made. The label is a disc without a hole, so that "no hole" has to
// survive the file as something other than a missing entry.
void TestLayoutPresets::userPresets()
{
    TestFolder folder(false);
    const PaperFrame printer = paper(QPageSize::A4, false, kUneven);
    LayoutFields::Texts fields = LayoutFields::defaults();
    fields[L::Xcoord] = u"42"_s;
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    label.hole = std::nullopt;

    QString why;
    QVERIFY(!LayoutPresets::fromFields(u"  "_s, fields, label, printer, &why));
    QVERIFY(!why.isEmpty());
    // A width of 70000 is refused, and the reason has to name the field by its label, Width. The
    // valid 120 is put back afterwards, as the presets made further down use the same texts.
    fields[L::Fw] = u"70000"_s;
    QVERIFY(!LayoutPresets::fromFields(u"mine"_s, fields, label, printer, &why));
    QVERIFY2(why.contains(u"Width"_s), qPrintable(why));
    fields[L::Fw] = u"120"_s;

    const auto mine = LayoutPresets::fromFields(u"Mine"_s, fields, label, printer);
    QVERIFY(mine);
    QVERIFY(LayoutPresets::saveUser(LayoutPresets::userFilePath(), *mine).ok);
    // Saved again under the same name: replaced, not added.
    QVERIFY(LayoutPresets::saveUser(LayoutPresets::userFilePath(), *mine).ok);
    const QList<LayoutPreset> users = LayoutPresets::loadUser(LayoutPresets::userFilePath());
    QCOMPARE(users.size(), 1);
    // The positions are kept on the paper: on another printer the items land in the same
    // places.
    QCOMPARE(users[0].label->topLeft(), QPointF(42 + 4.23, 15 + 6.35));
    // Moves the preset from a printer with margins to one without. 42 + 4.23 = 46.23 mm on the
    // paper now rounds to 46 in the field, and the back cover's 140 + 6.35 = 146.35 to 146. The
    // fields change so that the print stays where it was.
    const PresetApplication pdf =
        LayoutPresets::apply(users[0], paper(QPageSize::A4), LayoutFields::defaults(), {});
    QCOMPARE(pdf.fields[L::Xcoord], u"46"_s);
    QCOMPARE(pdf.fields[L::Ry], u"146"_s);
    QVERIFY(pdf.label.isDisc());
    QVERIFY(!pdf.label.hole);
    // The full list joins the shipped presets with those of the user file, and a lookup ignores
    // case there too: "Mine" was saved and "mine" finds it.
    QVERIFY(LayoutPresets::find(LayoutPresets::all(), u"mine"_s));

    // A layout that a preset filled keeps the preset's fractions when it is saved again.
    std::array<double, LayoutFields::size> fine{};
    // The fractions are handed in beside the texts. The field reads 15, the label really stands at
    // 15.43 mm, and the preset holds 15 + 0.43 + 6.35 = 21.78 mm on the paper. Without them, each
    // round of applying and saving could shift the label by the rounding.
    fine[L::Ycoord] = 0.43;
    const auto exact = LayoutPresets::fromFields(u"Exact"_s, fields, label, printer, nullptr, fine);
    QVERIFY(exact);
    QCOMPARE(exact->label->top(), 15 + 0.43 + 6.35);
}

void TestLayoutPresets::damagedUserPresetIsSkipped()
{
    TestFolder folder(false);
    // The second entry has three values where a label needs four, and one of them is a word. Only
    // that entry is given up, with a warning, and the good one before it still loads.
    folder.write(u"presets.ini"_s, "[preset]\nname=good\nlabel=10 10 117 117\n\n"
                                   "[preset]\nname=bad\nlabel=10 ten 117\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"damaged preset"_s));
    const QList<LayoutPreset> users = LayoutPresets::loadUser(LayoutPresets::userFilePath());
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].name, u"good"_s);
}

void TestLayoutPresets::rewriteKeepsWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("unread"); // groups the program cannot read
    QTest::newRow("a shape it does not know")
        << QByteArray("[preset]\nname=Oval\nlabel=10 10 117 117\nshape=oval\n\n");
    QTest::newRow("a number that does not read")
        << QByteArray("[preset]\nname=Bad\nlabel=10 ten 117\n\n");
    QTest::newRow("another kind of group") << QByteArray("[printer]\nname=Kitchen\nshift=0.5\n\n");
    // This row begins with a # because the test looks at that character to decide where the text
    // goes in the file.
    QTest::newRow("lines before the first group")
        << QByteArray("# written by hand\nstray line\n\n");
}

// Saving a preset keeps every entry of presets.ini the program could not read, as it stood.
void TestLayoutPresets::rewriteKeepsWhatItCannotRead()
{
    QFETCH(QByteArray, unread);
    TestFolder folder(false);
    const QByteArray good = "[preset]\nname=Good\nlabel=10 10 117 117\n\n";
    // Lines outside a group can only stand at the top, since below a heading they would belong to
    // that group. The other rows go after the good preset, so the rewrite has to carry over text
    // that follows an entry it did read.
    const QByteArray before = unread.startsWith('#') ? unread + good : good + unread;
    folder.write(u"presets.ini"_s, before);
    LayoutPreset mine;
    mine.id = mine.name = u"Mine"_s;
    mine.kind = LayoutPreset::Kind::User;
    mine.front = QRectF(15, 15, 120, 120);
    QVERIFY(LayoutPresets::saveUser(LayoutPresets::userFilePath(), mine).ok);
    const QByteArray after = folder.read(u"presets.ini"_s);
    // Compared byte by byte as a prefix: comments, blank lines and order must be unchanged, and
    // the new preset may only be added after them.
    QVERIFY2(after.startsWith(before), after.constData());
    const QList<LayoutPreset> read = LayoutPresets::loadUser(LayoutPresets::userFilePath());
    // The unreadable group is kept in the file and yet not offered as a preset, so only Good and
    // Mine are counted.
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].name, u"Good"_s);
    QCOMPARE(read[1].name, u"Mine"_s);
    QCOMPARE(*read[1].front, QRectF(15, 15, 120, 120));
    // Saved again: the same name replaced, the rest still as it stood.
    mine.front = QRectF(20, 15, 120, 120);
    // Replacing Mine must not disturb what stands before it, and the count of 2 below shows that
    // the first version did not stay behind.
    QVERIFY(LayoutPresets::saveUser(LayoutPresets::userFilePath(), mine).ok);
    QVERIFY(folder.read(u"presets.ini"_s).startsWith(before));
    QCOMPARE(LayoutPresets::loadUser(LayoutPresets::userFilePath()).size(), 2);
}

// A file over the size the program reads (some 3000 presets) cannot be carried over: it is
// left as it is, and the error names it.
void TestLayoutPresets::fileTooLargeIsNotRewritten()
{
    TestFolder folder(false);
    QByteArray big;
    // Adds valid entries until the size first passes the cap, which leaves the file over it by
    // less than one entry. As each entry could be read by itself, the size is the only ground for
    // refusing.
    for (int i = 0; big.size() <= LayoutPresets::readCap; ++i)
        big += "[preset]\nname=Sheet " + QByteArray::number(i) +
               "\nlabel=46.5 21.4 117 117\n"
               "shape=disc\nhole=41\n\n";
    folder.write(u"presets.ini"_s, big);
    const std::optional<LayoutPreset> mine = LayoutPresets::fromFields(
        u"Mine"_s, LayoutFields::defaults(), LabelSettings(), paper(QPageSize::A4));
    QVERIFY(mine);
    const FileResult saved = LayoutPresets::saveUser(LayoutPresets::userFilePath(), *mine);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains(u"presets.ini is not rewritten"_s) &&
                 saved.error.contains(u"larger than 256 KB"_s),
             qPrintable(saved.error));
    // The bytes are compared after the refusal, because a rewrite from a cut-off reading would
    // lose the presets beyond the cap.
    QCOMPARE(folder.read(u"presets.ini"_s), big);

    // The dialog says so where the user saved.
    PresetsDialog dialog(paper(QPageSize::A4), LayoutFields::defaults(), LabelSettings(),
                         LayoutPresets::userFilePath());
    // The same refusal through the dialog: the description label has to start with "Not saved: "
    // and the full path of the file, so the user can find it, and the file must again be
    // unchanged.
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtPresetName"_s), u"Mine"_s);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdSaveAs"_s), Qt::LeftButton);
    QVERIFY(dialog.findChild<QLabel *>(u"lblDescription"_s)
                ->text()
                .startsWith(u"Not saved: "_s + folder.file(u"presets.ini"_s)));
    QCOMPARE(folder.read(u"presets.ini"_s), big);
}

void TestLayoutPresets::listing()
{
    // One line for each preset, with tabs between id, name, paper and positions, in a form that
    // scripts can split. The position of a label is its top-left corner on the paper, not its
    // centre. The local variable hides the helper function of the same name inside this test.
    const QStringList lines = LayoutPresets::listing(LayoutPresets::builtIn());
    QCOMPARE(lines.size(), LayoutPresets::builtIn().size());
    QVERIFY2(lines.contains(u"avery-l6015-upper\tAvery L6015, upper label\t210 x 297 mm\t"
                            u"label 117 mm at (46.5, 21.4)"_s),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(u"dvd-wrap\tDVD case full wrap, 273 x 183\tany paper, landscape\t"
                            u"front 273 x 183 centred"_s),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(u"jewel-case\tJewel case booklet and tray card\tany paper\t"
                            u"front 120 x 120 centred across, top 15; back 150 x 118 centred "
                            u"across, top 140"_s),
             qPrintable(lines.join(u'\n')));
}

void TestLayoutPresets::paperOfAPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    // The frame's paper is measured as turned: landscape Letter is 279.4 mm wide and 215.9 mm
    // high. upright() swaps the two back, which gives the size a sheet preset is written in.
    const PaperFrame frame = PaperFrame::of(printer);
    QCOMPARE(frame.orientation, QPageLayout::Landscape);
    QVERIFY(std::abs(frame.paper.width() - 279.4) < 0.01);
    QVERIFY(std::abs(frame.paper.height() - 215.9) < 0.01);
    QCOMPARE(frame.upright(), frame.paper.transposed());
    QCOMPARE(frame.printableRect(), QRectF(QPointF(0, 0), frame.paper)); // a PDF: to the edges
}

// Rows with an error leave the last two columns empty, because the test stops once it has checked
// the message. The errors repeat the option as typed, for example "--hole 2", so that a user sees
// which one to change.
void TestLayoutPresets::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("options"); // name=value pairs
    QTest::addColumn<QString>("error");       // part of the error; empty for none
    QTest::addColumn<QString>("label");       // shape/hole/bleed/cut/fold after the options
    QTest::addColumn<QString>("xcoord");

    QTest::newRow("none: the stored settings")
        << QStringList{} << QString() << u"square/41 mm/0/0/0"_s << u"15"_s;
    QTest::newRow("every option") << QStringList{u"shape=disc"_s, u"hole=none"_s, u"bleed=1.5"_s,
                                                 u"cut"_s, u"fold"_s}
                                  << QString() << u"disc/none/1.5/1/1"_s << u"15"_s;
    // The preset brings a 17.6 mm hole and the separate option sets it to 41 mm, while the disc
    // shape and the position stay the preset's. 46.5 mm across becomes 47 in the field.
    QTest::newRow("preset, then an option over it")
        << QStringList{u"preset=A4-117-FULL-UPPER"_s, u"hole=41"_s} << QString()
        << u"disc/41 mm/0/0/0"_s << u"47"_s;
    QTest::newRow("unknown shape")
        << QStringList{u"shape=oval"_s} << u"--label-shape oval"_s << QString() << QString();
    QTest::newRow("hole too small")
        << QStringList{u"hole=2"_s} << u"--hole 2"_s << QString() << QString();
    QTest::newRow("bleed too large")
        << QStringList{u"bleed=3"_s} << u"--bleed 3"_s << QString() << QString();
    QTest::newRow("unknown preset") << QStringList{u"preset=a5-sheet"_s}
                                    << u"no such preset: a5-sheet"_s << QString() << QString();
    QTest::newRow("preset that does not fit") << QStringList{u"preset=letter-117-upper"_s}
                                              << u"does not fit A4"_s << QString() << QString();
}

void TestLayoutPresets::commandLineOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    QFETCH(QString, label);
    QFETCH(QString, xcoord);

    JobLabelOptions o;
    for (const QString &option : options) {
        // An option without an equals sign, such as cut, gives its name and an empty value. Each
        // one goes into a member of its own, so the order in which they were given is lost, and
        // apply itself has to put the preset before the single options.
        const QString name = option.section(u'=', 0, 0), value = option.section(u'=', 1);
        if (name == "shape"_L1)
            o.shape = value;
        else if (name == "hole"_L1)
            o.hole = value;
        else if (name == "bleed"_L1)
            o.bleed = value;
        else if (name == "preset"_L1)
            o.preset = value;
        // The two switches are gathered with |= because this runs for each option; a plain
        // assignment would let the next option switch them off again.
        o.cutLines |= name == "cut"_L1;
        o.foldLines |= name == "fold"_L1;
    }
    const JobLabelOptions::Result r = o.apply(LayoutFields::defaults(), LabelSettings(),
                                              paper(QPageSize::A4), LayoutPresets::builtIn());
    if (!error.isEmpty()) {
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error));
    // Packs the five settings into one text so that a row can state them together. The two strings
    // are filled in by a single arg call, and the flags are turned into 0 or 1 by the casts.
    QCOMPARE(
        u"%1/%2/%3/%4/%5"_s
            .arg(LabelSettings::shapeName(r.label.shape), LabelSettings::holeText(r.label.hole))
            .arg(r.label.bleed)
            .arg(int(r.label.cutLines))
            .arg(int(r.label.foldLines)),
        label);
    QCOMPARE(r.fields[L::Xcoord], xcoord);
}

// Takes the dialog through its plain path: choose a row, read the description, press Apply. The
// printer has margins, so the fields expected at the end are not the sheet's own figures.
void TestLayoutPresets::dialogAppliesTheChosenPreset()
{
    TestFolder folder(false);
    PresetsDialog dialog(paper(QPageSize::A4, false, kUneven), LayoutFields::defaults(),
                         LabelSettings(), LayoutPresets::userFilePath());
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    auto *apply = dialog.findChild<QPushButton *>(u"cmdApply"_s);
    auto *description = dialog.findChild<QLabel *>(u"lblDescription"_s);
    QVERIFY(list && apply && description);
    QListWidgetItem *lower = row(list, u"Avery L6015, lower label"_s);
    QVERIFY(lower);
    list->setCurrentItem(lower);
    QVERIFY(description->text().contains(u"L6015"_s));
    QVERIFY(apply->isEnabled());
    // The spy has to exist before the click, since it records only signals sent after it was made.
    // Exactly one is expected, so Apply closes the dialog once.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(accepted.size(), 1);
    QVERIFY(dialog.applied());
    // 46.5 - 4.23 across and 159.83 - 6.35 down, in whole millimetres.
    QCOMPARE(dialog.applied()->fields[L::Xcoord], u"42"_s);
    QCOMPARE(dialog.applied()->fields[L::Ycoord], u"153"_s);
    QVERIFY(dialog.applied()->label.isDisc());
}

void TestLayoutPresets::dialogRefusesWhatDoesNotFit()
{
    TestFolder folder(false);
    PresetsDialog dialog(paper(QPageSize::Letter), LayoutFields::defaults(), LabelSettings(),
                         LayoutPresets::userFilePath());
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    // On Letter paper the A4 sheet is still in the list and can be chosen; what is withheld is
    // Apply. The click on the disabled button checks that applied() stays empty, so a caller has
    // nothing to take over.
    list->setCurrentItem(row(list, u"Avery L6015, upper label"_s));
    QVERIFY(dialog.findChild<QLabel *>(u"lblDescription"_s)
                ->text()
                .contains(u"Made for A4 paper; the paper in force is Letter."_s));
    auto *apply = dialog.findChild<QPushButton *>(u"cmdApply"_s);
    QVERIFY(!apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(!dialog.applied());
}

void TestLayoutPresets::dialogSavesTheCurrentFields()
{
    TestFolder folder(false);
    LayoutFields::Texts fields = LayoutFields::defaults();
    fields[L::Ycoord] = u"20"_s;
    PresetsDialog dialog(paper(QPageSize::A4), fields, LabelSettings(),
                         LayoutPresets::userFilePath());
    QSignalSpy saved(&dialog, &PresetsDialog::presetSaved);
    auto *save = dialog.findChild<QPushButton *>(u"cmdSaveAs"_s);
    // Pressing Save with the name left empty must neither send the signal nor create the file.
    QTest::mouseClick(save, Qt::LeftButton); // no name yet: nothing saved
    QCOMPARE(saved.size(), 0);
    QVERIFY(!folder.exists(u"presets.ini"_s));
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtPresetName"_s), u"Kitchen printer"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(saved.size(), 1);
    QVERIFY(folder.exists(u"presets.ini"_s));
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    // The new preset is chosen as soon as it is saved, under the heading Yours, so Apply can
    // follow directly.
    QCOMPARE(list->currentItem()->text(), u"Yours: Kitchen printer"_s);
    // Applying it gives the fields back.
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdApply"_s), Qt::LeftButton);
    QVERIFY(dialog.applied());
    // With no margins and whole millimetres nothing is rounded on the way to the file and back, so
    // the complete set of fields can be compared for equality.
    QCOMPARE(dialog.applied()->fields, fields);
}

void TestLayoutPresets::dialogFindsASheetByMakerAndCode()
{
    TestFolder folder(false);
    PresetsDialog dialog(paper(QPageSize::A4), LayoutFields::defaults(), LabelSettings(),
                         LayoutPresets::userFilePath());
    auto *filter = dialog.findChild<QLineEdit *>(u"txtFilter"_s);
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    auto *apply = dialog.findChild<QPushButton *>(u"cmdApply"_s);
    auto *description = dialog.findChild<QLabel *>(u"lblDescription"_s);
    QVERIFY(filter && list && apply && description);
    // The filter hides rows and leaves them in the list, so count() stays the same, and the
    // visible rows have to be collected one at a time. The lambda reads the list anew at each
    // call.
    const auto shown = [list] {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            if (!list->isRowHidden(i))
                rows << list->item(i)->text();
        return rows;
    };
    QCOMPARE(shown().size(), list->count());

    QTest::keyClicks(filter, u"herma 5115"_s);
    QCOMPARE(shown(), (QStringList{u"A4 sheet: Herma 5115, upper label"_s,
                                   u"A4 sheet: Herma 5115, lower label"_s}));
    // Typing moves the choice to the first row that matches, without a click, so the description
    // and Apply belong to a visible sheet.
    QCOMPARE(list->currentItem()->text(), u"A4 sheet: Herma 5115, upper label"_s);
    QVERIFY(description->text().startsWith(u"Herma 5115 CD/DVD labels"_s));
    QVERIFY(apply->isEnabled());

    // keyClicks adds to what the field already holds, so the old filter is cleared before each new
    // one.
    filter->clear();
    QTest::keyClicks(filter, u"zz 99"_s);
    QVERIFY(shown().isEmpty());
    QVERIFY(!apply->isEnabled());
    QVERIFY(description->text().startsWith(u"No preset matches \u201czz 99\u201d."_s));
    // With no row left there is nothing chosen, and the click must not apply the sheet from the
    // filter before.
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(!dialog.applied());

    // Letter sheets on A4 paper: greyed, and still there to choose.
    filter->clear();
    QTest::keyClicks(filter, u"5931 lower"_s);
    // The typed words need not stand side by side: a comma comes between 5931 and lower in the
    // name. The test asks only that this row is among those shown, which leaves room for other
    // sheets that mention the same code.
    QVERIFY(shown().contains(u"Letter sheet: Avery 5931, lower label"_s));
    QCOMPARE(list->currentItem()->text(), u"Letter sheet: Avery 5931, lower label"_s);
    QCOMPARE(list->currentItem()->foreground().color(),
             dialog.palette().color(QPalette::Disabled, QPalette::Text));
}

void TestLayoutPresets::dialogShowsWhatPrints_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<PaperFrame>("frame");
    QTest::addColumn<QStringList>("says"); // lines of the description, from the third on

    QTest::newRow("sheet on a PDF")
        << u"Avery L6015, upper label"_s << paper(QPageSize::A4)
        << QStringList{u"Prints on A4 at: CD label left 46.5, CD label top 21.4, CD label "
                       u"diameter 117 (mm from the corner of the printable area, here the "
                       u"paper's own corner)."_s,
                       u"The fields show whole millimetres (47, 21, 117); the fractions are "
                       u"kept beside them, so the items print at these figures while the "
                       u"fields show those values."_s};
    QTest::newRow("sheet on a printer with margins")
        << u"Avery L6015, lower label"_s << paper(QPageSize::A4, false, kUneven)
        << QStringList{u"Prints on A4 at: CD label left 42.27, CD label top 153.48, CD label "
                       u"diameter 117 (mm from the corner of the printable area, 4.23 mm right "
                       u"and 6.35 mm down from the paper's)."_s,
                       u"The fields show whole millimetres (42, 153, 117); the fractions are "
                       u"kept beside them, so the items print at these figures while the "
                       u"fields show those values."_s};
    // All four figures are whole, with the left edge at (210 - 150) / 2 = 30, so the sentence
    // about fractions has to be absent and one line is left.
    QTest::newRow("whole millimetres need no word on fractions")
        << u"Jewel case tray card, 150 x 118"_s << paper(QPageSize::A4)
        << QStringList{u"Prints on A4 at: Back cover left 30, Back cover top 140, Back cover "
                       u"height 118, Back cover width 150 (mm from the corner of the printable "
                       u"area, here the paper's own corner)."_s};
    // The label starts 5 mm from both edges of the paper. Across, 5 - 4.23 = 0.77 mm is still
    // inside; down, 5 - 6.35 = -1.35 mm lies above the printable area. The figures are shown even
    // so, negative one included, followed by the reason why the sheet does not fit.
    QTest::newRow("off the printable area")
        << u"Data Becker 0562, label 1"_s << paper(QPageSize::A4, false, kUneven)
        << QStringList{u"Prints on A4 at: CD label left 0.77, CD label top -1.35, CD label "
                       u"diameter 116 (mm from the corner of the printable area, 4.23 mm right "
                       u"and 6.35 mm down from the paper's)."_s,
                       u"The fields show whole millimetres (1, -1, 116); the fractions are "
                       u"kept beside them, so the items print at these figures while the "
                       u"fields show those values."_s,
                       u"Does not fit: the label runs 1.35 mm off the printable area."_s};
}

// The figures the job prints with, fractions included, in millimetres from the printable
// area's corner; never the old word on rounding.
void TestLayoutPresets::dialogShowsWhatPrints()
{
    QFETCH(QString, preset);
    QFETCH(PaperFrame, frame);
    QFETCH(QStringList, says);
    TestFolder folder(false);
    PresetsDialog dialog(frame, LayoutFields::defaults(), LabelSettings(),
                         LayoutPresets::userFilePath());
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    QListWidgetItem *item = row(list, preset);
    QVERIFY(item);
    list->setCurrentItem(item);
    // The first line describes the sheet and the second gives its figures on the paper. Those from
    // the third on depend on the printer, and they are compared whole, so an added or missing
    // sentence fails too.
    const QStringList text = lines(dialog.findChild<QLabel *>(u"lblDescription"_s)->text());
    QVERIFY(text.size() >= 2);
    QVERIFY2(text[1].startsWith(u"On the sheet (mm from the paper's top-left corner): "_s),
             qPrintable(text[1]));
    QCOMPARE(text.mid(2), says);
}

// A Letter sheet chosen on A4: the dialog offers Letter, switches through the caller and then
// applies the sheet for the new paper.
void TestLayoutPresets::dialogSwitchesThePaper()
{
    TestFolder folder(false);
    // Declared before the dialog because the callback holds a reference to it. It records what the
    // dialog asks for, so the request can be checked apart from the answer.
    QList<QPair<QSizeF, QPageLayout::Orientation>> asked;
    PresetsDialog dialog(paper(QPageSize::A4), LayoutFields::defaults(), LabelSettings(),
                         LayoutPresets::userFilePath(), nullptr,
                         [&asked](QSizeF upright, QPageLayout::Orientation o, QString *) {
                             asked.append({upright, o});
                             // The answer has margins that the first frame lacked. The dialog must
                             // go on with the frame it is given back, and the paper line and the
                             // fields checked below come out right only if it does.
                             return std::optional(
                                 paper(QPageSize::Letter, o == QPageLayout::Landscape, kUneven));
                         });
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    auto *button = dialog.findChild<QPushButton *>(u"cmdPaper"_s);
    auto *apply = dialog.findChild<QPushButton *>(u"cmdApply"_s);
    auto *paperLabel = dialog.findChild<QLabel *>(u"lblPaper"_s);
    QVERIFY(list && button && apply && paperLabel);
    QCOMPARE(paperLabel->text(), u"Paper: A4, portrait; printed to its edges."_s);
    // isHidden tells whether the button itself was hidden. This dialog is not shown in the test,
    // so isVisible would be false for its widgets in any case and would prove nothing.
    QVERIFY(button->isHidden());

    list->setCurrentItem(row(list, u"Avery 5931, upper label"_s));
    QVERIFY(!apply->isEnabled());
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), u"Use Letter &paper"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    // The size is asked for as the upright sheet, with the orientation passed beside it, so a
    // landscape preset does not need a turned size.
    QCOMPARE(asked[0].first, QSizeF(215.9, 279.4));
    QCOMPARE(asked[0].second, QPageLayout::Portrait);
    QVERIFY(dialog.paperSwitched());
    QVERIFY(button->isHidden());
    QCOMPARE(paperLabel->text(),
             u"Paper: Letter, portrait; its printable area starts 4.23 mm in from the left edge "
             u"and 6.35 mm down."_s);
    QVERIFY(apply->isEnabled());
    // A4 sheets are now the ones greyed.
    QCOMPARE(row(list, u"Avery L6015, upper label"_s)->foreground().color(),
             dialog.palette().color(QPalette::Disabled, QPalette::Text));
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(dialog.applied());
    // 49.21 - 4.23 across, 17.46 - 6.35 down.
    QCOMPARE(dialog.applied()->fields[L::Xcoord], u"45"_s);
    QCOMPARE(dialog.applied()->fields[L::Ycoord], u"11"_s);
    // The field holds 45, but the exact position is 44.9825 mm. It is kept with the result, so the
    // job can print at the sheet's figure.
    QVERIFY(std::abs(dialog.applied()->exact(L::Xcoord) - (49.2125 - 4.23)) < 0.001);
}

// The DVD wrap on portrait paper would start left of the paper's edge: said in words, with the
// way to landscape, never as a field value of -32.
void TestLayoutPresets::dialogExplainsAWrapOnPortraitPaper()
{
    TestFolder folder(false);
    PresetsDialog dialog(
        paper(QPageSize::A4), LayoutFields::defaults(), LabelSettings(),
        LayoutPresets::userFilePath(), nullptr, [](QSizeF, QPageLayout::Orientation o, QString *) {
            return std::optional(paper(QPageSize::A4, o == QPageLayout::Landscape));
        });
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    list->setCurrentItem(row(list, u"DVD case full wrap, 273 x 183"_s));
    const QString text = dialog.findChild<QLabel *>(u"lblDescription"_s)->text();
    // (210 - 273) / 2 = -31.5 mm is where the centred wrap would start on portrait paper. The text
    // gives this as a distance past the paper's edge, along with the cure.
    QVERIFY2(text.contains(u"It is 273 mm wide, wider than A4 paper in portrait (210 mm): it "
                           u"would start 31.5 mm left of the paper's edge. Turned to landscape "
                           u"it fits, centred."_s),
             qPrintable(text));
    QVERIFY(!text.contains(u"-32"_s));
    auto *button = dialog.findChild<QPushButton *>(u"cmdPaper"_s);
    QCOMPARE(button->text(), u"Turn the &paper to landscape"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    // After the turn the wrap is centred both ways: (297 - 273) / 2 = 12 across and (210 - 183) /
    // 2 = 13.5 down.
    QVERIFY(dialog.findChild<QLabel *>(u"lblDescription"_s)
                ->text()
                .contains(u"Prints on A4 at: Front cover left 12, Front cover top 13.5"_s));
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdApply"_s), Qt::LeftButton);
    QVERIFY(dialog.applied());
    QCOMPARE(dialog.applied()->fields[L::Fx], u"12"_s);
}

void TestLayoutPresets::dialogFocusInReadingOrder()
{
    TestFolder folder(false);
    PresetsDialog dialog(paper(QPageSize::A4), LayoutFields::defaults(), LabelSettings(),
                         LayoutPresets::userFilePath(), nullptr,
                         [](QSizeF, QPageLayout::Orientation, QString *) {
                             return std::optional(paper(QPageSize::Letter));
                         });
    // The dialog is really shown in this test, because the walk below skips widgets that are not
    // visible, and before a window is shown that is all of them.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    list->setCurrentItem(row(list, u"Avery 5931, upper label"_s)); // shows the paper button
    QStringList order;
    QWidget *w = dialog.findChild<QLineEdit *>(u"txtFilter"_s);
    // Follows the focus chain from the filter for the seven stops expected. The inner loop passes
    // over widgets that Tab does not reach, hidden ones, unnamed ones and Qt's own helpers, whose
    // names start with qt_. The chain is a ring, and the filter itself meets the conditions, so
    // the loop comes to an end.
    for (int i = 0; i < 7; ++i) {
        order << w->objectName();
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || w->objectName().isEmpty() ||
               w->objectName().startsWith(u"qt_"_s));
    }
    QCOMPARE(order, (QStringList{u"txtFilter"_s, u"lstPresets"_s, u"cmdPaper"_s, u"txtPresetName"_s,
                                 u"cmdSaveAs"_s, u"cmdApply"_s, u"cmdCancel"_s}));
    // Choosing a row from code must not take the focus away from the filter, where the user starts
    // to type.
    QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit *>(u"txtFilter"_s));
}

// The dialog tests need widgets, so this main has to set up a full application object; a main
// without a GUI would not do. The moc output is included after it because the class with Q_OBJECT
// is defined in this source and not in a header.
QTEST_MAIN(TestLayoutPresets)
#include "tst_LayoutPresets.moc"
