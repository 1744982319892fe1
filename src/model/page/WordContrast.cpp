/*
 * Measures how strongly a page's words contrast with what is drawn beneath them, then picks black
 * or white for them or lists the faint ones. For a whole page, underWords() draws it without its
 * words, wordsArea() finds where each item's words land, region() cuts that piece out and
 * against() turns its pixels into ratios. For a single part, the caller supplies the drawn
 * background and the blocks are laid out here one by one. Where a piece has no pixels, the colour
 * stays as it was.
 */
#include "model/page/WordContrast.h"

#include "model/page/PageRenderer.h"
#include "model/page/TextItems.h"
#include "model/page/TextSetter.h"
#include "model/page/TrackListSetter.h"
#include "model/pictures/PictureCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Kind = PageDescription::Item::Kind;

bool isWords(const PageDescription::Item &item)
{
    return item.kind == Kind::Text || item.kind == Kind::TrackList;
}

// What prints under words: pictures and whatever fills a part, not the thin guides.
bool liesUnderWords(const PageDescription::Item &item)
{
    return !isWords(item) && item.kind != Kind::Box && item.kind != Kind::CutCircle &&
           item.kind != Kind::FoldLine;
}

// Undoes the sRGB curve, since luminance() must weigh linear light: 0.5 becomes about 0.214.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::vector<double> luminances(const QImage &region)
{
    std::vector<double> values;
    // Fixes the layout at four bytes a pixel, which the QRgb cast below relies on.
    const QImage image = region.convertToFormat(QImage::Format_RGB32);
    values.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            values.push_back(WordContrast::luminance(QColor(line[x])));
    }
    return values;
}

} // namespace

