#pragma once

#include <QLatin1StringView>
#include <QString>
#include <optional>

template <class> class SettingsGroup;

// What the front cover booklet is: the designed single leaf, a leaf folded once (its front and
// back panel side by side), or a booklet of 4 to 16 pages stapled in the middle. Kept in the
// [booklet] group of orlenby.ini, never in the layout files; the default is the single leaf,
// so every stored layout prints as it did.
struct BookletSettings
{
    enum class Kind { Single, Folded, Stapled };

    static constexpr int fewestPages = 4;
    static constexpr int mostPages = 16;
    // Lyrics and credits are a few pages of words, not a book; even in a script of three bytes
    // a character they stay well within orlenby.ini's 64 KB.
    static constexpr int longestNotes = 8000;

    Kind kind = Kind::Single;
    // Stapled only: 4, 8, 12 or 16, a sheet for each four.
    int pages = 8;
    // Lyrics and credits: set on the inside pages after the track list, running on from page
    // to page.
    QString notes;

    // 1 for the single leaf, 2 for the folded one, else pages.
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] bool isImposed() const { return kind != Kind::Single; }

    [[nodiscard]] static bool isPageCount(int pages);
    [[nodiscard]] static QLatin1StringView name(Kind kind);
    [[nodiscard]] static std::optional<Kind> kindNamed(const QString &name);
    // "8" as a user types it; none, and why, when it is not 4, 8, 12 or 16.
    [[nodiscard]] static std::optional<int> parsePages(const QString &text,
                                                       QString *error = nullptr);

    // The [booklet] group: kind, pages, notes.
    [[nodiscard]] static const SettingsGroup<BookletSettings> &settings();

    friend bool operator==(const BookletSettings &, const BookletSettings &) = default;
};
