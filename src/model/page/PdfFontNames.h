#pragma once

#include <QByteArray>

// Two mends to the fonts of a PDF that Qt's writer made, so that the words on a cover read back
// as typed and the fonts say what they are:
// - Each font's text map (its ToUnicode CMap) names, for a glyph that several characters share,
//   the first of them in the font: an Arabic letter's joined form as a presentation form
//   (U+FE8E for the final alef), a CJK ideograph as the Kangxi radical that looks the same
//   (U+2ED8 for 青 in some fonts). Such a character is mapped to the character a user types and
//   searches for: a radical to its ideograph (PdfTextMap), a presentation form to its
//   compatibility equivalent (NFKC).
// - The subset fonts' names carry the subset tag only in their descriptor; the font
//   dictionaries get it too, so that viewers (and pdffonts) see the fonts as subsets.
// The changed objects are appended as an incremental update; the original bytes stay. A file
// this does not recognise is returned as it is.
class PdfFontNames
{
public:
    [[nodiscard]] static QByteArray mended(const QByteArray &pdf);
    // One ToUnicode CMap program with its compatibility characters mapped as above, written
    // as single-character entries; the same bytes when nothing changes or it does not read.
    [[nodiscard]] static QByteArray mendedCMap(const QByteArray &cmap);
};
