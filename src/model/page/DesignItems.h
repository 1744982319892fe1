#pragma once

#include "model/document/Document.h"
#include "model/document/PicturePlacement.h"
#include "model/page/DesignItem.h"
#include "model/page/PrintJobs.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

// The items of one part as the design view shows them, and the changes the hand makes to them,
// each made through the document's own setters so that the fields, the panes and undo follow.
// Everything is in page millimetres: a part's box is where its layout fields put it.
class DesignItems
{
public:
    // The job that prints the part alone.
    [[nodiscard]] static PrintJobs::Job job(CoverPart part);
    // The part's page exactly as its job prints it; with shown, each picture file is the one
    // shown gives for it (a smaller copy of the same picture for the screen).
    [[nodiscard]] static PrintJobs::Result
    page(const Document &document, CoverPart part,
         const std::function<QString(const QString &)> &shown = {});
    // The part's box in page mm; empty when a field does not read.
    [[nodiscard]] static QRectF box(const Document &document, CoverPart part);

    // The part's items, the picture first and the rest in the order they are drawn (the one on
    // top last): its blocks of words that are shown, then the track list where it sits.
    [[nodiscard]] static QList<DesignShape> of(const Document &document, CoverPart part);
    [[nodiscard]] static std::optional<DesignShape> find(const Document &document, CoverPart part,
                                                         const DesignItem &item);

    // Puts a straight block at mm (page millimetres), kept as its share of the part's box,
    // turned by angle degrees clockwise.
    static void placeWords(Document &document, CoverPart part, int index, const QRectF &mm,
                           double angle = 0.0);
    // The track list's own box on the back cover.
    static void placeTracks(Document &document, const QRectF &mm);
    // An arc's distance from the edge (mm), start and span (degrees), kept in their ranges.
    static void placeArc(Document &document, CoverPart part, int index, double inset, double start,
                         double span);

    // What the picture's placement is drawn in: the part's box, grown by the bleed on a disc
    // label, as the job places it.
    [[nodiscard]] static QRectF pictureBox(const Document &document, CoverPart part);
    // Where the part's picture lies as placed, its size read from file; none when its size
    // is unknown.
    [[nodiscard]] static std::optional<PicturePlacement>
    placement(const Document &document, CoverPart part, const QString &file);
    // The file the part's page draws its picture from.
    [[nodiscard]] static QString pictureFile(const Document &document, CoverPart part);
    // The picture's box: its layout fields, to the nanometre. A disc label stays round: its
    // diameter is the width asked for.
    static void placeBox(Document &document, CoverPart part, const QRectF &mm);
};
