#include "model/tracks/CdReader.h"

#include "model/tracks/TextDecoding.h"
#include "model/tracks/TocReader.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/memory.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#ifdef __linux__
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// An enhanced CD's data session starts this far after its audio session's lead-out: the
// lead-out, the next lead-in and its pre-gap.
constexpr qint64 sessionGap = 11400;

// libcdio is not safe to call from two threads at once, and it writes its own warnings to
// standard error: those are dropped, the reader says what went wrong in one line.
QMutex &libcdioLock()
{
    static QMutex lock;
    return lock;
}

void quiet(cdio_log_level_t, const char *) {}

struct CdioFree
{
    void operator()(void *p) const { cdio_free(p); }
};
using CdioText = std::unique_ptr<char, CdioFree>;

struct CdioClose
{
    void operator()(CdIo_t *p) const { cdio_destroy(p); }
};

// Why a drive holds nothing to read, from the kernel's drive status; empty when it has a disc
// or cannot tell.
QString driveStatus(int fd)
{
#ifdef __linux__
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    if (status < 0)
        return errno == ENOTTY || errno == EINVAL ? u"not a CD drive"_s : QString();
    switch (status) {
    case CDS_NO_DISC: return u"no disc in the drive"_s;
    case CDS_TRAY_OPEN: return u"the drive's tray is open: no disc in the drive"_s;
    case CDS_DRIVE_NOT_READY: return u"the drive is not ready yet; try again in a moment"_s;
    default: break;
    }
#else
    (void)fd;
#endif
    return {};
}

// libcdio looks for the files a .toc names in the current folder, not the image's: the image's
// folder is the current one while it is read, and the one before is restored after.
class ImageFolder
{
public:
    explicit ImageFolder(const QString &folder)
        : mSaved(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        mMoved = mSaved >= 0 && ::chdir(QFile::encodeName(folder).constData()) == 0;
    }
    ~ImageFolder()
    {
        if (mMoved) {
            [[maybe_unused]] const int restored = ::fchdir(mSaved);
        }
        if (mSaved >= 0)
            ::close(mSaved);
    }
    ImageFolder(const ImageFolder &) = delete;
    ImageFolder &operator=(const ImageFolder &) = delete;

private:
    int mSaved;
    bool mMoved = false;
};

// The driver for an image file, or why libcdio cannot read it as one. A cue sheet's data is
// the .bin named like it, whatever its FILE line says: libcdio opens that one.
driver_id_t imageDriver(const QString &path, QString &why)
{
    const QByteArray name = QFile::encodeName(path);
    if (cdio_is_tocfile(name.constData()))
        return DRIVER_CDRDAO;
    if (cdio_is_nrg(name.constData()))
        return DRIVER_NRG;
    if (const CdioText bin{cdio_is_cuefile(name.constData())}) {
        if (!QFileInfo::exists(QFile::decodeName(bin.get()))) {
            why =
                u"the disc image's data %1 is missing (it must be named like the cue sheet)"_s.arg(
                    QFileInfo(QFile::decodeName(bin.get())).fileName());
            return DRIVER_UNKNOWN;
        }
        return DRIVER_BINCUE;
    }
    // libcdio checks that a .toc's audio files are there before it calls it one.
    why = QFileInfo(path).suffix().compare(u"toc"_s, Qt::CaseInsensitive) == 0
              ? u"not a cdrdao .toc that libcdio reads, or a file it names is missing"_s
              : u"not a disc image: libcdio reads a cue sheet with its .bin, a cdrdao .toc or "
                "a Nero .nrg"_s;
    return DRIVER_UNKNOWN;
}

// libcdio 2.1 gives a cdrdao .toc's track no sector size when its mode is MODE2, MODE2_FORM1,
// MODE2_FORM2 or missing, and then divides by it (SIGFPE): such a file is refused before libcdio
// parses it. Lines are taken as libcdio takes them: at most 511 bytes each, ending at a NUL, "//"
// starting a comment, words between blanks.
QString cdrdaoProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"cannot be opened: %1"_s.arg(file.errorString());
    constexpr qint64 mostBytes = 1 << 20;
    if (file.size() > mostBytes)
        return u"larger than %1 KiB: not a cdrdao .toc"_s.arg(mostBytes / 1024);
    // Measured: these alone get a sector size; any other word libcdio refuses by itself.
    static const QList<QByteArray> measured = {"AUDIO", "MODE1", "MODE1_RAW", "MODE2_FORM_MIX",
                                               "MODE2_RAW"};
    const QByteArray text = file.readAll();
    int track = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        end = std::min(end, at + 511);
        QByteArray line = text.mid(at, end - at);
        at = end;
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        if (const qsizetype comment = line.indexOf("//"); comment >= 0)
            line.truncate(comment);
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) != "TRACK")
            continue;
        ++track;
        const QByteArray mode = words.value(1);
        if (mode.isEmpty())
            return u"track %1 names no mode (AUDIO, MODE1 ...): not read, as libcdio cannot "
                   "tell its sector size"_s.arg(track);
        if (!measured.contains(mode))
            return u"track %1 is a %2 track, whose sector size libcdio cannot tell: not "
                   "read"_s.arg(track)
                       .arg(QString::fromLatin1(mode.left(24)));
    }
    return {};
}

