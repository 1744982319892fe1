#pragma once

#include <QList>

class QDialogButtonBox;
class QWidget;

// The Tab key's path through a window's controls. Qt follows the order the controls were made
// in, which is seldom the order they are read in.
class TabOrder
{
public:
    // Each widget after the one before it.
    static void chain(const QList<QWidget *> &widgets);
    // The box's buttons in the order it shows them, which depends on the desktop's convention.
    [[nodiscard]] static QList<QWidget *> buttons(const QDialogButtonBox &box);
};
