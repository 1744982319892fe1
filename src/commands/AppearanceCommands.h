#pragma once

class MainWindow;
class QString;
class SkinSurface;

// The skin picture behind the windows and the background colour of the main window's plates.
// Both live in one-line files in the program folder (skin.ini, col.ini). Nothing here shows a
// message: a setting that cannot be read or written leaves things as they are.
class AppearanceCommands
{
public:
    explicit AppearanceCommands(MainWindow &window);

    // Reads skin.ini and gives the window its background picture. Used by every skinned window.
    static void loadSkin(SkinSurface &window);

    void loadBackgroundColour();
    // Values outside 0..16777215 change nothing.
    void applyBackgroundColour(int colour);
    void chooseSkin();
    void removeSkin();
    void chooseBackgroundColour();

    [[nodiscard]] static QString skinFile();
    [[nodiscard]] static QString colourFile();

private:
    MainWindow &mWindow;
};
