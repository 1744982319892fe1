// More than one row of a kind: a label for each disc, each with its picture, words and
// number; the first row of each kind stays what the panes and the designed jobs use.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/page/PrintJobs.h"
#include "model/page/PrintPlan.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The one path serves as origin, source and working copy, so a check on any of the three tells
// which picture a row holds. Nothing here opens the file, so the paths need not exist.
PartPicture pictureFrom(const QString &origin, double zoom = 1.0)
{
    PartPicture p;
    p.origin = origin;
    p.source = origin;
    p.workingCopy = origin;
    p.zoom = zoom;
    return p;
}

// The label's own words: what a row prints beside the album's title and artist.
QStringList ownWords(const QList<TextBlock> &blocks)
{
    QStringList out;
    // Blocks with other kinds of words are skipped and the shown flag is not looked at. An empty
    // result therefore means the row has no words of its own, which is how the tests recognise
    // disc 1.
    for (const TextBlock &b : blocks)
        if (b.words == TextBlock::Words::Own)
            out << b.text;
    return out;
}

// A two-disc list of one track each.
TrackList twoDiscs()
{
    TrackList list;
    list.discs = {{1, {{1, u"One"_s, {}, 1000, 1, {}}}}, {2, {{1, u"Two"_s, {}, 2000, 2, {}}}}};
    return list;
}

} // namespace

// Each test builds its own Document, so none depends on another having run. A row is addressed in
// two ways: a bare CoverPart means whichever row is in that kind's place, while a PartId names a
// disc by number wherever it is. The two agree for disc 1 only until another disc is shown.
class TestDocumentRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idsCompareAndHash();
    void aDiscStartsAsACopyOfDiscOne();
    void rowsOutOfTheirPlaceAreTheirOwn();
    void showingPutsARowInItsPlace();
    void removingRenumbers_data();
    void removingRenumbers();
    void theLastRowOfAKindStays();
    void undoKeepsEveryRow();
    void discsFollowTheTrackList();
    void filesKeepDiscOneInItsPlace();
    void aSheetsLabelsTakeTheDiscsInOrder();
};

void TestDocumentRows::idsCompareAndHash()
{
    const PartId label{CoverPart::Label, 1};
    QCOMPARE(label, PartId(CoverPart::Label, 1));
    QVERIFY(label != PartId(CoverPart::Label, 2));
    // The kind is compared before the number: Front 9 still sorts ahead of Label 1.
    QVERIFY(PartId(CoverPart::Front, 9) < PartId(CoverPart::Label, 1));
    QVERIFY(PartId(CoverPart::Label, 1) < PartId(CoverPart::Label, 2));
    const QSet<PartId> ids{label, {CoverPart::Label, 2}, {CoverPart::Label, 1}};
    // Three ids go in and the third equals the first, so two remain. This needs equal ids to hash
    // equally.
    QCOMPARE(ids.size(), 2);
}

void TestDocumentRows::aDiscStartsAsACopyOfDiscOne()
{
    TestFolder folder;
    Document document;
    // A zoom of 1.5 differs from the helper's default of 1.0, so finding it on disc 2 shows that
    // more than the path was copied.
    document.setPicture(CoverPart::Label, pictureFrom(folder.file(u"disc.png"_s), 1.5));
    // The spy starts after setPicture, so it records only what addDisc emits.
    QSignalSpy changed(&document, &Document::changed);
    const PartId two = document.addDisc();
    QCOMPARE(two, PartId(CoverPart::Label, 2));
    QCOMPARE(document.numbers(CoverPart::Label), QList<int>({1, 2}));
    QCOMPARE(document.numbers(CoverPart::Front), QList<int>({1}));
    QCOMPARE(document.picture(two).origin, folder.file(u"disc.png"_s));
    QCOMPARE(document.picture(two).zoom, 1.5);
    // The words are where the copy differs: the new row gains a block naming its number.
    QCOMPARE(ownWords(document.words(two)), QStringList({u"Disc 2"_s}));
    // Disc 1 keeps its words; its blocks are the label's as before.
    QVERIFY(ownWords(document.words(CoverPart::Label)).isEmpty());
    QCOMPARE(document.words(PartId(CoverPart::Label, 1)), document.words(CoverPart::Label));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).value<Document::Part>(), Document::Part::Rows);
    QCOMPARE(document.addDisc(), PartId(CoverPart::Label, 3));
}

void TestDocumentRows::rowsOutOfTheirPlaceAreTheirOwn()
{
    Document document;
    const PartId two = document.addDisc();
    // This is a copy by value, so later changes to the document leave it as it was.
    const Document::Content before = document.content();
    document.setPicture(two, pictureFrom(u"/pictures/two.png"_s));
    QCOMPARE(document.picture(CoverPart::Label), before.picture(CoverPart::Label));
    // Comparing contents must take in rows out of their place, or an edit to disc 2 alone would
    // pass as no change.
    QVERIFY(document.content() != before);
    QList<TextBlock> words = document.words(two);
    words.first().shown = false;
    document.setWords(two, words);
    // The cover text holds the words of the rows in place, so hiding a block of disc 2 does not
    // reach it.
    QCOMPARE(document.coverText(), before.text);
    QCOMPARE(document.words(two), words);
    // A row the document lacks: nothing changes.
    const Document::Content now = document.content();
    document.setPicture(PartId(CoverPart::Label, 7), pictureFrom(u"/x.png"_s));
    QCOMPARE(document.content(), now);
    QVERIFY(document.picture(PartId(CoverPart::Label, 7)).origin.isEmpty());
}

