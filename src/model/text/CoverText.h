#pragma once

#include "platform/FileResult.h"

#include <QColor>
#include <QList>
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

// One block of words on a part of the cover: where its words come from, where it sits on the
// part and how it looks.
struct TextBlock
{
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

    [[nodiscard]] bool isArc() const { return place == Place::ArcTop || place == Place::ArcBottom; }
    [[nodiscard]] bool isSpine() const
    {
        return place == Place::SpineLeft || place == Place::SpineRight;
    }

    friend bool operator==(const TextBlock &, const TextBlock &) = default;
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
