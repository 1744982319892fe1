/*
 * Checks a track table model through its public model interface: what its cells show, how rows are
 * numbered, and which edits it accepts. Each test builds its own model and fills it from a list of
 * tracks, so no state passes between tests. Results are mostly read back as display text, the way
 * a view would see them.
 */
#include "model/tracks/TrackList.h"
#include "widgets/TrackTableModel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Column = TrackTableModel::Column;

// Leaving out the length keeps it as nullopt, which is distinct from a length of zero.
Track track(int disc, const QString &title, std::optional<qint64> length = std::nullopt)
{
    Track t;
    t.disc = disc;
    t.title = title;
    t.length = length;
    return t;
}

// Reads the default display role. An invalid QVariant turns into an empty string, so a missing
// value and empty text look the same here.
QString cell(const TrackTableModel &model, int row, int c)
{
    return model.index(row, c).data().toString();
}

} // namespace

class TestTrackTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersEachRowByItsPlaceOnItsDisc();
    void removingRowsNumbersThemAfresh();
    void editsACell_data();
    void editsACell();
    void onlyTheWordsAndTheLengthAreEditable();
};

void TestTrackTableModel::numbersEachRowByItsPlaceOnItsDisc()
{
    TrackTableModel model;
    model.setList(TrackList::fromTracks(
        {track(1, u"a"_s), track(1, u"b"_s), track(2, u"c"_s), track(2, u"d"_s, 61000)}));
    QCOMPARE(model.rowCount(), 4);
    QStringList numbers, discs;
    for (int row = 0; row < model.rowCount(); ++row) {
        numbers << cell(model, row, Column::NumberColumn);
        discs << cell(model, row, Column::DiscColumn);
    }
    // Numbering restarts when the disc changes: discs 1, 1, 2, 2 give 1, 2, 1, 2.
    QCOMPARE(numbers, (QStringList{u"1"_s, u"2"_s, u"1"_s, u"2"_s}));
    QCOMPARE(discs, (QStringList{u"1"_s, u"1"_s, u"2"_s, u"2"_s}));
    // Lengths are held in milliseconds, so 61000 is 61 seconds and shows as 1:01.
    QCOMPARE(cell(model, 3, Column::LengthColumn), u"1:01"_s);
    QVERIFY(model.manyDiscs());
    model.setList(TrackList::fromTracks({track(1, u"a"_s)}));
    QVERIFY(!model.manyDiscs());
}

void TestTrackTableModel::removingRowsNumbersThemAfresh()
{
    TrackTableModel model;
    model.setList(TrackList::fromTracks(
        {track(1, u"a"_s), track(1, u"b"_s), track(1, u"c"_s), track(1, u"d"_s)}));
    // The rows are out of order and row 2 is repeated. They all refer to positions before the
    // removal, and the repeat must not take a further row: a and c go, b and d stay.
    model.removeRowsAt({2, 0, 2});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(cell(model, 0, Column::TitleColumn), u"b"_s);
    QCOMPARE(cell(model, 1, Column::TitleColumn), u"d"_s);
    QCOMPARE(cell(model, 1, Column::NumberColumn), u"2"_s);
    model.append(track(1, u"e"_s));
    QCOMPARE(cell(model, 2, Column::NumberColumn), u"3"_s);
}

void TestTrackTableModel::editsACell_data()
{
    // Column names and types here must match the QFETCH calls in editsACell.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a title") << int(Column::TitleColumn) << u"New"_s << true << u"New"_s;
    // A refused edit must leave the old value, so "shown" is the starting title.
    QTest::newRow("no title") << int(Column::TitleColumn) << QString() << false << u"One"_s;
    QTest::newRow("an artist") << int(Column::ArtistColumn) << u"Someone"_s << true << u"Someone"_s;
    QTest::newRow("a length") << int(Column::LengthColumn) << u"4:05"_s << true << u"4:05"_s;
    QTest::newRow("an hour") << int(Column::LengthColumn) << u"1:02:03"_s << true << u"1:02:03"_s;
    // Unlike a title, a length may be cleared.
    QTest::newRow("no length") << int(Column::LengthColumn) << QString() << true << QString();
    QTest::newRow("not a length") << int(Column::LengthColumn) << u"soon"_s << false << u"1:01"_s;
    QTest::newRow("the number") << int(Column::NumberColumn) << u"7"_s << false << u"1"_s;
}

void TestTrackTableModel::editsACell()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    TrackTableModel model;
    model.setList(TrackList::fromTracks({track(1, u"One"_s, 61000)}));
    QCOMPARE(model.setData(model.index(0, column), typed, Qt::EditRole), taken);
    QCOMPARE(cell(model, 0, column), shown);
    // The cell text alone can't prove that clearing reset the optional, so the stored track is
    // checked too.
    if (column == Column::LengthColumn && taken)
        QCOMPARE(model.track(0).length.has_value(), !typed.isEmpty());
}

void TestTrackTableModel::onlyTheWordsAndTheLengthAreEditable()
{
    TrackTableModel model;
    model.setList(TrackList::fromTracks({track(1, u"One"_s)}));
    QList<bool> editable;
    for (int c = 0; c < Column::ColumnCount; ++c)
        editable << bool(model.flags(model.index(0, c)) & Qt::ItemIsEditable);
    // Listed in column order, so adding or moving a column means changing this list.
    QCOMPARE(editable, (QList<bool>{false, false, true, true, true}));
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTrackTableModel)
#include "tst_TrackTableModel.moc"
