#pragma once

#include <QLoggingCategory>

// orlenby.tracks.libraries: what the music libraries say themselves while they read (TagLib's
// debug lines, libcdio's warnings), kept off standard error: a source that does not read is
// said once, by the program, in its own words.
Q_DECLARE_LOGGING_CATEGORY(lcTrackLibraries)

// Points TagLib's and libcdio's own messages at the log. Each reader's entry calls install();
// the first call does the work, and it stays for the rest of the run. In the reader process
// the log is its standard error, which the program logs in turn (TrackReaderProcess).
namespace LibraryMessages {
void install();
}
