#pragma once

#include <QIcon>
#include <QImage>

class QString;

// Pictures compiled into the program (the panes' built-in pictures, the icon). They are read
// with their format named: left to guess a PNG's format, Qt loads every image plugin and the
// libraries behind them (TIFF, WebP, MNG, SVG ...), a few megabytes the program never needs
// unless the user opens such a picture.
class BuiltinPicture
{
public:
    [[nodiscard]] static QImage load(const QString &resource, const char *format);
    [[nodiscard]] static QImage icon();
    // The program's icon, as every window of the program shows it.
    [[nodiscard]] static QIcon windowIcon();
};
