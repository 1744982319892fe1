#pragma once

#include "model/tracks/Track.h"

#include <QAbstractTableModel>
#include <QList>

struct TrackList;

// The rows of the track-import dialog's table: one track a row, in the list's order, each with
// its disc. The number column is each row's place on its disc, as the list prints; the title,
// artist and length cells can be edited (a title never empty, a length that reads as one).
class TrackTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DiscColumn, NumberColumn, TitleColumn, ArtistColumn, LengthColumn, ColumnCount };

    explicit TrackTableModel(QObject *parent = nullptr);

    // The list's tracks as the rows, in place of what was there.
    void setList(const TrackList &list);
    // The rows as tracks, each with its disc.
    [[nodiscard]] QList<Track> tracks() const { return mRows; }
    [[nodiscard]] const Track &track(int row) const { return mRows.at(row); }
    void append(const Track &track);
    // Removes the rows named, in any order.
    void removeRowsAt(QList<int> rows);
    // Whether the rows lie on more than one disc.
    [[nodiscard]] bool manyDiscs() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    // Title and artist take a text; length a text that reads as m:ss or h:mm:ss, or an empty
    // one for no length. A text the cell cannot take changes nothing.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    void renumber();

    QList<Track> mRows;
    QList<int> mNumbers; // each row's place on its disc
};
