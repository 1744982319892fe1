/*
 * Draws a page description, given in millimetres, onto a printer or into a PDF. Both outputs set
 * up their device and then share paint(), which scales the painter so that items and pen widths
 * can be used in millimetres directly. Pictures come from the cache already reduced to the size
 * they need on the device. print() and writePdf() return an empty string on success and a message
 * otherwise.
 */
#include "model/PageRenderer.h"

#include "BuildInfo.h"
#include "model/DiscLabel.h"
#include "model/PageGeometry.h"
#include "model/PictureCache.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

using namespace Qt::StringLiterals;

QSize PageRenderer::picturePixels(const QRectF &mm, double unitsPerMillimetre)
{
    // The cap keeps a high-resolution device from asking for needlessly large images; the painter
    // stretches the result to fill the box.
    const double perMm = std::min(unitsPerMillimetre, maximumPictureDpi / 25.4);
    // At 10 units per millimetre a side of 0.02 mm rounds to 0 pixels. It is raised to 1, because
    // the cache returns no image for an empty size.
    return {std::max(1, qRound(mm.width() * perMm)), std::max(1, qRound(mm.height() * perMm))};
}

void PageRenderer::paint(QPainter &painter, const PageDescription &page)
{
    QPaintDevice *device = painter.device();
    const double perMm = PageGeometry::unitsPerMillimetre(*device);
    painter.save();
    // The true argument combines this with the transform the painter already has, so a caller's
    // own shift or scale still applies.
    painter.setWorldTransform(PageGeometry::millimetres(*device), true);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPen pen(Qt::black, boxPenMillimetres, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const PageDescription::Item &item : page.items) {
        switch (item.kind) {
        case PageDescription::Item::Kind::Box: painter.drawRect(item.mm.normalized()); break;
        case PageDescription::Item::Kind::Picture: {
            const QRectF box = item.mm.normalized();
            if (box.isEmpty())
                break;
            // A missing or unreadable picture leaves its place empty; the page still prints.
            QImage image = mCache.scaled(item.path, picturePixels(box, perMm));
            if (image.isNull())
                break;
            // A negative width or height asks for a flip along that axis. The box was normalized
            // above, so the flip has to be made in the image itself; the cached copy stays
            // unflipped.
            if (item.mm.width() < 0 || item.mm.height() < 0)
                image = image.mirrored(item.mm.width() < 0, item.mm.height() < 0);
            if (item.clip.isNull()) {
                painter.drawImage(box, image);
                break;
            }
            // The clip must end with this picture, or it would cut off the items drawn after it.
            painter.save();
            painter.setClipPath(DiscLabel::clipPath(item), Qt::IntersectClip);
            painter.drawImage(box, image);
            painter.restore();
            break;
        }
        case PageDescription::Item::Kind::CutCircle:
        case PageDescription::Item::Kind::FoldLine: {
            painter.save();
            // Flat caps keep the dashes at their stated length; square caps would lengthen each
            // one into the gaps.
            QPen guide(Qt::black, DiscLabel::guidePenMillimetres, Qt::SolidLine, Qt::FlatCap);
            if (item.kind == PageDescription::Item::Kind::FoldLine)
                guide.setDashPattern({20.0, 15.0}); // 2 mm dashes: in pen widths
            painter.setPen(guide);
            // A circle fills its rectangle, while a fold line runs between the rectangle's two
            // corners. It is not normalized, since that could swap the corners and change the
            // line's slope.
            if (item.kind == PageDescription::Item::Kind::CutCircle)
                painter.drawEllipse(item.mm);
            else
                painter.drawLine(item.mm.topLeft(), item.mm.bottomRight());
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

// The orientation is set first because usePrintableArea() reads the page layout to find the
// margins. On a full page no margins are set, and the origin is the paper's corner.
bool PageRenderer::preparePrinter(QPrinter &printer, const PageDescription &page)
{
    printer.setPageOrientation(page.orientation);
    if (!page.title.isEmpty())
        printer.setDocName(page.title);
    if (page.fullPage) {
        printer.setFullPage(true);
        return true;
    }
    return PageGeometry::usePrintableArea(printer);
}

QString PageRenderer::print(QPrinter &printer, const PageDescription &page)
{
    if (!preparePrinter(printer, page))
        return u"the printer refuses its own printable area"_s;
    QPainter painter;
    if (!painter.begin(&printer))
        return u"cannot print on %1"_s.arg(printer.printerName().isEmpty() ? u"the printer"_s
                                                                           : printer.printerName());
    paint(painter, page);
    // Ending the painter explicitly brings out failures that appear only once the job is finished.
    if (!painter.end())
        return u"the printer failed while printing"_s;
    return {};
}

QString PageRenderer::writePdf(const QString &file, const QPageSize &paper,
                               const PageDescription &page, int dpi)
{
    QPdfWriter writer(file);
    writer.setResolution(dpi);
    writer.setTitle(page.title);
    writer.setCreator(QString::fromLatin1(BuildInfo::productName));
    // With zero margins, millimetres count from the paper's corner, whatever page.fullPage says.
    writer.setPageLayout(
        QPageLayout(paper, page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Declared after the writer so that it is destroyed first; a painter must not outlive its
    // device.
    QPainter painter;
    if (!painter.begin(&writer))
        return u"cannot write %1"_s.arg(file);
    paint(painter, page);
    if (!painter.end())
        return u"cannot write %1"_s.arg(file);
    return {};
}
