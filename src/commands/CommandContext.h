#pragma once

class QWidget;
struct FileDialogState;
struct Platform;
struct PrinterDialogState;

// What every command needs besides the widgets it works on: the window its dialogs and messages
// belong to, the platform seams, and the state the shared dialogs keep between uses.
struct CommandContext
{
    QWidget &dialogParent;
    const Platform &platform;
    FileDialogState &fileDialog;
    PrinterDialogState &printerDialog;
};
