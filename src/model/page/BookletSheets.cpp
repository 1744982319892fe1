/*
 * Builds the printable sides of a booklet from a document's pages. pagesOf gathers what each
 * booklet page shows; make lays each page out once at the left half of the spread, then copies its
 * items to the half that BookletImposition gives it and adds the cutting and folding marks. The
 * notes are one text that runs from page to page, so the pages must be laid out in reading order
 * before any side is put together. What does not fit is gathered as messages beside the sheets and
 * does not stop the work.
 */
#include "model/page/BookletSheets.h"

#include "BuildInfo.h"
#include "model/page/TextItems.h"
#include "model/page/TextSetter.h"
#include "model/page/TrackListSetter.h"
#include "platform/Logging.h"

using namespace Qt::StringLiterals;

namespace {

using Item = PageDescription::Item;

// The rectangle stands for a line between two of its corners, so its width or height is zero for
// the upright and level marks made here.
void addMark(PageDescription &page, Item::Kind kind, QPointF from, QPointF to)
{
    Item item;
    item.kind = kind;
    item.mm = QRectF(from, to);
    page.items.append(item);
}

// Crop marks at the spread's four corners and fold marks on its centre line, all outside it.
void addMarks(PageDescription &page, const QRectF &spread)
{
    // A mark starts markGap away from the spread and runs outwards for markLength, so no line
    // touches the finished page. Each corner gets one upright and one level mark, eight in all.
    constexpr double g = BookletSheets::markGap, l = BookletSheets::markLength;
    const double top = spread.top(), bottom = spread.bottom();
    for (const double x : {spread.left(), spread.right()}) {
        addMark(page, Item::Kind::CropMark, {x, top - g - l}, {x, top - g});
        addMark(page, Item::Kind::CropMark, {x, bottom + g}, {x, bottom + g + l});
    }
    for (const double y : {top, bottom}) {
        addMark(page, Item::Kind::CropMark, {spread.left() - g - l, y}, {spread.left() - g, y});
        addMark(page, Item::Kind::CropMark, {spread.right() + g, y}, {spread.right() + g + l, y});
    }
    const double fold = spread.center().x();
    addMark(page, Item::Kind::FoldLine, {fold, top - g - l}, {fold, top - g});
    addMark(page, Item::Kind::FoldLine, {fold, bottom + g}, {fold, bottom + g + l});
}

// How much of text the lines set from it took, so that the rest can run on.
qsizetype consumed(const QString &text, const QStringList &lines)
{
    qsizetype at = 0;
    for (const QString &line : lines) {
        // Searching on from the end of the line before finds the right one of repeated words and
        // steps over the spaces dropped at line breaks. In "one two three" with the lines "one"
        // and "two", the position goes to 3, then to 7. A line that is not found as written ends
        // the count at the last one that was.
        const qsizetype found = text.indexOf(line, at);
        if (found < 0)
            break;
        at = found + line.size();
    }
    return at;
}

} // namespace

// Keeps the print order, with the turning page in its place among the sides.
QList<PageDescription> BookletSheets::Result::pages() const
{
    QList<PageDescription> out;
    for (const Sheet &sheet : sheets)
        out << sheet.page;
    return out;
}

QString BookletSheets::title()
{
    return QString::fromLatin1(BuildInfo::productName) + u" - Booklet"_s;
}

// Centred on the paper: pages of 120 by 120 mm on 297 by 210 mm paper give a spread of 240 by 120
// mm at (28.5, 45). A spread larger than the paper gets a negative left or top, which make tests
// for.
QRectF BookletSheets::spread(const QSizeF &pageMm, const QSizeF &paperMm)
{
    const QSizeF size(2 * pageMm.width(), pageMm.height());
    return {QPointF((paperMm.width() - size.width()) / 2, (paperMm.height() - size.height()) / 2),
            size};
}

