#pragma once

#include "model/document/LabelSettings.h"
#include "model/page/PageDescription.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

// How well words stand out of what is printed under them, by WCAG 2's contrast ratio of
// relative luminances: 1:1 for a colour on itself, 21:1 for black on white. The covers' words
// take black or white, whichever reads on the picture under them, and words under faint are
// said, one line each, by the preview's note and the command line.
class WordContrast
{
public:
    // WCAG 2's least contrast for text, and the least under which words are said to be hard
    // to read.
    static constexpr double readable = 4.5;
    static constexpr double faint = 3.0;
    // What is measured is drawn at this many pixels a millimetre: a reduced copy.
    static constexpr double pixelsPerMm = 2.0;

    // A colour's contrast against the pixels of a region: the least but for the darkest or
    // lightest twentieth (a stray pixel does not count), and the median.
    struct Measure
    {
        double worst = 21.0;
        double typical = 21.0;
    };

    // Relative luminance of an sRGB colour, 0 (black) to 1 (white).
    [[nodiscard]] static double luminance(const QColor &colour);
    // The contrast ratio of two luminances, 1 to 21.
    [[nodiscard]] static double ratio(double a, double b);
    [[nodiscard]] static Measure against(const QImage &region, const QColor &colour);
    // Black or white: the one whose worst contrast reaches readable, else the one whose
    // typical contrast does, else the one with the higher typical contrast.
    [[nodiscard]] static QColor readableOn(const QImage &region);

    // What the page prints under its words, without them, at pixelsPerMm from the page's
    // origin: its pictures on white paper.
    [[nodiscard]] static QImage underWords(const PageDescription &page);
    // The part of under (from underWords) beneath mm.
    [[nodiscard]] static QImage region(const QImage &under, const QRectF &mm);
    // Where the item's words land (mm): the lines drawn, or its place when none are.
    [[nodiscard]] static QRectF wordsArea(const PageDescription::Item &item);
    // Gives the part's blocks (by index) and, with trackList, the back cover's track list
    // black or white, whichever reads on what lies under each: under is the part drawn
    // without words at pixelsPerMm from its top-left corner, box its size in mm.
    static void makeReadable(CoverText &text, int part, const QList<int> &blocks, bool trackList,
                             const QImage &under, const QSizeF &box, const LabelSettings &label);
    // The same for every block and track list a page prints, by what the page puts under
    // them (the blocks are found by their items' part and block).
    static void makeReadable(CoverText &text, const PageDescription &page);
    // One sentence for each block of words (and track list) whose typical contrast is under
    // faint: "The front cover title: contrast 1.4:1 against the picture."
    [[nodiscard]] static QStringList faintWords(const PageDescription &page);
};
