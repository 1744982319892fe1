#pragma once

#include "model/common/PageOrientation.h"
#include "model/document/Document.h"
#include "model/page/PageDescription.h"
#include "model/printer/PaperFrame.h"

#include <QPrinter>
#include <QRectF>

// The tray card's inside, seen through a clear tray: the back cover's row number 2, printed on
// the other side of the sheet the tray card is printed on. Its box is the tray card's, mirrored
// left to right across the paper, so that once the sheet is turned over on the edge that runs
// up and down the page the inside lies behind the card.
class TrayInside
{
public:
    static constexpr int number = 2;

    // The edge a duplex printer turns the sheet on: up and down the page is the long edge of a
    // portrait page and the short edge of a landscape one.
    [[nodiscard]] static QPrinter::DuplexMode duplex(PageOrientation orientation);
    // Where the box (mm from the printable area's corner, as the back job draws it) lands on
    // the other side, in mm from the paper's corner.
    [[nodiscard]] static QRectF mirrored(const QRectF &box, const PaperFrame &paper);
    // The inside's page in the back job's frame (mm from the printable area's corner): its
    // picture, fill and words in the mirrored box; nothing but the title when the document has
    // no inside.
    [[nodiscard]] static PageDescription page(const Document::Content &content,
                                              const QRectF &backBox, const PaperFrame &paper,
                                              PageOrientation orientation);
    [[nodiscard]] static QString title();
};
