#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <list>

// What the command line's output (a PDF, a project) may never replace: a file the run reads,
// or one the program keeps. A file that is there is known by its device and inode, so another
// name for it is caught too; one that is not yet, by the name a write of it would create.
class OutputGuard
{
public:
    // An input by its name, followed as a write of the name would follow it.
    void addInput(const QString &what, const QByteArray &native);
    // An input the run has open.
    void addOpened(const QString &what, quint64 device, quint64 inode);

    // Whether the output may be written where native says: never over a folder, a device, one
    // of the run's own inputs or a file the program keeps, never over a file its owner has
    // write-protected, never through a link the kernel would not let open() follow. kind: what
    // the output is, "PDF" or "project". Empty, or why not.
    [[nodiscard]] QString check(const QString &kind, const QByteArray &native) const;

    // Whether the output's folder is there to write in, so that a run that could never write
    // its output says so before any picture is read.
    [[nodiscard]] static QString checkFolder(const QString &kind, const QByteArray &native);

private:
    struct Input
    {
        QString what;        // "the front cover picture"
        bool exists = false; // when false, only the canonical name is known
        quint64 device = 0, inode = 0;
        QByteArray canonical;
        // Why the output may not go there; empty for the usual words about an input of the job.
        QString refusal = {};
    };

    [[nodiscard]] static Input inputOf(const QString &what, const QByteArray &native);

    std::list<Input> mInputs;
};
