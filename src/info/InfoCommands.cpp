#include "InfoCommands.h"

#include "app/MainWindow.h"
#include "platform/HelpViewer.h"

InfoCommands::InfoCommands(MainWindow &window) : mWindow(window) {}

void InfoCommands::ShowHtmlHelp(const QString &sHelpFile, const QString &sHelpPage)
{
    if (mWindow.platform().help)
        mWindow.platform().help->showTopic(sHelpFile, sHelpPage);
}

void InfoCommands::showAbout() {}
void InfoCommands::showWhatsNew() {}
void InfoCommands::openWebsite(int) {}
void InfoCommands::closeWindows() {}
