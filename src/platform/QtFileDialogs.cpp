/*
 * Runs Qt's file dialogs on a FileDialogState that carries the starting values in and the choice
 * out. Opening and saving share show(), while folders have a dialog of their own. The state is
 * written only after the user accepts, so a cancel leaves it as it was.
 */
#include "platform/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList QtFileDialogs::nameFilters(const QString &filter)
{
    // The captions carry their pattern in brackets, which is what the dialog matches on.
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Steps over caption and pattern pairs; a caption without a pattern is dropped. An empty
    // filter splits into one empty part and so gives no captions.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << parts.at(i);
    return result;
}

int QtFileDialogs::nameFilterPosition(int filterIndex, qsizetype count)
{
    // filterIndex counts from 1, with 0 taken as the first. Of two filters, 2 gives position 1,
    // while 3 is past the end and gives 0.
    const int pos = filterIndex <= 1 ? 0 : filterIndex - 1;
    return pos < count ? pos : 0;
}

bool QtFileDialogs::show(FileDialogState &state, QWidget *parent, bool save)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !(state.flags & FileDialogState::OverwritePrompt));
    const QStringList filters = nameFilters(state.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(nameFilterPosition(state.filterIndex, filters.size())));
    }
    if (!state.directory.isEmpty())
        dialog.setDirectory(state.directory);
    // Comes after the directory, so that a bare file name is looked up there.
    if (!state.fileName.isEmpty())
        dialog.selectFile(state.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // From here on the name is a full path, and the directory follows it.
    state.fileName = dialog.selectedFiles().constFirst();
    state.directory = QFileInfo(state.fileName).absolutePath();
    return true;
}

bool QtFileDialogs::showOpen(FileDialogState &state, QWidget *parent)
{
    return show(state, parent, false);
}

bool QtFileDialogs::showSave(FileDialogState &state, QWidget *parent)
{
    return show(state, parent, true);
}

bool QtFileDialogs::showFolder(FileDialogState &state, QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!state.directory.isEmpty())
        dialog.setDirectory(state.directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    state.fileName = dialog.selectedFiles().constFirst();
    // The chosen folder is also the directory the next dialog starts in.
    state.directory = state.fileName;
    return true;
}
