#pragma once

#include <QString>
#include <functional>
#include <optional>

class AlignmentDialog;
class QWidget;
struct Platform;
struct PrinterDialogState;

// Options > Printer Alignment...: the alignment dialog for the printer in force (the one
// Printer Setup chose, on its paper). Needs no main window: a dialog parent, the platform seams
// and the shared printer dialog's state.
class AlignmentCommands
{
public:
    // Shows the dialog and returns when it closes; tests drive it instead.
    using Show = std::function<void(AlignmentDialog &)>;

    AlignmentCommands(QWidget *parent, const Platform &platform, PrinterDialogState &printer);
    void setShow(Show show) { mShow = std::move(show); }

    void printerAlignment();
    // Read a Photo of the Sheet...: the file dialog for a photo or a scan; none when cancelled.
    [[nodiscard]] std::optional<QString> choosePhoto();

private:
    QWidget *mParent;
    const Platform &mPlatform;
    PrinterDialogState &mPrinter;
    Show mShow;
};
