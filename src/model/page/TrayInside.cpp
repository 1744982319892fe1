/*
 * Describes the page for the reverse of the back cover's sheet: the box is reflected across the
 * paper's width, then the inside's picture and words go into it. Reflection has to be measured
 * from the paper's edges, because the printable area's left and right margins may differ, so
 * page() shifts the box back by the printable corner afterwards.
 */
#include "model/page/TrayInside.h"

#include "BuildInfo.h"
#include "model/document/LabelSettings.h"
#include "model/page/TextItems.h"

using namespace Qt::StringLiterals;

QPrinter::DuplexMode TrayInside::duplex(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPrinter::DuplexShortSide
                                                     : QPrinter::DuplexLongSide;
}

QRectF TrayInside::mirrored(const QRectF &box, const PaperFrame &paper)
{
    const QRectF onPaper =
        box.normalized().translated(paper.printable.left(), paper.printable.top());
    // The old right edge sets the new left: on paper 210 wide, a box from 20 to 170 lands at 40 to
    // 190.
    return {paper.paper.width() - onPaper.right(), onPaper.top(), onPaper.width(),
            onPaper.height()};
}

QString TrayInside::title()
{
    return QString::fromLatin1(BuildInfo::productName) + u" - Tray Card Inside"_s;
}

PageDescription TrayInside::page(const Document::Content &content, const QRectF &backBox,
                                 const PaperFrame &paper, PageOrientation orientation)
{
    PageDescription page;
    page.title = title();
    page.orientation = orientation;
    const Document::PartContent *inside = content.row(PartId(CoverPart::Back, number));
    if (!inside)
        return page;
    const QRectF box =
        mirrored(backBox, paper).translated(-paper.printable.left(), -paper.printable.top());
    const QString &file = !inside->picture.workingCopy.isEmpty() ? inside->picture.workingCopy
                                                                 : inside->picture.origin;
    if (!file.isEmpty()) {
        page.addPicture(file, box.x(), box.y(), box.width(), box.height());
        // Any mode but Stretch rewrites the box and crop of the picture item just added, so this
        // must precede the words.
        if (inside->picture.fill != PictureFill::Mode::Stretch)
            PictureFill::apply(page.items.last().mm, page.items.last().crop, inside->picture.fill,
                               PictureFill::pixelSize(file));
    }
    CoverText words = content.text;
    // The inside's words take the back cover's slot in a copy, so they are laid out as part 1;
    // their items are renamed below.
    words.parts[1] = content.words(inside->id());
    const qsizetype first = page.items.size();
    TextItems::add(page, words, 1, box, LabelSettings());
    for (qsizetype i = first; i < page.items.size(); ++i)
        page.items[i].words.name.replace(CoverText::partName(1), u"tray card's inside"_s);
    return page;
}
