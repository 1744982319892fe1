/*
 * Holds a flat copy of a disc-by-disc track list as table rows and serves it to views through Qt's
 * model calls. Tracks and their printed numbers live in two parallel lists, so a change to the
 * rows is followed by renumber(), which rebuilds the second list from the first. Edits come in
 * through setData(), which checks the text before it stores anything.
 */
#include "widgets/TrackTableModel.h"

#include "model/tracks/TrackList.h"
#include "model/tracks/TrackTime.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace Qt::StringLiterals;

TrackTableModel::TrackTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TrackTableModel::setList(const TrackList &list)
{
    beginResetModel();
    mRows.clear();
    // The row keeps its disc from the enclosing disc's number, whatever the track itself carried,
    // because the flat rows have no other link to it.
    for (const TrackList::Disc &disc : list.discs)
        for (Track track : disc.tracks) {
            track.disc = disc.number;
            mRows.append(track);
        }
    renumber();
    endResetModel();
}

void TrackTableModel::append(const Track &track)
{
    const int row = int(mRows.size());
    beginInsertRows({}, row, row);
    mRows.append(track);
    // Numbers are rebuilt before endInsertRows(), since views may then ask data() for the new
    // row's number. Earlier rows keep theirs, as numbering runs from the top.
    renumber();
    endInsertRows();
}

void TrackTableModel::removeRowsAt(QList<int> rows)
{
    // Highest first, so that a removal does not shift the rows still to go; duplicates are dropped
    // or a second track would be lost: {1, 3, 1} becomes 3, 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 0 || row >= mRows.size())
            continue;
        beginRemoveRows({}, row, row);
        mRows.removeAt(row);
        endRemoveRows();
    }
    renumber();
    if (!mRows.isEmpty())
        Q_EMIT dataChanged(index(0, NumberColumn), index(int(mRows.size()) - 1, NumberColumn));
}

bool TrackTableModel::manyDiscs() const
{
    std::set<int> discs;
    for (const Track &track : mRows)
        discs.insert(track.disc);
    return discs.size() > 1;
}

void TrackTableModel::renumber()
{
    mNumbers.clear();
    int previousDisc = 0, number = 0;
    for (const Track &track : std::as_const(mRows)) {
        // Counting restarts wherever the disc differs from the row above, so discs 1, 1, 2, 2 give
        // 1, 2, 1, 2.
        number = track.disc == previousDisc ? number + 1 : 1;
        previousDisc = track.disc;
        mNumbers.append(number);
    }
}

int TrackTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int TrackTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrackTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mRows.size())
        return {};
    const Track &track = mRows.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == LengthColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case DiscColumn: return QString::number(track.disc);
    case NumberColumn: return QString::number(mNumbers.at(index.row()));
    case TitleColumn: return track.title;
    case ArtistColumn: return track.artist;
    // A missing length shows as an empty text, which setData() takes back as no length.
    case LengthColumn: return track.length ? TrackTime::format(*track.length) : QString();
    default: return {};
    }
}

bool TrackTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= mRows.size() || role != Qt::EditRole)
        return false;
    Track &track = mRows[index.row()];
    const QString text = value.toString();
    switch (index.column()) {
    case TitleColumn:
        if (text.isEmpty())
            return false;
        track.title = text;
        break;
    case ArtistColumn: track.artist = text; break;
    case LengthColumn:
        if (text.isEmpty()) {
            track.length.reset();
        } else {
            // Parsed before the track is touched, so a text that does not read as a time leaves
            // the old length.
            const std::optional<qint64> ms = TrackTime::parse(text);
            if (!ms)
                return false;
            track.length = *ms;
        }
        break;
    default: return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags TrackTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // These are the columns setData() accepts; the two must change together.
    if (index.column() == TitleColumn || index.column() == ArtistColumn ||
        index.column() == LengthColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TrackTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of Column, which indexes it.
    static const QString captions[] = {u"Disc"_s, u"No."_s, u"Title"_s, u"Artist"_s, u"Length"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
