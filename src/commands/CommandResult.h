#pragma once

#include "platform/FileResult.h"

#include <QString>

// What a command that reads or writes a file came to, for the window to decide what the user
// is told: done; cancelled by the user; refused (the chosen file is no picture or no layout
// file: silent by design, logged); or failed, with the file that could not be written and why.
struct [[nodiscard]] CommandResult
{
    enum class Outcome { Done, Cancelled, Refused, Failed };

    Outcome outcome = Outcome::Done;
    QString file;  // the file concerned, as the user would know it
    QString error; // why: "No space left on device", "Permission denied"

    [[nodiscard]] bool done() const { return outcome == Outcome::Done; }
    [[nodiscard]] bool failed() const { return outcome == Outcome::Failed; }

    [[nodiscard]] static CommandResult success() { return {}; }
    [[nodiscard]] static CommandResult cancelled() { return {Outcome::Cancelled, {}, {}}; }
    [[nodiscard]] static CommandResult refused(QString file, QString why)
    {
        return {Outcome::Refused, std::move(file), std::move(why)};
    }
    [[nodiscard]] static CommandResult failure(QString file, QString why)
    {
        return {Outcome::Failed, std::move(file), std::move(why)};
    }
    // Done when the write succeeded, otherwise failed with its reason.
    [[nodiscard]] static CommandResult written(QString file, const FileResult &result)
    {
        return result.ok ? success() : failure(std::move(file), result.error);
    }
};
