#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files the program keeps in its program folder, named in one place. Each reader and
// writer takes its file's path from here, and whatever must never be replaced by other output
// (a PDF the user names, say) is looked up here. The pane files (tmp1 .. tmp3 and the default
// pictures) are named by PaneFiles and listed here with the rest.
class ProgramFiles
{
public:
    enum class File {
        CurrentConfig, // the layout in force
        DefaultConfig,
        ProgramSettings, // orlenby.ini: printer, folders, label, fill, fine positions
        Skin,
        Colour,
        Presets,
        Alignment,
        Tracks, // tracks.json: the track list
        Readme,
        Help,
        // Earlier versions' files, which orlenby.ini replaces: read once to make it, never
        // written, and still never replaced by other output.
        Settings,
        Label,
        Fill,
        FinePositions,
    };

    struct Entry
    {
        QString path;
        QString name; // the file's name, for messages
        QString what; // "the layout in force"
    };

    [[nodiscard]] static QString path(File file);
    // Every file of the program's, the instance lock (kept outside the folder) included.
    [[nodiscard]] static QList<Entry> all();

    // A write that is killed on a file system without unnamed files leaves a hidden temporary
    // file; one untouched for this long belongs to no write still running (a running write
    // keeps its file's time fresh).
    static constexpr qint64 staleTemporaryAgeSeconds = 10 * 60;
    // Removes such leftovers of the program's own files (and the scratch rows of a turned
    // JPEG) from the program folder; returns their names.
    static QStringList removeStaleTemporaries();
};
