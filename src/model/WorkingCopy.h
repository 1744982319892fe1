#pragma once

#include <QString>

class QImage;

// A pane's working copy (tmp1, tmp2, tmp3): the picture as a BMP file at its own size in
// pixels, which the print jobs draw. Palette pictures stay 1- or 8-bit, all others are 24-bit.
class WorkingCopy
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
    };
    // Replaces the file whole; on failure the previous working copy stays as it was.
    [[nodiscard]] static Result write(const QImage &picture, const QString &path);
};
