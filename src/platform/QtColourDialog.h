#pragma once

#include "platform/ColourDialog.h"

class QtColourDialog : public ColourDialog
{
public:
    std::optional<QColor> choose(QWidget *parent) override;
};
