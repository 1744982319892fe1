#include "model/page/DesignItems.h"

#include "model/document/DocumentHistory.h"
#include "model/document/PrintFields.h"
#include "model/page/TextItems.h"
#include "model/page/TrackListSetter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "left spine" -> "Left Spine": names read like the undo menu's captions.
QString titleCase(QString words)
{
    bool start = true;
    for (QChar &c : words) {
        if (start)
            c = c.toUpper();
        start = c.isSpace();
    }
    return words;
}

double mm(const Document &document, LayoutRecord::Line line)
{
    const std::optional<Length> length = document.length(line);
    return length ? length->toMm() : 0.0;
}

} // namespace

PrintJobs::Job DesignItems::job(CoverPart part)
{
    switch (part) {
    case CoverPart::Front: return PrintJobs::Job::Front;
    case CoverPart::Back: return PrintJobs::Job::Back;
    case CoverPart::Label: return PrintJobs::Job::CdLabel;
    }
    return PrintJobs::Job::Front;
}

PrintJobs::Result DesignItems::page(const Document &document, CoverPart part)
{
    const Document::Content &content = document.content();
    return PrintJobs::page(job(part), document.printFields(), PrintJobs::Pictures::of(content),
                           PageOrientation::Portrait, content.label, content.text, content.tracks);
}

QRectF DesignItems::box(const Document &document, CoverPart part)
{
    const CoverParts::Row &row = CoverParts::at(part);
    if (!document.length(row.x) || !document.length(row.y) || !document.length(row.width) ||
        !document.length(row.height))
        return {};
    return QRectF(mm(document, row.x), mm(document, row.y), mm(document, row.width),
                  mm(document, row.height))
        .normalized();
}

QList<DesignShape> DesignItems::of(const Document &document, CoverPart part)
{
    QList<DesignShape> shapes;
    const QRectF area = box(document, part);
    if (area.isEmpty())
        return shapes;
    const int index = CoverParts::index(part);
    const Document::Content &content = document.content();

    DesignShape picture;
    picture.item = {DesignItem::Kind::Picture, -1};
    picture.name = DocumentHistory::pictureName(index);
    picture.mm = area;
    picture.movable = picture.resizable = true;
    shapes << picture;

    const CoverText &text = content.text;
    const QList<TextBlock> &blocks = document.words(part);
    const bool disc = part == CoverPart::Label && content.label.isDisc();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TextBlock &block = blocks[i];
        if (!block.shown)
            continue;
        DesignShape shape;
        shape.item = {DesignItem::Kind::Words, int(i)};
        shape.name = titleCase(text.blockName(index, int(i)));
        shape.empty = text.words(block).trimmed().isEmpty();
        if (block.isSpine()) {
            if (part != CoverPart::Back)
                continue;
            // A spine fills its strip: where it sits is the strip's, not the block's.
            shape.mm = TextItems::spineStrip(area, block.place == TextBlock::Place::SpineLeft);
        } else if (block.isArc() && disc && block.curved) {
            shape.mm = area;
        } else {
            shape.mm = QRectF(area.left() + block.box.x() * area.width(),
                              area.top() + block.box.y() * area.height(),
                              block.box.width() * area.width(), block.box.height() * area.height());
            shape.movable = shape.resizable = true;
        }
        shapes << shape;
    }

    if (CoverParts::at(part).carriesTracks && !content.tracks.isEmpty()) {
        DesignShape tracks;
        tracks.item = {DesignItem::Kind::Tracks, -1};
        tracks.name = u"Track List"_s;
        tracks.mm = TrackListSetter::area(area);
        shapes << tracks;
    }
    return shapes;
}

std::optional<DesignShape> DesignItems::find(const Document &document, CoverPart part,
                                             const DesignItem &item)
{
    for (const DesignShape &shape : of(document, part))
        if (shape.item == item)
            return shape;
    return std::nullopt;
}

void DesignItems::placeWords(Document &document, CoverPart part, int index, const QRectF &mm)
{
    const QRectF area = box(document, part);
    CoverText text = document.coverText();
    QList<TextBlock> &blocks = text.parts[std::size_t(CoverParts::index(part))];
    if (area.isEmpty() || index < 0 || index >= blocks.size())
        return;
    const QRectF share((mm.left() - area.left()) / area.width(),
                       (mm.top() - area.top()) / area.height(), mm.width() / area.width(),
                       mm.height() / area.height());
    // What the settings file keeps: a share a little past the part, never none at all.
    if (!CoverText::isBox(share))
        return;
    blocks[index].box = share;
    document.setCoverText(text);
}

void DesignItems::placeBox(Document &document, CoverPart part, const QRectF &mm)
{
    const CoverParts::Row &row = CoverParts::at(part);
    const QRectF r = mm.normalized();
    document.setLength(row.x, Length::fromMm(r.x()));
    document.setLength(row.y, Length::fromMm(r.y()));
    document.setLength(row.width, Length::fromMm(r.width()));
    if (row.height != row.width)
        document.setLength(row.height, Length::fromMm(r.height()));
}

QPointF DesignItems::pannedOffset(const QPointF &start, const QPointF &delta, const QRectF &drawn,
                                  const QRectF &box)
{
    // The crop's centre moves against the picture: dragging the picture right shows more of
    // its left.
    const auto axis = [](double offset, double moved, double over) {
        if (over <= 1e-9)
            return offset;
        return std::clamp(offset - 2.0 * moved / over, -1.0, 1.0);
    };
    const QRectF d = drawn.normalized(), b = box.normalized();
    return {axis(start.x(), delta.x(), d.width() - b.width()),
            axis(start.y(), delta.y(), d.height() - b.height())};
}

std::optional<QRectF> DesignItems::drawnPicture(const PageDescription &page)
{
    for (const PageDescription::Item &item : page.items)
        if (item.kind == PageDescription::Item::Kind::Picture)
            return item.mm.normalized();
    return std::nullopt;
}
