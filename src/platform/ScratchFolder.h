#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <memory>

// The window's scratch: hidden folders of the program folder (".undo-XXXXXX" for undo's
// pictures, ".project-XXXXXX" for a packed project's, ".help-XXXXXX" for the help's
// collection), never the system's temporary folder. Each goes with its owner; one that a
// killed window left is found by its name at the next start, which the program folder's lock
// makes the only window there.
class ScratchFolder
{
public:
    static constexpr QLatin1StringView undo{".undo"};
    static constexpr QLatin1StringView project{".project"};
    static constexpr QLatin1StringView help{".help"};
    static constexpr std::array<QLatin1StringView, 3> kinds{undo, project, help};

    // A new folder of this kind in parent; invalid (with its errorString) when none could be
    // made.
    [[nodiscard]] static std::unique_ptr<QTemporaryDir> make(const QString &parent,
                                                             QLatin1StringView kind);
    // Removes every folder in parent named as make() names them, and returns their names. A
    // link by such a name is never followed.
    static QStringList removeLeftovers(const QString &parent);
};
