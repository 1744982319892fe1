#pragma once

#include "model/common/PageOrientation.h"

#include <QSize>
#include <QString>

// What a print job has asked of the preview engine so far. The engine's setters fill it (they
// alone know which numbered option means what); everything else in the engine reads it. The
// values stay from one job to the next, as the engine's settings do, until a job sets them
// again.
struct PreviewRequest
{
    // The unit of the drawing calls (setScaleMode). Any other number counts as millimetres.
    enum Unit : qint16 {
        Twips = 1,
        Points = 2,
        Pixels = 3, // 1/96 inch
        Inches = 5,
        Millimetres = 6,
        Centimetres = 7,
    };

    // The document.
    Unit unit = Millimetres;
    PageOrientation orientation = PageOrientation::Portrait;
    QString title;                       // the preview window's title
    bool measureFromPaperCorner = false; // else from the printable area's corner
    bool nameJobAfterTitle = false;      // else the print queue shows "Orlenby"
    // Document option 2, which the CD label job sets: this engine gives it no effect and keeps
    // it only so that a job's request shows what was asked.
    bool documentOption2 = false;

    // The preview window.
    QString closeCaption = QStringLiteral("Close");
    bool offersPrint = true;  // the print command shows in the preview
    bool facingPages = false; // two pages side by side, else one
    bool fitToWidth = false;  // else the whole page
    bool centred = false;     // centred on the screen, else where the window system puts it
    int firstPage = 0;        // the page it opens at, from 0; beyond the last shows the last
    QSize windowTwips;        // width and height; a side of zero or less keeps the own size
    // Always asked for by the jobs. The preview is always modal here: one left open beside the
    // main window would go on showing a page the next job replaces.
    bool modal = true;

    // One line naming every value, for the log and for a test that fails.
    [[nodiscard]] QString toText() const;

    friend bool operator==(const PreviewRequest &, const PreviewRequest &) = default;
};
