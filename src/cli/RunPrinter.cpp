/*
 * Settles which printer a run uses, if any, and the paper its page lies on. choose() has to come
 * first: it fills mPaper and mPrinter from the request, and the const methods only read them. With
 * a printer they answer from its page layout; without one they fall back to the paper asked for,
 * else A4.
 */
#include "cli/RunPrinter.h"

#include "cli/PrintRequest.h"
#include "model/printer/PageGeometry.h"
#include "model/printer/PaperFrame.h"

#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

RunPrinter::RunPrinter() = default;
RunPrinter::~RunPrinter() = default;

std::optional<QPageSize> RunPrinter::paperNamed(const QString &name)
{
    // Page size ids run from 0 to LastPageSize, so the first id whose key or name matches wins;
    // Custom is skipped, as it stands for no fixed size.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pageId = QPageSize::PageSizeId(id);
        if (pageId == QPageSize::Custom)
            continue;
        if (QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0 ||
            QPageSize::name(pageId).compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(pageId);
    }
    return std::nullopt;
}

QString RunPrinter::choose(const PrintRequest &request)
{
    if (!request.paper.isEmpty()) {
        mPaper = paperNamed(request.paper);
        if (!mPaper)
            return u"no such paper size: %1"_s.arg(request.paper);
    }
    // A PDF with no printer named stops here: mPrinter stays null, and that makes the later
    // methods use the whole sheet.
    if (request.printer.isEmpty() && !request.pdf.isEmpty())
        return {};
    QPrinterInfo info;
    if (!request.printer.isEmpty()) {
        // An unknown name would silently print somewhere else.
        info = QPrinterInfo::printerInfo(request.printer);
        if (info.isNull())
            return u"no such printer: %1"_s.arg(request.printer);
    } else {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return u"no default printer; name one with --printer or write a PDF with --pdf"_s;
    }
    mPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // From here a refusal leaves mPrinter set, so the returned text, not printer(), tells whether
    // choose() succeeded.
    if (mPaper) {
        bool supported = false;
        for (const QPageSize &size : info.supportedPageSizes())
            supported = supported || size.isEquivalentTo(*mPaper);
        if (!supported || !mPrinter->setPageSize(*mPaper))
            return u"printer %1 has no paper %2"_s.arg(info.printerName(), request.paper);
    }
    mPrinter->setPageOrientation(request.orientation);
    if (!PageGeometry::usePrintableArea(*mPrinter))
        return u"printer %1 refuses its own printable area"_s.arg(info.printerName());
    return {};
}

PaperFrame RunPrinter::frame(QPageLayout::Orientation orientation) const
{
    // With a printer the orientation argument is not used: choose() has already set the request's
    // on it.
    return mPrinter
               ? PaperFrame::of(*mPrinter)
               : PaperFrame::wholeSheet(mPaper.value_or(QPageSize(QPageSize::A4)), orientation);
}

QPageLayout RunPrinter::pdfLayout(QPageLayout::Orientation orientation) const
{
    if (mPrinter)
        return QPageLayout(mPrinter->pageLayout().pageSize(), orientation,
                           PageGeometry::printableMargins(*mPrinter), QPageLayout::Millimeter);
    return QPageLayout(mPaper.value_or(QPageSize(QPageSize::A4)), orientation, QMarginsF(),
                       QPageLayout::Millimeter);
}

QPageSize RunPrinter::sheetSize() const
{
    return mPrinter ? mPrinter->pageLayout().pageSize() : mPaper.value_or(QPageSize(QPageSize::A4));
}