// Prefers the English block of a disc's CD-TEXT, else the first; false when it has none.
bool chooseLanguage(cdtext_t *text)
{
    if (!text)
        return false;
    const cdtext_lang_t *languages = cdtext_list_languages_v2(text);
    if (!languages)
        return false;
    int chosen = -1;
    for (int i = 0; i < 8; ++i) {
        if (languages[i] == CDTEXT_LANGUAGE_BLOCK_UNUSED || languages[i] == CDTEXT_LANGUAGE_INVALID)
            continue;
        if (languages[i] == CDTEXT_LANGUAGE_ENGLISH) {
            chosen = i;
            break;
        }
        if (chosen < 0)
            chosen = i;
    }
    return chosen >= 0 && cdtext_set_language_index(text, chosen);
}

} // namespace

QString CdReader::cdText(const char *text)
{
    if (!text)
        return {};
    QString value = QString::fromUtf8(text);
    bool latin1 = true, wide = false;
    for (const QChar c : std::as_const(value)) {
        latin1 = latin1 && c.unicode() <= 0xff;
        wide = wide || c.unicode() >= 0x80;
    }
    if (latin1 && wide)
        value = TextDecoding::decode(value.toLatin1());
    for (QChar &c : value)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return value.simplified();
}

TrackSource::Result CdReader::fromDisc(const Disc &disc)
{
    qsizetype lastAudio = -1;
    for (qsizetype i = 0; i < disc.tracks.size(); ++i)
        if (disc.tracks[i].audio)
            lastAudio = i;
    if (disc.tracks.isEmpty())
        return TrackSource::failure(u"the disc has no tracks"_s);
    if (lastAudio < 0)
        return TrackSource::failure(u"not an audio CD: it holds data tracks only"_s);

    // MusicBrainz counts the disc up to its last audio track: data tracks after it end the
    // audio there, or a session before them.
    qint64 leadOut = disc.leadOut;
    if (lastAudio + 1 < disc.tracks.size()) {
        const qint64 data = disc.tracks[lastAudio + 1].start;
        leadOut = disc.laterSession && data - sessionGap > disc.tracks[lastAudio].start
                      ? data - sessionGap
                      : data;
    }
    QList<qint64> offsets;
    for (qsizetype i = 0; i <= lastAudio; ++i)
        offsets << disc.tracks[i].start;
    TrackSource::Result toc =
        TocReader::fromNumbers(disc.first, disc.first + lastAudio, leadOut, offsets);
    if (toc.problem)
        return toc;

    const QList<Track> timed = toc.list.discs.value(0).tracks;
    QList<Track> tracks;
    QStringList performers;
    for (qsizetype i = 0; i <= lastAudio && i < timed.size(); ++i) {
        const Disc::Entry &entry = disc.tracks[i];
        if (!entry.audio)
            continue;
        Track track = timed[i];
        if (!entry.title.isEmpty())
            track.title = entry.title;
        track.artist = entry.performer;
        if (!entry.performer.isEmpty())
            performers << entry.performer;
        tracks << track;
    }
    TrackSource::Result result;
    result.list = TrackList::fromTracks(tracks);
    result.list.title = disc.title;
    result.list.artist =
        disc.performer.isEmpty() ? TrackList::mostCommon(performers) : disc.performer;
    result.list.discId = toc.list.discId;
    result.list.musicBrainzToc = toc.list.musicBrainzToc;
    return result;
}

