#pragma once

#include "platform/FileResult.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>

template <class> class SettingsGroup;

// How a block's words look: the font, its size and how the words sit in their place.
struct TextStyle
{
    enum class Align { Left, Centre, Right };

    static constexpr double smallestPoints = 2.0;
    static constexpr double largestPoints = 400.0;

    // Empty: the system's sans-serif font.
    QString family;
    // With fit on, the largest size tried; without it, the size set.
    double points = 12.0;
    // With fit on, the smallest size tried before what still does not fit is named.
    double minimumPoints = 6.0;
    bool fit = true;
    bool bold = false;
    bool italic = false;
    QColor colour = QColor(Qt::black);
    Align align = Align::Centre;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

// A line drawn round each letter, outside it, so that words stay readable on a busy picture.
struct TextOutline
{
    static constexpr double widestMm = 5.0;

    bool on = false;
    QColor colour = QColor(Qt::white);
    double mm = 0.3; // how far the line reaches out of the letter

    friend bool operator==(const TextOutline &, const TextOutline &) = default;
};

// A copy of the letters under them, moved by offset (mm, right and down).
struct TextShadow
{
    static constexpr double farthestMm = 10.0;

    bool on = false;
    QColor colour = QColor(0, 0, 0, 160);
    QPointF offset = QPointF(0.4, 0.4);

    friend bool operator==(const TextShadow &, const TextShadow &) = default;
};

// One block of words on a part of the cover: where its words come from, where it sits on the
// part and how it looks.
struct TextBlock
{
    // An arc's words keep this far inside the label's outer edge unless moved (mm).
    static constexpr double arcInsetMm = 3.0;
    // The angle an arc's words may take unless set (degrees).
    static constexpr double arcSpanDegrees = 150.0;

    // Own words, or the album's title or artist, or the spine's words, so that one title typed
    // once lands on the front, the label and the spines alike.
    enum class Words { Own, Title, Artist, Spine };
    // Box: straight lines in box. ArcTop and ArcBottom: along the disc label's top (convex,
    // reading left to right) or bottom (concave), straight in box on the square label or when
    // curved is off. SpineLeft and SpineRight: along the back cover's spine strips.
    enum class Place { Box, ArcTop, ArcBottom, SpineLeft, SpineRight };

    Words words = Words::Own;
    QString text; // own words; several lines are kept as typed
    Place place = Place::Box;
    // Where a straight block sits, as fractions of its part's box (0 to 1 across and down), so
    // that it stays in place when the part is moved or resized.
    QRectF box = QRectF(0.1, 0.1, 0.8, 0.2);
    TextStyle style;
    bool shown = true;
    bool curved = true;  // arcs only: false sets the words straight in box
    bool turned = false; // spines only: reads bottom to top instead of top to bottom
    // Straight blocks: turned clockwise by this many degrees about the centre of their box.
    double angle = 0.0;
    TextOutline outline;
    TextShadow shadow;
    // Arcs: the outermost line's distance from the label's outer edge (mm), the angle the
    // words may take (degrees), and where that angle starts, clockwise from the top of the
    // label (degrees; the top arc reads clockwise from it, the bottom arc anticlockwise).
    // Without a start the span is centred on the label's top or bottom point.
    double arcInset = arcInsetMm;
    double arcSpan = arcSpanDegrees;
    std::optional<double> arcStart;

    // The start an arc has without one set: its span centred on the top or the bottom.
    [[nodiscard]] double centredArcStart() const
    {
        return place == Place::ArcBottom ? 180.0 + arcSpan / 2 : -arcSpan / 2;
    }
    [[nodiscard]] double arcStartDegrees() const { return arcStart.value_or(centredArcStart()); }

    [[nodiscard]] bool isArc() const { return place == Place::ArcTop || place == Place::ArcBottom; }
    [[nodiscard]] bool isSpine() const
    {
        return place == Place::SpineLeft || place == Place::SpineRight;
    }

