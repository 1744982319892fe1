#include "model/page/PageDescription.h"

void PageDescription::addBox(double x1, double y1, double x2, double y2)
{
    Item item;
    item.kind = Item::Kind::Box;
    item.mm = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    items.append(item);
}

void PageDescription::addPicture(const QString &path, double x, double y, double width,
                                 double height)
{
    Item item;
    item.kind = Item::Kind::Picture;
    item.mm = QRectF(x, y, width, height);
    item.path = path;
    items.append(item);
}

void PageDescription::addPlacedPicture(const QString &path, const QRectF &visible,
                                       const QRectF &source, int quarterTurns, bool mirrored)
{
    Item item;
    item.kind = Item::Kind::Picture;
    item.mm = visible.normalized();
    item.path = path;
    item.source = source;
    item.quarterTurns = quarterTurns;
    item.mirrored = mirrored;
    items.append(item);
}

void PageDescription::addColour(const QColor &colour, const QRectF &mm)
{
    Item item;
    item.kind = Item::Kind::Colour;
    item.mm = mm.normalized();
    item.colour = colour;
    items.append(item);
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
