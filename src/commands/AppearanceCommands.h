#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"

#include <vector>

class QString;
class ShapeWidget;
class SkinSurface;

// The skin picture behind the windows and the background colour of the main window's plates.
// Both live in one-line files in the program folder (skin.ini, col.ini). Nothing here shows a
// message: a setting that cannot be read leaves things as they are (and is logged), and the
// commands say when one could not be written.
class AppearanceCommands
{
public:
    struct Plates
    {
        std::vector<ShapeWidget *> filled;   // take the colour as their fill
        std::vector<ShapeWidget *> outlined; // and as their border too
    };

    AppearanceCommands(const CommandContext &context, SkinSurface &surface, Plates plates);

    void loadBackgroundColour();
    // Values outside 0..16777215 change nothing.
    void applyBackgroundColour(int colour);
    // Each says how writing skin.ini or col.ini went; the window shows the change either way.
    [[nodiscard]] CommandResult chooseSkin();
    [[nodiscard]] CommandResult removeSkin();
    [[nodiscard]] CommandResult chooseBackgroundColour();

    [[nodiscard]] static QString colourFile(); // col.ini

private:
    CommandContext mContext;
    SkinSurface &mSurface;
    Plates mPlates;
};
