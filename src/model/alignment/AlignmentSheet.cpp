#include "model/alignment/AlignmentSheet.h"

#include "model/alignment/PrinterAlignment.h"
#include "model/page/PageGeometry.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintScaling.h"

#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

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
    painter.setTransform(QTransform::fromScale(1.0 / perMm, 1.0 / perMm) * base);
    QFont font(u"Liberation Sans"_s);
    font.setStyleHint(QFont::SansSerif);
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
    QPen pen(Qt::black, AlignmentSheet::lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = AlignmentSheet::crossLength / 2;
    painter.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
    painter.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
    painter.drawEllipse(centre, AlignmentSheet::circleRadius, AlignmentSheet::circleRadius);
}

QString millimetres(double value)
{
    return u"%1 mm"_s.arg(QLocale().toString(value, 'f', 1));
}

// The printable area's margins on the paper held upright, in millimetres.
QMarginsF uprightMargins(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    return QPageLayout(layout.pageSize(), QPageLayout::Portrait, layout.minimumMargins(),
                       layout.units(), QMarginsF())
        .margins(QPageLayout::Millimeter);
}

} // namespace

QPointF AlignmentSheet::markA(QSizeF)
{
    return {inset, inset};
}

QPointF AlignmentSheet::markB(QSizeF paper)
{
    return {paper.width() - inset, paper.height() - inset};
}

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
        if (margin > reachNeeded() + 1e-6)
            return u"The printer %1 cannot print closer than %2 to the paper's %3 edge, so the "
                   "marks of the alignment sheet, %4 from the edges, would be cut off. The "
                   "alignment sheet cannot be printed on this printer and paper."_s.arg(
                       printer.printerName().isEmpty() ? u"in use"_s : printer.printerName(),
                       millimetres(margin), edge, millimetres(inset));
    }
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    if (paper.width() < 4 * inset || paper.height() < 4 * inset)
        return u"The paper is too small for the alignment sheet."_s;
    return {};
}

QString AlignmentSheet::print(QPrinter &printer, const QDate &date)
{
    if (const QString why = problem(printer); !why.isEmpty())
        return why;
    const QPageLayout layout = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    printer.setPageOrientation(QPageLayout::Portrait);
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
        paint(painter, 1.0, layout.pageSize().size(QPageSize::Millimeter), printer.printerName(),
              date);
        painter.setTransform(QTransform());
        if (!painter.end())
            result = u"the printer failed while printing"_s;
    }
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
            painter.setTransform(PageGeometry::millimetres(writer));
            paint(painter, 1.0, paper.size(QPageSize::Millimeter), printerName, date);
            return painter.end() ? QString() : u"cannot finish the PDF page"_s;
        });
}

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
    // Beside A, to its right; beside B, to its left, ending at its circle.
    const double gap = circleRadius + 4.0;
    const double columnWidth = std::min(150.0, w - 2 * inset - gap);
    text(painter, perMm, QRectF(a.x() + gap, a.y() - 5.0, columnWidth, 8.0), 4.5, true,
         Qt::AlignLeft | Qt::AlignTop, u"Mark A"_s);
    text(painter, perMm, QRectF(a.x() + gap, a.y() + 1.0, columnWidth, 30.0), 3.4, false,
         Qt::AlignLeft | Qt::AlignTop, notes(u"A"_s, a));
    text(painter, perMm, QRectF(b.x() - gap - columnWidth, b.y() - 35.0, columnWidth, 30.0), 3.4,
         false, Qt::AlignRight | Qt::AlignBottom, notes(u"B"_s, b));
    text(painter, perMm, QRectF(b.x() - gap - columnWidth, b.y() - 3.0, columnWidth, 8.0), 4.5,
         true, Qt::AlignRight | Qt::AlignTop, u"Mark B"_s);

    // The title and the steps, well away from both marks.
    const QRectF middle(inset, 60.0, w - 2 * inset, h - 120.0);
    text(painter, perMm, QRectF(middle.left(), middle.top(), middle.width(), 12.0), 7.0, true,
         Qt::AlignLeft | Qt::AlignTop, u"Printer alignment sheet"_s);
    text(painter, perMm, QRectF(middle.left(), middle.top() + 12.0, middle.width(), 14.0), 4.0,
         false, Qt::AlignLeft | Qt::AlignTop,
         u"Printer: %1\nPaper: %2 by %3, printed on %4"_s.arg(
             printerName.isEmpty() ? u"(none named)"_s : printerName, millimetres(w),
             millimetres(h), locale.toString(date, QLocale::LongFormat)));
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
        "From then on, everything printed on this printer and this paper is moved and scaled to "
        "land where its fields say. The sheet itself is printed at actual size, without any "
        "correction; if your print dialog offers to fit pages to the paper, leave that off."_s.arg(
            millimetres(20.4));
    text(painter, perMm, QRectF(middle.left(), middle.top() + 32.0, middle.width(), 100.0), 4.0,
         false, Qt::AlignLeft | Qt::AlignTop, steps);
    painter.restore();
}
