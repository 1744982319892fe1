#pragma once

#include "platform/FileDialogState.h"

class QWidget;

// The file open and save dialogs and the folder chooser. Each returns false when the user
// cancels; on OK the state's fileName holds the chosen path.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    [[nodiscard]] virtual bool showOpen(FileDialogState &state, QWidget *parent) = 0;
    [[nodiscard]] virtual bool showSave(FileDialogState &state, QWidget *parent) = 0;
    // Starts in the state's directory; on OK both directory and fileName hold the folder.
    [[nodiscard]] virtual bool showFolder(FileDialogState &state, QWidget *parent) = 0;
};