    friend bool operator==(const TextBlock &, const TextBlock &) = default;
};

// How the album's track list is set on the back cover: a style of its own, its columns and its
// place. Without a family or colour of its own it takes the back cover's first block's, as
// earlier versions set it; without a box it sits between the spines.
struct TrackListStyle
{
    static constexpr int mostColumns = 3;

    std::optional<QString> family;
    std::optional<QColor> colour;
    double points = 11.0;       // the largest size tried with fit on, else the size set
    double minimumPoints = 5.0; // the smallest tried
    bool fit = true;
    bool bold = false;
    bool italic = false;
    int columns = 0; // 0: as few as fit, up to mostColumns
    QRectF box;      // shares of the back cover's box; null: between the spines

    friend bool operator==(const TrackListStyle &, const TrackListStyle &) = default;
};

// The words on the covers: the album's title and artist, the spine's words, and the blocks of
// each part (0 front cover, 1 back cover, 2 label; the panes' order). Kept in the [text] groups
// of orlenby.ini (SettingsFile); the layout files stay as they are. With no title, artist or
// words typed nothing is drawn, so the pages print as before.
struct CoverText
{
    static constexpr int partCount = 3;
    // Longest text kept for one block or title: a few paragraphs, not a book.
    static constexpr int maximumLength = 2000;

    QString title;
    QString artist;
    // Empty: "ARTIST — TITLE", made from the two above.
    QString spine;
    std::array<QList<TextBlock>, partCount> parts;
    TrackListStyle tracks;

    // The style the track list is set in: its own, or what it takes from the back's first block.
    [[nodiscard]] TextStyle trackStyle() const;

    // The blocks every folder starts with: the title and artist on the front and curved on
    // the label, both spines on the back.
    [[nodiscard]] static CoverText defaults();
    // A new free block for the part, in a free place of it.
    [[nodiscard]] static TextBlock freeBlock(int part);

    // The words a block prints: its own, or the album's; empty prints nothing.
    [[nodiscard]] QString words(const TextBlock &block) const;
    // The spine's words as printed: spine, or "ARTIST — TITLE" (either alone when the other is
    // empty).
    [[nodiscard]] QString spineWords() const;
    // Whether anything at all is printed on part.
    [[nodiscard]] bool hasWords(int part) const;
    // A block's name in messages: "title", "artist", "left spine", "text 2".
    [[nodiscard]] QString blockName(int part, int index) const;
    // "front cover", "back cover", "label".
    [[nodiscard]] static QString partName(int part);

    // The [text] group of orlenby.ini (the album's words, how many blocks each part has) and a
    // group of each block, [text.front.1] ...: the defaults where the file says nothing. Read
    // and written through SettingsStore.
    [[nodiscard]] static const SettingsGroup<CoverText> &settings();
    // One block's group.
    [[nodiscard]] static const SettingsGroup<TextBlock> &blockSettings();
    // The track list's group, [text.tracks].
    [[nodiscard]] static const SettingsGroup<TrackListStyle> &trackSettings();

    // The names the settings and project files give each choice, and back: none for a name
    // that is not one (case and blanks aside).
    [[nodiscard]] static QLatin1StringView name(TextBlock::Words words);
    [[nodiscard]] static QLatin1StringView name(TextBlock::Place place);
    [[nodiscard]] static QLatin1StringView name(TextStyle::Align align);
    [[nodiscard]] static std::optional<TextBlock::Words> wordsNamed(const QString &name);
    [[nodiscard]] static std::optional<TextBlock::Place> placeNamed(const QString &name);
    [[nodiscard]] static std::optional<TextStyle::Align> alignNamed(const QString &name);
    // Whether a stored block box is kept: each figure from -1 to 2, a width and height above 0.
    [[nodiscard]] static bool isBox(const QRectF &box);

    friend bool operator==(const CoverText &, const CoverText &) = default;
};
