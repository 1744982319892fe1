#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary program folder for one test, made the program folder while it lives.
// With shipped = true it holds the files that ship with the program (default.cfg, the default
// pictures, readme.txt), copied from the build's program folder.
class TestFolder
{
public:
    explicit TestFolder(bool shipped = true);
    [[nodiscard]] QString path() const { return mDir.path(); }
    [[nodiscard]] QString file(const QString &name) const { return mDir.filePath(name); }
    [[nodiscard]] QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    [[nodiscard]] bool exists(const QString &name) const;

private:
    QTemporaryDir mDir;
};
