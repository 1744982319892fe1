#pragma once

#include "model/document/BookletSettings.h"
#include "model/document/Document.h"
#include "model/document/PictureFill.h"
#include "model/page/BookletImposition.h"
#include "model/page/PageDescription.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackList.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The sheet sides a folded or stapled booklet prints on: each side one page description of the
// whole sheet (millimetres from the paper's corner), its two pages side by side in the middle
// of the sheet, so that the back lands behind the front whichever way the sheet is turned,
// with crop marks at the spread's corners and fold marks at its centre, outside the pages.
//
// The inside pages carry the track list, then the notes (lyrics, credits): set at one size
// from the first inside page that receives them, the lines that do not fit running on to the
// next page that receives them; what is left after the last is named as unfitted.
class BookletSheets
{
public:
    // The marks stand this far off the spread and are this long (mm).
    static constexpr double markGap = 2.0;
    static constexpr double markLength = 6.0;
    // The notes are set at this size, this far inside their page.
    static constexpr double notesPoints = 9.0;
    static constexpr double notesMargin = 8.0;

    struct Page
    {
        QString picture; // empty: no picture
        PictureFill::Mode fill = PictureFill::Mode::Stretch;
        QColor colour;              // under the picture over the whole page; invalid: none
        QList<TextBlock> blocks;    // the page's own words, placed as on the front cover
        bool tracks = false;        // the track list is set on it
        bool receivesNotes = false; // the notes run on to it
        QString name;               // "page 2", for messages
    };

    struct Request
    {
        BookletSettings booklet;
        QSizeF pageMm;  // one page (the front cover's box)
        QSizeF paperMm; // the sheet as it lies, landscape for a spread wider than tall
        QList<Page> pages;
        CoverText text; // the album's words the pages' blocks may name; the track list's style
        TrackList tracks;
        // One side at a time: every front, a page that says how to put the stack back, then
        // every back; else the sides in sheet order, for duplex and PDF files.
        bool manual = false;
    };

    struct Sheet
    {
        BookletImposition::Side side; // sheet 0 for the page that says how to turn the stack
        PageDescription page;
    };

    struct Result
    {
        QList<Sheet> sheets;
        QStringList unfitted;
        QStringList pictures; // the files drawn, each once, in the order drawn
        [[nodiscard]] QList<PageDescription> pages() const;
    };

    // The pages of the document as a booklet of its kind prints them: page 1 is the front
    // cover (its picture and words), page n the front cover's row number n (its picture,
    // fill and words; blank without one); page 2 holds the track list; every inside page
    // after it receives the notes. frontPicture: the front cover's file as the job draws it.
    [[nodiscard]] static QList<Page> pagesOf(const Document::Content &shown,
                                             const QString &frontPicture);
    [[nodiscard]] static Result make(const Request &request);
    // The page between the fronts and the backs of a one-side-at-a-time print.
    [[nodiscard]] static PageDescription turnPage(const QSizeF &paperMm);
    // The title of the booklet's job, as print dialogs and PDF files show it.
    [[nodiscard]] static QString title();
    // Where the spread lies on the sheet.
    [[nodiscard]] static QRectF spread(const QSizeF &pageMm, const QSizeF &paperMm);
};
