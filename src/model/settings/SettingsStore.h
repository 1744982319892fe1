#pragma once

#include "model/settings/SettingsFile.h"
#include "model/settings/SettingsGroup.h"
#include "platform/FileResult.h"

#include <QString>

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

private:
    QString mPath;
};
