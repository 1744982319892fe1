#pragma once

#include "model/document/Document.h"
#include "platform/FileResult.h"
#include "platform/Problem.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// One album's cover as one file: the document, its parts' pictures named by where they came
// from (each part's picture origin, an absolute path; empty: the part's default picture).
// Where the window holds them (working copies, undo's copies) is not kept.
using Project = Document::Content;

// The project file (.orlenby; docs/project-format.md): a zip container whose first entry is
// an uncompressed "mimetype", then project.json. A linked project names each picture by its
// path relative to the project's folder (the absolute path kept as a hint); a packed one
// carries each picture's own bytes, copied as they are and never decoded.
//
// Reading trusts nothing in the file: a damaged or hostile file (not a zip, cut short, bombs,
// names that climb out of a folder, sizes that lie) is refused with the reason, and no name in
// it is ever used as a path.
class ProjectFile
{
public:
    enum class Mode { Linked, Packed };

    static constexpr QLatin1StringView mimeType{"application/x-orlenby-project"};
    static constexpr QLatin1StringView suffix{"orlenby"};
    static constexpr int version = 1;
    // What the reader takes at most: project.json, one picture, and entries of any kind.
    static constexpr qint64 maxJsonBytes = qint64(8) << 20;
    static constexpr qint64 maxPictureBytes = qint64(200) << 20;
    static constexpr int maxEntries = 64;
    // An entry larger than a megabyte that unpacks to more than this many times its packed
    // size is taken for a zip bomb.
    static constexpr qint64 maxRatio = 200;

    // Written whole or not at all, through the file layer. A packed project needs each picture
    // to be a readable regular file; a linked one names them whether they exist or not.
    [[nodiscard]] static FileResult save(const Project &project, const QString &path, Mode mode);

    struct Opened
    {
        Project project;
        Mode mode = Mode::Linked;
        // The pictures not found where the file says, as it names them (show them through
        // DisplayText); their panes keep their default pictures and the rest opens.
        QStringList missing;
        // What opened otherwise than it was saved: a newer version's file, values that did
        // not read and kept their defaults, a picture found at its former absolute place.
        QStringList notes;
        // Set when the file did not open at all; project is then the defaults.
        std::optional<Problem> problem;
        // The entry each packed row's picture is in (one a row of project.parts), when opened
        // with a PictureTarget (its picture is then empty: the caller names where it put the
        // bytes).
        QList<QString> entries = QList<QString>(3);

        [[nodiscard]] bool ok() const { return !problem; }
    };
    // A packed project's pictures are copied into unpackDir (made when missing), which the
    // caller owns: front.EXT, back.EXT, label.EXT.
    [[nodiscard]] static Opened open(const QString &path, const QString &unpackDir);
    // Where a packed row's picture goes (pane: its place in project.parts) when the project is read
    // without unpacking it: a device its bytes are written to, checked as open() checks them, or
    // none to leave it in the file unread. A command that needs one picture reads that one, and
    // writes no file.
    using PictureTarget = std::function<QIODevice *(int pane)>;
    [[nodiscard]] static Opened openInPlace(const QString &path, const PictureTarget &target);
    // The same from bytes held in memory, as if they were a file in folder.
    [[nodiscard]] static Opened read(const QByteArray &bytes, const QString &folder,
                                     const QString &unpackDir);

private:
    static Opened openFile(const QString &path, const QString &unpackDir,
                           const PictureTarget *target);
};