void TestDocumentRows::showingPutsARowInItsPlace()
{
    Document document;
    document.setPicture(CoverPart::Label, pictureFrom(u"/pictures/one.png"_s));
    const PartId two = document.addDisc();
    document.setPicture(two, pictureFrom(u"/pictures/two.png"_s));
    // Both lists are read before show(), so the checks below compare across the exchange of rows.
    const QList<TextBlock> twoWords = document.words(two);
    const QList<TextBlock> oneWords = document.words(CoverPart::Label);

    document.show(two);
    QCOMPARE(document.shown(CoverPart::Label), 2);
    // The place's API is disc 2's now; each disc keeps its own by number.
    QCOMPARE(document.picture(CoverPart::Label).origin, u"/pictures/two.png"_s);
    QCOMPARE(document.words(CoverPart::Label), twoWords);
    QCOMPARE(document.picture(PartId(CoverPart::Label, 1)).origin, u"/pictures/one.png"_s);
    QCOMPARE(document.words(PartId(CoverPart::Label, 1)), oneWords);
    // A job prints the row in its place.
    QCOMPARE(PrintJobs::Pictures::of(document.content()).label, u"/pictures/two.png"_s);
    // Disc 1 out of its place prints from its own file.
    QCOMPARE(document.picture(PartId(CoverPart::Label, 1)).workingCopy, u"/pictures/one.png"_s);

    document.show({CoverPart::Label, 1});
    QCOMPARE(document.shown(CoverPart::Label), 1);
    QCOMPARE(document.picture(CoverPart::Label).origin, u"/pictures/one.png"_s);
}

void TestDocumentRows::removingRenumbers_data()
{
    // Every case starts from three discs. The columns give the number shown before, the number
    // removed and the number shown afterwards, counted in the new numbering.
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("shownAfter");
    QTest::addColumn<QStringList>("discWords"); // own words of discs 1, 2 after

    // Discs 2 and 3 say "Disc 2" and "Disc 3"; the numbers close up, the words stay.
    QTest::newRow("a disc out of its place") << 1 << 2 << 1 << QStringList{u""_s, u"Disc 3"_s};
    QTest::newRow("the last disc") << 1 << 3 << 1 << QStringList{u""_s, u"Disc 2"_s};
    // Old disc 3 becomes disc 2 and takes the place, so the shown number stays 2 although the row
    // is another.
    QTest::newRow("the shown disc gives way to the next")
        << 2 << 2 << 2 << QStringList{u""_s, u"Disc 3"_s};
    // With disc 3 gone only 1 and 2 are left, so the shown number drops from 3 to 2.
    QTest::newRow("the shown last disc gives way to the one before")
        << 3 << 3 << 2 << QStringList{u""_s, u"Disc 2"_s};
    QTest::newRow("disc 1 shown and removed")
        << 1 << 1 << 1 << QStringList{u"Disc 2"_s, u"Disc 3"_s};
}

void TestDocumentRows::removingRenumbers()
{
    QFETCH(int, shown);
    QFETCH(int, removed);
    QFETCH(int, shownAfter);
    QFETCH(QStringList, discWords);
    Document document;
    (void)document.addDisc();
    (void)document.addDisc();
    document.show(PartId(CoverPart::Label, shown));
    QVERIFY(document.removeRow(PartId(CoverPart::Label, removed)));
    QCOMPARE(document.numbers(CoverPart::Label), QList<int>({1, 2}));
    QCOMPARE(document.shown(CoverPart::Label), shownAfter);
    QStringList words;
    // Joining gives exactly one string per disc. Disc 1 without own words yields an empty string;
    // appending its empty list instead would drop the entry and shift disc 2 into its position.
    for (int n = 1; n <= 2; ++n)
        words << ownWords(document.words(PartId(CoverPart::Label, n))).join(u'|');
    QCOMPARE(words, discWords);
}

void TestDocumentRows::theLastRowOfAKindStays()
{
    Document document;
    const Document::Content before = document.content();
    QVERIFY(!document.removeRow({CoverPart::Label, 1}));
    // A number the document lacks is refused in the same way as the last row: false, and the
    // content unchanged.
    QVERIFY(!document.removeRow(PartId(CoverPart::Label, 2)));
    QCOMPARE(document.content(), before);
}

