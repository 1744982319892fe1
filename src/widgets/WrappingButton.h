#pragma once

#include <QPushButton>

// A push button whose caption wraps onto more lines when the button is too narrow for it, as
// "Tekky Stuff" does on its small, tall button.
class WrappingButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
