// What the user chose for the covers, held once: lengths kept exactly in nanometres, the
// whole millimetres a field shows, the change signal, and the round trip through the files.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/document/FinePositions.h"
#include "model/document/LayoutPresets.h"
#include "model/document/PrintFields.h"
#include "model/page/PrintJobs.h"
#include "model/settings/PaneFiles.h"

#include <QPageSize>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using L = LayoutRecord::Line;
using Mode = PictureFill::Mode;

namespace {
// Uneven printable margins, as the printing tests' queue with margins has them.
const QMarginsF kUneven(4.23, 6.35, 3.1, 12.7);

QStringList changes(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << u"%1 %2"_s
                   .arg(QString::fromLatin1(QMetaEnum::fromType<Document::Part>().valueToKey(
                       int(args.at(0).value<Document::Part>()))))
                   .arg(args.at(1).toInt());
    return out;
}
} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lengthFromMillimetres_data();
    void lengthFromMillimetres();
    void lengthsAddWithoutDrift();
    void presetFractions_data();
    void presetFractions();
    void changeSignals_data();
    void changeSignals();
    void typedFieldDropsTheFraction();
    void roundTrip();
    void loadTakesOnlyMatchingFractions();
};

void TestDocument::lengthFromMillimetres_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<qint64>("nanometres");
    QTest::addColumn<QString>("field"); // the whole millimetres a field shows
    QTest::addColumn<qint64>("fraction");

    QTest::newRow("whole") << 118.0 << qint64(118'000'000) << u"118"_s << qint64(0);
    QTest::newRow("a sheet's two decimals")
        << 46.35 << qint64(46'350'000) << u"46"_s << qint64(350'000);
    QTest::newRow("an inch figure") << 84.1375 << qint64(84'137'500) << u"84"_s << qint64(137'500);
    QTest::newRow("a 64th of an inch") << 25.4 / 64 << qint64(396'875) << u"0"_s << qint64(396'875);
    QTest::newRow("just under a half")
        << 10.499999 << qint64(10'499'999) << u"10"_s << qint64(499'999);
    QTest::newRow("a half goes up") << 46.5 << qint64(46'500'000) << u"47"_s << qint64(-500'000);
    QTest::newRow("a negative half goes down")
        << -2.5 << qint64(-2'500'000) << u"-3"_s << qint64(500'000);
    QTest::newRow("small negative") << -0.4 << qint64(-400'000) << u"0"_s << qint64(-400'000);
    QTest::newRow("printable origin in points")
        << 12 * 25.4 / 72 << qint64(4'233'333) << u"4"_s << qint64(233'333);
    QTest::newRow("below a nanometre") << 0.0000004999 << qint64(0) << u"0"_s << qint64(0);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << u"0"_s
                                  << qint64(0);
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(0) << u"0"_s
                              << qint64(0);
}

void TestDocument::lengthFromMillimetres()
{
    QFETCH(double, mm);
    QFETCH(qint64, nanometres);
    QFETCH(QString, field);
    QFETCH(qint64, fraction);
    const Length length = Length::fromMm(mm);
    QCOMPARE(length.toNanometres(), nanometres);
    QCOMPARE(length.wholeText(), field);
    QCOMPARE(length.fraction().toNanometres(), fraction);
    QCOMPARE(Length::millimetres(length.wholeMm()) + length.fraction(), length);
}

void TestDocument::lengthsAddWithoutDrift()
{
    // In doubles 0.1 + 0.2 is not 0.3; the lengths that print the same are the same.
    QVERIFY(0.1 + 0.2 != 0.3);
    QCOMPARE(Length::fromMm(0.1) + Length::fromMm(0.2), Length::fromMm(0.3));
    QCOMPARE(Length::millimetres(10) + Length::fromMm(0.35), Length::fromMm(10.35));
    QVERIFY(Length::fromMm(10.35) < Length::fromMm(10.351));
    QVERIFY(-Length::fromMm(1.5) < Length());
    Length sum;
    for (int i = 0; i < 1000; ++i)
        sum += Length::fromMm(0.001);
    QCOMPARE(sum, Length::millimetres(1));
    QCOMPARE(Length::fromMm(84.1375) - Length::fromMm(84), Length::fromMm(0.1375));
    QCOMPARE(Length::fromMm(117.49).toMm(), 117.49);
}

void TestDocument::presetFractions_data()
{
    QTest::addColumn<QString>("id");
    for (const LayoutPreset &p : LayoutPresets::builtIn())
        QTest::newRow(qPrintable(p.id)) << p.id;
}

// Every shipped preset, applied for a printer with uneven margins: the document shows the
// field texts the preset gives, and each length is the preset's exact position to the
// nanometre. Where the field is the rounded position itself, Length gives that same text.
void TestDocument::presetFractions()
{
    QFETCH(QString, id);
    const LayoutPreset preset = *LayoutPresets::find(LayoutPresets::builtIn(), id);
    PaperFrame frame = PaperFrame::wholeSheet(QPageSize(QPageSize::A4), preset.orientation);
    frame.printable = QMarginsF(0, 0, 0, 0);
    const PresetApplication applied =
        LayoutPresets::apply(preset, frame, LayoutFields::defaults(), LabelSettings());
    PaperFrame uneven = frame;
    uneven.printable = kUneven;
    for (const PresetApplication &a :
         {applied, LayoutPresets::apply(preset, uneven, LayoutFields::defaults(), {})}) {
        Document doc;
        doc.place(a);
        QCOMPARE(doc.texts(), a.fields);
        QCOMPARE(doc.label(), a.label);
        for (const LayoutField &f : LayoutFields::all()) {
            const std::size_t i = std::size_t(f.line);
            const std::optional<Length> length = doc.length(f.line);
            QVERIFY(length);
            QVERIFY2(std::abs(length->toMm() - a.exact(f.line)) <= 1e-6, f.widget.data());
            QCOMPARE(doc.printFields().fine[i], doc.fraction(f.line).toMm());
            // The label keeps its centre as its diameter is rounded, so its corner's field may
            // be a millimetre off the rounded corner; every other field is its position rounded.
            if (a.remainders[i] && f.line != L::Xcoord && f.line != L::Ycoord)
                QCOMPARE(length->wholeText(), a.fields[i]);
        }
    }
}

void TestDocument::changeSignals_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("a new text") << u"text"_s << QStringList{u"Field 7"_s};
    QTest::newRow("the same text") << u"same text"_s << QStringList{};
    QTest::newRow("an exact length") << u"length"_s << QStringList{u"Field 0"_s};
    QTest::newRow("texts, two of them new")
        << u"texts"_s << QStringList{u"Field 2"_s, u"Field 10"_s};
    QTest::newRow("label shape") << u"label"_s << QStringList{u"Label -1"_s};
    QTest::newRow("the same label") << u"same label"_s << QStringList{};
    QTest::newRow("fill") << u"fill"_s << QStringList{u"Fill 2"_s};
    QTest::newRow("the same fill") << u"same fill"_s << QStringList{};
    QTest::newRow("another picture") << u"picture"_s << QStringList{u"Picture 1"_s};
    QTest::newRow("a picture turned") << u"turned"_s << QStringList{u"Picture 2"_s};
    QTest::newRow("a picture's fill") << u"picture fill"_s << QStringList{u"Fill 0"_s};
    // Where a picture is held is no choice of the user's: nothing to undo or show.
    QTest::newRow("a picture held elsewhere") << u"held"_s << QStringList{};
    QTest::newRow("tracks") << u"tracks"_s << QStringList{u"Tracks -1"_s};
    QTest::newRow("the same tracks") << u"same tracks"_s << QStringList{};
    QTest::newRow("a preset") << u"preset"_s
                              << QStringList{u"Field 0"_s, u"Field 1"_s, u"Field 10"_s,
                                             u"Label -1"_s};
}

void TestDocument::changeSignals()
{
    QFETCH(QString, step);
    QFETCH(QStringList, told);
    Document doc;
    QSignalSpy spy(&doc, &Document::changed);
    if (step == "text"_L1) {
        doc.setText(L::Fw, u"121"_s);
    } else if (step == "same text"_L1) {
        doc.setText(L::Fw, u"120"_s);
    } else if (step == "length"_L1) {
        doc.setLength(L::Xcoord, Length::fromMm(15.25));
        QCOMPARE(doc.text(L::Xcoord), u"15"_s);
        QCOMPARE(doc.fraction(L::Xcoord), Length::fromMm(0.25));
    } else if (step == "texts"_L1) {
        LayoutFields::Texts texts = LayoutFields::defaults();
        texts[L::Fx] = u"16"_s;
        texts[L::Offset] = u"117"_s;
        doc.setTexts(texts);
    } else if (step == "label"_L1 || step == "same label"_L1) {
        LabelSettings label;
        if (step == "label"_L1)
            label.shape = LabelSettings::Shape::Disc;
        doc.setLabel(label);
    } else if (step == "fill"_L1 || step == "same fill"_L1) {
        doc.setFillMode(2, step == "fill"_L1 ? Mode::Crop : Mode::Stretch);
    } else if (step == "picture"_L1) {
        PartPicture picture = doc.picture(CoverPart::Back);
        picture.origin = u"/photos/back.jpg"_s;
        doc.setPicture(CoverPart::Back, picture);
        QCOMPARE(doc.content().parts.at(1).picture.origin, picture.origin);
        QCOMPARE(PrintJobs::Pictures::of(doc.content()).back, PaneFiles::workingCopy(1));
    } else if (step == "turned"_L1) {
        PartPicture picture = doc.picture(CoverPart::Label);
        picture.quarterTurns = 1;
        doc.setPicture(CoverPart::Label, picture);
    } else if (step == "picture fill"_L1) {
        PartPicture picture = doc.picture(CoverPart::Front);
        picture.fill = Mode::Fit;
        doc.setPicture(CoverPart::Front, picture);
        QCOMPARE(doc.fillMode(0), Mode::Fit);
    } else if (step == "held"_L1) {
        PartPicture picture = doc.picture(CoverPart::Front);
        picture.source = u"/somewhere/tmp1"_s;
        picture.workingCopy = u"/somewhere/page.png"_s;
        picture.kept = u"/somewhere/.undo/picture1"_s;
        doc.setPicture(CoverPart::Front, picture);
        QCOMPARE(doc.picture(CoverPart::Front).kept, picture.kept);
        QCOMPARE(PrintJobs::Pictures::of(doc.content()).front, picture.workingCopy);
    } else if (step == "tracks"_L1 || step == "same tracks"_L1) {
        TrackList list;
        if (step == "tracks"_L1)
            list.discs.append({1, {Track{1, u"One"_s, {}, 60'000, 1, {}}}});
        doc.setTracks(list);
        // Kept in tracks.json, and read back from it by the next load.
        const TestFolder folder(false);
        QVERIFY(doc.saveTracks().ok);
        Document next;
        next.load();
        QCOMPARE(next.tracks(), list);
        doc.load();
        QCOMPARE(doc.tracks(), list);
    } else if (step == "preset"_L1) {
        // A label sheet: the label's three fields and its shape, nothing of the covers.
        PaperFrame frame = PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        frame.printable = kUneven;
        doc.place(
            LayoutPresets::apply(*LayoutPresets::find(LayoutPresets::builtIn(), u"a4-117-lower"_s),
                                 frame, LayoutFields::defaults(), LabelSettings()));
    }
    QCOMPARE(changes(spy), told);
}

void TestDocument::typedFieldDropsTheFraction()
{
    Document doc;
    doc.setLength(L::Ry, Length::fromMm(140.4));
    QCOMPARE(doc.printFields().fine[L::Ry], 0.4);
    // The same number in another spelling is no longer what the preset put there.
    doc.setText(L::Ry, u"140.0"_s);
    QCOMPARE(doc.fraction(L::Ry), Length());
    QCOMPARE(doc.length(L::Ry), Length::millimetres(140));
    // Typed back, it stays whole.
    doc.setText(L::Ry, u"140"_s);
    QCOMPARE(doc.length(L::Ry), Length::millimetres(140));
    // As the jobs read it: rounded, halves to even; out of range is no length at all.
    doc.setText(L::Ry, u"84.5mm"_s);
    QCOMPARE(doc.length(L::Ry), Length::millimetres(84));
    doc.setText(L::Ry, u"40000"_s);
    QCOMPARE(doc.length(L::Ry), std::nullopt);
    QCOMPARE(doc.fraction(L::Ry), Length());
}

// Saved through each file's writer and loaded into a fresh document: the same content.
void TestDocument::roundTrip()
{
    TestFolder folder(false);
    Document doc;
    doc.setLength(L::Xcoord, Length::fromMm(21.375));
    doc.setLength(L::Rw, Length::fromMm(-2.75));
    doc.setText(L::Fh, u" 12 "_s);
    doc.setText(L::Fw, u"abc"_s);
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    label.hole = 15.0;
    label.bleed = 1.5;
    label.foldLines = true;
    doc.setLabel(label);
    doc.setFillMode(0, Mode::Fit);
    doc.setFillMode(1, Mode::Crop);
    QVERIFY(doc.saveLayout(LayoutFields::currentConfigPath()).ok);
    QVERIFY(doc.saveFinePositions().ok);
    QVERIFY(doc.saveLabel().ok);
    QVERIFY(doc.saveFill().ok);

    Document loaded;
    QSignalSpy spy(&loaded, &Document::changed);
    loaded.load();
    QCOMPARE(loaded.content(), doc.content());
    QCOMPARE(loaded.text(L::Rw), u"-3"_s);
    QCOMPARE(loaded.length(L::Rw), Length::fromMm(-2.75));
    QVERIFY(changes(spy).contains(u"Label -1"_s));
    // The files hold what the layout files always held: the fields' texts.
    QCOMPARE(
        folder.read(u"currentconfig.ini"_s),
        QByteArray("21\r\n15\r\n15\r\n15\r\n15\r\n140\r\n 12 \r\nabc\r\n118\r\n-3\r\n118\r\n"));
}

// A fraction counts only while currentconfig.ini holds the text it was kept with.
void TestDocument::loadTakesOnlyMatchingFractions()
{
    TestFolder folder(false);
    folder.write(u"currentconfig.ini"_s,
                 "16\r\n15\r\n15\r\n15\r\n15\r\n140\r\n120\r\n120\r\n118\r\n150\r\n117\r\n");
    folder.write(u"finepos.ini"_s, "[finepos]\ntxtXcoord=15 0.5\ntxtOffset=117 0.4\n");
    Document doc;
    doc.load();
    QCOMPARE(doc.length(L::Xcoord), Length::millimetres(16));
    QCOMPARE(doc.length(L::Offset), Length::fromMm(117.4));
    QCOMPARE(doc.finePositions().entries[L::Offset]->value, u"117"_s);
    QVERIFY(!doc.finePositions().entries[L::Xcoord]);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_Document.moc"
