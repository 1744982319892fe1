#include "model/page/PageRenderer.h"

#include "BuildInfo.h"
#include "model/page/DiscLabel.h"
#include "model/page/PdfFontNames.h"
#include "model/page/PdfViewerPreferences.h"
#include "model/page/TextSetter.h"
#include "model/page/TrackListSetter.h"
#include "model/pictures/PictureCache.h"
#include "model/printer/PageGeometry.h"
#include "model/printer/PrintScaling.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

using namespace Qt::StringLiterals;

QSize PageRenderer::picturePixels(const QRectF &mm, double unitsPerMillimetre)
{
    const double perMm = std::min(unitsPerMillimetre, maximumPictureDpi / 25.4);
    return {std::max(1, qRound(mm.width() * perMm)), std::max(1, qRound(mm.height() * perMm))};
}

QTransform PageRenderer::placedTransform(const PageDescription::Item &item)
{
    QTransform orient;
    for (int i = 0; i < ((item.quarterTurns % 4) + 4) % 4; ++i)
        orient *= QTransform(0, 1, -1, 0, 0, 0);
    if (item.mirrored)
        orient *= QTransform::fromScale(-1, 1);
    const QRectF turned = orient.mapRect(item.source);
    if (turned.isEmpty())
        return {};
    return orient * QTransform::fromTranslate(-turned.left(), -turned.top()) *
           QTransform::fromScale(item.mm.width() / turned.width(),
                                 item.mm.height() / turned.height()) *
           QTransform::fromTranslate(item.mm.left(), item.mm.top());
}

bool PageRenderer::paintPlaced(QPainter &painter, const PageDescription::Item &item, double perMm)
{
    if (item.mm.isEmpty() || item.source.isEmpty())
        return true;
    // Whole pixels of the file around the part shown: they land a little past mm, which the
    // clip then cuts exactly.
    const QRect region = item.source.toAlignedRect();
    const QTransform toPage = placedTransform(item);
    const QRectF regionMm = toPage.mapRect(QRectF(region));
    const bool across = item.quarterTurns % 2 != 0;
    QSize pixels = picturePixels(regionMm, perMm);
    if (across)
        pixels.transpose();
    QImage image = mCache.scaled(item.path, pixels, region);
    if (image.isNull())
        return false;
    if (item.quarterTurns % 4)
        image = image.transformed(QTransform().rotate(90.0 * (item.quarterTurns % 4)));
    if (item.mirrored)
        image = image.mirrored(true, false);
    painter.save();
    painter.setClipRect(item.mm, Qt::IntersectClip);
    if (!item.clip.isNull())
        painter.setClipPath(DiscLabel::clipPath(item), Qt::IntersectClip);
    painter.drawImage(regionMm, image);
    painter.restore();
    return true;
}

