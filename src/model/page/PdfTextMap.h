#pragma once

#include <QByteArray>

// Mends what a PDF's text reads as. Qt's PDF writer makes each font's ToUnicode map from the
// font's own character map, taking the lowest code point that shows a glyph: in a CJK font that
// also draws the radicals, 青 (U+9752) then reads as the radical ⻘ (U+2ED8), and a search for
// the word finds nothing. Such entries are turned back into the ideograph the radical stands
// for (Unicode's equivalent unified ideograph). The maps are plain text in Qt's files and each
// code keeps its four hex digits, so the file keeps its length and its offsets.
class PdfTextMap
{
public:
    // The PDF's bytes with radicals in its ToUnicode maps read as ideographs; other bytes and
    // compressed streams as they were.
    [[nodiscard]] static QByteArray withIdeographs(QByteArray pdf);
    // The ideograph a radical (U+2E80 to U+2FDF) stands for; other code points as they are.
    [[nodiscard]] static char16_t ideograph(char16_t code);
};
