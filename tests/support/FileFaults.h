#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Helpers for tests that make files fail: a small file system that can be filled or made
// read-only, a run as a user without rights, and a bound on anything that might block.
namespace FileFaults {

// The user id of "nobody": a user with no rights in the test's folders.
constexpr unsigned nobody = 65534;

// Runs fn in a child process and returns what it returned, or nothing when it did not answer
// within timeoutMs (the child is then killed): a read that blocks on a FIFO fails the test
// instead of hanging it. asNobody: the child first gives up root for "nobody".
[[nodiscard]] std::optional<QString> runBounded(const std::function<QString()> &fn,
                                                bool asNobody = false, int timeoutMs = 10000);

// Whether this process can become another user (root).
[[nodiscard]] bool canChangeUser();

// A tmpfs of a few hundred kilobytes mounted on a folder for the life of the object.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder, int kilobytes = 300);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Empty when mounted, otherwise why not.
    [[nodiscard]] QString error() const { return mError; }
    // Fills the disk with a file "filler" until no byte fits, then frees freeBytes of it again.
    [[nodiscard]] bool fill(qint64 freeBytes = 0);
    // Remounts it read-only.
    [[nodiscard]] bool makeReadOnly();

private:
    QString mFolder;
    QString mError;
    bool mMounted = false;
};

// Every entry of a folder with its type and content (or link target): equal snapshots mean
// nothing in it was replaced, removed or left behind.
[[nodiscard]] QByteArray snapshot(const QString &folder);

} // namespace FileFaults
