#include "commands/AlignmentCommands.h"

#include "BuildInfo.h"
#include "model/page/AlignmentSheet.h"
#include "model/page/SheetScanner.h"
#include "model/printer/AlignmentStore.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"
#include "widgets/AlignmentDialog.h"

#include <QDate>
#include <QPrinter>

using namespace Qt::StringLiterals;

AlignmentCommands::AlignmentCommands(QWidget *parent, const Platform &platform,
                                     PrinterDialogState &printer)
    : mParent(parent), mPlatform(platform), mPrinter(printer),
      mShow([](AlignmentDialog &dialog) { dialog.exec(); })
{}

void AlignmentCommands::printerAlignment()
{
    if (!mPrinter.printer)
        mPrinter.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *mPrinter.printer;
    // Only a printer of the print system has an error to correct; a PDF file never moves.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) {
        mPlatform.messages->inform(
            mParent,
            u"Printer alignment is for a printer, and none is in use: choose one with Printer "
            "Setup first."_s,
            QString::fromLatin1(BuildInfo::applicationTitle), MessageBoxes::Icon::Exclamation);
        return;
    }
    AlignmentStore store;
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    AlignmentDialog dialog(
        printer.printerName(), paper, store,
        [&printer] { return AlignmentSheet::print(printer, QDate::currentDate()); }, mParent);
    dialog.setPhotoSources([this] { return choosePhoto(); }, [] { return SheetScanner::scan(); });
    mShow(dialog);
}

std::optional<QString> AlignmentCommands::choosePhoto()
{
    // Its own dialog state, so a photo's folder never becomes the pictures' one; kept for the
    // run, so a second photo opens where the first was.
    static FileDialogState state;
    state.cancelError = true;
    state.flags = FileDialogState::HideReadOnly;
    state.fileName.clear();
    const QStringList suffixes = {u"jpg"_s, u"jpeg"_s, u"heic"_s, u"heif"_s,
                                  u"png"_s, u"tif"_s,  u"tiff"_s};
    QStringList patterns;
    for (const QString &suffix : suffixes)
        patterns << u"*."_s + suffix << u"*."_s + suffix.toUpper();
    state.filter = u"Photos and Scans (%1)|%2|All Files (*.*)|*.*"_s.arg(patterns.join(u' '),
                                                                         patterns.join(u';'));
    state.filterIndex = 1;
    if (!mPlatform.files || !mPlatform.files->showOpen(state, mParent))
        return std::nullopt;
    return state.fileName;
}
