#include "model/settings/SettingsFile.h"

#include "model/settings/ProgramFiles.h"
#include "model/settings/RememberedSettings.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kFileGroup = u"file";

bool isProgramFile(const QString &path)
{
    return QFileInfo(path).absoluteFilePath() == QFileInfo(SettingsFile::path()).absoluteFilePath();
}

// Files whose migration could not be written in this run: their values come from the earlier
// files each time, without trying (and logging) again.
QMutex gUnwrittenMutex;
QSet<QString> gUnwritten;

SettingsFile::EarlierFiles &earlierFiles()
{
    static SettingsFile::EarlierFiles read;
    return read;
}

// The [file] group first: what wrote the file.
void stamp(IniFile &file)
{
    if (file.group(kFileGroup))
        return;
    QList<IniFile::Group> &groups = file.groups();
    IniFile::Group group;
    group.name = kFileGroup.toString();
    group.header = u'[' + group.name + u']';
    group.set(u"version"_s, QString::number(SettingsFile::version));
    // Before the first group, after any lines that stand before it.
    const qsizetype at = !groups.isEmpty() && groups.first().header.isEmpty() ? 1 : 0;
    groups.insert(at, std::move(group));
}

void checkVersion(const IniFile &file)
{
    const IniFile::Group *group = file.group(kFileGroup);
    const IniFile::Line *line = group ? group->entry(u"version") : nullptr;
    if (!line)
        return;
    bool ok = false;
    const int version = line->value.trimmed().toInt(&ok);
    if (!ok)
        qCWarning(lcFiles).noquote() << u"%1: version=%2 is not a number; read as version %3"_s
                                            .arg(file.where(*line), line->value.trimmed().left(40))
                                            .arg(SettingsFile::version);
    else if (version > SettingsFile::version)
        qCInfo(lcFiles).noquote()
            << u"%1: written by a later version (%2); what this version knows of it is read"_s
                   .arg(file.where(*line))
                   .arg(version);
}

IniFile migrated(const QString &path)
{
    IniFile built = SettingsFile::fromEarlierFiles();
    if (built.isEmpty())
        return IniFile(path);
    const QMutexLocker lock(&gUnwrittenMutex);
    if (gUnwritten.contains(path))
        return built;
    const FileResult written = built.write(path);
    if (written) {
        qCInfo(lcFiles) << "settings moved into" << path
                        << "from the files of an earlier version, which are no longer read";
    } else {
        gUnwritten.insert(path);
        qCWarning(lcFiles).noquote()
            << u"%1 not written: %2 - the settings of the earlier files hold for this run and "
               u"are read from them again next time"_s.arg(path, written.error);
    }
    return built;
}

} // namespace

QString SettingsFile::path()
{
    return ProgramFiles::path(ProgramFiles::File::ProgramSettings);
}

IniFile SettingsFile::read(const QString &path)
{
    IniFile::Read read = IniFile::read(path, maximumSize);
    switch (read.status) {
    case IniFile::Read::Status::Read: checkVersion(read.file); return std::move(read.file);
    case IniFile::Read::Status::Unreadable:
        qCWarning(lcFiles).noquote()
            << u"%1 not read: %2 - the settings are the defaults"_s.arg(path, read.error);
        return IniFile(path);
    case IniFile::Read::Status::Missing: break;
    }
    return isProgramFile(path) ? migrated(path) : IniFile(path);
}

FileResult SettingsFile::update(const QString &path, const std::function<void(IniFile &)> &change)
{
    IniFile::Read read = IniFile::read(path, maximumSize);
    IniFile file(path);
    if (read.status == IniFile::Read::Status::Unreadable) {
        const FileResult refused = FileResult::failure(
            u"%1 is not rewritten: it could not be read whole (%2), and the settings in it "
            u"would be lost"_s.arg(path, read.error));
        qCWarning(lcFiles).noquote() << refused.error;
        return refused;
    }
    if (read.ok())
        file = std::move(read.file);
    else if (isProgramFile(path))
        file = fromEarlierFiles(); // written below, with the change
    // What did not read was logged when it was read; it is not carried on.
    file.dropUnreadable();
    stamp(file);
    change(file);
    FileResult written = file.write(path);
    if (written) {
        const QMutexLocker lock(&gUnwrittenMutex);
        gUnwritten.remove(path);
    } else {
        qCWarning(lcFiles).noquote() << u"%1 not written: %2"_s.arg(path, written.error);
    }
    return written;
}

IniFile SettingsFile::fromEarlierFiles()
{
    using File = ProgramFiles::File;
    IniFile built(path());
    QStringList used;
    // Read as the earlier version read it: a file that cannot be read gives the defaults, a
    // value that does not read its own default, each logged.
    const QString settings = ProgramFiles::path(File::Settings);
    if (const auto text =
            readEarlier(settings, RememberedSettings::maximumFileSize, "remembered settings",
                        "the default printer, no folder", used)) {
        QString why;
        const std::optional<RememberedSettings::Values> values =
            RememberedSettings::parse(*text, &why, settings);
        if (!values && !text->isEmpty())
            qCWarning(lcFiles).noquote() << "ignoring" << settings << ":" << why;
        RememberedSettings::store(built, values.value_or(RememberedSettings::Values()));
    }
    if (const EarlierFiles &more = earlierFiles())
        more(built, used);

    if (used.isEmpty())
        return IniFile(path());
    stamp(built);
    built.group(kFileGroup)
        ->lines.append(
            {IniFile::Line::Kind::Comment,
             u"; made from an earlier version's %1, no longer read"_s.arg(used.join(u", "_s)),
             {},
             {},
             0});
    return built;
}

void SettingsFile::setEarlierFiles(EarlierFiles read)
{
    earlierFiles() = std::move(read);
}

std::optional<QByteArray> SettingsFile::readEarlier(const QString &file, qint64 cap,
                                                    const char *what, const char *instead,
                                                    QStringList &used)
{
    if (!QFileInfo::exists(file))
        return std::nullopt;
    used << QFileInfo(file).fileName();
    return FileReader::readSettings(file, cap, what, instead).value_or(QByteArray());
}
