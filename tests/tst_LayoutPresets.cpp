// Sheet and case presets: where their fields put each item on the paper, what does not fit,
// the user's own presets, and the dialog that offers them.
#include "model/JobLabelOptions.h"
#include "model/LayoutPresets.h"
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

Q_DECLARE_METATYPE(PaperFrame)

namespace {

using L = LayoutRecord::Line;

PaperFrame paper(QPageSize::PageSizeId id, bool landscape = false, QMarginsF margins = QMarginsF())
{
    PaperFrame f = PaperFrame::wholeSheet(QPageSize(id), landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    f.printable = margins;
    return f;
}

// The margins of the test print queue with uneven hardware margins.
const QMarginsF kUneven(4.23, 6.35, 4.23, 12.7);

double field(const PresetApplication &a, L line)
{
    return a.fields[std::size_t(line)].toDouble();
}

} // namespace

class TestLayoutPresets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPresetLandsWhereItsSheetSays_data();
    void everyPresetLandsWhereItsSheetSays();
    void labelSheetSetsTheDiscAndItsHole();
    void whatDoesNotFit_data();
    void whatDoesNotFit();
    void onlyThePresetsOwnFieldsChange();
    void userPresets();
    void damagedUserPresetIsSkipped();
    void listing();
    void paperOfAPrinter();
    void commandLineOptions_data();
    void commandLineOptions();
    void dialogAppliesTheChosenPreset();
    void dialogRefusesWhatDoesNotFit();
    void dialogSavesTheCurrentFields();
};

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
    const bool letter = p.paper && p.paper->width() > 215;
    PaperFrame frame =
        paper(letter ? QPageSize::Letter : QPageSize::A4, p.orientation == QPageLayout::Landscape,
              uneven ? kUneven : QMarginsF());
    const PresetApplication a =
        LayoutPresets::apply(p, frame, LayoutFields::defaults(), LabelSettings());
    QVERIFY2(a.fits(), qPrintable(a.problems.join(u"; "_s)));

    // Fields plus the printable area's corner give the paper position, to the whole
    // millimetre the fields hold.
    const double ox = frame.printable.left(), oy = frame.printable.top();
    QVERIFY(a.rounding <= 0.71);
    if (p.label) {
        const double d = field(a, L::Offset);
        QCOMPARE(d, std::round(p.label->width()));
        const QPointF centre(field(a, L::Xcoord) + ox + d / 2, field(a, L::Ycoord) + oy + d / 2);
        QVERIFY2(QLineF(centre, p.label->center()).length() <= a.rounding + 1e-9,
                 qPrintable(u"centre (%1, %2)"_s.arg(centre.x()).arg(centre.y())));
    }
    if (p.front) {
        const double left = field(a, L::Fx) + ox;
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
    QVERIFY(!a.fits());
    QVERIFY2(a.problems.join(u"; "_s).contains(problem), qPrintable(a.problems.join(u"; "_s)));
}

void TestLayoutPresets::onlyThePresetsOwnFieldsChange()
{
    LayoutFields::Texts fields = LayoutFields::defaults();
    fields[L::Fx] = u"abc"_s;
    const PresetApplication a =
        LayoutPresets::apply(*LayoutPresets::find(LayoutPresets::builtIn(), u"jewel-tray"_s),
                             paper(QPageSize::A4), fields, LabelSettings());
    for (const L line : {L::Xcoord, L::Ycoord, L::Fx, L::Fy, L::Fh, L::Fw, L::Offset})
        QCOMPARE(a.fields[line], fields[line]);
    QCOMPARE(a.fields[L::Rx], u"30"_s);
    QCOMPARE(a.fields[L::Ry], u"140"_s);
}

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
    const PresetApplication pdf =
        LayoutPresets::apply(users[0], paper(QPageSize::A4), LayoutFields::defaults(), {});
    QCOMPARE(pdf.fields[L::Xcoord], u"46"_s);
    QCOMPARE(pdf.fields[L::Ry], u"146"_s);
    QVERIFY(pdf.label.isDisc());
    QVERIFY(!pdf.label.hole);
    QVERIFY(LayoutPresets::find(LayoutPresets::all(), u"mine"_s));

    // A layout that a preset filled keeps the preset's fractions when it is saved again.
    std::array<double, LayoutFields::size> fine{};
    fine[L::Ycoord] = 0.43;
    const auto exact = LayoutPresets::fromFields(u"Exact"_s, fields, label, printer, nullptr, fine);
    QVERIFY(exact);
    QCOMPARE(exact->label->top(), 15 + 0.43 + 6.35);
}

