// The track list on the back cover: the size and columns chosen by what fits, lengths aligned
// right, the total, headings per disc, and a list too long even at the smallest size named
// and kept inside its box.
#include "model/page/TextItems.h"
#include "model/page/TrackListSetter.h"
#include "model/tracks/TrackTime.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Item = PageDescription::Item;

// A tray card's back as the jobs place it, and the list's area between its spines.
const QRectF kBack(20, 140, 150, 118);

TrackList album(int count, int discs = 1,
                const QString &titleWords = u"A song of the harbour at night,"_s)
{
    QList<Track> tracks;
    for (int i = 0; i < count; ++i) {
        Track t;
        t.title = u"%1 number %2"_s.arg(titleWords).arg(i + 1);
        t.length = 60'000 + 7'919 * qint64(i % 23) * 10; // 1:00 to about 30:00
        t.disc = 1 + i * discs / std::max(count, 1);
        tracks << t;
    }
    TrackList list = TrackList::fromTracks(tracks);
    list.title = u"Album"_s;
    list.artist = u"Band"_s;
    return list;
}

Item itemFor(const TrackList &list)
{
    PageDescription page;
    TextItems::addTracks(page, list, CoverText::defaults(), kBack);
    return page.items.value(0);
}

} // namespace

class tst_TrackListSetter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAndColumns_data();
    void sizeAndColumns();
    void tooLongIsNamed();
    void discHeadingsAndArtists();
};

void tst_TrackListSetter::sizeAndColumns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("discs");
    QTest::newRow("5 tracks") << 5 << 1;
    QTest::newRow("12 tracks") << 12 << 1;
    QTest::newRow("40 tracks") << 40 << 1;
    QTest::newRow("40 tracks on 2 discs") << 40 << 2;
    QTest::newRow("90 tracks") << 90 << 1;
}

// Every list up to 90 tracks fits the tray card's back, inside the area between its spines,
// lengths in each column ending at one edge, and the total the sum of the lengths.
void tst_TrackListSetter::sizeAndColumns()
{
    QFETCH(int, count);
    QFETCH(int, discs);
    const TrackList list = album(count, discs);
    const Item item = itemFor(list);
    QCOMPARE(item.kind, Item::Kind::TrackList);
    const QRectF area = TrackListSetter::area(kBack);
    QCOMPARE(item.mm, area);
    QVERIFY(area.left() > TextItems::spineStrip(kBack, true).right());
    QVERIFY(area.right() < TextItems::spineStrip(kBack, false).left());

    const TrackListSetter::Result r = TrackListSetter::set(item);
    QVERIFY2(r.fits, qPrintable(r.leftOut));
    QVERIFY(r.points >= TrackListSetter::smallestPoints);
    QVERIFY(r.points <= TrackListSetter::largestPoints);
    QVERIFY(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r.bounds));
    QCOMPARE(r.lines.size(), count + (discs > 1 ? discs : 0) + 1);
    QVERIFY(r.lines.last().endsWith(u' ' + TrackTime::format(list.totalLength())));
    QVERIFY(r.lines.last().startsWith(u"Total"_s));
    // One length a track and the total, right edges shared in each column.
    QCOMPARE(r.lengths.size(), count + 1);
    QSet<int> edges;
    for (const QRectF &length : r.lengths)
        edges << qRound(length.right() * 100);
    QCOMPARE(edges.size(), r.columns);

    // Fewer tracks are set larger and in no more columns.
    if (count > 5) {
        const TrackListSetter::Result five = TrackListSetter::set(itemFor(album(5)));
        QVERIFY2(count < 40 ? five.points >= r.points : five.points > r.points,
                 qPrintable(u"%1 %2"_s.arg(five.points).arg(r.points)));
        QVERIFY(five.columns <= r.columns);
    }
    if (count >= 40)
        QVERIFY(r.columns >= 2);
    if (count == 5)
        QCOMPARE(r.columns, 1);
}

// A list that does not fit at the smallest size loses whole tracks from its end, says how many
// and which, and draws nothing outside its box.
void tst_TrackListSetter::tooLongIsNamed()
{
    const Item item = itemFor(album(400, 1, u"A rather long title that wraps in its column"_s));
    const TrackListSetter::Result r = TrackListSetter::set(item);
    QVERIFY(!r.fits);
    QCOMPARE(r.points, TrackListSetter::smallestPoints);
    QVERIFY(r.linesLeftOut > 0);
    QCOMPARE(r.lines.size() + r.linesLeftOut, 400 + 1);
    QVERIFY(item.mm.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r.bounds));
    const QString said = TextSetter::unfitWords(item, r);
    QVERIFY2(
        said.startsWith(u"The back cover track list does not fit at 5 pt: %1 lines left out"_s.arg(
            r.linesLeftOut)),
        qPrintable(said));
    // The first track left out is the one quoted.
    const int first = int(r.lines.size()) + 1;
    QVERIFY2(said.contains(u"“%1. A rather"_s.arg(first)), qPrintable(said));
}

void tst_TrackListSetter::discHeadingsAndArtists()
{
    TrackList list = album(4, 2);
    list.discs[0].tracks[1].artist = u"Guest"_s;
    list.discs[1].tracks[0].artist = u"band"_s; // the album's, in another case
    const TrackListSetter::Result r = TrackListSetter::set(itemFor(list));
    QVERIFY(r.fits);
    QCOMPARE(r.lines.value(0), u"Disc 1"_s);
    QVERIFY2(r.lines.value(2).contains(u"number 2 — Guest"_s), qPrintable(r.lines.value(2)));
    QCOMPARE(r.lines.value(3), u"Disc 2"_s);
    QVERIFY(!r.lines.value(4).contains(u"band"_s));
    // Nothing for no tracks.
    QCOMPARE(itemFor(TrackList()).kind, Item::Kind::Box);
}

QTEST_MAIN(tst_TrackListSetter)
#include "tst_TrackListSetter.moc"
