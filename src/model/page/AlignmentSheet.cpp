/*
 * Draws a page of measuring marks, camera fields and instructions, laid out in millimetres from
 * the paper's top left corner. print and writePdf each open a painter on their own device, give it
 * a plain millimetre transform and hand over to paint, so paper and PDF show the same drawing.
 * print first asks problem whether the marks would be cut off, and puts the printer's layout back
 * when it is done. hasPattern decides by paper size whether the camera fields appear, and paint
 * arranges the words around them.
 */
#include "model/page/AlignmentSheet.h"

#include "model/page/PageRenderer.h"
#include "model/printer/PageGeometry.h"
#include "model/printer/PrintScaling.h"
#include "model/printer/PrinterAlignment.h"

#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double inset = PrinterAlignment::markInset;

// Text in a box given in millimetres, sized in millimetres: fonts are sized in device pixels so
// that the millimetre transform does not scale them a second time.
void text(QPainter &painter, double perMm, const QRectF &mm, double sizeMm, bool bold, int flags,
          const QString &words)
{
    painter.save();
    const QTransform base = painter.transform();
    // The new scale applies before the old transform, so the text is laid out in device pixels and
    // still lands on its millimetre box. At 10 pixels per millimetre a 20 mm box is 200 units wide
    // here, and the scale brings it back to 20 mm.
    painter.setTransform(QTransform::fromScale(1.0 / perMm, 1.0 / perMm) * base);
    QFont font(u"Liberation Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    // Qt refuses a pixel size of zero, hence the lower limit of 1. At 600 dpi, about 23.6 pixels
    // per millimetre, 3.4 mm text becomes 80 pixels.
    font.setPixelSize(std::max(1, qRound(sizeMm * perMm)));
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF device(mm.topLeft() * perMm, mm.size() * perMm);
    painter.drawText(device, flags | Qt::TextWordWrap, words);
    painter.restore();
}

void mark(QPainter &painter, QPointF centre)
{
    // Flat caps end each line exactly at its end point, so the cross is crossLength long and no
    // more.
    QPen pen(Qt::black, AlignmentSheet::lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = AlignmentSheet::crossLength / 2;
    painter.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
    painter.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
    painter.drawEllipse(centre, AlignmentSheet::circleRadius, AlignmentSheet::circleRadius);
}

void chessboard(QPainter &painter, const AlignmentSheet::Field &field)
{
    // An outline would widen the black squares and shift the edges between black and white.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double square = AlignmentSheet::patternSquare;
    // Odd rows start one column in, so black squares meet only at their corners. A field of 7 by 5
    // gets four black squares in rows 0, 2 and 4 and three in rows 1 and 3.
    for (int j = 0; j < field.rows; ++j)
        for (int i = (j % 2); i < field.columns; i += 2)
            painter.drawRect(
                QRectF(field.topLeft + QPointF(i * square, j * square), QSizeF(square, square)));
}

QString millimetres(double value)
{
    return u"%1 mm"_s.arg(QLocale().toString(value, 'f', 1));
}

// The printable area's margins on the paper held upright, in millimetres.
QMarginsF uprightMargins(const QPrinter &printer)
{
    // The printer's minimum margins go in as the ordinary margins of a portrait layout with no
    // minimum of its own, which lets margins() convert them to millimetres from whatever units the
    // printer's layout uses.
    const QPageLayout layout = printer.pageLayout();
    return QPageLayout(layout.pageSize(), QPageLayout::Portrait, layout.minimumMargins(),
                       layout.units(), QMarginsF())
        .margins(QPageLayout::Millimeter);
}

} // namespace

// The paper size does not matter here: A is measured from the two edges that meet at the origin.
QPointF AlignmentSheet::markA(QSizeF)
{
    return {inset, inset};
}

// On A4, 210 by 297 mm, this is (190, 277).
QPointF AlignmentSheet::markB(QSizeF paper)
{
    return {paper.width() - inset, paper.height() - inset};
}

QRectF AlignmentSheet::Field::rect() const
{
    return {topLeft, QSizeF(columns * patternSquare, rows * patternSquare)};
}

// The corner lies at the far side of square (i, j), hence the added one: corner (0, 0) is 5 mm
// right of and below topLeft. The indexes are not checked.
QPointF AlignmentSheet::Field::innerCorner(int i, int j) const
{
    return topLeft + QPointF((i + 1) * patternSquare, (j + 1) * patternSquare);
}

// A4 passes, and A5 at 148 by 210 mm does not. patternFields and paint both ask here, so the
// fields and the words about them appear together or not at all.
bool AlignmentSheet::hasPattern(QSizeF paper)
{
    return paper.width() >= 180.0 && paper.height() >= 260.0;
}

QList<AlignmentSheet::Field> AlignmentSheet::patternFields(QSizeF paper)
{
    if (!hasPattern(paper))
        return {};
    const double w = paper.width(), h = paper.height();
    // Seven by five squares: as wide as the paper's corners allow beside the marks' notes, and
    // with an even and an odd count of inner corners. Two at the free corners of the paper,
    // three in a band below the steps: far from and near to the middle of a photo. None
    // closer to an edge than the marks' circles, so a printer that shows the marks shows them.
    const double fw = 7 * patternSquare, fh = 5 * patternSquare;
    // reachNeeded() is 13.9 mm, rounded up to 14. On A4 the top right field then covers x 155 to
    // 190 and y 14 to 39, the bottom left one x 20 to 55 and y 258 to 283, and the band runs from
    // y 197 to 222. paint places its text by the same 100 mm, so a change to the band must be made
    // there too.
    const double edge = std::ceil(reachNeeded());
    const double band = h - 100.0;
    return {{{w - inset - fw, edge}, 7, 5},
            {{inset, h - edge - fh}, 7, 5},
            {{15.0, band}, 7, 5},
            {{(w - fw) / 2, band}, 7, 5},
            {{w - 15.0 - fw, band}, 7, 5}};
}

// On A4 the square covers x 178 to 190 and y 45 to 57. Turned half round, that place is x 20 to 32
// and y 240 to 252, between the band of fields and the bottom left field.
QRectF AlignmentSheet::turnMark(QSizeF paper)
{
    // Below the top right field; turned half round, its place is blank paper.
    return {paper.width() - inset - 12.0, 45.0, 12.0, 12.0};
}

// The circle is the outermost part of a mark, and half its line lies outside its radius: 20 - 6 -
// 0.1 = 13.9 mm.
double AlignmentSheet::reachNeeded()
{
    return inset - circleRadius - lineWidth / 2;
}

QString AlignmentSheet::problem(const QPrinter &printer)
{
    const QMarginsF m = uprightMargins(printer);
    const std::pair<double, QString> edges[] = {{m.left(), u"left"_s},
                                                {m.top(), u"top"_s},
                                                {m.right(), u"right"_s},
                                                {m.bottom(), u"bottom"_s}};
    for (const auto &[margin, edge] : edges) {
        // The small allowance keeps rounding in the unit conversion from refusing a margin that
        // just fits. The first edge that fails is the one reported.
        if (margin > reachNeeded() + 1e-6)
            return u"The printer %1 cannot print closer than %2 to the paper's %3 edge, so the "
                   "marks of the alignment sheet, %4 from the edges, would be cut off. The "
                   "alignment sheet cannot be printed on this printer and paper."_s.arg(
                       printer.printerName().isEmpty() ? u"in use"_s : printer.printerName(),
                       millimetres(margin), edge, millimetres(inset));
    }
    // The size comes from the page size and not from the layout, so a printer set to landscape
    // does not swap width and height.
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    if (paper.width() < 4 * inset || paper.height() < 4 * inset)
        return u"The paper is too small for the alignment sheet."_s;
    return {};
}

QString AlignmentSheet::print(QPrinter &printer, const QDate &date)
{
    // Checked before any setting is touched, so this return has nothing to put back.
    if (const QString why = problem(printer); !why.isEmpty())
        return why;
    const QPageLayout layout = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full page puts the origin at the paper's corner instead of the printable area's, which the
    // distances on the sheet depend on.
    printer.setFullPage(true);
    printer.setDocName(u"Orlenby - Alignment Sheet"_s);
    PrintScaling::requestActualSize(printer);

    QString result;
    QPainter painter;
    if (!painter.begin(&printer)) {
        result = u"cannot print on %1"_s.arg(printer.printerName());
    } else {
        // Uncorrected, from the paper's corner: the sheet is what the correction is read from.
        painter.setTransform(PageGeometry::millimetres(printer));
        // One unit is already a millimetre through the transform above, hence the scale of 1.0.
        paint(painter, 1.0, layout.pageSize().size(QPageSize::Millimeter), printer.printerName(),
              date);
        painter.setTransform(QTransform());
        if (!painter.end())
            result = u"the printer failed while printing"_s;
    }
    // Reached after a failed begin as well as after printing. The saved layout goes back last, as
    // it holds the orientation and margins as they were before the change to portrait.
    printer.setFullPage(fullPage);
    printer.setPageLayout(layout);
    return result;
}

QString AlignmentSheet::writePdf(QIODevice &device, const QPageSize &paper,
                                 const QString &printerName, const QDate &date)
{
    const QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    return PageRenderer::writePdf(
        device, layout, u"Orlenby - Alignment Sheet"_s, [&](QPdfWriter &writer) -> QString {
            QPainter painter;
            if (!painter.begin(&writer))
                return u"cannot begin the PDF page"_s;
            // The same transform as in print, taken from the writer's resolution, so paint needs
            // no case for PDF.
            painter.setTransform(PageGeometry::millimetres(writer));
            paint(painter, 1.0, paper.size(QPageSize::Millimeter), printerName, date);
            return painter.end() ? QString() : u"cannot finish the PDF page"_s;
        });
}

// The text scale is read from the transform's horizontal factor alone, so the painter must come
// without rotation and with equal scales both ways.
void AlignmentSheet::paint(QPainter &painter, double unitsPerMillimetre, QSizeF paper,
                           const QString &printerName, const QDate &date)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(unitsPerMillimetre, unitsPerMillimetre);
    // Text is sized against the device units the painter now has per millimetre.
    const double perMm = painter.transform().m11();
    const QLocale locale;
    const QPointF a = markA(paper), b = markB(paper);
    mark(painter, a);
    mark(painter, b);

    const double w = paper.width(), h = paper.height();
    const auto notes = [&](const QString &name, QPointF p) {
        return u"%1 from the left edge: from the paper's left edge to the centre of the cross.\n"
               "%1 from the top edge: from the paper's top edge to the centre of the cross.\n"
               "A perfect printer gives %2 from the left and %3 from the top."_s.arg(
                   name, millimetres(p.x()), millimetres(p.y()));
    };
    const bool pattern = hasPattern(paper);
    if (pattern) {
        for (const Field &field : patternFields(paper))
            chessboard(painter, field);
        // chessboard has left the painter without a pen, so the square comes out at its exact size
        // with no outline.
        painter.setBrush(Qt::black);
        painter.drawRect(turnMark(paper));
    }

    // Beside A, to its right; beside B, to its left, ending at its circle; clear of the fields.
    const double gap = circleRadius + 4.0;
    // The 45 mm are a field's 35 mm and 10 mm of space. On A4 the column is min(115, 160) = 115 mm
    // wide, so A's notes run from x 30 to 145 and stop short of the top right field at 155. On A5,
    // without fields, it is min(150, 98) = 98 mm.
    const double columnWidth =
        std::min(pattern ? w - 2 * inset - gap - 45.0 : 150.0, w - 2 * inset - gap);
    text(painter, perMm, QRectF(a.x() + gap, a.y() - 5.0, columnWidth, 8.0), 4.5, true,
         Qt::AlignLeft | Qt::AlignTop, u"Mark A"_s);
    text(painter, perMm, QRectF(a.x() + gap, a.y() + 1.0, columnWidth, 30.0), 3.4, false,
         Qt::AlignLeft | Qt::AlignTop, notes(u"A"_s, a));
    // Aligned to the bottom, so longer notes grow upwards and not into the mark's name. On A4 the
    // box runs from y 242 to 272, below the band that ends at 222, and its left side at x 65
    // clears the bottom left field.
    text(painter, perMm, QRectF(b.x() - gap - columnWidth, b.y() - 35.0, columnWidth, 30.0), 3.4,
         false, Qt::AlignRight | Qt::AlignBottom, notes(u"B"_s, b));
    text(painter, perMm, QRectF(b.x() - gap - columnWidth, b.y() - 3.0, columnWidth, 8.0), 4.5,
         true, Qt::AlignRight | Qt::AlignTop, u"Mark B"_s);

    // The title and the steps, well away from both marks and above the band of fields.
    const QRectF middle(inset, 60.0, w - 2 * inset, h - 120.0);
    // With fields, the steps end 5 mm above the band: on A4 297 - 100 - 5 - 92 = 100 mm, from y 92
    // to 192.
    const double stepsHeight = pattern ? h - 100.0 - 5.0 - (middle.top() + 32.0) : 100.0;
    text(painter, perMm, QRectF(middle.left(), middle.top(), middle.width(), 12.0), 7.0, true,
         Qt::AlignLeft | Qt::AlignTop, u"Printer alignment sheet"_s);
    // All values go in through one arg call, which replaces the places in a single pass, so a
    // percent sign in a printer's name is not taken for a place to fill.
    text(painter, perMm, QRectF(middle.left(), middle.top() + 12.0, middle.width(), 14.0), 4.0,
         false, Qt::AlignLeft | Qt::AlignTop,
         u"Printer: %1\nPaper: %2 by %3, printed on %4"_s.arg(
             printerName.isEmpty() ? u"(none named)"_s : printerName, millimetres(w),
             millimetres(h), locale.toString(date, QLocale::LongFormat)));
    // The example length goes through millimetres() to show the decimal sign of the user's locale.
    // The camera paragraph brings its own blank line, so leaving it out leaves no gap.
    const QString steps =
        u"This sheet shows how far your printer moves and stretches what it prints, so that "
        "Orlenby can make up for it.\n\n"
        "1.  Do not cut or fold the sheet: the distances are measured from its edges.\n\n"
        "2.  Lay a ruler along the paper and measure the four distances that the notes beside "
        "mark A and mark B ask for: A from the left edge, A from the top edge, B from the left "
        "edge and B from the top edge, each to the centre of the cross, to a tenth of a "
        "millimetre if you can (for example %1).\n\n"
        "3.  In Orlenby, open Options > Printer Alignment..., type the four numbers and press "
        "Save.\n\n"
        "%2"
        "From then on, everything printed on this printer and this paper is moved and scaled to "
        "land where its fields say. The sheet itself is printed at actual size, without any "
        "correction; if your print dialog offers to fit pages to the paper, leave that off."_s.arg(
            millimetres(20.4),
            pattern ? u"Instead of a ruler, a camera: lay the sheet flat on a darker surface, "
                      "photograph it from straight above in even light, all four edges in view "
                      "and the sheet filling most of the picture, and open the photo with Read a "
                      "Photo of the Sheet... in the same window.\n\n"_s
                    : QString());
    text(painter, perMm, QRectF(middle.left(), middle.top() + 32.0, middle.width(), stepsHeight),
         4.0, false, Qt::AlignLeft | Qt::AlignTop, steps);
    painter.restore();
}
