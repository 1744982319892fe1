#pragma once

#include "model/page/PageDescription.h"

#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Sets one block of words (a Text item of a page description) in its place: at the largest
// size between the style's minimum and its size that fits, wrapped at word boundaries, along
// an arc or a spine where the block says. What does not fit even at the minimum is left out
// whole lines at a time, never cut through, and said by the result.
//
// The lines are laid out in a unit of the setter's own (a hundredth of a millimetre), unhinted
// with design metrics, so the pane, the preview, a printer and a PDF get the same lines at the
// same size. Left and Right are the page's sides in every script: a Hebrew line set Left
// starts at the box's left edge. A box's or spine's block is centred across it; a spine reads
// top to bottom, or bottom to top when turned. Arc lines go inward from the outer edge (the
// bottom arc's last line is outermost, so both read top to bottom), each glyph turned to the
// tangent at its centre; Centre centres a line on the label's top (or bottom) point, Left and
// Right start or end it at the ends of the block's span (arcSpanDegrees unless set), which keeps
// the top and the bottom words each in their own half; a start set turns the span round the
// label. A box's words may be turned about the box's centre. An outline and a shadow are drawn
// under the words as shapes, so a PDF keeps the words once, as text.
class TextSetter
{
public:
    // Arc text keeps this far from the label's hole, and from its outer edge unless the block
    // says otherwise (mm).
    static constexpr double ringMargin = TextBlock::arcInsetMm;
    // The angle an arc's words take unless the block says otherwise (degrees).
    static constexpr double arcSpanDegrees = TextBlock::arcSpanDegrees;
    // A typographic point in mm.
    static constexpr double pointMm = 25.4 / 72.0;

    struct Result
    {
        double points = 0.0; // the size set
        bool fits = true;
        // When it does not fit: how many lines were left out, and their first words.
        int linesLeftOut = 0;
        QString leftOut;
        // What the drawn lines' boxes cover (each line's advance by its ascent and descent), in
        // page millimetres; for an arc, each glyph's advance by the line's ascent and descent.
        QRectF bounds;
        // The lines drawn, top to bottom as read.
        QStringList lines;
    };

    // Lays the words out without drawing them.
    [[nodiscard]] static Result set(const PageDescription::Item &item);
    // Sets and draws the words on a painter whose units are page millimetres.
    static Result paint(QPainter &painter, const PageDescription::Item &item);
    // The sentence a preview's note and the command line say for words that do not fit, e.g.
    // "The front cover title does not fit at 8 pt: 2 lines left out (“and the rest”)."
    [[nodiscard]] static QString unfitWords(const PageDescription::Item &item,
                                            const Result &result);
};
