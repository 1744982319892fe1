#pragma once

#include "commands/CommandResult.h"

class Document;
class LayoutCommands;

// A label for each disc of the album, shown one at a time in the label pane: the disc shown is
// the label's row in its place, so the pane, the Text dialog, the fill and Print CD Label all
// work on it as on a one-disc album's label.
class DiscCommands
{
public:
    DiscCommands(Document &document, LayoutCommands &layout);

    // The disc's label into the pane: its picture, fill and words. Refused for a disc the
    // album lacks.
    CommandResult showDisc(int number);
    // The disc after or before the one shown; refused past either end.
    CommandResult nextDisc();
    CommandResult previousDisc();
    // A label for another disc, a copy of disc 1 with "Disc N" added to its words, shown.
    CommandResult addDisc();
    // The disc shown goes (the later ones are numbered one down) and the next one is shown;
    // the last disc stays.
    CommandResult removeDisc();
    // After a track list came in: a label for each of its discs (none are taken away); how
    // many were made.
    int followTracks();

    [[nodiscard]] int discs() const;
    [[nodiscard]] int shown() const;

private:
    // Puts the label row in its place into the pane from the file it is held in.
    CommandResult putShown();

    Document &mDocument;
    LayoutCommands &mLayout;
};