TrackSource::Result CdReader::read(const QString &device)
{
    const QMutexLocker locker(&libcdioLock());
    cdio_log_set_handler(quiet);

    QString path = device;
    if (path.isEmpty()) {
        // libcdio may find no drive when the drive holds no disc: the usual names then stand
        // in, and the drive's own status says what is wrong.
        driver_id_t hardware = DRIVER_DEVICE;
        if (const CdioText name{cdio_get_default_device_driver(&hardware)})
            path = QFile::decodeName(name.get());
        for (const QString &usual : {u"/dev/cdrom"_s, u"/dev/sr0"_s})
            if (path.isEmpty() && QFileInfo::exists(usual))
                path = usual;
        if (path.isEmpty())
            return TrackSource::failure(u"no CD drive here"_s);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return TrackSource::failure(device.isEmpty() ? u"no CD drive here"_s
                                                     : u"no such drive or disc image"_s);
    if (info.isDir())
        return TrackSource::failure(u"a folder, not a CD drive or a disc image"_s);
    const bool image = info.isFile();
    const QByteArray name = QFile::encodeName(path);

    // Opened here first to tell a drive without a disc, and a device the user may not read,
    // from a disc that is not an audio CD: libcdio only says it failed.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return TrackSource::failure(
            error == EACCES || error == EPERM
                ? (image ? u"cannot be opened: permission denied"_s
                         : u"cannot be opened: permission denied (the user may need to be in "
                           "the drive's group, often \"cdrom\")"_s)
                : u"cannot be opened: %1"_s.arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    const QString status = image ? QString() : driveStatus(fd);
    ::close(fd);
    if (!status.isEmpty())
        return TrackSource::failure(status);

    std::optional<ImageFolder> folder;
    driver_id_t driver = DRIVER_DEVICE;
    if (image) {
        path = info.absoluteFilePath();
        folder.emplace(info.absolutePath());
        if (info.size() == 0)
            return TrackSource::failure(u"an empty file, not a disc image"_s);
        QString why;
        QString opened = path;
        // A .bin names its cue sheet.
        if (const CdioText cue{cdio_is_binfile(QFile::encodeName(path).constData())})
            opened = QFile::decodeName(cue.get());
        driver = imageDriver(opened, why);
        if (driver == DRIVER_UNKNOWN)
            return TrackSource::failure(why);
        if (driver == DRIVER_CDRDAO)
            if (const QString problem = cdrdaoProblem(opened); !problem.isEmpty())
                return TrackSource::failure(problem);
        path = opened;
    }
    const std::unique_ptr<CdIo_t, CdioClose> cd(
        cdio_open(QFile::encodeName(path).constData(), driver));
    if (!cd)
        return TrackSource::failure(image ? u"libcdio cannot read this disc image"_s
                                          : u"cannot be read as a CD drive"_s);
    if (cdio_is_discmode_dvd(cdio_get_discmode(cd.get())))
        return TrackSource::failure(u"a DVD, not an audio CD"_s);
    const track_t first = cdio_get_first_track_num(cd.get());
    const track_t count = cdio_get_num_tracks(cd.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return TrackSource::failure(image ? u"the disc image has no tracks"_s
                                          : u"no disc in the drive, or it cannot be read"_s);

    Disc disc;
    disc.first = first;
    for (int number = first; number < first + count; ++number) {
        Disc::Entry entry;
        const lba_t start = cdio_get_track_lba(cd.get(), track_t(number));
        if (start == CDIO_INVALID_LBA)
            return TrackSource::failure(
                u"cannot read where track %1 starts in the table of contents"_s.arg(number));
        entry.start = start;
        entry.audio = cdio_get_track_format(cd.get(), track_t(number)) == TRACK_FORMAT_AUDIO;
        disc.tracks << entry;
    }
    const lba_t leadOut = cdio_get_track_lba(cd.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LBA)
        return TrackSource::failure(u"cannot read the lead-out in the table of contents"_s);
    disc.leadOut = leadOut;
    if (!image) {
        lsn_t lastSession = 0;
        disc.laterSession =
            cdio_get_last_session(cd.get(), &lastSession) == DRIVER_OP_SUCCESS && lastSession > 0;
    }

    // The drive keeps the CD-TEXT it read: it is freed with the drive's handle.
    cdtext_t *text = cdio_get_cdtext(cd.get());
    if (chooseLanguage(text)) {
        disc.title = cdText(cdtext_get_const(text, CDTEXT_FIELD_TITLE, 0));
        disc.performer = cdText(cdtext_get_const(text, CDTEXT_FIELD_PERFORMER, 0));
        for (qsizetype i = 0; i < disc.tracks.size(); ++i) {
            const auto number = track_t(first + i);
            disc.tracks[i].title = cdText(cdtext_get_const(text, CDTEXT_FIELD_TITLE, number));
            disc.tracks[i].performer =
                cdText(cdtext_get_const(text, CDTEXT_FIELD_PERFORMER, number));
        }
    }
    return fromDisc(disc);
}
