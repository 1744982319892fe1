#pragma once

#include "model/settings/IniFile.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// orlenby.ini in the program folder: what the program remembers between starts beyond the
// eleven-line layout, one group for each owner, which reads and replaces only its own:
//
//     [file]
//     version=1
//
//     [printer]           RememberedSettings: the printer, paper and orientation
//     [folders]           RememberedSettings: the folder the file dialogs showed last
//     [recent]            RecentProjects: the last projects opened
//     [label] [fill] [fine] [text] ...   the document's groups (SettingsGroup, SettingsStore)
//     [disc]              DiscSettings: the printable disc's ring and margin
//
// Earlier versions kept these in settings.ini, label.ini, fill.ini and finepos.ini. When
// orlenby.ini is not there yet, it is made once from whichever of those exist, read as they
// were read then; they are left as they are and not read again once orlenby.ini exists. This
// file knows settings.ini; the readers of the document's earlier files are set by the
// document (EarlierSettings), since this room knows no document.
class SettingsFile
{
public:
    static constexpr qint64 maximumSize = 64 * 1024;
    static constexpr int version = 1;

    // orlenby.ini in the program folder.
    [[nodiscard]] static QString path();

    // The file at path, read leniently: nothing when it is missing or unreadable (logged).
    // The program folder's, when it is missing, is made from the earlier files and written;
    // when that write fails (logged) their values still hold, and they are read again next time.
    [[nodiscard]] static IniFile read(const QString &path);
    // Reads the file at path (made from the earlier files as above), lets change set its own
    // groups, and replaces the file whole. A file there that cannot be read whole is not
    // rewritten, since what it holds would be lost. A failure is logged and returned.
    [[nodiscard]] static FileResult update(const QString &path,
                                           const std::function<void(IniFile &)> &change);

    // What the earlier files in the program folder hold, as orlenby.ini would hold it; empty
    // when there is none of them.
    [[nodiscard]] static IniFile fromEarlierFiles();

    // Adds to built what further earlier files hold, naming each file it read in used.
    using EarlierFiles = std::function<void(IniFile &built, QStringList &used)>;
    static void setEarlierFiles(EarlierFiles read);
    // An earlier file of the program folder as the earlier version read it, named in used:
    // none when it is not there, empty when it cannot be read (logged, with instead: what
    // holds then).
    [[nodiscard]] static std::optional<QByteArray> readEarlier(const QString &file, qint64 cap,
                                                               const char *what,
                                                               const char *instead,
                                                               QStringList &used);
};
