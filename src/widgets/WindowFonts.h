#pragma once

#include <QFont>

// The windows' fonts. The classic Windows faces do not exist on Linux; both stand-ins come from
// Liberation Sans (Debian package fonts-liberation), which has Arial's metrics. Sizes are set
// in pixels at the 96 dots per inch the window layouts are drawn for (15 twips a pixel), so a
// display set to another resolution cannot push a caption out of its box.
class WindowFonts
{
public:
    // Stands in for "MS Sans Serif", the small interface face. That face is a bitmap font whose
    // letters run about a tenth narrower than Arial's at the same nominal size, and the windows'
    // captions were fitted to it: "Height (mm)  Width (mm)" fills a 121-pixel label. Liberation
    // Sans at the nominal 11 pixels (8.25 pt) sets it 123 pixels wide and clips it; one pixel
    // less per em (10 px) sets it 112 pixels wide, with the same proportions of the other
    // captions to their boxes as the original.
    [[nodiscard]] static QFont sansSerif(qreal pointSize, bool bold = false, bool italic = false);
    // Stands in for "Arial": Liberation Sans at the nominal size, metric for metric.
    [[nodiscard]] static QFont arial(qreal pointSize, bool bold = false, bool italic = false);
};
