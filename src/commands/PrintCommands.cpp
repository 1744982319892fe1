#include "commands/PrintCommands.h"

#include "BuildInfo.h"
#include "model/common/PageOrientation.h"
#include "model/document/Document.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutPresets.h"
#include "model/document/LoadedSheet.h"
#include "model/page/CalibrationPage.h"
#include "model/page/PageFit.h"
#include "model/page/PaperMismatch.h"
#include "model/page/PictureResolution.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PaperFrame.h"
#include "model/settings/RememberedSettings.h"
#include "model/settings/SettingsStore.h"
#include "platform/FileDialogState.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"
#include "platform/PrinterDialogs.h"
#include "widgets/PreviewEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

PrintCommands::PrintCommands(const CommandContext &context, const Document &document, Engine engine,
                             Chosen chosen)
    : mContext(context), mDocument(document), mEngine(std::move(engine)),
      mChosen(std::move(chosen)), mChooseLabels([this](const LabelChoice &offer) {
          LabelChoiceDialog dialog(offer, &mContext.dialogParent);
          return dialog.exec() == QDialog::Accepted ? std::optional(dialog.chosen()) : std::nullopt;
      })
{}

QString PrintCommands::proposedPdf(PrintPlan::Job job, const FileDialogState &state)
{
    QString name;
    switch (job) {
    case PrintPlan::Job::Front: name = u"cover-front.pdf"_s; break;
    case PrintPlan::Job::Back: name = u"cover-back.pdf"_s; break;
    case PrintPlan::Job::FrontAndBack: name = u"cover-front-back.pdf"_s; break;
    case PrintPlan::Job::CdLabel: name = u"cover-label.pdf"_s; break;
    case PrintPlan::Job::Calibration: name = u"calibration.pdf"_s; break;
    }
    const QString folder = !state.lastPdf.isEmpty()     ? QFileInfo(state.lastPdf).absolutePath()
                           : !state.directory.isEmpty() ? state.directory
                                                        : QDir::homePath();
    return QDir(folder).filePath(name);
}

std::optional<SheetLabels::InForce> PrintCommands::sheetInForce()
{
    const LoadedSheet loaded = SettingsStore().read<LoadedSheet>();
    if (loaded.id.isEmpty())
        return std::nullopt;
    const std::optional<LayoutPreset> sheet =
        LayoutPresets::sheetOf(LayoutPresets::all(), loaded.id);
    if (!sheet)
        return std::nullopt;
    const PrintPlan::Request r = request(PrintPlan::Job::Calibration);
    return SheetLabels::inForce(*sheet, r.paper, r.fields);
}

void PrintCommands::printFront()
{
    runPrintJob(PrintPlan::Job::Front);
}

void PrintCommands::printBack()
{
    runPrintJob(PrintPlan::Job::Back);
}

void PrintCommands::printFrontAndBack()
{
    runPrintJob(PrintPlan::Job::FrontAndBack);
}