QList<BookletSheets::Page> BookletSheets::pagesOf(const Document::Content &shown,
                                                  const QString &frontPicture)
{
    // With another page in the front pane, page 1 is still the front cover's first row, held
    // apart from the pane like the others.
    const bool firstInPane = shown.shown(CoverPart::Front) == 1;
    const Document::Content content = firstInPane ? shown : shown.inOrder();
    const int count = content.booklet.pageCount();
    // Page n is held at index n - 1. Index 0 is filled without a test below, so the booklet must
    // have at least one page.
    QList<Page> pages(count);
    for (int n = 0; n < count; ++n)
        pages[n].name = u"booklet page %1"_s.arg(n + 1);
    const PartPicture &first = content.picture(CoverPart::Front);
    // frontPicture belongs to the front pane and so serves page 1 only while that page is shown
    // there. Otherwise the page's own working copy is used, or its original file when there is no
    // copy.
    pages[0].picture = firstInPane                    ? frontPicture
                       : !first.workingCopy.isEmpty() ? first.workingCopy
                                                      : first.origin;
    pages[0].fill = first.fill;
    pages[0].colour = content.parts.at(CoverParts::index(CoverPart::Front)).background;
    pages[0].blocks = content.text.parts[0];
    pages[0].name = CoverText::partName(0);
    // Page n is the front cover's row number n, where the document has one.
    for (int n = 2; n <= count; ++n)
        if (const Document::PartContent *row = content.row(PartId(CoverPart::Front, n))) {
            // Held apart from the pane, a row prints its own file; read from a project, the
            // file it names.
            pages[n - 1].picture = !row->picture.workingCopy.isEmpty() ? row->picture.workingCopy
                                                                       : row->picture.origin;
            pages[n - 1].fill = row->picture.fill;
            pages[n - 1].colour = row->background;
            pages[n - 1].blocks = content.words(row->id());
        }
    // The lines below write to the second page, which a booklet of one page does not have.
    if (count < 2)
        return pages;
    pages[1].tracks = !content.tracks.isEmpty();
    // The notes fill the inside pages; the folded leaf's back panel takes them too.
    const int lastInside = count == 2 ? 1 : count - 2;
    // n is an index here, one less than the page number. With 8 pages the notes may fill pages 2
    // to 7, or 3 to 7 when page 2 holds the track list. A folded leaf with tracks has no page left
    // for notes, and make then reports them as left out.
    for (int n = pages[1].tracks ? 2 : 1; n <= lastInside; ++n)
        pages[n].receivesNotes = true;
    return pages;
}

PageDescription BookletSheets::turnPage(const QSizeF &paperMm)
{
    PageDescription page;
    page.title = title();
    page.orientation =
        paperMm.width() > paperMm.height() ? PageOrientation::Landscape : PageOrientation::Portrait;
    page.fullPage = true;
    Item::Words words;
    // The turn asked for here is the one a duplex printer makes under BookletImposition::duplex:
    // over the short edge, so that the back's top stays at the front's top.
    words.text = u"Now the backs.\n\nTake this page off. Put the printed sheets back in the paper "
                 u"tray as they came out, in the same order, turned over on their short edge, "
                 u"so that the backs print on the blank sides.\n\nThen go on printing."_s;
    words.style.points = 16;
    words.style.minimumPoints = 8;
    words.name = u"booklet's turning page"_s;
    // Leaves 30 mm free on each side of the paper.
    page.addText(words, QRectF(QPointF(0, 0), paperMm).adjusted(30, 30, -30, -30));
    return page;
}

