/*
 * Lists what can be taken hold of on a part as shapes in page millimetres, and writes moved shapes
 * back into the document. The part's box is the common frame: words are stored as shares of it,
 * which of multiplies out and share divides back, so moving the box carries them along. The
 * functions that place words, arcs and tracks copy the whole cover text, change one block or box
 * and set it back in one call; a bad index or a refused share leaves the document unchanged.
 */
#include "model/page/DesignItems.h"

#include "model/document/DocumentHistory.h"
#include "model/document/PrintFields.h"
#include "model/page/TextItems.h"
#include "model/page/TrackListSetter.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "left spine" -> "Left Spine": names read like the undo menu's captions.
QString titleCase(QString words)
{
    // True at the beginning and after each space, so the first letter of every word is raised and
    // the rest keep their case.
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
    // A missing length reads as 0 here, which is why box tests for all four lengths before it
    // calls this.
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

PrintJobs::Result DesignItems::page(const Document &document, CoverPart part,
                                    const std::function<QString(const QString &)> &shown)
{
    const Document::Content &content = document.content();
    PrintJobs::Pictures pictures = PrintJobs::Pictures::of(content);
    // Only this part's path is swapped for the one the caller wants drawn; without a function the
    // document's own paths stand.
    if (shown) {
        const int pane = CoverParts::index(part);
        pictures.path(pane) = shown(pictures.path(pane));
    }
    return PrintJobs::page(job(part), document.printFields(), pictures, PageOrientation::Portrait,
                           content.label, content.text, content.tracks);
}

QRectF DesignItems::box(const Document &document, CoverPart part)
{
    const CoverParts::Row &row = CoverParts::at(part);
    if (!document.length(row.x) || !document.length(row.y) || !document.length(row.width) ||
        !document.length(row.height))
        return {};
    // A negative size is turned round: x 100 with width -20 becomes a box from 80 to 100.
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
    // Hidden blocks are skipped but still counted, so an item's index is the block's place in the
    // stored list and can be handed straight to placeWords or placeArc.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TextBlock &block = blocks[i];
        if (!block.shown)
            continue;
        DesignShape shape;
        shape.item = {DesignItem::Kind::Words, int(i)};
        shape.name = titleCase(text.blockName(index, int(i)));
        // A block without words is still listed, only flagged, so that it can be placed before its
        // text exists.
        shape.empty = text.words(block).trimmed().isEmpty();
        if (block.isSpine()) {
            // Spine words exist only on the back. Their shape keeps movable, resizable and
            // turnable false, because the strip decides where they sit.
            if (part != CoverPart::Back)
                continue;
            // A spine fills its strip: where it sits is the strip's, not the block's.
            shape.mm = TextItems::spineStrip(area, block.place == TextBlock::Place::SpineLeft);
        } else if (block.isArc() && disc && block.curved) {
            // An arc can be moved but not resized or turned as a box; its geometry travels in the
            // arc fields. An arc block that is not curved, or not on a disc, falls to the branch
            // below and is an ordinary box.
            shape.mm = area;
            shape.arc = true;
            shape.movable = true;
            shape.bottomArc = block.place == TextBlock::Place::ArcBottom;
            shape.arcInset = block.arcInset;
            shape.arcStart = block.arcStartDegrees();
            shape.arcSpan = block.arcSpan;
        } else {
            // With the part's left edge at 20 and a width of 120, a stored x of 0.25 and width of
            // 0.5 give words from 50 to 110 mm.
            shape.mm = QRectF(area.left() + block.box.x() * area.width(),
                              area.top() + block.box.y() * area.height(),
                              block.box.width() * area.width(), block.box.height() * area.height());
            shape.angle = block.angle;
            shape.movable = shape.resizable = shape.turnable = true;
        }
        shapes << shape;
    }

    if (CoverParts::at(part).carriesTracks && !content.tracks.isEmpty()) {
        DesignShape tracks;
        tracks.item = {DesignItem::Kind::Tracks, -1};
        tracks.name = u"Track List"_s;
        tracks.mm = TextItems::trackArea(text.tracks, area);
        tracks.movable = tracks.resizable = true;
        shapes << tracks;
    }
    return shapes;
}

std::optional<DesignShape> DesignItems::find(const Document &document, CoverPart part,
                                             const DesignItem &item)
{
    // The list is built afresh on each call, so an item that has been hidden or removed, or whose
    // part has no box, gives none.
    for (const DesignShape &shape : of(document, part))
        if (shape.item == item)
            return shape;
    return std::nullopt;
}

