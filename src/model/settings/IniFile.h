#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The INI text of the program's small files (orlenby.ini, presets.ini, alignment.ini, the
// files of earlier versions): [groups] of key=value lines, with ; and # comments.
//
// Every line is kept as it stood, in its order, so a file that is changed in one place is
// written back with the rest as the user left it. Reading is lenient: a line that is neither
// a [group], a key=value, a comment nor blank is logged with the file's name and line and
// skipped by the readers of values (it stays in the text). Keys and group names are taken as
// they stand (case matters); a key is trimmed, a value is what follows the first '=', blanks
// included, for its reader to trim or not.
class IniFile
{
public:
    struct Line
    {
        enum class Kind { Blank, Comment, Entry, Unreadable };
        Kind kind = Kind::Blank;
        QString raw; // as it stood, without its line feed (a CR of a CR LF stays)
        QString key;
        QString value;
        int number = 0; // in the file, from 1; 0 for a line set since
    };
    struct Group
    {
        QString name;   // between the brackets, as it stands
        QString header; // the header line as it stood; empty for the lines before the first
        int number = 0;
        // "[name" with no closing bracket: kept, never found by name.
        bool damaged = false;
        QList<Line> lines;

        // The last entry of key (a later one overrides an earlier one), or null.
        [[nodiscard]] const Line *entry(QStringView key) const;
        // Replaces the value of key, or adds the key after the group's last entry. A line
        // break cannot be stored in a line and becomes a blank.
        void set(const QString &key, const QString &value);
        void remove(QStringView key);
        // The group's lines as they stand, its header first, each with its line feed.
        [[nodiscard]] QString text() const;
    };

    IniFile() = default;
    explicit IniFile(QString source) : mSource(std::move(source)) {}

    // Lines that do not read are logged under this file's source, the name given here.
    [[nodiscard]] static IniFile parse(const QByteArray &text, const QString &source);

    struct Read;
    // The file at path (":/..." for a built-in one), read whole up to cap bytes.
    [[nodiscard]] static Read read(const QString &path, qint64 cap);

    // The text to write: every line as it stands, a blank line before each group that does
    // not follow one.
    [[nodiscard]] QByteArray toText() const;
    // Replaces the file at path through the file layer: whole or not at all.
    [[nodiscard]] FileResult write(const QString &path) const;

    [[nodiscard]] const QString &source() const { return mSource; }
    // "FILE:LINE", for log lines about a line of this file.
    [[nodiscard]] QString where(const Line &line) const;
    [[nodiscard]] bool isEmpty() const;
    // Drops the lines that did not read (they were logged when read).
    void dropUnreadable();

    [[nodiscard]] QList<Group> &groups() { return mGroups; }
    [[nodiscard]] const QList<Group> &groups() const { return mGroups; }
    // The first group of that name (not a damaged one), or null.
    [[nodiscard]] const Group *group(QStringView name) const;
    [[nodiscard]] Group *group(QStringView name);
    // The first group of that name, added at the end when there is none.
    Group &ensureGroup(const QString &name);
    Group &appendGroup(const QString &name);
    // Removes every group of that name; returns how many there were.
    qsizetype removeGroups(QStringView name);

    // A value kept on one line: a backslash, a line feed and a carriage return are written as
    // \\, \n and \r, and read back as they were.
    [[nodiscard]] static QString escape(const QString &text);
    // None when a backslash starts no escape of those three.
    [[nodiscard]] static std::optional<QString> unescape(QStringView value);
    // The same for words a person may have typed into the file: a backslash that starts no
    // escape stands for the character after it, one at the end for itself.
    [[nodiscard]] static QString unescapeLeniently(QStringView value);

    // The entries of the groups of that name, in the file's order; of every group when name is
    // null (how the files of earlier versions were read).
    [[nodiscard]] QList<Line> entries(QStringView name) const;
    [[nodiscard]] QList<Line> allEntries() const;

private:
    QString mSource;
    QList<Group> mGroups;
};

struct IniFile::Read
{
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    IniFile file;
    QString error; // why unreadable: the system's words, or that it is too large
    [[nodiscard]] bool ok() const { return status == Status::Read; }
};
