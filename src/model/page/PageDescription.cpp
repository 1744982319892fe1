#include "model/page/PageDescription.h"

void PageDescription::addBox(double x1, double y1, double x2, double y2)
{
    items.append(
        {Item::Kind::Box, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {}, {}, {}, {}, {}, {}});
}

void PageDescription::addPicture(const QString &path, double x, double y, double width,
                                 double height)
{
    items.append({Item::Kind::Picture, QRectF(x, y, width, height), path, {}, {}, {}, {}, {}});
}

void PageDescription::addText(const Item::Words &words, const QRectF &mm, const QRectF &hole)
{
    Item item;
    item.kind = Item::Kind::Text;
    item.mm = mm;
    item.hole = hole;
    item.words = words;
    items.append(item);
}

void PageDescription::addTracks(const Item::Words &words, const QRectF &mm, const TrackList &tracks)
{
    Item item;
    item.kind = Item::Kind::TrackList;
    item.mm = mm;
    item.words = words;
    item.tracks = tracks;
    items.append(item);
}
