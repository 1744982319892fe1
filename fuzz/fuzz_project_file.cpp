// Project files come from anywhere: a mail, a download, a stick. Whatever their bytes, opening
// one refuses or opens it, never crashes, never writes outside the folder it unpacks into.
#include "FuzzInput.h"

#include "model/project/ProjectFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray bytes = fuzzinput::bytes(data, size);
    const QString folder = fuzzinput::folder().path();
    const QString unpack = QDir(folder).filePath(QStringLiteral("unpacked"));
    const ProjectFile::Opened opened = ProjectFile::read(bytes, folder, unpack);
    // Read in place, each picture into memory, the file opens or fails as it does unpacked,
    // and gives the same pictures.
    {
        const QString file = QDir(folder).filePath(QStringLiteral("inplace.orlenby"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 0;
        out.close();
        std::array<QBuffer, 3> pictures;
        const ProjectFile::Opened inPlace =
            ProjectFile::openInPlace(file, [&pictures](int pane) -> QIODevice * {
                QBuffer &b = pictures[std::size_t(pane)];
                b.open(QIODevice::WriteOnly);
                return &b;
            });
        if (inPlace.ok() != opened.ok())
            __builtin_trap();
        for (std::size_t pane = 0; inPlace.ok() && pane < pictures.size(); ++pane) {
            if (inPlace.entries[pane].isEmpty())
                continue;
            QFile unpacked(opened.project.parts.at(qsizetype(pane)).picture.origin);
            if (!unpacked.open(QIODevice::ReadOnly) || unpacked.readAll() != pictures[pane].data())
                __builtin_trap();
        }
    }
    // What opened saves and opens again; saved once more, it opens the same. (The first
    // save may drop what JSON text cannot hold, such as a lone surrogate.)
    if (opened.ok()) {
        const QString again = QDir(folder).filePath(QStringLiteral("again.orlenby"));
        const auto cycle = [&](const Project &project) -> std::optional<Project> {
            if (!ProjectFile::save(project, again, ProjectFile::Mode::Linked))
                return std::nullopt;
            ProjectFile::Opened reopened = ProjectFile::open(again, unpack);
            if (!reopened.ok())
                __builtin_trap();
            return reopened.project;
        };
        // The document, whatever the pictures' files were found to be.
        const auto document = [](Project project) {
            for (Document::PartContent &part : project.parts)
                part.picture.origin.clear();
            return project;
        };
        if (const std::optional<Project> first = cycle(opened.project))
            if (const std::optional<Project> second = cycle(*first))
                if (!(document(*second) == document(*first)))
                    __builtin_trap();
    }
    return 0;
}
