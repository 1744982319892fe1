#pragma once

#include "commands/CommandResult.h"
#include "commands/LayoutCommands.h"
#include "model/document/PictureFill.h"

// How each pane's picture fills its box: the choice, kept in fill.ini, and the panes kept
// showing it for the box the layout fields give, as those fields change.
class FillCommands
{
public:
    FillCommands(const LayoutCommands::Fields &fields, const LayoutCommands::Panes &panes);

    // Reads fill.ini and shows its choices in the panes.
    void load();
    // The pane shows the new choice at once; failed when fill.ini could not be written (the
    // next start will not remember it).
    [[nodiscard]] CommandResult setMode(int pane, PictureFill::Mode mode);
    [[nodiscard]] PictureFill::Mode mode(int pane) const { return mFill.mode(pane); }
    [[nodiscard]] const PictureFill &fill() const { return mFill; }
    // The box of a pane in mm from what the fields hold now; empty where they give none.
    [[nodiscard]] QSizeF box(int pane) const;
    // Every pane told its choice and its box again.
    void refresh();

private:
    LayoutCommands::Fields mFields;
    LayoutCommands::Panes mPanes;
    PictureFill mFill;
};
