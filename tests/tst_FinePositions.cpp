// The fine part of a preset's positions: kept beside the layout, added by the jobs only while
// a field holds what the preset put there, and read leniently.
#include "TestFolder.h"
#include "model/document/FinePositions.h"
#include "model/document/LayoutPresets.h"
#include "model/page/PrintJobs.h"
#include "model/settings/SettingsStore.h"

#include <QPageSize>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Uneven printable margins, as the printing tests' queue with margins has them.
const QMarginsF kUneven(4.23, 6.35, 3.1, 12.7);

// Where the preset says its items lie on the paper: label, front, back (null when it has none).
QList<QRectF> onPaper(const LayoutPreset &p, const PaperFrame &frame)
{
    const auto place = [&](const std::optional<QRectF> &r) {
        if (!r)
            return QRectF();
        QRectF out = *r;
        if (p.centreAcross)
            out.moveLeft((frame.paper.width() - r->width()) / 2);
        if (p.centreDown)
            out.moveTop((frame.paper.height() - r->height()) / 2);
        return out;
    };
    return {place(p.label), place(p.front), place(p.back)};
}

PaperFrame printerPaper(const LayoutPreset &preset)
{
    const QPageSize size(preset.paper && preset.paper->width() > 212 ? QPageSize::Letter
                                                                     : QPageSize::A4);
    PaperFrame f = PaperFrame::wholeSheet(size, preset.orientation);
    // A sheet whose labels come nearer an edge than these margins goes to a printer that
    // reaches that far.
    QMarginsF m = kUneven;
    for (const QRectF &r : onPaper(preset, f))
        if (!r.isNull())
            m = QMarginsF(std::min(m.left(), r.left()), std::min(m.top(), r.top()),
                          std::min(m.right(), f.paper.width() - r.right()),
                          std::min(m.bottom(), f.paper.height() - r.bottom()));
    f.printable = m;
    return f;
}

// The largest distance between an edge of want and the same edge of got.
double worstEdge(const QRectF &want, const QRectF &got)
{
    return std::max({std::abs(want.left() - got.left()), std::abs(want.top() - got.top()),
                     std::abs(want.right() - got.right()), std::abs(want.bottom() - got.bottom())});
}

} // namespace

class TestFinePositions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presetsLandOnTheSheet_data();
    void presetsLandOnTheSheet();
    void anEditedFieldDropsItsRemainder();
    void fileRoundTrip();
    void damagedFile_data();
    void damagedFile();
};

void TestFinePositions::presetsLandOnTheSheet_data()
{
    QTest::addColumn<QString>("id");
    for (const LayoutPreset &p : LayoutPresets::builtIn())
        QTest::newRow(qPrintable(p.id)) << p.id;
}

// Each preset applied for a printer with uneven margins, stored and read back as the window
// does, then drawn by its job: every item lands where the sheet or case puts it on the paper.
void TestFinePositions::presetsLandOnTheSheet()
{
    QFETCH(QString, id);
    TestFolder folder;
    const LayoutPreset preset = *LayoutPresets::find(LayoutPresets::builtIn(), id);
    const PaperFrame frame = printerPaper(preset);
    const PresetApplication applied =
        LayoutPresets::apply(preset, frame, LayoutFields::defaults(), LabelSettings());
    QVERIFY2(applied.fits(), qPrintable(applied.problems.join(u"; "_s)));

    FinePositions stored;
    stored.take(applied);
    QVERIFY(SettingsStore().write(stored).ok);
    PrintFields fields{applied.fields};
    fields.fine = SettingsStore().read<FinePositions>().remainders(fields.texts);

    const PrintJobs::Pictures pictures{u"front"_s, u"back"_s, u"label"_s};
    const PrintJobs::Job job = preset.label   ? PrintJobs::Job::CdLabel
                               : !preset.back ? PrintJobs::Job::Front
                               : preset.front ? PrintJobs::Job::FrontAndBack
                                              : PrintJobs::Job::Back;
    const PageOrientation orientation = preset.orientation == QPageLayout::Landscape
                                            ? PageOrientation::Landscape
                                            : PageOrientation::Portrait;
    const PrintJobs::Result page =
        PrintJobs::page(job, fields, pictures, orientation, applied.label);
    QVERIFY(page.ok());

    const QList<QRectF> want = onPaper(preset, frame);
    const QPointF origin(frame.printable.left(), frame.printable.top());
    int checked = 0;
    for (const PageDescription::Item &item : page.page.items) {
        if (item.kind != PageDescription::Item::Kind::Picture)
            continue;
        const int which = item.path == pictures.label ? 0 : item.path == pictures.front ? 1 : 2;
        const QRectF got = item.mm.translated(origin);
        const double error = worstEdge(want[which], got);
        QVERIFY2(
            error <= 0.05,
            qPrintable(u"%1 lands %2 mm from the sheet's position"_s.arg(item.path).arg(error)));
        ++checked;
    }
    QVERIFY(checked > 0);
}