void PrintCommands::printCdLabel()
{
    // A label alone prints as designed, with no question.
    const std::optional<SheetLabels::InForce> sheet = mEngine() ? sheetInForce() : std::nullopt;
    if (!sheet) {
        runPrintJob(PrintPlan::Job::CdLabel);
        return;
    }
    LoadedSheet loaded = SettingsStore().read<LoadedSheet>();
    const std::optional<QList<int>> chosen =
        mChooseLabels ? mChooseLabels({*sheet, loaded.usedOf(sheet->sheet.id)}) : std::nullopt;
    if (!chosen || chosen->isEmpty())
        return;
    for (const int n : *chosen)
        if (n >= 1 && n <= sheet->count())
            mSheet << PrintPlan::SheetLabel{n, sheet->offsets[n - 1]};
    runPrintJob(PrintPlan::Job::CdLabel);
    mSheet.clear();
    // The labels printed are remembered for this sheet, so the next print offers the rest.
    const PreviewEngine *engine = mEngine();
    if (!engine || !engine->printed().printed)
        return;
    loaded.markUsed(sheet->sheet.id, *chosen, sheet->count());
    if (const FileResult written = SettingsStore().write(loaded); !written.ok)
        mContext.platform.messages->inform(&mContext.dialogParent, written.error,
                                           QString::fromLatin1(BuildInfo::applicationTitle),
                                           MessageBoxes::Icon::Exclamation);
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
    // The circles are those of the label as it will print, centred where its centre lands.
    const PrintPlan plan = PrintPlan::make(request(PrintPlan::Job::Calibration));
    if (!plan.circles) {
        // In the label job's words.
        mContext.platform.messages->inform(
            &mContext.dialogParent, plan.refused ? plan.refused->message : QString(),
            QString::fromLatin1(BuildInfo::applicationTitle), MessageBoxes::Icon::Exclamation);
        return;
    }
    // Both fields are read again before each circle; failures end the command silently.
    const auto readCentre = [this, circles = *plan.circles] {
        return PrintPlan::calibrationCentre(fields(), circles);
    };
    // On a sheet, the circles of every label, each where it will print.
    QList<QPointF> offsets;
    if (const std::optional<SheetLabels::InForce> sheet = sheetInForce())
        offsets = sheet->offsets;
    (void)CalibrationPage::print(*dialog.printer, readCentre, *plan.circles, plan.alignment,
                                 offsets);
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

PrintFields PrintCommands::fields() const
{
    return mDocument.printFields();
}

PrintPlan::Request PrintCommands::request(PrintPlan::Job job)
{
    PrinterDialogState &printerState = mContext.printerDialog;
    if (!printerState.printer)
        printerState.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *printerState.printer;
    printer.setPageOrientation(
        PageOrientations::toPageLayout(PageOrientations::fromCode(printerState.orientation)));

    PrintPlan::Request request;
    request.job = job;
    request.fields = fields();
    if (job != PrintPlan::Job::Calibration)
        request.pictures = PrintJobs::Pictures::of(mDocument.content());
    request.label = mDocument.label();
    request.text = mDocument.coverText();
    request.tracks = mDocument.tracks();
    request.paper = PaperFrame::of(printer);
    // Paper chosen in Printer Setup that the printer does not hold: said before printing.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) {
        request.loaded = QPrinterInfo::printerInfo(printer.printerName()).defaultPageSize();
        request.printerName = printer.printerName();
    }
    // The calibration page goes to this printer now; a page goes where the preview prints it,
    // which reads the alignment for that printer then.
    if (job == PrintPlan::Job::Calibration)
        request.alignment = AlignmentStore().forDevice(printer);
    request.counts = mChosen;
    if (job == PrintPlan::Job::CdLabel) {
        request.sheet = mSheet;
        // An album of several discs: disc n on the sheet's label n.
        request.designFor = PrintPlan::Request::discs(mDocument.content());
    }
    return request;
}

void PrintCommands::runPrintJob(PrintPlan::Job job)
{
    PreviewEngine *engine = mEngine();
    if (!engine)
        return;
    // The fields are converted and the boxes summed before anything is drawn, so a value out
    // of range stops the job with a message instead of half a page.
    const PrintPlan plan = PrintPlan::make(request(job));
    if (!plan.ok()) {
        mContext.platform.messages->inform(&mContext.dialogParent, plan.refused->message,
                                           QString::fromLatin1(BuildInfo::applicationTitle),
                                           MessageBoxes::Icon::Exclamation);
        return;
    }
    // Printing from the preview goes to the printer settings in force; the note says what
    // would run off its printable area as the page lies, and a stretch that bends a photo,
    // with where to change it.
    const QStringList offPage =
        plan.offPrintableWords() + plan.offLoadedPaperWords() +
        plan.squeezeWords(u"choose Fit or Crop from its right-click menu."_s) + plan.unfitted +
        plan.faint;
    const PageOrientation orientation = plan.page.orientation;

    engine->beginDocument();
    // A page that fits makes the designed calls only.
    if (!offPage.isEmpty())
        engine->setPageNote(offPage.join(u'\n'));
    engine->setScaleMode(PreviewRequest::Millimetres);
    engine->setOrientation(qint16(PageOrientations::toCode(orientation)));
    engine->setDocumentOption1(false);
    engine->setDocumentOption3(true);
    if (job == PrintPlan::Job::CdLabel)
        engine->setDocumentOption2(true);
    engine->setTitle(plan.page.title);
    engine->setCloseCaption(u"Close"_s);
    for (const PageDescription::Item &item : plan.page.items) {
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
    if (job == PrintPlan::Job::Front)
        engine->setPreviewOption4(-1);
    engine->setPreviewOption1(true);

    engine->setPrinter(mContext.printerDialog.printer);
    engine->setProposedFile(proposedPdf(job, mContext.fileDialog));
    engine->showPreview();
    if (!engine->printed().pdf.isEmpty())
        mContext.fileDialog.lastPdf = engine->printed().pdf;
}
