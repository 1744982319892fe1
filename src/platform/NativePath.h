#pragma once

#include <QByteArray>
#include <QString>

#include "platform/FileResult.h"

// File names arrive from the command line as bytes. Qt names files with text, and a name whose
// bytes are not valid in the locale's encoding (a Latin-1 "caf\xe9.pdf" under UTF-8) would come
// back as other bytes. Such a name is reached through a descriptor opened on its own bytes:
// /proc/self/fd/N names the same file or folder in plain ASCII for as long as the program runs.
class NativePath
{
public:
    // Whether the name survives the trip to text and back.
    [[nodiscard]] static bool roundTrips(const QByteArray &native);
    // The name for messages and logs, as DisplayText shows it: UTF-8 where the bytes are valid,
    // controls and other bytes escaped.
    [[nodiscard]] static QString display(const QByteArray &native);
    // A Qt path for an existing folder or file: the name itself when it round-trips, else a
    // /proc/self/fd path of a descriptor kept open. Fails with the reason when it cannot be
    // opened (no such folder, permission denied ...).
    [[nodiscard]] static FileResult qtPath(const QByteArray &native, QString &path);
    // A Qt path for messages: a /proc/self/fd prefix made by qtPath shown as the name it stands
    // for, escaped as above.
    [[nodiscard]] static QString display(const QString &qtPath);
};
