#pragma once

class MainWindow;

// The layout fields and the picture panes: layout files, the open commands, Reset All and
// the working copies.
class LayoutCommands
{
public:
    explicit LayoutCommands(MainWindow &window);

    void loadCurrentSettings();
    void saveCurrentSettings();
    void loadSettings();
    void saveSettings();
    void loadDefaultSettings();

    void openFront();
    void openBack();
    void openLabel();
    void resetAll();
    void restoreDefaultPictures();

private:
    MainWindow &mWindow;
};