void TestDocumentRows::undoKeepsEveryRow()
{
    Document document;
    DocumentHistory history(document);
    // Each as the window's commands run them: one named step.
    const auto step = [&](const QString &name, const std::function<void()> &change) {
        // The step needs a name to live until the lambda returns; as a temporary it would be gone
        // before change() ran.
        const DocumentHistory::Step s = history.step(name);
        change();
    };
    const Document::Content one = document.content();
    PartId two;
    step(u"Add Disc"_s, [&] { two = document.addDisc(); });
    step(u"Picture"_s, [&] { document.setPicture(two, pictureFrom(u"/pictures/two.png"_s, 2)); });
    // Taken after two of the four steps, so two undos from the end must lead back here, and two
    // more to the single disc.
    const Document::Content withTwo = document.content();
    step(u"Show Disc 2"_s, [&] { document.show(two); });
    step(u"Remove Disc 2"_s, [&] { QVERIFY(document.removeRow(two)); });
    QCOMPARE(document.numbers(CoverPart::Label), QList<int>({1}));
    // A change of a row out of its place, outside any command, is named after the rows.
    QVERIFY(history.undo());
    QVERIFY(history.undo());
    QCOMPARE(document.content(), withTwo);
    // Disc 2 was shown and then removed, yet its own zoom comes back with it.
    QCOMPARE(document.picture(two).zoom, 2.0);
    QVERIFY(history.undo());
    QVERIFY(history.undo());
    QCOMPARE(document.content(), one);
    QVERIFY(history.redo());
    QVERIFY(history.redo());
    QCOMPARE(document.content(), withTwo);
    document.setPicture(two, pictureFrom(u"/pictures/other.png"_s));
    QCOMPARE(history.undoName(), u"Discs"_s);
}

void TestDocumentRows::discsFollowTheTrackList()
{
    Document document;
    document.setTracks(twoDiscs());
    // The result counts the rows added: one label against two discs in the list gives 1.
    QCOMPARE(document.matchDiscs(), 1);
    QCOMPARE(document.numbers(CoverPart::Label), QList<int>({1, 2}));
    QCOMPARE(ownWords(document.words(PartId(CoverPart::Label, 2))), QStringList({u"Disc 2"_s}));
    // Again: nothing more; a one-disc list takes none away.
    QCOMPARE(document.matchDiscs(), 0);
    TrackList one = twoDiscs();
    one.discs.removeLast();
    document.setTracks(one);
    QCOMPARE(document.matchDiscs(), 0);
    QCOMPARE(document.numbers(CoverPart::Label).size(), 2);
}

void TestDocumentRows::filesKeepDiscOneInItsPlace()
{
    Document document;
    document.setPicture(CoverPart::Label, pictureFrom(u"/pictures/one.png"_s));
    (void)document.addDisc();
    (void)document.addDisc();
    document.show(PartId(CoverPart::Label, 3));
    const Document::Content kept = document.content().inOrder();
    QCOMPARE(kept.shown(CoverPart::Label), 1);
    QCOMPARE(kept.picture(CoverPart::Label).origin, u"/pictures/one.png"_s);
    // Three rows in their places come first, one for each kind, then the further discs by number:
    // 2 at index 3 and 3 at index 4.
    QCOMPARE(kept.parts.size(), 5);
    QCOMPARE(kept.parts.at(3).id(), PartId(CoverPart::Label, 2));
    QCOMPARE(kept.parts.at(4).id(), PartId(CoverPart::Label, 3));
    QCOMPARE(ownWords(kept.words(PartId(CoverPart::Label, 3))), QStringList({u"Disc 3"_s}));
    // Index 2 is the label's place in the text, which holds disc 1 again although disc 3 was
    // shown.
    QVERIFY(ownWords(kept.text.parts[2]).isEmpty());
}

void TestDocumentRows::aSheetsLabelsTakeTheDiscsInOrder()
{
    Document document;
    // With a single disc the result tests false, so it must be checked before it is called.
    QVERIFY(!PrintPlan::Request::discs(document.content()));
    document.setPicture(CoverPart::Label, pictureFrom(u"/pictures/one.png"_s));
    const PartId two = document.addDisc();
    document.setPicture(two, pictureFrom(u"/pictures/two.png"_s));
    document.show(two); // whichever the window shows
    // The design is called with a label's number on the sheet, counted from 1, and goes by disc
    // number rather than by the row in place.
    const auto design = PrintPlan::Request::discs(document.content());
    QVERIFY(design);
    const auto disc = [&](int label) {
        const PrintPlan::LabelDesign d = design(label);
        return d.picture + u' ' + ownWords(d.text.parts[2]).join(u'|');
    };
    // Disc 1 has no own words, so only the separating space follows its path.
    QCOMPARE(disc(1), u"/pictures/one.png "_s);
    QCOMPARE(disc(2), u"/pictures/two.png Disc 2"_s);
    // Past the last disc, the discs again from the first.
    QCOMPARE(disc(3), disc(1));
    QCOMPARE(disc(4), disc(2));
}

// This main creates no GUI application, so tests added here cannot use widgets or pixmaps.
QTEST_GUILESS_MAIN(TestDocumentRows)
#include "tst_DocumentRows.moc"
