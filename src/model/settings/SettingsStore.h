#pragma once

#include "model/settings/SettingsFile.h"
#include "model/settings/SettingsGroup.h"
#include "platform/FileResult.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one way the document's settings groups are read from and written to orlenby.ini: a value
// whose type declares its group (a static settings() giving its SettingsGroup) is read whole
// from the file, or replaces its group and leaves the rest of the file as it stood.
class SettingsStore
{
public:
    // orlenby.ini in the program folder.
    SettingsStore() : SettingsStore(SettingsFile::path()) {}
    explicit SettingsStore(QString path) : mPath(std::move(path)) {}

    [[nodiscard]] const QString &path() const { return mPath; }

    // What the file holds: the defaults where it or a key is missing or does not read (each
    // logged).
    template <class Value> [[nodiscard]] Value read() const
    {
        return Value::settings().read(SettingsFile::read(mPath));
    }
    // Replaces the value's group; a failure is logged and said.
    template <class Value> [[nodiscard]] FileResult write(const Value &value) const
    {
        return SettingsFile::update(
            mPath, [&value](IniFile &file) { Value::settings().write(value, file); });
    }

    // Groups of the same keys, one a thing the value stands for (one a part, say): each read
    // from the group named, the defaults where it is missing.
    template <class Value> [[nodiscard]] QList<Value> read(const QStringList &groups) const
    {
        const IniFile file = SettingsFile::read(mPath);
        QList<Value> values;
        for (const QString &group : groups)
            values << Value::settings().read(file, group);
        return values;
    }
    // ... and each written to its group, all in one writing of the file.
    template <class Value>
    [[nodiscard]] FileResult write(const QStringList &groups, const QList<Value> &values) const
    {
        return SettingsFile::update(mPath, [&groups, &values](IniFile &file) {
            for (qsizetype i = 0; i < groups.size() && i < values.size(); ++i)
                Value::settings().write(values[i], file, groups[i]);
        });
    }

private:
    QString mPath;
};
