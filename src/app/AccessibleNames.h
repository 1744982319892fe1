#pragma once

#include <QString>

class QWidget;

// Names that screen readers announce for the main window's controls that show no text of their
// own: the picture panes, the layout fields (item and value) and their spin buttons. Buttons
// and menus are announced by their captions.
class AccessibleNames
{
public:
    static void apply(QWidget &window);
    // The name given to the control with this objectName; empty for controls named by caption.
    [[nodiscard]] static QString of(const QString &objectName);
};
