/*
 * Scans the alignment sheet through two functions of a module loaded on request, and copies the
 * grey pixels into a QImage of its own. The pixel buffer comes from the module and goes back to it
 * at the end, whether the scan succeeded or not, so Result must not refer to it.
 */
#include "model/page/SheetScanner.h"

#include "model/page/ScannerModule.h"
#include "model/page/SheetPhoto.h"
#include "platform/Logging.h"

using namespace Qt::StringLiterals;

SheetScanner::Result SheetScanner::scan(const QString &device, int dpi)
{
    Result result;
    QString problem;
    const auto scanSheet = reinterpret_cast<OrlenbyScanSheet>(
        SheetPhoto::moduleFunction(u"orlenby-scanner"_s, "orlenby_scan_sheet", &problem));
    // Looked up only if the first function was found, so problem keeps the first reason.
    const auto freeScan = reinterpret_cast<OrlenbyFreeScan>(
        scanSheet ? SheetPhoto::moduleFunction(u"orlenby-scanner"_s, "orlenby_free_scan", &problem)
                  : nullptr);
    if (!scanSheet || !freeScan) {
        result.error = u"Scanning is not possible: %1."_s.arg(problem);
        return result;
    }
    // Must outlive the scanSheet call, as the request only points to its bytes.
    const QByteArray name = device.toUtf8();
    const OrlenbyScanRequest request{OrlenbyScanApiVersion,
                                     name.isEmpty() ? nullptr : name.constData(), dpi, mostBytes};
    // Zeroed, so the texts are empty and pixels is null wherever the module sets nothing.
    OrlenbyScan scan{};
    const int status = scanSheet(&request, &scan);
    result.device = QString::fromUtf8(scan.device);
    result.dpi = scan.dpi;
    qCDebug(lcAlignment, "scan from %s at %d dpi: status %d %s", scan.device, scan.dpi, status,
            scan.message);
    if (status == OrlenbyScanNoScanner) {
        result.error = u"No scanner was found: connect and switch on the scanner, or take a photo "
                       "of the sheet instead."_s;
    } else if (status != OrlenbyScanDone) {
        result.error = u"The scanner %1 did not scan (%2): check that it is on and free, and try "
                       "again."_s.arg(result.device, QString::fromUtf8(scan.message));
    } else {
        QImage picture(scan.width, scan.height, QImage::Format_Grayscale8);
        if (!picture.isNull()) {
            // Copied row by row because the scan's rows are packed while QImage pads its rows to 4
            // bytes: 2550 pixels take 2552.
            for (int y = 0; y < scan.height; ++y)
                std::copy_n(scan.pixels + qsizetype(y) * scan.width, scan.width,
                            picture.scanLine(y));
            // An inch is 0.0254 m, so 300 dpi becomes 11811 dots per metre.
            const double perMetre = scan.dpi / 0.0254;
            picture.setDotsPerMeterX(qRound(perMetre));
            picture.setDotsPerMeterY(qRound(perMetre));
            result.picture = picture;
        } else {
            result.error = u"There is not enough memory for the scan."_s;
        }
    }
    freeScan(&scan);
    return result;
}
