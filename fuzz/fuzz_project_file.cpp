// Project files come from anywhere: a mail, a download, a stick. Whatever their bytes, opening
// one refuses or opens it, never crashes, never writes outside the folder it unpacks into.
#include "FuzzInput.h"

#include "model/project/ProjectFile.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray bytes = fuzzinput::bytes(data, size);
    const QString folder = fuzzinput::folder().path();
    const QString unpack = QDir(folder).filePath(QStringLiteral("unpacked"));
    const ProjectFile::Opened opened = ProjectFile::read(bytes, folder, unpack);
    // What opened saves again and opens the same.
    if (opened.ok()) {
        const QString again = QDir(folder).filePath(QStringLiteral("again.orlenby"));
        if (ProjectFile::save(opened.project, again, ProjectFile::Mode::Linked)) {
            const ProjectFile::Opened reopened = ProjectFile::open(again, unpack);
            if (!reopened.ok() || !(reopened.project.content == opened.project.content))
                __builtin_trap();
        }
    }
    return 0;
}
