#pragma once

#include "model/common/PageOrientation.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackList.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// One printed page as a print job draws it, in millimetres from the top-left corner of the
// printable area: outline boxes and pictures in the order they are drawn. Preview, printer and
// PDF all paint this same description.
struct PageDescription
{
    struct Item
    {
        // CutCircle and FoldLine are thin guides for scissors and folds: a circle inscribed in
        // mm, and a dashed line from mm's top-left corner to its bottom-right; CropMark is the
        // same line solid, a mark beside a corner to cut at. Text is one
        // block of words (see Words). TrackList is the album's track list set in the box mm,
        // in words' style and colour. Colour fills mm with colour, under the picture that
        // follows it (clipped by clip and hole as a picture is).
        enum class Kind { Box, Picture, CutCircle, FoldLine, Text, TrackList, CropMark, Colour };
        Kind kind = Kind::Box;
        // As drawn: a box from its first corner (x, y) to its second (right, bottom), a picture
        // from its top-left corner with its width and height. A negative size is kept; the
        // renderer draws such a box the same way round and such a picture mirrored.
        QRectF mm;
        QString path; // pictures only: the file drawn, stretched to mm
        // Pictures only: when not null, only what lies inside the circle inscribed in clip and
        // outside the one inscribed in hole is drawn (a round label with its hole).
        QRectF clip;
        QRectF hole;
        // Pictures only: when not null, only what lies inside this rectangle is drawn (a
        // picture cropped to fill its box). Applies together with clip.
        QRectF crop;
        // Pictures only: a picture placed by hand. When source is not null, only that part of
        // the file (in its pixels, upright as stored) is drawn, turned by quarterTurns
        // clockwise, then mirrored left to right, so that it fills mm; mm is then never
        // negative.
        QRectF source;
        int quarterTurns = 0;
        bool mirrored = false;
        // Colour only.
        QColor colour;
        // Text only: the words and how they are set. mm is the block's place: its box for
        // straight words, the spine strip for a spine, the label's outer circle's square for an
        // arc, whose hole is then the hole's square (null for none).
        struct Words
        {
            QString text;
            TextStyle style;
            TextBlock::Place place = TextBlock::Place::Box;
            bool turned = false; // a spine reading bottom to top
            int part = 0;        // 0 front cover, 1 back cover, 2 label
            int block = -1;      // the block's index among its part's; -1: a track list
            QString name;        // "front cover title", for messages
            double angle = 0.0;  // a box's words, turned clockwise about its centre
            TextOutline outline;
            TextShadow shadow;
            // Arcs: as TextBlock keeps them.
            double arcInset = TextBlock::arcInsetMm;
            double arcSpan = TextBlock::arcSpanDegrees;
            std::optional<double> arcStart;
            int columns = 0; // a track list's columns; 0: as few as fit
            friend bool operator==(const Words &, const Words &) = default;
        };
        Words words;
        ::TrackList tracks; // TrackList only
        // A picture the drawing calls can draw: neither clipped nor cropped.
        [[nodiscard]] bool plainPicture() const
        {
            return kind == Kind::Picture && clip.isNull() && crop.isNull() && source.isNull();
        }
        friend bool operator==(const Item &, const Item &) = default;
    };

    QString title;
    PageOrientation orientation = PageOrientation::Portrait;
    // Millimetres from the paper's corner instead of the printable area's.
    bool fullPage = false;
    QList<Item> items;
    // A printable disc's ring: when not null, nothing is painted outside the circle inscribed
    // in ring or inside the one inscribed in ringHole.
    QRectF ring, ringHole;

    // A box with corners (x1, y1) and (x2, y2), in either order.
    void addBox(double x1, double y1, double x2, double y2);
    // A picture with its top-left corner at (x, y), stretched to width by height.
    void addPicture(const QString &path, double x, double y, double width, double height);
    // The picture, placed by hand, that fills visible (mm) from the part source of its file.
    void addPlacedPicture(const QString &path, const QRectF &visible, const QRectF &source,
                          int quarterTurns, bool mirrored);
    // The colour over mm, before the picture it lies under.
    void addColour(const QColor &colour, const QRectF &mm);
    // A block of words set in mm (see Item::Words); hole only for an arc.
    void addText(const Item::Words &words, const QRectF &mm, const QRectF &hole = {});
    // A track list set in the box mm.
    void addTracks(const Item::Words &words, const QRectF &mm, const TrackList &tracks);

    friend bool operator==(const PageDescription &, const PageDescription &) = default;
};
