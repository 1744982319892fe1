#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Copies of the panes' working copies for undo, in a folder of this run's own that goes with
// it. A copy is a hard link where the folder and the working copy share a file system: the
// working copy is always replaced whole (a new file under the old name), so the link keeps
// the old picture at no cost until it is released. Elsewhere the file is copied.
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
    // What the kept files take on the disk, counted as if none were a link.
    [[nodiscard]] qint64 bytes() const;
    [[nodiscard]] QStringList files() const { return mFiles; }

    // A window that was killed leaves its folder behind. Only the window that holds the
    // program folder's lock keeps pictures there, so at its start every such folder in parent
    // is a leftover: they are removed, and their names returned.
    static QStringList removeLeftovers(const QString &parent);

private:
    QString mParent;
    std::unique_ptr<QTemporaryDir> mFolder;
    QStringList mFiles;
    int mNext = 0;
};
