#pragma once

// The unified ideograph a CJK radical stands for. Qt's PDF writer makes each font's ToUnicode map
// from the font's own character map, taking the lowest code point that shows a glyph: in a CJK
// font that also draws the radicals, 青 (U+9752) then reads as the radical ⻘ (U+2ED8), and a
// search for the word finds nothing. PdfFontNames maps such entries back with this table.
class PdfTextMap
{
public:
    // The ideograph a radical (U+2E80 to U+2FDF) stands for (Unicode's equivalent unified
    // ideograph, where it lies in the Basic Multilingual Plane); other code points as they are.
    [[nodiscard]] static char16_t ideograph(char16_t code);
};
