#pragma once

#include <QString>
#include <QStringList>

// The folder that holds every file the program owns. Resolved here and nowhere else:
// - the folder named by --folder, when given;
// - else the executable's folder when it holds default.cfg (a build folder, or a program
//   unpacked into a folder of its own);
// - else, for an installed program whose own folder its users cannot write, the user's data
//   folder ($XDG_DATA_HOME/orlenby, by default ~/.local/share/orlenby), created when missing
//   and given every shipped file from the installation's share/orlenby that it lacks.
class ProgramFolder
{
public:
    // Where the folder came from and what setting it up did.
    struct Resolution
    {
        enum class Source { Chosen, Executable, UserData };
        Source source = Source::Executable;
        QString path;
        QStringList copied; // shipped files copied into a user data folder just now
        QString error;      // why the user data folder could not be made or filled; empty if fine
    };

    [[nodiscard]] static QString path();
    static void setPath(const QString &folder);
    // The full path of a file the program owns, e.g. file(u"skin.ini"_s).
    [[nodiscard]] static QString file(const QString &name);

    // The rule above, for the given executable folder, --folder value (empty when not given)
    // and user data folder. Creates and fills the user data folder when that is the answer.
    [[nodiscard]] static Resolution resolve(const QString &executableFolder, const QString &chosen,
                                            const QString &userDataFolder);
    // $XDG_DATA_HOME/orlenby when XDG_DATA_HOME is an absolute path, else
    // ~/.local/share/orlenby.
    [[nodiscard]] static QString userDataFolder();
    // Where an installation keeps the shipped files, relative to the executable's folder.
    [[nodiscard]] static QString shippedFolder(const QString &executableFolder);
};
