#pragma once

#include "commands/CommandResult.h"

class MainWindow;
class QString;
class SkinSurface;

// The skin picture behind the windows and the background colour of the main window's plates.
// Both live in one-line files in the program folder (skin.ini, col.ini). Nothing here shows a
// message: a setting that cannot be read leaves things as they are (and is logged), and the
// commands say when one could not be written.
class AppearanceCommands
{
public:
    explicit AppearanceCommands(MainWindow &window);

    // Reads skin.ini and gives the window its background picture. Used by every skinned window.
    static void loadSkin(SkinSurface &window);

    void loadBackgroundColour();
    // Values outside 0..16777215 change nothing.
    void applyBackgroundColour(int colour);
    // Each says how writing skin.ini or col.ini went; the window shows the change either way.
    [[nodiscard]] CommandResult chooseSkin();
    [[nodiscard]] CommandResult removeSkin();
    [[nodiscard]] CommandResult chooseBackgroundColour();

    [[nodiscard]] static QString skinFile();
    [[nodiscard]] static QString colourFile();

private:
    MainWindow &mWindow;
};
