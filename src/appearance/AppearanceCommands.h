#pragma once

class MainWindow;
class SkinSurface;

// The skin picture behind the windows and the background colour of the main window's plates.
class AppearanceCommands
{
public:
    explicit AppearanceCommands(MainWindow &window);

    // Reads skin.ini and gives the window its background picture. Used by every skinned window.
    static void loadSkin(SkinSurface &window);

    void loadBackgroundColour();
    void applyBackgroundColour(int colour);
    void chooseSkin();
    void removeSkin();
    void chooseBackgroundColour();

private:
    MainWindow &mWindow;
};
