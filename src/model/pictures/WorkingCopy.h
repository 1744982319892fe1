#pragma once

#include "platform/FileResult.h"

#include <QString>

class QImage;

// A pane's working copy (tmp1, tmp2, tmp3): the picture as a BMP file at its own size in
// pixels, which the print jobs draw. Palette pictures stay 1- or 8-bit, all others are 24-bit.
class WorkingCopy
{
public:
    using Result = FileResult; // ok, or why not ("No space left on device")
    // Replaces the file whole; on failure the previous working copy stays as it was.
    [[nodiscard]] static Result write(const QImage &picture, const QString &path);
};
