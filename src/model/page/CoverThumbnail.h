#pragma once

#include "model/document/Document.h"

#include <QImage>
#include <QString>

class PictureCache;

// A small picture of a front cover as it prints: its picture in its box as the fill places it,
// on the white of the paper, with its words, drawn by the one renderer from the page the front
// job makes. The box keeps its proportions; the picture is reduced as it decodes, to the pixels
// the thumbnail needs, so a large photo costs little.
class CoverThumbnail
{
public:
    // The longest side, in pixels, a thumbnail may have.
    static constexpr int largest = 2048;

    struct Result
    {
        QImage image; // null when it could not be drawn
        QString error;
        [[nodiscard]] bool ok() const { return !image.isNull(); }
    };

    // content's front cover with picture (a file, or a built-in ":/..." one) in its box, the
    // box's longer side size pixels (1 to largest). Fails when the layout gives no front box or
    // the picture cannot be read; the cache's budget limits what decoding takes.
    [[nodiscard]] static Result draw(const Document::Content &content, const QString &picture,
                                     int size, PictureCache &cache);
};
