#pragma once

#include "model/page/PageDescription.h"
#include "model/pictures/PictureCache.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// The booklet's sheet sides in a print preview, one page a side, the whole page in view. Its
// Print action is the booklet's own (printRequested), so that a printer that prints one side at
// a time can be stopped between the fronts and the backs.
class BookletPreview : public QObject
{
    Q_OBJECT

public:
    BookletPreview(QList<PageDescription> sides, std::shared_ptr<QPrinter> printer,
                   QString note = {}, QObject *parent = nullptr);
    ~BookletPreview() override;

    [[nodiscard]] std::unique_ptr<QPrintPreviewDialog> createDialog(QWidget *parent);
    // Puts words in the note above the pages (where a PDF went), in the dialog made last.
    void say(const QString &words);

Q_SIGNALS:
    void printRequested();

private:
    void paint(QPrinter *printer);

    QList<PageDescription> mSides;
    std::shared_ptr<QPrinter> mPrinter;
    QString mNote;
    QPrintPreviewDialog *mDialog = nullptr;
    PictureCache mPictures;
};
