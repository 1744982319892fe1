#pragma once

#include "model/text/CoverText.h"

#include <QList>

template <class> class SettingsGroup;

// The words of the album's further discs' labels, as orlenby.ini keeps them between starts
// (the window keeps its words): [discs] labels=N, and disc N's blocks in groups of their own,
// [text.label.N.1], [text.label.N.2] ..., as the first label's are kept in [text.label.1] ...
// Their pictures go back to the defaults at a start, as the first label's do.
struct DiscWords
{
    // The most discs kept: far past any album.
    static constexpr int maximum = 99;

    // Disc 2's blocks first.
    QList<QList<TextBlock>> discs;

    [[nodiscard]] static const SettingsGroup<DiscWords> &settings();

    friend bool operator==(const DiscWords &, const DiscWords &) = default;
};