void TestFinePositions::anEditedFieldDropsItsRemainder()
{
    const LayoutPreset preset = *LayoutPresets::find(LayoutPresets::builtIn(), u"a4-117-lower"_s);
    PaperFrame frame = PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    frame.printable = kUneven;
    const PresetApplication applied =
        LayoutPresets::apply(preset, frame, LayoutFields::defaults(), LabelSettings());
    FinePositions fine;
    fine.take(applied);

    LayoutFields::Texts edited = applied.fields;
    const FinePositions::Remainders before = fine.remainders(edited);
    QVERIFY(before[LayoutRecord::Xcoord] != 0.0 && before[LayoutRecord::Ycoord] != 0.0);
    // Typed over with the same number in another spelling: no longer what the preset put there.
    edited[LayoutRecord::Xcoord] = edited[LayoutRecord::Xcoord] + u".0"_s;
    const FinePositions::Remainders after = fine.remainders(edited);
    QCOMPARE(after[LayoutRecord::Xcoord], 0.0);
    QCOMPARE(after[LayoutRecord::Ycoord], before[LayoutRecord::Ycoord]);
    // Fields the preset did not set have no remainder.
    QCOMPARE(after[LayoutRecord::Fx], 0.0);
}

void TestFinePositions::fileRoundTrip()
{
    TestFolder folder;
    FinePositions fine;
    fine.entries[LayoutRecord::Xcoord] = FinePositions::Entry{u"42"_s, 0.4749999};
    fine.entries[LayoutRecord::Rw] = FinePositions::Entry{u"-3"_s, -0.25};
    QVERIFY(SettingsStore().write(fine).ok);
    QCOMPARE(SettingsStore().read<FinePositions>(), fine);
    // A later preset replaces only the fields it sets.
    PresetApplication later;
    later.fields = LayoutFields::defaults();
    later.remainders[LayoutRecord::Rw] = 0.125;
    fine.take(later);
    QCOMPARE(fine.entries[LayoutRecord::Rw]->value, u"150"_s);
    QCOMPARE(fine.entries[LayoutRecord::Rw]->remainder, 0.125);
    QCOMPARE(fine.entries[LayoutRecord::Xcoord]->value, u"42"_s);
}

void TestFinePositions::damagedFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("kept"); // "txtXcoord=42 0.5" for the one entry kept, or empty

    QTest::newRow("good") << QByteArray("[finepos]\ntxtXcoord=42 0.5\n") << u"42 0.5"_s;
    QTest::newRow("CRLF and blanks") << QByteArray("txtXcoord = 42  0.5\r\n") << u"42 0.5"_s;
    QTest::newRow("unknown field") << QByteArray("txtZ=42 0.5\n") << QString();
    QTest::newRow("spin button's name") << QByteArray("UpDown1=42 0.5\n") << QString();
    QTest::newRow("no remainder") << QByteArray("txtXcoord=42\n") << QString();
    QTest::newRow("remainder not a number") << QByteArray("txtXcoord=42 half\n") << QString();
    QTest::newRow("a whole millimetre") << QByteArray("txtXcoord=42 1\n") << QString();
    QTest::newRow("not finite") << QByteArray("txtXcoord=42 nan\n") << QString();
    QTest::newRow("no equals sign") << QByteArray("txtXcoord 42 0.5\n") << QString();
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe=\x01", 5) << QString();
    QTest::newRow("damage beside a good line")
        << QByteArray("garbage\ntxtXcoord=42 0.5\ntxtYcoord=1 2 3\n") << u"42 0.5"_s;
}

// What does not read is left out (no remainder) and the rest still counts.
void TestFinePositions::damagedFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, kept);
    const FinePositions fine =
        FinePositions::settings().readAnywhere(IniFile::parse(text, u"test"_s));
    const auto &x = fine.entries[LayoutRecord::Xcoord];
    QCOMPARE(x ? u"%1 %2"_s.arg(x->value).arg(x->remainder) : QString(), kept);
    for (std::size_t i = 0; i < fine.entries.size(); ++i)
        if (i != std::size_t(LayoutRecord::Xcoord))
            QVERIFY(!fine.entries[i]);
}

QTEST_GUILESS_MAIN(TestFinePositions)
#include "tst_FinePositions.moc"
