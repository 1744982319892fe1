#include "model/page/PaperMismatch.h"

#include "model/page/PageFit.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString amount(double mm)
{
    return QLocale::c().toString(mm, 'f', 1);
}

} // namespace

QStringList PaperMismatch::messages(const PageDescription &page,
                                    const PrintJobs::Pictures &pictures, const PaperFrame &frame,
                                    const QPageSize &loaded, const QString &printerName)
{
    return messages(PageFit::extents(page, pictures), frame, loaded, printerName);
}

QString PaperMismatch::Overrun::message() const
{
    QStringList sides;
    if (part.right > PageFit::tolerance)
        sides << u"%1 mm past the right edge"_s.arg(amount(part.right));
    if (part.bottom > PageFit::tolerance)
        sides << u"%1 mm past the bottom edge"_s.arg(amount(part.bottom));
    return u"The page is laid out for %1 paper, but printer %2 holds %3: the %4 would "
           "run %5 of the %3 sheet."_s.arg(jobPaper.isEmpty() ? u"another"_s : jobPaper, printer,
                                           loaded, part.item, sides.join(u" and "_s));
}

QList<PaperMismatch::Overrun> PaperMismatch::check(const QList<PageFit::Extent> &extents,
                                                   const PaperFrame &frame, const QPageSize &loaded,
                                                   const QString &printerName)
{
    if (!loaded.isValid())
        return {};
    QSizeF there = loaded.size(QPageSize::Millimeter);
    if (frame.orientation == QPageLayout::Landscape)
        there.transpose();
    if (std::abs(there.width() - frame.paper.width()) < PageFit::tolerance &&
        std::abs(there.height() - frame.paper.height()) < PageFit::tolerance)
        return {};
    // The page keeps its top-left corner on the paper there is: whatever reaches past that
    // paper's right or bottom edge is lost. The left and top edges are the same on both.
    const QSizeF area(there.width() - frame.printable.left(),
                      there.height() - frame.printable.top());
    QList<Overrun> out;
    for (const PageFit::Overrun &o : PageFit::check(extents, area))
        if (o.right > PageFit::tolerance || o.bottom > PageFit::tolerance)
            out << Overrun{frame.name, printerName, loaded.name(), o};
    return out;
}

QStringList PaperMismatch::messages(const QList<PageFit::Extent> &extents, const PaperFrame &frame,
                                    const QPageSize &loaded, const QString &printerName)
{
    QStringList lines;
    for (const Overrun &o : check(extents, frame, loaded, printerName))
        lines << o.message();
    return lines;
}
