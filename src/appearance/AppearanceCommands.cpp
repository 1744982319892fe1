#include "AppearanceCommands.h"

#include "app/MainWindow.h"

AppearanceCommands::AppearanceCommands(MainWindow &window) : mWindow(window) {}

void AppearanceCommands::loadSkin(SkinSurface &) {}
void AppearanceCommands::loadBackgroundColour() {}
void AppearanceCommands::applyBackgroundColour(int) {}
void AppearanceCommands::chooseSkin() {}
void AppearanceCommands::removeSkin() {}
void AppearanceCommands::chooseBackgroundColour() {}
