#include "model/page/TextItems.h"

#include "model/page/DiscLabel.h"
#include "model/page/TrackListSetter.h"

using namespace Qt::StringLiterals;

double TextItems::spineWidthFor(double backWidth)
{
    return spineWidth * std::abs(backWidth) / referenceWidth;
}

QRectF TextItems::spineStrip(const QRectF &backBox, bool left)
{
    const QRectF box = backBox.normalized();
    const double w = spineWidthFor(box.width());
    return {left ? box.left() : box.right() - w, box.top(), w, box.height()};
}

void TextItems::add(PageDescription &page, const CoverText &text, int part, const QRectF &box,
                    const LabelSettings &label)
{
    if (part < 0 || part >= CoverText::partCount)
        return;
    const QRectF area = box.normalized();
    if (area.isEmpty())
        return;
    const QList<TextBlock> &blocks = text.parts[std::size_t(part)];
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TextBlock &block = blocks[i];
        PageDescription::Item::Words words;
        words.text = text.words(block);
        if (words.text.trimmed().isEmpty())
            continue;
        words.style = block.style;
        words.place = block.place;
        words.part = part;
        words.block = int(i);
        words.name = CoverText::partName(part) + u' ' + text.blockName(part, int(i));
        words.outline = block.outline;
        words.shadow = block.shadow;
        const QRectF share(area.left() + block.box.x() * area.width(),
                           area.top() + block.box.y() * area.height(),
                           block.box.width() * area.width(), block.box.height() * area.height());
        if (block.isSpine()) {
            if (part != 1)
                continue; // only the back cover has spines
            words.turned = block.turned;
            page.addText(words, spineStrip(area, block.place == TextBlock::Place::SpineLeft));
        } else if (block.isArc() && part == 2 && label.isDisc() && block.curved) {
            const QRectF hole = label.hole ? DiscLabel::centred(area, *label.hole) : QRectF();
            words.arcInset = block.arcInset;
            words.arcSpan = block.arcSpan;
            words.arcStart = block.arcStart;
            page.addText(words, area, hole);
        } else {
            words.place = TextBlock::Place::Box;
            words.angle = block.angle;
            page.addText(words, share);
        }
    }
}

QRectF TextItems::trackArea(const TrackListStyle &style, const QRectF &backBox)
{
    if (style.box.isNull())
        return TrackListSetter::area(backBox);
    const QRectF area = backBox.normalized();
    return {area.left() + style.box.x() * area.width(), area.top() + style.box.y() * area.height(),
            style.box.width() * area.width(), style.box.height() * area.height()};
}

void TextItems::addTracks(PageDescription &page, const TrackList &tracks, const CoverText &text,
                          const QRectF &backBox)
{
    const QRectF area = trackArea(text.tracks, backBox);
    if (tracks.isEmpty() || area.isEmpty())
        return;
    PageDescription::Item::Words words;
    words.style = text.trackStyle();
    words.columns = text.tracks.columns;
    words.part = 1;
    words.name = CoverText::partName(1) + u" track list"_s;
    page.addTracks(words, area, tracks);
}
