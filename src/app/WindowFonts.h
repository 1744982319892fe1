#pragma once

#include <QFont>

// The windows' fonts. The classic Windows faces do not exist on Linux; Liberation Sans has
// Arial's metrics and stands in for the small sans-serif interface face as well, so every
// caption fits its box as designed.
class WindowFonts
{
public:
    [[nodiscard]] static QFont sansSerif(qreal pointSize, bool bold = false, bool italic = false);
};
