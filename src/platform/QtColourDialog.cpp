#include "platform/QtColourDialog.h"

#include <QColorDialog>

std::optional<QColor> QtColourDialog::choose(QWidget *parent)
{
    // The dialog does not preselect the colour in use; it opens on black.
    QColorDialog dialog(Qt::black, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}
