/*
 * Decides whether an output path may be written by comparing the file it leads to with the files
 * the job has to keep. The inputs are gathered first, by name or by the device and inode of an
 * open file; check then resolves the output and stops at the first match, so an input added later
 * does not count for it. Files that exist are matched by device and inode, missing ones by path.
 * checkFolder uses none of that list and asks only whether the output's folder can be written in.
 */
#include "cli/OutputGuard.h"

#include "model/settings/ProgramFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/NativePath.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The canonical name of a file that may not exist yet: its folder's real path plus its name.
QByteArray canonicalName(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    // "a.pdf" has no slash and gives ".". "/a.pdf" has its slash at 0, where qMax keeps one
    // character, so the folder is "/" and not an empty name.
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : native.left(qMax(slash, 1));
    const QByteArray name = native.mid(slash + 1);
    char buffer[PATH_MAX];
    if (!::realpath(folder.constData(), buffer))
        return native;
    return QByteArray(buffer) + '/' + name;
}

} // namespace

OutputGuard::Input OutputGuard::inputOf(const QString &what, const QByteArray &native)
{
    Input input{what, false, 0, 0, canonicalName(native)};
    struct stat st
    {
    };
    // stat follows links, so a link and the file it leads to get the same device and inode.
    if (::stat(native.constData(), &st) == 0) {
        input.exists = true;
        input.device = quint64(st.st_dev);
        input.inode = quint64(st.st_ino);
        return input;
    }
    // Not there (or a link to nothing yet): where a write of the name would create it.
    AtomicFile::Target target;
    // Takes the path from the same resolver check uses for the output, so the two can be compared
    // as plain bytes.
    if (AtomicFile::resolve(native, target).ok && !target.exists)
        input.canonical = target.path;
    return input;
}

void OutputGuard::addInput(const QString &what, const QByteArray &native)
{
    mInputs.push_back(inputOf(what, native));
}

void OutputGuard::addOpened(const QString &what, quint64 device, quint64 inode)
{
    // The empty canonical name does no harm: an input that exists is matched by device and inode
    // alone.
    mInputs.push_back({what, true, device, inode, {}});
}

QString OutputGuard::check(const QString &kind, const QByteArray &native) const
{
    const QString name = NativePath::display(native);
    AtomicFile::Target target;
    if (const FileResult resolved = AtomicFile::resolve(native, target); !resolved.ok)
        return u"%1 file %2: %3"_s.arg(kind, name, resolved.error);
    // Every file the program keeps is refused whatever the job reads.
    std::list<Input> inputs = mInputs;
    for (const ProgramFiles::Entry &file : ProgramFiles::all()) {
        Input input = inputOf(file.what, QFile::encodeName(file.path));
        input.refusal = u"is the program's own %1 (%2); a %3 never replaces it"_s.arg(
            file.name, file.what, kind);
        inputs.push_back(std::move(input));
    }
    for (const Input &input : inputs) {
        // A file that exists can never match one that does not.
        const bool same = target.exists ? input.exists && input.device == target.device &&
                                              input.inode == target.inode
                                        : !input.exists && input.canonical == target.path;
        if (!same)
            continue;
        if (!input.refusal.isEmpty())
            return u"%1 file %2: %3"_s.arg(kind, name, input.refusal);
        if (target.exists)
            return u"%1 file %2: is %3 of this job; it would be overwritten"_s.arg(kind, name,
                                                                                   input.what);
        return u"%1 file %2: is %3 of this job"_s.arg(kind, name, input.what);
    }
    return {};
}

QString OutputGuard::checkFolder(const QString &kind, const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : native.left(qMax(slash, 1));
    struct stat st
    {
    };
    // Each test runs only if the one before passed, and errno is read before another call can
    // change it.
    int error = 0;
    if (::stat(folder.constData(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (::access(folder.constData(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return {};
    return u"%1 file %2: %3"_s.arg(kind, NativePath::display(native),
                                   FileReader::describeError(error));
}
