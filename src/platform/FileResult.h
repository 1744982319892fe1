#pragma once

#include <QString>

// The outcome of reading or writing a file: ok, or why not, in words a user can act on
// ("Permission denied", "No space left on device", "is a folder").
struct [[nodiscard]] FileResult
{
    bool ok = false;
    QString error;

    [[nodiscard]] static FileResult success() { return {true, {}}; }
    [[nodiscard]] static FileResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};
