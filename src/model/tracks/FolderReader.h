#pragma once

#include "model/tracks/TrackSource.h"

#include <atomic>
#include <functional>

// A folder of audio files: the files in it, and those of its disc folders one level down
// ("CD1", "Disc 2", "disk_3"; other folders, such as "Bonus" or "CD0", are not read, as their
// files are rarely part of the album, and each one holding audio is named in the notes). Tracks are
// ordered by disc (the tag's, else the disc folder's, else 1), then by track number (tracks without
// one after those with one), then by file name. A file without tags is named by its file name; a
// file that cannot be read is named in skipped and left out; a file read with a fault (a damaged
// tag block skipped, a field cut) is named in the notes.
class FolderReader
{
public:
    // For a window reading off its own thread: progress hears how many audio files are done of
    // how many (from the thread that reads), and a cancel that turns true stops the read before
    // the next file, with a problem saying so.
    struct Watch
    {
        std::function<void(int done, int total)> progress;
        const std::atomic_bool *cancel = nullptr;
    };

    [[nodiscard]] static TrackSource::Result read(const QString &folder);
    [[nodiscard]] static TrackSource::Result read(const QString &folder, const Watch &watch);
    // The disc number a folder's name gives, or 0.
    [[nodiscard]] static int discOfFolder(const QString &name);
};
