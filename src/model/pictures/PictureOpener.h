#pragma once

#include "model/pictures/PictureBudget.h"

#include <QImage>
#include <QSize>
#include <QString>

// What opening a picture into a pane does, without the pane: read the file, make the copy the
// pane shows and write the working copy. A JPEG, PNG or TIFF is never held whole; another
// picture is let go before this returns.
class PictureOpener
{
public:
    struct Result
    {
        bool loaded = false;  // false: refused (error says why), nothing was written
        bool written = false; // the working copy holds the picture
        QImage displayCopy;
        QString error;
    };

    // JPEG, PNG and TIFF stream (bounded memory whatever their size); other formats are
    // decoded whole, when their header says they fit the budget. A picture over the budget or
    // with damaged data is refused before the working copy is touched; a refusal says why in
    // error and in the log (orlenby.pictures).
    [[nodiscard]] static Result open(const QString &path, QSize displayLimit,
                                     const QString &workingCopy,
                                     const PictureBudget &budget = PictureBudget::window());

    // The picture scaled down to at most limit in each direction (proportions are the pane's
    // business: it stretches whatever it holds).
    [[nodiscard]] static QImage displayCopy(const QImage &picture, QSize limit);
};