namespace {

// mm as a share of area, as the settings file keeps a box; none when it would not be kept.
std::optional<QRectF> share(const QRectF &mm, const QRectF &area)
{
    if (area.isEmpty())
        return std::nullopt;
    // The inverse of the sum in of: words from 50 to 110 mm on that part go back to x 0.25 and
    // width 0.5.
    const QRectF s((mm.left() - area.left()) / area.width(),
                   (mm.top() - area.top()) / area.height(), mm.width() / area.width(),
                   mm.height() / area.height());
    if (!CoverText::isBox(s))
        return std::nullopt;
    return s;
}

} // namespace

void DesignItems::placeTracks(Document &document, const QRectF &mm)
{
    // The track list is measured against the back's box, whatever part is on view, so mm has to be
    // in that part's frame.
    const std::optional<QRectF> s = share(mm, box(document, CoverPart::Back));
    if (!s)
        return;
    CoverText text = document.coverText();
    text.tracks.box = *s;
    document.setCoverText(text);
}

void DesignItems::placeArc(Document &document, CoverPart part, int index, double inset,
                           double start, double span)
{
    CoverText text = document.coverText();
    QList<TextBlock> &blocks = text.parts[std::size_t(CoverParts::index(part))];
    if (index < 0 || index >= blocks.size() || !blocks[index].isArc())
        return;
    TextBlock &b = blocks[index];
    b.arcInset = std::clamp(inset, 0.0, 60.0);
    b.arcSpan = std::clamp(span, 10.0, 360.0);
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below, while 390 becomes 30; the start
    // ends up within one turn.
    double a = std::fmod(start, 360.0);
    if (a < 0)
        a += 360.0;
    // Kept unset while it is the centred start, so that an arc not moved stays as it was.
    TextBlock centred = b;
    // The copy already has the new inset and span, so the centred start it yields belongs to the
    // arc as it will be stored, not as it was.
    centred.arcStart.reset();
    const double c = std::fmod(centred.centredArcStart() + 360.0, 360.0);
    // Compared with a small tolerance, since the same angle reached by two calculations may differ
    // in its last digits.
    if (std::abs(a - c) < 1e-9)
        b.arcStart.reset();
    else
        b.arcStart = a;
    document.setCoverText(text);
}

QRectF DesignItems::pictureBox(const Document &document, CoverPart part)
{
    const QRectF area = box(document, part);
    const LabelSettings &label = document.label();
    if (part == CoverPart::Label && label.isDisc()) {
        // The picture runs past the cut on every side: a 118 mm label with a 2 mm bleed gives a
        // 122 mm square, the same size as the bleed guide.
        const double bleed = std::clamp(label.bleed, 0.0, LabelSettings::maximumBleed);
        return area.adjusted(-bleed, -bleed, bleed, bleed);
    }
    return area;
}

QString DesignItems::pictureFile(const Document &document, CoverPart part)
{
    return PrintJobs::Pictures::of(document.content()).path(CoverParts::index(part));
}

std::optional<PicturePlacement> DesignItems::placement(const Document &document, CoverPart part,
                                                       const QString &file)
{
    const QSize pixels = PictureFill::pixelSize(file);
    const QRectF area = pictureBox(document, part);
    // Without a pixel size or a box there are no proportions to place the picture by.
    if (pixels.isEmpty() || area.isEmpty())
        return std::nullopt;
    PartPicture picture = document.picture(part);
    // The fill mode is taken from the document's own setting for the part, replacing whatever the
    // copied picture carries.
    picture.fill = document.fillMode(CoverParts::index(part));
    return PicturePlacement(area, pixels, picture);
}

void DesignItems::placeWords(Document &document, CoverPart part, int index, const QRectF &mm,
                             double angle)
{
    const QRectF area = box(document, part);
    CoverText text = document.coverText();
    QList<TextBlock> &blocks = text.parts[std::size_t(CoverParts::index(part))];
    if (area.isEmpty() || index < 0 || index >= blocks.size())
        return;
    // What the settings file keeps: a share a little past the part, never none at all.
    const std::optional<QRectF> s = share(mm, area);
    if (!s)
        return;
    // Box and angle go in with one call, so a move that also turns the words is a single change to
    // the document.
    blocks[index].box = *s;
    blocks[index].angle = angle;
    document.setCoverText(text);
}

void DesignItems::placeBox(Document &document, CoverPart part, const QRectF &mm)
{
    const CoverParts::Row &row = CoverParts::at(part);
    const QRectF r = mm.normalized();
    document.setLength(row.x, Length::fromMm(r.x()));
    document.setLength(row.y, Length::fromMm(r.y()));
    document.setLength(row.width, Length::fromMm(r.width()));
    // Where a part's row names one line for both sides, the width has already set it; writing the
    // height too would overwrite that width.
    if (row.height != row.width)
        document.setLength(row.height, Length::fromMm(r.height()));
}
