#include "model/settings/RecentProjects.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
const QString kGroup = u"recent"_s;
} // namespace

QStringList RecentProjects::inForce()
{
    return fromIni(SettingsFile::read(SettingsFile::path()));
}

QStringList RecentProjects::fromIni(const IniFile &file)
{
    QStringList list;
    const IniFile::Group *group = file.group(kGroup);
    if (!group)
        return list;
    for (int i = 1; i <= maximum; ++i)
        if (const IniFile::Line *line = group->entry(u"file%1"_s.arg(i)))
            if (!line->value.isEmpty() && !list.contains(line->value))
                list << line->value;
    return list;
}

QStringList RecentProjects::with(QStringList list, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > maximum)
        list.removeLast();
    return list;
}

FileResult RecentProjects::save(const QStringList &list)
{
    return SettingsFile::update(SettingsFile::path(), [&list](IniFile &file) {
        file.removeGroups(kGroup);
        IniFile::Group &group = file.ensureGroup(kGroup);
        for (qsizetype i = 0; i < list.size() && i < maximum; ++i)
            group.set(u"file%1"_s.arg(i + 1), list[i]);
    });
}