// The number of pages must be 2 or a multiple of 4: for others BookletImposition gives no sides,
// and the result has no sheets. request.manual puts all fronts before all backs.
BookletSheets::Result BookletSheets::make(const Request &request)
{
    Result result;
    const int count = int(request.pages.size());
    const QList<BookletImposition::Side> sides = request.manual
                                                     ? BookletImposition::frontsThenBacks(count)
                                                     : BookletImposition::sides(count);
    const QRectF spread = BookletSheets::spread(request.pageMm, request.paperMm);
    const PageOrientation orientation = request.paperMm.width() > request.paperMm.height()
                                            ? PageOrientation::Landscape
                                            : PageOrientation::Portrait;
    // The message does not end the work: the sheets are still made, with the spread reaching over
    // the paper's edges.
    if (spread.left() < 0 || spread.top() < 0)
        result.unfitted << u"The booklet's spread (%1 x %2 mm) is larger than the paper (%3 x %4 "
                           u"mm)."_s.arg(spread.width())
                               .arg(spread.height())
                               .arg(request.paperMm.width())
                               .arg(request.paperMm.height());

    // Each page's items, made once in page millimetres at the left of the spread and moved to
    // where its side needs it; the notes run on from page to page as they are made.
    QList<QList<Item>> pageItems(count);
    QString notes = request.booklet.notes.trimmed();
    const QRectF left(spread.topLeft(), request.pageMm);
    for (int n = 0; n < count; ++n) {
        const Page &p = request.pages[n];
        PageDescription one;
        // As on the front cover: the colour shows where a fitted picture leaves the page, and
        // colours a page without one.
        if (p.colour.isValid())
            one.addColour(p.colour, left);
        if (!p.picture.isEmpty()) {
            one.addPicture(p.picture, left.x(), left.y(), left.width(), left.height());
            // Stretch keeps the full page rectangle that addPicture was given. The other modes
            // work on the item's rectangle and crop and need the picture's size in pixels for its
            // proportions.
            if (p.fill != PictureFill::Mode::Stretch)
                PictureFill::apply(one.items.last().mm, one.items.last().crop, p.fill,
                                   PictureFill::pixelSize(p.picture));
            // A file used on several pages is listed once.
            if (!result.pictures.contains(p.picture))
                result.pictures << p.picture;
        }
        // The page's blocks take the place of the front cover's in a copy of the text, so
        // TextItems can set them as part 0 while the request stays as it was.
        CoverText words = request.text;
        words.parts[0] = p.blocks;
        const qsizetype firstWords = one.items.size();
        TextItems::add(one, words, 0, left, LabelSettings());
        // Only the items just added are renamed, from the front cover's part name to the page's,
        // so that later messages name the page they are about.
        for (qsizetype i = firstWords; i < one.items.size(); ++i)
            one.items[i].words.name.replace(CoverText::partName(0), p.name);
        if (p.tracks && !request.tracks.isEmpty()) {
            Item::Words style;
            // The track list takes its font family and colour from the first block of the back
            // part, and keeps the style's defaults when that part has no blocks.
            if (const QList<TextBlock> &back = request.text.parts[1]; !back.isEmpty()) {
                style.style.family = back.front().style.family;
                style.style.colour = back.front().style.colour;
            }
            style.style.align = TextStyle::Align::Left;
            style.name = p.name + u" track list"_s;
            one.addTracks(style,
                          left.adjusted(TrackListSetter::margin, TrackListSetter::margin,
                                        -TrackListSetter::margin, -TrackListSetter::margin),
                          request.tracks);
            // The list is set here only to learn whether it fits. It stays on the page either way,
            // and a list that is too long adds a message.
            if (const TrackListSetter::Result set = TrackListSetter::set(one.items.last());
                !set.fits)
                result.unfitted << TextSetter::unfitWords(one.items.last(), set);
        }
        if (p.receivesNotes && !notes.isEmpty()) {
            Item::Words style;
            style.text = notes;
            style.style.fit = false;
            // Equal sizes, with fit off, keep the notes at one size on all pages; what is too long
            // runs on instead of shrinking.
            style.style.points = style.style.minimumPoints = notesPoints;
            style.style.align = TextStyle::Align::Left;
            if (const QList<TextBlock> &back = request.text.parts[1]; !back.isEmpty())
                style.style.family = back.front().style.family;
            style.name = p.name + u" notes"_s;
            one.addText(style, left.adjusted(notesMargin, notesMargin, -notesMargin, -notesMargin));
            // Set once to see how much this page takes. When all of it fits, clearing notes keeps
            // the later pages free of them.
            const TextSetter::Result set = TextSetter::set(one.items.last());
            if (set.fits) {
                notes.clear();
            } else {
                const qsizetype used = consumed(notes, set.lines);
                // The item keeps only the part that was set, and the rest goes to the next page
                // that takes notes. Both cuts use the same count, so this one must come before
                // notes is replaced.
                one.items.last().words.text = notes.left(used);
                notes = notes.mid(used).trimmed();
                // Nothing was set on this page, so the empty item goes and the whole rest is tried
                // on the next page.
                if (used == 0)
                    one.items.removeLast();
            }
        }
        pageItems[n] = one.items;
    }
    // Text is left here when the pages ran out or none takes notes. The message quotes its first
    // three words so that the user can find the place.
    if (!notes.isEmpty()) {
        const QString first = notes.simplified().section(u' ', 0, 2);
        result.unfitted << u"The booklet's notes do not fit its pages: “%1 …” and the rest are "
                           u"left out."_s.arg(first);
    }

    bool turned = false;
    for (const BookletImposition::Side &side : sides) {
        // Fronts come first in manual order, so the first back marks the moment to turn the stack.
        // For 8 pages the result is two fronts, the turning page and two backs. Its sheet number 0
        // sets it apart from real sheets, which count from 1. A folded leaf has no back and gets
        // no turning page.
        if (request.manual && side.back && !turned) {
            result.sheets.append({{0, false, 0, 0}, turnPage(request.paperMm)});
            turned = true;
        }
        Sheet sheet;
        sheet.side = side;
        sheet.page.title = title();
        sheet.page.orientation = orientation;
        sheet.page.fullPage = true;
        const auto place = [&](int pageNumber, double dx) {
            if (pageNumber < 1 || pageNumber > count)
                return;
            // Each item is taken as a copy, so moving it leaves the page's own list at the left
            // half.
            for (Item item : pageItems[pageNumber - 1]) {
                item.mm.translate(dx, 0);
                // The crop is held in the same millimetres as the rectangle, so it has to move
                // with the picture.
                if (!item.crop.isNull())
                    item.crop.translate(dx, 0);
                sheet.page.items.append(item);
            }
        };
        place(side.left, 0);
        // The right page is the left layout moved by one page width: with pages 120 mm wide, an
        // item at x 40 lands at x 160.
        place(side.right, request.pageMm.width());
        // The marks belong to the spread and not to a page, so they are added once for each side
        // and are not moved.
        addMarks(sheet.page, spread);
        result.sheets.append(sheet);
    }
    qCDebug(lcPrint) << "booklet of" << count << "pages on" << result.sheets.size() << "sides,"
                     << "pictures" << result.pictures;
    return result;
}
