#include "commands/LabelCommands.h"

#include "model/common/PageOrientation.h"
#include "model/document/Document.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutPresets.h"
#include "model/document/LoadedSheet.h"
#include "model/document/PrintFields.h"
#include "model/printer/PaperFrame.h"
#include "model/settings/SettingsStore.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"
#include "widgets/LabelSettingsDialog.h"
#include "widgets/PresetsDialog.h"

#include <QPageSize>
#include <QPrinter>

using namespace Qt::StringLiterals;

LabelCommands::LabelCommands(const CommandContext &context, Document &document)
    : mContext(context), mDocument(document),
      mShow([](QDialog &dialog) { return dialog.exec() != 0; })
{}

CommandResult LabelCommands::layoutPresets()
{
    PrinterDialogState &state = mContext.printerDialog;
    if (!state.printer)
        state.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *state.printer;
    // The positions are converted for the paper as the jobs will lay it.
    printer.setPageOrientation(
        PageOrientations::toPageLayout(PageOrientations::fromCode(state.orientation)));
    const LabelSettings before = mDocument.label();
    // A sheet made for other paper can bring its paper with it: into the printer settings the
    // jobs print with, kept when the preset is applied and undone otherwise.
    const QPageLayout paperBefore = printer.pageLayout();
    const int orientationBefore = state.orientation;
    const auto switchPaper = [&](QSizeF upright, QPageLayout::Orientation orientation,
                                 QString *why) -> std::optional<PaperFrame> {
        const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        if (!printer.setPageSize(size)) {
            if (why)
                *why = u"%1 does not take %2 paper"_s.arg(
                    printer.printerName().isEmpty() ? u"the printer"_s : printer.printerName(),
                    size.name());
            return std::nullopt;
        }
        printer.setPageOrientation(orientation);
        state.orientation = orientation == QPageLayout::Landscape ? PrinterDialogState::Landscape
                                                                  : PrinterDialogState::Portrait;
        return PaperFrame::of(printer);
    };
    PresetsDialog dialog(PaperFrame::of(printer), mDocument.texts(), before,
                         LayoutPresets::userFilePath(), &mContext.dialogParent, switchPaper);
    dialog.setFine(mDocument.printFields().fine);
    LoadedSheet loaded = SettingsStore().read<LoadedSheet>();
    dialog.showInForce(loaded.id, loaded.usedOf(loaded.id));
    dialog.setWholeSheet(loaded.whole);
    if (!mShow(dialog) || !dialog.applied()) {
        if (dialog.paperSwitched()) {
            printer.setPageLayout(paperBefore);
            state.orientation = orientationBefore;
        }
        return CommandResult::cancelled();
    }
    mDocument.place(*dialog.applied());
    // A label of a sheet, with the whole sheet ticked, loads the sheet: Print CD Label then
    // prints its labels. Another label preset leaves a label alone.
    const LayoutPreset &chosen = *dialog.appliedPreset();
    LoadedSheet now = loaded;
    now.whole = dialog.wholeSheet();
    if (chosen.label)
        now.id = now.whole ? (chosen.isSheet() ? chosen.id : chosen.sheet) : QString();
    CommandResult sheetKept = CommandResult::success();
    if (now != loaded)
        sheetKept = CommandResult::written(Document::settingsPath(), SettingsStore().write(now));

    // Both files are written whatever becomes of the other; a failure of either is told.
    const CommandResult finer =
        CommandResult::written(Document::settingsPath(), mDocument.saveFinePositions());
    // A cover preset leaves the label as it was: nothing to write then.
    const CommandResult label =
        mDocument.label() == before
            ? CommandResult::success()
            : CommandResult::written(Document::settingsPath(), mDocument.saveLabel());
    return label.failed() ? label : finer.failed() ? finer : sheetKept;
}

CommandResult LabelCommands::labelShape()
{
    LabelSettingsDialog dialog(mDocument.label(), *mContext.platform.messages,
                               &mContext.dialogParent);
    if (!mShow(dialog))
        return CommandResult::cancelled();
    mDocument.setLabel(dialog.settings());
    return CommandResult::written(Document::settingsPath(), mDocument.saveLabel());
}

CommandResult LabelCommands::setFoldLines(bool on)
{
    LabelSettings settings = mDocument.label();
    if (settings.foldLines == on)
        return CommandResult::success();
    settings.foldLines = on;
    mDocument.setLabel(settings);
    return CommandResult::written(Document::settingsPath(), mDocument.saveLabel());
}
