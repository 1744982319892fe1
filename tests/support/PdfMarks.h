#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where a PDF's marks land, read from "mutool trace": every stroked path, clip path and drawn
// picture, in mm from the page's top-left corner.
struct PdfMarks
{
    QSizeF page;         // mm
    QList<QRectF> paths; // each stroked path's extent
    QList<QRectF> clips; // each clip path's extent
    QList<QRectF> images;
    bool read = false; // mutool ran and the page was found

    [[nodiscard]] static PdfMarks trace(const QString &pdf);
};
