#pragma once

#include "model/page/DiscPrinter.h"
#include "model/page/PrintPlan.h"
#include "model/settings/DiscSettings.h"
#include "platform/Problem.h"

#include <QPointF>
#include <QString>
#include <optional>

class PageRenderer;
class QIODevice;
class QPageLayout;

// "print disc": where the disc page goes and with which options. A printer is asked what it
// offers for discs (its PPD, else what it reports over IPP) before any picture is read, and
// the page goes to it as a PDF through CUPS with the driver's disc options set, so that the
// job's PageSize, InputSlot and adjustments are exactly those chosen here.
class DiscPrintRun
{
public:
    // What a disc job is asked for: where it goes and the ring over the one kept in
    // orlenby.ini (the command line's --printer, --pdf, --disc-inner, --disc-outer,
    // --disc-margin and --mini).
    struct Options
    {
        QString printer; // empty: the default printer, or (toPdf) none
        bool toPdf = false;
        std::optional<double> discInner, discOuter, discMargin;
        bool mini = false;
    };

    struct Target
    {
        DiscSettings disc;
        QString printer;     // empty: a PDF file
        DiscPrinter offered; // what the printer offers
        DiscPrinter::Job job;
        QPointF measured; // the tray's stored alignment (mm, right and down)
        [[nodiscard]] double sideMillimetres() const { return job.pagePoints * 25.4 / 72.0; }
    };

    // The ring for these options: orlenby.ini's, with the options' values over it. Empty
    // error, or the line of wrong usage.
    [[nodiscard]] static DiscSettings settings(const Options &options, QString *error);
    // Everything settled before a picture is read: the printer and its options. Empty, or
    // the one line of why the job cannot go there.
    // alignment: the disc alignment, sent without the tray's correction.
    [[nodiscard]] static QString prepare(const Options &options, Target &target,
                                         bool alignment = false);
    // The same for a printer by name (empty: the default one), the ring as set.
    [[nodiscard]] static QString prepareFor(const QString &printer, Target &target,
                                            bool alignment = false);
    // The window's "Print on Disc": the target for the printer by name with the ring kept in
    // orlenby.ini, and the document's page for it. Empty, or the one sentence of why not;
    // noTray says whether it was for want of a tray (the label sheet is then the way).
    [[nodiscard]] static QString prepareDocument(const QString &printer,
                                                 const PrintPlan::Request &planned, Target &target,
                                                 PageDescription &page, bool *noTray = nullptr);
    // That page sent to the target's printer; empty, or why not.
    [[nodiscard]] static QString sendPage(const Target &target, const PageDescription &page);
    // The disc page's page layout: square, the page's own size, no margins.
    [[nodiscard]] static QPageLayout layoutOf(const Target &target);
    // The job's page: the label's design as planned, or (alignment) the disc alignment's
    // crosses and rings, never corrected, so that what is measured is the tray's own offset.
    [[nodiscard]] static PrintJobs::Result page(const Target &target,
                                                const PrintPlan::Request &planned);
    [[nodiscard]] static PageDescription alignmentPage(const Target &target);
    // The disc page as a PDF of the disc page's size on device; none, or what went wrong.
    [[nodiscard]] static std::optional<Problem> writePdf(PageRenderer &renderer, QIODevice &device,
                                                         const Target &target,
                                                         const PageDescription &page);
    // The PDF file sent to the printer with the job's options; empty, or why not.
    [[nodiscard]] static QString send(const Target &target, const QString &pdf,
                                      const QString &title);
    // What a printer offers for discs: its PPD read through CUPS, else its IPP attributes.
    [[nodiscard]] static DiscPrinter offeredBy(const QString &printer);
};