double WordContrast::luminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double WordContrast::ratio(double a, double b)
{
    // The 0.05 keeps the divisor above zero and caps the ratio at 1.05 / 0.05 = 21; the order of
    // the arguments does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

WordContrast::Measure WordContrast::against(const QImage &region, const QColor &colour)
{
    std::vector<double> ratios;
    const double words = luminance(colour);
    for (const double l : luminances(region))
        ratios.push_back(ratio(words, l));
    // With no pixels the defaults of 21 stand, so nothing counts as faint.
    if (ratios.empty())
        return {};
    std::sort(ratios.begin(), ratios.end());
    Measure m;
    // Of 100 sorted ratios this takes index 5, passing over the five lowest; under 20 pixels it is
    // the plain minimum.
    m.worst = ratios[ratios.size() / 20];
    m.typical = ratios[ratios.size() / 2];
    return m;
}

QColor WordContrast::readableOn(const QImage &region)
{
    const Measure black = against(region, Qt::black), white = against(region, Qt::white);
    // Black's and white's ratios on one luminance multiply to 21, so on a flat region the better
    // one is at least 4.58 and the worst values decide. The typical values decide only on mixed
    // regions; half black and half white, for instance, gives both a worst of 1. A tie goes to
    // black.
    const bool whiteWins = black.worst >= readable || white.worst >= readable
                               ? white.worst > black.worst
                               : white.typical > black.typical;
    return whiteWins ? QColor(Qt::white) : QColor(Qt::black);
}

QImage WordContrast::underWords(const PageDescription &page)
{
    PageDescription under = page;
    under.items.clear();
    QRectF extent;
    for (const PageDescription::Item &item : page.items) {
        // Words widen the extent too, so that those lying beyond every picture still have white
        // paper to be measured on.
        extent |= item.mm.normalized();
        if (liesUnderWords(item))
            under.items << item;
    }
    // Sized from the page's origin rather than the extent's left and top, so region() can turn
    // millimetres into pixels by scaling alone. At least one pixel each way keeps the image valid.
    const QSize pixels(std::max(1, int(std::ceil(std::max(0.0, extent.right()) * pixelsPerMm))),
                       std::max(1, int(std::ceil(std::max(0.0, extent.bottom()) * pixelsPerMm))));
    QImage image(pixels, QImage::Format_RGB32);
    const int dpm = int(std::lround(pixelsPerMm * 1000.0));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    // The painter ends with this block, before the image is returned.
    if (!under.items.isEmpty()) {
        PictureCache cache(1);
        QPainter painter(&image);
        (void)PageRenderer(cache).paint(painter, under);
    }
    return image;
}

QImage WordContrast::region(const QImage &under, const QRectF &mm)
{
    const QRect pixels =
        QRectF(mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm).toAlignedRect() & under.rect();
    // The empty case needs its own answer: QImage::copy() given a null rectangle copies the whole
    // image.
    return pixels.isEmpty() ? QImage() : under.copy(pixels);
}

QRectF WordContrast::wordsArea(const PageDescription::Item &item)
{
    const QRectF drawn = item.kind == Kind::TrackList ? TrackListSetter::set(item).bounds
                                                      : TextSetter::set(item).bounds;
    return drawn.isEmpty() ? item.mm.normalized() : drawn;
}

void WordContrast::makeReadable(CoverText &text, int part, const QList<int> &blocks, bool trackList,
                                const QImage &under, const QSizeF &box, const LabelSettings &label)
{
    if (part < 0 || part >= CoverText::partCount || under.isNull())
        return;
    const QRectF area(QPointF(0, 0), box);
    QList<TextBlock> &list = text.parts[std::size_t(part)];
    for (const int index : blocks) {
        if (index < 0 || index >= list.size())
            continue;
        // The block alone, with words where it has none yet, so that it lands where its
        // words will.
        CoverText one = text;
        for (QList<TextBlock> &p : one.parts)
            p.clear();
        TextBlock block = list[index];
        // Only the local copy gets the sample words and is made visible; the caller's block has
        // nothing but its colour changed.
        if (text.words(block).trimmed().isEmpty()) {
            block.words = TextBlock::Words::Own;
            block.text = u"Mg"_s;
            block.shown = true;
        }
        one.parts[std::size_t(part)] = {block};
        PageDescription page;
        TextItems::add(page, one, part, area, label);
        if (page.items.isEmpty())
            continue;
        const QImage behind = region(under, wordsArea(page.items.first()));
        if (!behind.isNull())
            list[index].style.colour = readableOn(behind);
    }
    if (trackList && part == 1) {
        const QImage behind = region(under, TextItems::trackArea(text.tracks, area));
        if (!behind.isNull())
            text.tracks.colour = readableOn(behind);
    }
}

void WordContrast::makeReadable(CoverText &text, const PageDescription &page)
{
    // Spares drawing the pictures when there is nothing to colour.
    if (std::none_of(page.items.cbegin(), page.items.cend(), isWords))
        return;
    const QImage under = underWords(page);
    for (const PageDescription::Item &item : page.items) {
        if (!isWords(item))
            continue;
        const QImage behind = region(under, wordsArea(item));
        if (behind.isNull())
            continue;
        const QColor colour = readableOn(behind);
        if (item.kind == Kind::TrackList) {
            // One colour serves the whole track list, so if a page has several such items the last
            // one decides.
            text.tracks.colour = colour;
            continue;
        }
        const int part = item.words.part;
        if (part < 0 || part >= CoverText::partCount)
            continue;
        QList<TextBlock> &blocks = text.parts[std::size_t(part)];
        // Items whose part or block index matches nothing in text are passed over.
        if (item.words.block >= 0 && item.words.block < blocks.size())
            blocks[item.words.block].style.colour = colour;
    }
}

QStringList WordContrast::faintWords(const PageDescription &page)
{
    QStringList lines;
    if (std::none_of(page.items.cbegin(), page.items.cend(), isWords))
        return lines;
    const QImage under = underWords(page);
    for (const PageDescription::Item &item : page.items) {
        if (!isWords(item))
            continue;
        const QRectF area = wordsArea(item);
        const QImage behind = region(under, area);
        if (behind.isNull())
            continue;
        // Judged by the median, so words crossing a small bad patch are not listed.
        const double contrast = against(behind, item.words.style.colour).typical;
        if (contrast >= faint)
            continue;
        // Tells whether a colour fill (true) or something else that prints under words (false)
        // overlaps the words' area. It hides the image of the same name, which is no longer needed
        // in this turn.
        const auto under = [&](bool colour) {
            return std::any_of(page.items.cbegin(), page.items.cend(),
                               [&](const PageDescription::Item &i) {
                                   return liesUnderWords(i) && (i.kind == Kind::Colour) == colour &&
                                          i.mm.normalized().intersects(area);
                               });
        };
        // Rounded down so that the figure stays below the limit: 2.96 reads 2.9, not 3.0. A
        // picture is named ahead of a colour fill when both overlap the words.
        lines << u"The %1: contrast %2:1 against the %3."_s.arg(
            item.words.name, QString::number(std::floor(contrast * 10) / 10, 'f', 1),
            under(false)  ? u"picture"_s
            : under(true) ? u"part's colour"_s
                          : u"paper"_s);
    }
    return lines;
}
