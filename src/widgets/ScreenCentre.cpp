/*
 * Centres a window on the primary screen, or bounds a window's size to its own screen; no state is
 * kept between calls. Either call does nothing when there is no screen.
 */
#include "widgets/ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ScreenCentre::place(QWidget &window, Area area)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window is first shown its frame is its own rectangle at its position.
    QRect frame = window.frameGeometry();
    frame.moveCenter(area == Area::Whole ? screen->geometry().center()
                                         : screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void ScreenCentre::bound(QWidget &window, double share)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() * share;
    // The layout's minimum is applied last, so it wins over the share: with room for 760 and a
    // minimum of 800, the width is 800.
    const QSize wanted = window.size().boundedTo(room).expandedTo(window.minimumSizeHint());
    if (wanted != window.size())
        window.resize(wanted);
}