void TestLayoutPresets::damagedUserPresetIsSkipped()
{
    TestFolder folder(false);
    folder.write(u"presets.ini"_s, "[preset]\nname=good\nlabel=10 10 117 117\n\n"
                                   "[preset]\nname=bad\nlabel=10 ten 117\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"damaged preset"_s));
    const QList<LayoutPreset> users = LayoutPresets::loadUser(LayoutPresets::userFilePath());
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].name, u"good"_s);
}

void TestLayoutPresets::listing()
{
    const QStringList lines = LayoutPresets::listing(LayoutPresets::builtIn());
    QCOMPARE(lines.size(), LayoutPresets::builtIn().size());
    QVERIFY2(lines.contains(u"a4-117-upper\tA4 2-up, 117 mm, upper label\t210 x 297 mm\t"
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
    const PaperFrame frame = PaperFrame::of(printer);
    QCOMPARE(frame.orientation, QPageLayout::Landscape);
    QVERIFY(std::abs(frame.paper.width() - 279.4) < 0.01);
    QVERIFY(std::abs(frame.paper.height() - 215.9) < 0.01);
    QCOMPARE(frame.upright(), frame.paper.transposed());
    QCOMPARE(frame.printableRect(), QRectF(QPointF(0, 0), frame.paper)); // a PDF: to the edges
}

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
        const QString name = option.section(u'=', 0, 0), value = option.section(u'=', 1);
        if (name == "shape"_L1)
            o.shape = value;
        else if (name == "hole"_L1)
            o.hole = value;
        else if (name == "bleed"_L1)
            o.bleed = value;
        else if (name == "preset"_L1)
            o.preset = value;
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
    QCOMPARE(
        u"%1/%2/%3/%4/%5"_s
            .arg(LabelSettings::shapeName(r.label.shape), LabelSettings::holeText(r.label.hole))
            .arg(r.label.bleed)
            .arg(int(r.label.cutLines))
            .arg(int(r.label.foldLines)),
        label);
    QCOMPARE(r.fields[L::Xcoord], xcoord);
}

void TestLayoutPresets::dialogAppliesTheChosenPreset()
{
    TestFolder folder(false);
    PresetsDialog dialog(paper(QPageSize::A4, false, kUneven), LayoutFields::defaults(),
                         LabelSettings(), LayoutPresets::userFilePath());
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    auto *apply = dialog.findChild<QPushButton *>(u"cmdApply"_s);
    auto *description = dialog.findChild<QLabel *>(u"lblDescription"_s);
    QVERIFY(list && apply && description);
    const auto row = list->findItems(u"A4 2-up, 117 mm, lower label"_s, Qt::MatchEndsWith);
    QCOMPARE(row.size(), 1);
    list->setCurrentItem(row[0]);
    QVERIFY(description->text().contains(u"L6015"_s));
    QVERIFY(apply->isEnabled());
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
    list->setCurrentItem(list->findItems(u"A4 2-up, 117 mm, upper label"_s, Qt::MatchEndsWith)[0]);
    QVERIFY(dialog.findChild<QLabel *>(u"lblDescription"_s)->text().contains(u"Does not fit"_s));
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
    QTest::mouseClick(save, Qt::LeftButton); // no name yet: nothing saved
    QCOMPARE(saved.size(), 0);
    QVERIFY(!folder.exists(u"presets.ini"_s));
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"txtPresetName"_s), u"Kitchen printer"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(saved.size(), 1);
    QVERIFY(folder.exists(u"presets.ini"_s));
    auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
    QCOMPARE(list->currentItem()->text(), u"Yours: Kitchen printer"_s);
    // Applying it gives the fields back.
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdApply"_s), Qt::LeftButton);
    QVERIFY(dialog.applied());
    QCOMPARE(dialog.applied()->fields, fields);
}

QTEST_MAIN(TestLayoutPresets)
#include "tst_LayoutPresets.moc"
