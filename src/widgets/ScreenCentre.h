#pragma once

class QWidget;

// Places a top-level window, frame included, in the middle of the primary screen.
class ScreenCentre
{
public:
    // Available: the screen less task bars and docks; Whole: the full screen.
    enum class Area { Available, Whole };
    static void place(QWidget &window, Area area = Area::Available);
};
