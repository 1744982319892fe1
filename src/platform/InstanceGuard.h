#pragma once

class QString;

// Keeps a second copy of the program from working on the same program folder at once.
class InstanceGuard
{
public:
    virtual ~InstanceGuard() = default;
    // True when this instance may run; false when another is already running.
    [[nodiscard]] virtual bool acquire(const QString &programFolder) = 0;
};
