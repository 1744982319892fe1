#pragma once

#include "cli/PrintRequest.h"

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

// Carries out a print request without a window, through the same jobs, picture checks and
// renderer as the window. Nothing is written until every input has passed its checks; a PDF is
// replaced whole or not at all, and a file the run did not create is never removed.
class PrintRun
{
public:
    // The exit status and, unless it is 0, the one line that says why.
    struct Outcome
    {
        int status = 0;
        QString message;
        // Printed all the same, but worth a word: one line each (what runs off the printable
        // area, paper the printer does not hold).
        QStringList warnings = {};
    };

    // The most a picture may bring through a pipe.
    static constexpr qint64 pipePictureCap = qint64(512) << 20;

    // Needs a running application object (no display).
    [[nodiscard]] static Outcome carryOut(const PrintRequest &request);

    // "orlenby project save": the document the request would print (the folder's, or its
    // project's, with the options over it) written as a project file, with the pictures the
    // request names (--front, --back, --label), else its project's; a pane with neither keeps
    // its default picture. pack: the pictures' bytes go into the file. Needs a running
    // application object.
    [[nodiscard]] static Outcome saveProject(const PrintRequest &request, const QByteArray &file,
                                             bool pack);

    // The paper size by its name or key, in any letter case ("A4", "letter", "US Letter").
    [[nodiscard]] static std::optional<QPageSize> paperNamed(const QString &name);
};
