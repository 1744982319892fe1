#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

// Print on Disc's preview: the disc on its tray with the page as it will print and the ring and
// hole as guides, what goes to which printer, and Print or Cancel.
class DiscPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    DiscPreviewDialog(const QImage &preview, const QString &what, QWidget *parent = nullptr);
};
