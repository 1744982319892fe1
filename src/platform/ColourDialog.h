#pragma once

#include <QColor>
#include <optional>

class QWidget;

// The colour dialog; no value when the user cancels.
class ColourDialog
{
public:
    virtual ~ColourDialog() = default;
    [[nodiscard]] virtual std::optional<QColor> choose(QWidget *parent) = 0;
};
