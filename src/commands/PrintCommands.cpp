#include "commands/PrintCommands.h"

#include "BuildInfo.h"
#include "model/CalibrationPage.h"
#include "model/PageOrientation.h"
#include "model/RememberedSettings.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"
#include "platform/PrinterDialogs.h"
#include "widgets/PreviewEngine.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

PrintCommands::PrintCommands(const CommandContext &context, LayoutTexts layoutTexts, Engine engine)
    : mContext(context), mLayoutTexts(std::move(layoutTexts)), mEngine(std::move(engine))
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
    // Both fields are read again before each circle; failures end the command silently.
    const auto readCentre = [this] {
        const LayoutFields::Texts texts = mLayoutTexts();
        return CalibrationPage::centre(texts[LayoutRecord::Xcoord], texts[LayoutRecord::Ycoord]);
    };
    (void)CalibrationPage::print(printer, readCentre);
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
    const PrintJobs::Result planned = PrintJobs::page(
        job, PrintFields{mLayoutTexts()}, PrintJobs::Pictures::workingCopies(), orientation);
    if (!planned.ok()) {
        mContext.platform.messages->inform(&mContext.dialogParent, planned.error->message,
                                           QString::fromLatin1(BuildInfo::applicationTitle),
                                           MessageBoxes::Icon::Exclamation);
        return;
    }

    engine->beginDocument();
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

    // Printing from the preview goes to the printer settings in force.
    if (!printerState.printer)
        printerState.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    engine->setPrinter(printerState.printer);
    engine->showPreview();
}
