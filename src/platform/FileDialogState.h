#pragma once

#include <QString>

// What the shared file dialog keeps between uses. A command sets what it needs, the dialog
// reads it and, on OK, leaves the chosen file's full path in fileName.
struct FileDialogState
{
    enum Flag { OverwritePrompt = 2, HideReadOnly = 4 };

    bool cancelError = false;
    int flags = 0;
    // Pairs of caption and pattern separated by '|':
    // "Configuration Files (*.cfg)|*.cfg".
    QString filter;
    // 0 and 1 both select the first pair, 2 the second, and so on.
    int filterIndex = 0;
    QString fileName;
    // The folder the dialog showed last, so the next use opens where the user left off.
    QString directory;
    // The PDF file a preview's Print to File wrote last: each job proposes a name of its own
    // (cover-label.pdf ...) in that file's folder, never the file itself.
    QString lastPdf;
};
