#include "model/settings/ProgramFiles.h"

#include "model/settings/PaneFiles.h"
#include "platform/AtomicFile.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

#include <array>

using namespace Qt::StringLiterals;

namespace {
struct Named
{
    ProgramFiles::File file;
    QLatin1StringView name;
    QLatin1StringView what;
};

constexpr std::array<Named, 14> kFiles = {{
    {ProgramFiles::File::CurrentConfig, "currentconfig.ini"_L1, "the layout in force"_L1},
    {ProgramFiles::File::DefaultConfig, "default.cfg"_L1, "the default layout"_L1},
    {ProgramFiles::File::ProgramSettings, "orlenby.ini"_L1, "the program's settings"_L1},
    {ProgramFiles::File::Skin, "skin.ini"_L1, "the skin"_L1},
    {ProgramFiles::File::Colour, "col.ini"_L1, "the background colour"_L1},
    {ProgramFiles::File::Presets, "presets.ini"_L1, "the user's presets"_L1},
    {ProgramFiles::File::Alignment, "alignment.ini"_L1, "the printers' alignments"_L1},
    {ProgramFiles::File::Tracks, "tracks.json"_L1, "the track list"_L1},
    {ProgramFiles::File::Readme, "readme.txt"_L1, "the program's notes"_L1},
    {ProgramFiles::File::Help, "orlenby.qch"_L1, "the program's help"_L1},
    {ProgramFiles::File::Settings, "settings.ini"_L1, "the remembered settings"_L1},
    {ProgramFiles::File::Label, "label.ini"_L1, "the label settings"_L1},
    {ProgramFiles::File::Fill, "fill.ini"_L1, "how the pictures fill their boxes"_L1},
    {ProgramFiles::File::FinePositions, "finepos.ini"_L1, "the fields' fine positions"_L1},
}};

QLatin1StringView nameOf(ProgramFiles::File file)
{
    for (const Named &f : kFiles)
        if (f.file == file)
            return f.name;
    Q_UNREACHABLE();
    return {};
}

// The files in the program folder.
QList<ProgramFiles::Entry> inFolder()
{
    QList<ProgramFiles::Entry> list;
    for (const Named &f : kFiles)
        list.append({ProgramFolder::file(f.name), f.name, f.what});
    for (int pane = 0; pane < PaneFiles::count; ++pane) {
        const QString copy = PaneFiles::workingCopy(pane),
                      picture = PaneFiles::defaultPicture(pane);
        list.append({copy, QFileInfo(copy).fileName(),
                     u"the %1's working copy"_s.arg(PaneFiles::caption(pane))});
        list.append({picture, QFileInfo(picture).fileName(),
                     u"the %1's default picture"_s.arg(PaneFiles::caption(pane))});
    }
    return list;
}
} // namespace

QString ProgramFiles::path(File file)
{
    return ProgramFolder::file(nameOf(file));
}

QList<ProgramFiles::Entry> ProgramFiles::all()
{
    QList<Entry> list = inFolder();
    const QString lock = ProgramFolder::file(QString::fromLatin1(InstanceLock::folderLockName));
    list.append({lock, QFileInfo(lock).fileName(), u"the lock that keeps a second window out"_s});
    return list;
}

QStringList ProgramFiles::removeStaleTemporaries()
{
    QStringList prefixes;
    for (const Entry &entry : inFolder())
        prefixes << AtomicFile::temporaryPrefix(entry.name);
    // The rows of a turned JPEG, kept while its working copy is made (JpegOpener).
    prefixes << u".rows-"_s;
    return AtomicFile::removeStaleTemporaries(ProgramFolder::path(), prefixes,
                                              staleTemporaryAgeSeconds);
}
