#include "commands/AlignmentCommands.h"

#include "BuildInfo.h"
#include "model/alignment/AlignmentSheet.h"
#include "model/alignment/AlignmentStore.h"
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
    mShow(dialog);
}
