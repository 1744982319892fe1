#pragma once

#include "model/document/Document.h"
#include "model/document/LayoutPresets.h"
#include "model/project/ProjectFile.h"
#include "model/settings/PaneFiles.h"
#include "platform/MemoryFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class OutputGuard;
struct PaperFrame;
struct PrintRequest;

// The document a command-line run prints or saves: the folder's, as the window would print it
// (or the project's), with the request's layout file, track list, preset and label options,
// words and fill laid over it, for this run only. "print" and "project save" make it the same
// way, so a saved project holds exactly what the same options print.
class RunDocument
{
public:
    // A project opened for the run. For a print, the pictures the job reads out of a packed
    // one, and the panes' own pictures where it names none, are held in memory files; nothing
    // is unpacked. To save it again, a packed one's pictures are copied into a folder of the
    // run's that goes with it.
    struct Project
    {
        QString display; // the file's name in messages
        bool isOpen = false;
        std::unique_ptr<QTemporaryDir> folder;
        // By the row's place in the project's parts.
        std::map<int, std::unique_ptr<MemoryFile>> memory;
        ProjectFile::Opened opened;

        [[nodiscard]] bool open() const { return isOpen; }
        // What opened otherwise than it was saved, said as warnings.
        [[nodiscard]] QStringList notes() const;
        // The file a pane prints: the one the project names, else the program's own picture
        // for the pane, copied into memory so that it is read like any file.
        [[nodiscard]] QString picture(int pane);
        // The name a message gives a picture: a packed one by its entry in the project.
        [[nodiscard]] QString pictureName(const QByteArray &file) const;
    };

    // The panes whose pictures a print takes from the project; none given, the project is
    // opened to be saved again.
    using ProjectPictures = std::optional<std::array<bool, PaneFiles::count>>;
    // The paper a preset is laid out for, settled once the layout is read. Empty, or why not.
    using PaperFor = std::function<QString(PaperFrame &frame)>;

    // Opens the request's project (else the folder) and its layout file, each an input the
    // guard keeps, asks for the paper, then lays the request's options over the document.
    // Empty, or why not.
    [[nodiscard]] QString make(const PrintRequest &request, OutputGuard &guard,
                               const PaperFor &paperFor, const ProjectPictures &read = {});

    Document document;
    Project project;
    // Puts the disc's label in the label's place, in the document and in the project's own.
    void showDisc(int number);
    // The run gave the album its first words (a title or artist where the folder or project
    // kept none): its blocks then take black or white by the pictures under them.
    bool newAlbum = false;
    // The preset --preset placed, if any.
    std::optional<LayoutPreset> preset;
    // Set when make() refused the request itself: a disc the album lacks, or --preset's words
    // that fit several presets. Wrong usage (exit status 2).
    bool wrongUsage = false;
    // Said before the page is made, the run still goes on: what opened otherwise than the
    // project was saved, and what the track list left out or noted.
    QStringList warnings;
};
