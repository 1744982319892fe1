#pragma once

#include "commands/CommandContext.h"

#include <vector>

class QString;
class ShapeWidget;
class SkinSurface;

// The skin picture behind the main window and the background colour of its plates. Both live
// in one-line files in the program folder (skin.ini, col.ini). Nothing here shows a message:
// a setting that cannot be read or written leaves things as they are.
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
    void chooseSkin();
    void removeSkin();
    void chooseBackgroundColour();

    [[nodiscard]] static QString colourFile(); // col.ini

private:
    CommandContext mContext;
    SkinSurface &mSurface;
    Plates mPlates;
};
