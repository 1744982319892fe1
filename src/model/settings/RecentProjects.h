#pragma once

#include "platform/FileResult.h"

#include <QString>
#include <QStringList>

class IniFile;

// The projects opened or saved last, newest first, kept in the [recent] group of orlenby.ini
// (file1=..file10=). The list holds each file once, by its absolute path.
class RecentProjects
{
public:
    static constexpr int maximum = 10;

    [[nodiscard]] static QStringList inForce();
    [[nodiscard]] static QStringList fromIni(const IniFile &file);
    // The list with path first, once, cut to the maximum.
    [[nodiscard]] static QStringList with(QStringList list, const QString &path);
    [[nodiscard]] static FileResult save(const QStringList &list);
};
