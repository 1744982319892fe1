#pragma once

class QWidget;

// Places a top-level window, frame included, in the middle of the primary screen, and keeps
// it within that screen.
class ScreenCentre
{
public:
    // Available: the screen less task bars and docks; Whole: the full screen.
    enum class Area { Available, Whole };
    static void place(QWidget &window, Area area = Area::Available);
    // Makes a window no larger than share of the screen it opens on, never below the size its
    // layout needs, so that its buttons stay in reach on a small or scaled screen.
    static void bound(QWidget &window, double share = 0.95);
};
