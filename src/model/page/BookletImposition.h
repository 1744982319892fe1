#pragma once

#include <QList>
#include <QPrinter>

// Where each page of a folded or stapled booklet lands on the sheets it is printed on. A sheet
// side holds two pages side by side, the spread; the sheets, printed on both sides, stacked in
// order, folded in the middle and stapled on the fold, read 1, 2, 3 ... For 8 pages: sheet 1
// front 8|1, back 2|7; sheet 2 front 6|3, back 4|5. A folded leaf is one side: back panel|front.
class BookletImposition
{
public:
    struct Side
    {
        int sheet = 1;     // from 1, the outermost sheet first
        bool back = false; // the side printed second
        int left = 0;      // page numbers from 1
        int right = 0;
        friend bool operator==(const Side &, const Side &) = default;
    };

    // The spread runs across the sheet's long edge and is folded across it, so a duplex
    // printer turns the sheet over on its short edge: the back's top stays at the front's top.
    static constexpr QPrinter::DuplexMode duplex = QPrinter::DuplexShortSide;

    // Every side of every sheet in print order: sheet 1 front, sheet 1 back, sheet 2 front ...
    // pages: 2 (a folded leaf, one side) or a multiple of 4; none for anything else.
    [[nodiscard]] static QList<Side> sides(int pages);
    // For a printer that prints one side at a time: every front, then every back, each in
    // sheet order, so that the stack of fronts goes back in as it came out.
    [[nodiscard]] static QList<Side> frontsThenBacks(int pages);
};
