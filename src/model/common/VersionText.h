#pragma once

#include <QString>

class VersionText
{
public:
    // "Version 2.0.2": each number in plain decimal.
    [[nodiscard]] static QString text();
};
