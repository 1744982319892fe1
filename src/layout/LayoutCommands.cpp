#include "LayoutCommands.h"

#include "app/MainWindow.h"

LayoutCommands::LayoutCommands(MainWindow &window) : mWindow(window) {}

void LayoutCommands::loadCurrentSettings() {}
void LayoutCommands::saveCurrentSettings() {}
void LayoutCommands::loadSettings() {}
void LayoutCommands::saveSettings() {}
void LayoutCommands::loadDefaultSettings() {}
void LayoutCommands::openFront() {}
void LayoutCommands::openBack() {}
void LayoutCommands::openLabel() {}
void LayoutCommands::resetAll() {}
void LayoutCommands::restoreDefaultPictures() {}
