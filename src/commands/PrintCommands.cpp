#include "commands/PrintCommands.h"

#include "BuildInfo.h"
#include "model/CalibrationPage.h"
#include "model/Document.h"
#include "model/PageFit.h"
#include "model/PageOrientation.h"
#include "model/PaperFrame.h"
#include "model/PaperMismatch.h"
#include "model/PictureResolution.h"
#include "model/RememberedSettings.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"
#include "platform/PrinterDialogs.h"
#include "widgets/PreviewEngine.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

PrintCommands::PrintCommands(const CommandContext &context, const Document &document, Engine engine,
                             Chosen chosen)
    : mContext(context), mDocument(document), mEngine(std::move(engine)), mChosen(std::move(chosen))
{}

void PrintCommands::printFront()
{
    runPrintJob(PrintJobs::Job::Front);
}

void PrintCommands::printBack()
{
    runPrintJob(PrintJobs::Job::Back);
}

void PrintCommands::printFrontAndBack()
{
    runPrintJob(PrintJobs::Job::FrontAndBack);
}

void PrintCommands::printCdLabel()
{
    runPrintJob(PrintJobs::Job::CdLabel);
}

void PrintCommands::printerSetup()
{
    PrinterDialogState &dialog = mContext.printerDialog;
    dialog.cancelError = true;
    dialog.flags = PrinterDialogState::PrintSetup;
    // What the user confirms is kept in the dialog's state, and remembered for the next start.
    if (mContext.platform.printers->showPrinter(dialog, &mContext.dialogParent))
        RememberedSettings::rememberPrinter(dialog);
}

void PrintCommands::calibratePrinter()
{
    PrinterDialogState &dialog = mContext.printerDialog;
    dialog.cancelError = true;
    dialog.flags = PrinterDialogState::ReturnDeviceContext;
    if (!mContext.platform.printers->showPrinter(dialog, &mContext.dialogParent))
        return;
    if (!dialog.printer)
        dialog.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *dialog.printer;
    printer.setPageOrientation(
        PageOrientations::toPageLayout(PageOrientations::fromCode(dialog.orientation)));
    // The circles are those of the label as it will print, centred where its centre lands.
    const PrintFields texts = mDocument.printFields();
    const std::optional<CalibrationCircles> circles = CalibrationCircles::forDiameterField(
        texts[LayoutRecord::Offset], mDocument.label(), texts.fine[LayoutRecord::Offset]);
    if (!circles) {
        // In the label job's words.
        const auto refused =
            PrintJobs::fieldError(LayoutRecord::Offset, texts[LayoutRecord::Offset]);
        mContext.platform.messages->inform(
            &mContext.dialogParent, refused ? refused->message : QString(),
            QString::fromLatin1(BuildInfo::applicationTitle), MessageBoxes::Icon::Exclamation);
        return;
    }
    // Both fields are read again before each circle; failures end the command silently.
    const auto readCentre = [this, toCentre = circles->toCentre] {
        const PrintFields now = mDocument.printFields();
        const auto &r = now.fine;
        const std::optional<QPointF> centre = CalibrationPage::centre(
            now[LayoutRecord::Xcoord], now[LayoutRecord::Ycoord], QLocale::system(), toCentre);
        if (!centre)
            return centre;
        return std::optional<QPointF>(*centre +
                                      QPointF(r[LayoutRecord::Xcoord], r[LayoutRecord::Ycoord]));
    };
    (void)CalibrationPage::print(printer, readCentre, *circles);
}

void PrintCommands::closeEngine()
{
    if (PreviewEngine *engine = mEngine())
        engine->closeEngine();
}

qint32 PrintCommands::previewTwips(float screenTwips, double factor)
{
    return static_cast<qint32>(std::nearbyint(static_cast<double>(screenTwips) * factor));
}

void PrintCommands::runPrintJob(PrintJobs::Job job)
{
    PreviewEngine *engine = mEngine();
    if (!engine)
        return;
    PrinterDialogState &printerState = mContext.printerDialog;
    const PageOrientation orientation = PageOrientations::fromCode(printerState.orientation);
    // The fields are converted and the boxes summed before anything is drawn, so a value out
    // of range stops the job with a message instead of half a page.
    const PrintFields fields = mDocument.printFields();
    const PrintJobs::Pictures pictures = PrintJobs::Pictures::workingCopies(mDocument.fill());
    const PrintJobs::Result planned =
        PrintJobs::page(job, fields, pictures, orientation, mDocument.label());
    if (!planned.ok()) {
        mContext.platform.messages->inform(&mContext.dialogParent, planned.error->message,
                                           QString::fromLatin1(BuildInfo::applicationTitle),
                                           MessageBoxes::Icon::Exclamation);
        return;
    }

    // Printing from the preview goes to the printer settings in force; the note says what
    // would run off its printable area as the page lies.
    if (!printerState.printer)
        printerState.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printerState.printer->setPageOrientation(PageOrientations::toPageLayout(orientation));

    const QPrinter &printer = *printerState.printer;
    QStringList offPage =
        PageFit::messages(PageFit::check(planned.page, pictures, PaperFrame::of(printer)));
    // Paper chosen in Printer Setup that the printer does not hold: said before printing.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        offPage += PaperMismatch::messages(
            planned.page, pictures, PaperFrame::of(printer),
            QPrinterInfo::printerInfo(printer.printerName()).defaultPageSize(),
            printer.printerName());
    // A stretch that bends a photo: said where it is seen, with where to change it.
    offPage += PictureResolution::squeezeWarnings(
        planned.page, pictures, u"choose Fit or Crop from its right-click menu."_s, mChosen);

    engine->beginDocument();
    // A page that fits makes the designed calls only.
    if (!offPage.isEmpty())
        engine->setPageNote(offPage.join(u'\n'));
    engine->setScaleMode(PreviewRequest::Millimetres);
    engine->setOrientation(qint16(PageOrientations::toCode(orientation)));
    engine->setDocumentOption1(false);
    engine->setDocumentOption3(true);
    if (job == PrintJobs::Job::CdLabel)
        engine->setDocumentOption2(true);
    engine->setTitle(planned.page.title);
    engine->setCloseCaption(u"Close"_s);
    for (const PageDescription::Item &item : planned.page.items) {
        const QRectF &r = item.mm;
        // Boxes and plain pictures keep the designed calls; a clipped label and the guides
        // go as they are.
        if (item.kind == PageDescription::Item::Kind::Box)
            engine->drawBox(r.left(), r.top(), r.right(), r.bottom());
        else if (item.plainPicture())
            engine->drawPicture(item.path, r.x(), r.y(), r.width(), r.height());
        else
            engine->drawItem(item); // cropped or clipped: the drawing calls cannot say so
    }
    engine->endDocument();
    engine->setPreviewOption3(true);

    const QScreen *screen = mContext.dialogParent.screen() ? mContext.dialogParent.screen()
                                                           : QGuiApplication::primaryScreen();
    const QSize screenPixels = screen ? screen->geometry().size() : QSize();
    const float screenHeight = static_cast<float>(screenPixels.height()) * 15.0f;
    const float screenWidth = static_cast<float>(screenPixels.width()) * 15.0f;
    engine->setPreviewHeight(previewTwips(screenHeight, 0.9));
    engine->setPreviewWidth(previewTwips(screenWidth, 0.6));
    engine->setPreviewOption6(0);
    engine->setPreviewOption5(-1);
    engine->setPreviewOption2(false);
    if (job == PrintJobs::Job::Front)
        engine->setPreviewOption4(-1);
    engine->setPreviewOption1(true);

    engine->setPrinter(printerState.printer);
    engine->showPreview();
}
