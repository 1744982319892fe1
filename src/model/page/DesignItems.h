#pragma once

#include "model/document/Document.h"
#include "model/page/DesignItem.h"
#include "model/page/PrintJobs.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

// The items of one part as the design view shows them, and the changes the hand makes to them,
// each made through the document's own setters so that the fields, the panes and undo follow.
// Everything is in page millimetres: a part's box is where its layout fields put it.
class DesignItems
{
public:
    // The job that prints the part alone.
    [[nodiscard]] static PrintJobs::Job job(CoverPart part);
    // The part's page exactly as its job prints it.
    [[nodiscard]] static PrintJobs::Result page(const Document &document, CoverPart part);
    // The part's box in page mm; empty when a field does not read.
    [[nodiscard]] static QRectF box(const Document &document, CoverPart part);

    // The part's items, the picture first and the rest in the order they are drawn (the one on
    // top last): its blocks of words that are shown, then the track list where it sits.
    [[nodiscard]] static QList<DesignShape> of(const Document &document, CoverPart part);
    [[nodiscard]] static std::optional<DesignShape> find(const Document &document, CoverPart part,
                                                         const DesignItem &item);

    // Puts a straight block at mm (page millimetres), kept as its share of the part's box.
    static void placeWords(Document &document, CoverPart part, int index, const QRectF &mm);
    // The picture's box: its layout fields, to the nanometre. A disc label stays round: its
    // diameter is the width asked for.
    static void placeBox(Document &document, CoverPart part, const QRectF &mm);

    // The crop offset that moves the picture by delta mm from where it shows at start, given
    // the picture's drawn rectangle and its box (both page mm): a share of what runs past the
    // box, -1 to 1. An axis on which nothing runs past keeps its offset.
    [[nodiscard]] static QPointF pannedOffset(const QPointF &start, const QPointF &delta,
                                              const QRectF &drawn, const QRectF &box);
    // The picture item the part's page draws (its drawn rectangle); none without one.
    [[nodiscard]] static std::optional<QRectF> drawnPicture(const PageDescription &page);
};
