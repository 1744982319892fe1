#pragma once

#include "platform/FileDialogs.h"

#include <QStringList>

class QtFileDialogs : public FileDialogs
{
public:
    [[nodiscard]] bool showOpen(FileDialogState &state, QWidget *parent) override;
    [[nodiscard]] bool showSave(FileDialogState &state, QWidget *parent) override;
    [[nodiscard]] bool showFolder(FileDialogState &state, QWidget *parent) override;

    // "A (*.a)|*.a|B (*.b)|*.b" as the captions the dialog lists, and the one index picks.
    [[nodiscard]] static QStringList nameFilters(const QString &filter);
    [[nodiscard]] static int nameFilterPosition(int filterIndex, qsizetype count);

private:
    [[nodiscard]] bool show(FileDialogState &state, QWidget *parent, bool save);
};
