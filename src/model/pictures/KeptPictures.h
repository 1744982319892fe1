#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Copies of the panes' working copies for undo, in a folder of this run's own that goes with
// it. A copy is a hard link where the folder and the working copy share a file system: the
// working copy is always replaced whole (a new file under the old name), so the link keeps
// the old picture at no cost until the working copy is replaced, and at the cost of the one
// file from then until it is released. Elsewhere the file is copied.
//
// What they may take is bounded: 512 MB, or a quarter of what the program folder's file system
// would have free without them, whichever is less. 512 MB keeps about forty replaced
// 2000 x 2000 pictures (their working copies are 12 MB each) or seven of 24 megapixels, which
// is more undo of pictures than anyone walks back through; the quarter keeps undo from
// filling a disk that is nearly full already.
class KeptPictures
{
public:
    // The folder is made in parent (the program folder, beside the working copies) when first
    // needed.
    explicit KeptPictures(QString parent);
    ~KeptPictures();
    KeptPictures(const KeptPictures &) = delete;
    KeptPictures &operator=(const KeptPictures &) = delete;

    // A copy of the file as it is now; empty when none could be made (logged).
    [[nodiscard]] QString keep(const QString &path);
    // Removes every kept file that is not in stillUsed.
    void release(const QStringList &stillUsed);
    // What the kept files take on the disk that removing them would give back: a file that
    // is still a link to a file outside (a working copy not replaced yet) costs nothing, and
    // several links to one file cost it once.
    [[nodiscard]] qint64 bytes() const;
    static constexpr qint64 largestLimit = qint64(512) << 20;
    // The bound on bytes(), as said above, for the file system as it is now.
    [[nodiscard]] qint64 limit() const;
    [[nodiscard]] QStringList files() const { return mFiles; }

private:
    QString mParent;
    std::unique_ptr<QTemporaryDir> mFolder;
    QStringList mFiles;
    int mNext = 0;
};