QStringList PageRenderer::paint(QPainter &painter, const PageDescription &page,
                                const std::optional<PrinterAlignment> &alignment)
{
    QStringList missing;
    QPaintDevice *device = painter.device();
    const double perMm = PageGeometry::unitsPerMillimetre(*device);
    painter.save();
    painter.setWorldTransform(PageGeometry::millimetres(*device, alignment), true);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPen pen(Qt::black, boxPenMillimetres, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Every picture of the page read ahead together: a sheet of photos decodes side by side.
    QList<QPair<QString, QSize>> wanted;
    for (const PageDescription::Item &item : page.items)
        if (item.kind == PageDescription::Item::Kind::Picture && item.source.isNull() &&
            !item.mm.normalized().isEmpty())
            wanted.append({item.path, picturePixels(item.mm.normalized(), perMm)});
    mCache.prepare(wanted);
    if (!page.ring.isNull()) {
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(page.ring);
        if (!page.ringHole.isNull())
            ring.addEllipse(page.ringHole);
        painter.setClipPath(ring, Qt::IntersectClip);
    }
    for (const PageDescription::Item &item : page.items) {
        switch (item.kind) {
        case PageDescription::Item::Kind::Box: painter.drawRect(item.mm.normalized()); break;
        case PageDescription::Item::Kind::Colour: {
            if (!item.colour.isValid() || item.mm.isEmpty())
                break;
            painter.save();
            if (!item.clip.isNull())
                painter.setClipPath(DiscLabel::clipPath(item), Qt::IntersectClip);
            painter.fillRect(item.mm.normalized(), item.colour);
            painter.restore();
            break;
        }
        case PageDescription::Item::Kind::Picture: {
            if (!item.source.isNull()) {
                if (!paintPlaced(painter, item, perMm)) {
                    qCInfo(lcPrint) << "picture left out, it cannot be read:" << item.path;
                    missing << item.path;
                }
                break;
            }
            const QRectF box = item.mm.normalized();
            if (box.isEmpty())
                break;
            // A missing or unreadable picture leaves its place empty; the page still prints.
            QImage image = mCache.scaled(item.path, picturePixels(box, perMm));
            if (image.isNull()) {
                qCInfo(lcPrint) << "picture left out, it cannot be read:" << item.path;
                missing << item.path;
                break;
            }
            if (item.mm.width() < 0 || item.mm.height() < 0)
                image = image.mirrored(item.mm.width() < 0, item.mm.height() < 0);
            if (item.clip.isNull() && item.crop.isNull()) {
                painter.drawImage(box, image);
                break;
            }
            painter.save();
            if (!item.crop.isNull())
                painter.setClipRect(item.crop.normalized(), Qt::IntersectClip);
            if (!item.clip.isNull())
                painter.setClipPath(DiscLabel::clipPath(item), Qt::IntersectClip);
            painter.drawImage(box, image);
            painter.restore();
            break;
        }
        case PageDescription::Item::Kind::CutCircle:
        case PageDescription::Item::Kind::CropMark:
        case PageDescription::Item::Kind::FoldLine: {
            painter.save();
            QPen guide(Qt::black, DiscLabel::guidePenMillimetres, Qt::SolidLine, Qt::FlatCap);
            if (item.kind == PageDescription::Item::Kind::FoldLine)
                guide.setDashPattern({20.0, 15.0}); // 2 mm dashes: in pen widths
            painter.setPen(guide);
            if (item.kind == PageDescription::Item::Kind::CutCircle)
                painter.drawEllipse(item.mm);
            else
                painter.drawLine(item.mm.topLeft(), item.mm.bottomRight());
            painter.restore();
            break;
        }
        case PageDescription::Item::Kind::Text: (void)TextSetter::paint(painter, item); break;
        case PageDescription::Item::Kind::TrackList:
            (void)TrackListSetter::paint(painter, item);
            break;
        }
    }
    painter.restore();
    return missing;
}

bool PageRenderer::preparePrinter(QPrinter &printer, const PageDescription &page)
{
    printer.setPageOrientation(PageOrientations::toPageLayout(page.orientation));
    if (!page.title.isEmpty())
        printer.setDocName(page.title);
    PrintScaling::requestActualSize(printer);
    if (page.fullPage) {
        printer.setFullPage(true);
        return true;
    }
    return PageGeometry::usePrintableArea(printer);
}

std::optional<Problem> PageRenderer::unread(const QStringList &paths, MissingPicture missing) const
{
    if (missing == MissingPicture::LeaveEmpty || paths.isEmpty())
        return std::nullopt;
    return Problem{Problem::Kind::PictureUnreadable, paths.first(), mCache.error(paths.first())};
}

std::optional<Problem> PageRenderer::print(QPrinter &printer, const PageDescription &page,
                                           MissingPicture missing,
                                           const std::optional<PrinterAlignment> &alignment)
{
    const auto failed = [&printer](const QString &why) {
        return Problem{Problem::Kind::DeviceFailed, printer.printerName(), why};
    };
    if (!preparePrinter(printer, page))
        return failed(u"the printer refuses its own printable area"_s);
    QPainter painter;
    if (!painter.begin(&printer))
        return failed(u"cannot print on %1"_s.arg(
            printer.printerName().isEmpty() ? u"the printer"_s : printer.printerName()));
    if (std::optional<Problem> problem = unread(paint(painter, page, alignment), missing)) {
        printer.abort();
        painter.end();
        return problem;
    }
    if (!painter.end())
        return failed(u"the printer failed while printing"_s);
    return std::nullopt;
}

std::optional<Problem> PageRenderer::print(QPrinter &printer, const QList<PageDescription> &pages,
                                           MissingPicture missing,
                                           const std::optional<PrinterAlignment> &alignment)
{
    const auto failed = [&printer](const QString &why) {
        return Problem{Problem::Kind::DeviceFailed, printer.printerName(), why};
    };
    if (pages.isEmpty())
        return failed(u"there is nothing to print"_s);
    if (!preparePrinter(printer, pages.first()))
        return failed(u"the printer refuses its own printable area"_s);
    QPainter painter;
    if (!painter.begin(&printer))
        return failed(u"cannot print on %1"_s.arg(
            printer.printerName().isEmpty() ? u"the printer"_s : printer.printerName()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            printer.abort();
            painter.end();
            return failed(u"the printer refused page %1"_s.arg(i + 1));
        }
        if (std::optional<Problem> problem = unread(paint(painter, pages[i], alignment), missing)) {
            printer.abort();
            painter.end();
            return problem;
        }
    }
    if (!painter.end())
        return failed(u"the printer failed while printing"_s);
    return std::nullopt;
}

std::optional<Problem> PageRenderer::writePdf(QIODevice &device, const QPageSize &paper,
                                              const QList<PageDescription> &pages,
                                              MissingPicture missing, int dpi)
{
    if (pages.isEmpty())
        return Problem{Problem::Kind::DeviceFailed, {}, u"there is nothing to print"_s};
    const QPageLayout layout(paper, PageOrientations::toPageLayout(pages.first().orientation),
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return writePdf(device, layout, pages, missing, dpi);
}

std::optional<Problem> PageRenderer::writePdf(QIODevice &device, const QPageLayout &layout,
                                              const QList<PageDescription> &pages,
                                              MissingPicture missing, int dpi)
{
    if (pages.isEmpty())
        return Problem{Problem::Kind::DeviceFailed, {}, u"there is nothing to print"_s};
    std::optional<Problem> pictureProblem;
    const QString problem = writePdf(
        device, layout, pages.first().title,
        [&](QPdfWriter &writer) -> QString {
            QPainter painter;
            if (!painter.begin(&writer))
                return u"cannot begin the PDF page"_s;
            for (qsizetype i = 0; i < pages.size(); ++i) {
                if (i > 0 && !writer.newPage())
                    return u"cannot add PDF page %1"_s.arg(i + 1);
                pictureProblem = unread(paint(painter, pages[i]), missing);
                if (pictureProblem) {
                    painter.end();
                    return pictureProblem->subject;
                }
            }
            return painter.end() ? QString() : u"cannot finish the PDF page"_s;
        },
        dpi);
    if (pictureProblem)
        return pictureProblem;
    if (!problem.isEmpty())
        return Problem{Problem::Kind::DeviceFailed, {}, problem};
    return std::nullopt;
}

QString PageRenderer::writePdf(QIODevice &device, const QPageLayout &layout, const QString &title,
                               const std::function<QString(QPdfWriter &)> &paintPage, int dpi)
{
    // The page is made in memory first: Qt cannot ask viewers to print at actual size, so the
    // finished document gets that request added before it reaches the device, and its text
    // maps are mended so that CJK words are found by a search.
    QBuffer made;
    if (!made.open(QIODevice::WriteOnly))
        return u"cannot make the PDF"_s;
    {
        QPdfWriter writer(&made);
        writer.setResolution(dpi);
        writer.setTitle(title);
        writer.setCreator(QString::fromLatin1(BuildInfo::productName));
        if (!writer.setPageLayout(layout))
            return u"cannot lay out a PDF page of %1"_s.arg(layout.pageSize().name());
        if (const QString problem = paintPage(writer); !problem.isEmpty())
            return problem;
    }
    QString error;
    const QByteArray pdf =
        PdfViewerPreferences::withActualSize(PdfFontNames::mended(made.data()), &error);
    if (pdf.isEmpty())
        return u"cannot finish the PDF: %1"_s.arg(error);
    if (device.write(pdf) != pdf.size())
        return device.errorString();
    return {};
}

std::optional<Problem> PageRenderer::writePdf(QIODevice &device, const QPageLayout &layout,
                                              const PageDescription &page, MissingPicture missing,
                                              int dpi)
{
    std::optional<Problem> pictureProblem;
    const QString problem = writePdf(
        device, layout, page.title,
        [&](QPdfWriter &writer) -> QString {
            QPainter painter;
            if (!painter.begin(&writer))
                return u"cannot begin the PDF page"_s;
            // A PDF file is never corrected for a printer.
            const QStringList missed = paint(painter, page);
            const bool ended = painter.end();
            pictureProblem = unread(missed, missing);
            if (pictureProblem)
                return pictureProblem->subject; // stops the writing; the value is returned
            return ended ? QString() : u"cannot finish the PDF page"_s;
        },
        dpi);
    if (pictureProblem)
        return pictureProblem;
    if (!problem.isEmpty())
        return Problem{Problem::Kind::DeviceFailed, {}, problem};
    return std::nullopt;
}

QString PageRenderer::writePdf(const QString &file, const QPageSize &paper,
                               const PageDescription &page, int dpi)
{
    AtomicFile out(file);
    // A PDF can be made again: no flush to the disk, every write still checked.
    out.setDurable(false);
    if (const FileResult opened = out.open(); !opened.ok)
        return u"cannot write %1: %2"_s.arg(file, opened.error);
    const QPageLayout layout(paper, PageOrientations::toPageLayout(page.orientation),
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (const std::optional<Problem> problem =
            writePdf(*out.device(), layout, page, MissingPicture::LeaveEmpty, dpi))
        return problem->reason;
    if (const FileResult written = out.commit(); !written.ok)
        return u"cannot write %1: %2"_s.arg(file, written.error);
    return {};
}
