#pragma once

#include <QProxyStyle>

// The desktop's style with a focus mark that can be seen on a push button. Styles mark a
// focused button faintly, and some only after the window has seen a Tab, so a keyboard user
// could not tell which button Space would press. Here a focused button gets a frame in the
// highlight colour inside its edge, over a skin or not.
class FocusStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    // The menu bar's overflow arrows from the style's built-in pixmaps: the icon files the base
    // style would add make Qt's picture reader load every picture plugin installed (TIFF, WebP
    // and their libraries) while the main window is built.
    [[nodiscard]] QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                                     const QWidget *widget = nullptr) const override;

    // Puts the style on the running application, over the style it has; once is enough.
    static void install();

    // The frame's width in pixels, and how far inside the button's edge it lies.
    static constexpr int frameWidth = 2;
    static constexpr int frameInset = 3;
};
