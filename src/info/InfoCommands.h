#pragma once

class MainWindow;
class QString;

// Help, the About, technical-information and What's New windows, and the web sites.
class InfoCommands
{
public:
    explicit InfoCommands(MainWindow &window);

    void ShowHtmlHelp(const QString &sHelpFile, const QString &sHelpPage);
    void showAbout();
    void showWhatsNew();
    void openWebsite(int index);
    // Closes whichever of the About, technical-information and What's New windows are open.
    void closeWindows();

private:
    MainWindow &mWindow;
};
