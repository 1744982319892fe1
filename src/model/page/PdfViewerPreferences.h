#pragma once

#include <QByteArray>
#include <QString>

// Asks PDF viewers to print a file at actual size: its catalog gets /ViewerPreferences
// << /PrintScaling /None >> (and /Version /1.6, the version that knows the key). Qt's PDF
// writer cannot say it, so the file gets an incremental update: a new catalog object, an xref
// section for it and a trailer that points back to the old one. The original bytes stay as
// they were. Files with cross-reference streams (not what Qt writes) are refused.
class PdfViewerPreferences
{
public:
    // Updates the file in place, atomically. An empty text on success, else why not.
    [[nodiscard]] static QString requestActualSize(const QString &file);
    // The same on a file's bytes: the update appended, or an empty array with why.
    [[nodiscard]] static QByteArray withActualSize(const QByteArray &pdf, QString *error);
};
