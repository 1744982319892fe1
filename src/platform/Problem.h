#pragma once

#include <QString>

// Something that went wrong, as a value: what kind of failure, the file or item it is about
// and the system's own words for why. Code decides on the kind and the subject; the sentence
// a person reads is made only where the problem is shown (a message box, the command line's
// one line, the preview's note).
struct Problem
{
    enum class Kind {
        PictureUnreadable, // subject: the picture's file; reason: the decoder's words, if any
        DeviceFailed,      // subject: the printer or file; reason: what went wrong
        TracksUnreadable,  // subject: a track list's source; reason: why nothing was read
        ProjectUnreadable, // subject: the project file; reason: what is wrong with it
    };

    Kind kind = Kind::DeviceFailed;
    QString subject;
    QString reason;

    friend bool operator==(const Problem &, const Problem &) = default;
};
