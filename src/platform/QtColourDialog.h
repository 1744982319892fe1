/*
 * Picks a colour in a modal Qt dialog; cancelling gives nullopt.
 */
#pragma once

#include "platform/ColourDialog.h"

class QtColourDialog : public ColourDialog
{
public:
    [[nodiscard]] std::optional<QColor> choose(QWidget *parent) override;
};
