#include "model/tracks/CdReader.h"

#include "model/tracks/LibraryMessages.h"
#include "model/tracks/TextDecoding.h"
#include "model/tracks/TocReader.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cdio/cdio.h>
#include <cdio/cdtext.h>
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

// libcdio is not safe to call from two threads at once. Its own warnings go to the log
// (LibraryMessages); the reader says what went wrong in one line.
QMutex &libcdioLock()
{
    static QMutex lock;
    return lock;
}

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

// libcdio 2.1 reads a cue sheet's track that comes before any FILE line with tables it has not
// set up (measured: a first track numbered 80 or more stops the program).
bool cueNamesFileFirst(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
        return false;
    const QByteArray text = file.readAll();
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        end = std::min(end < 0 ? text.size() : end + 1, at + 511);
        QByteArray line = text.mid(at, end - at);
        at = end;
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        const QByteArray keyword = line.simplified().split(' ').value(0);
        if (keyword == "FILE")
            return true;
        if (keyword == "TRACK")
            return false;
    }
    return true;
}

quint32 be32At(const QByteArray &bytes, qsizetype at)
{
    return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16 |
           quint32(uchar(bytes[at + 2])) << 8 | quint32(uchar(bytes[at + 3]));
}

// Whether libcdio 2.1 reads these CD-TEXT packs without a fault: where it refuses them, its
// Nero reader frees them twice; a text that runs on over 256 bytes overflows its buffer.
bool cdTextPacksRead(const QByteArray &packs)
{
    constexpr qsizetype pack = 18;
    if (packs.size() < pack || packs.size() % pack != 0)
        return false;
    bool sized = false;
    qsizetype run = 0;
    for (qsizetype at = 0; at < packs.size(); at += pack) {
        const auto type = uchar(packs[at]);
        const auto track = uchar(packs[at + 1]);
        if (uchar(packs[at + 3]) & 0x80) // double-byte characters
            return false;
        if (type == 0x8f && track == 1 && uchar(packs[at + 4 + 7]) == 3)
            sized = true;
        const bool text = (type >= 0x80 && type <= 0x87) || type == 0x8e;
        if (!text)
            continue;
        if (track > 99)
            return false;
        for (qsizetype i = at + 4; i < at + 16; ++i) {
            run = packs[i] != '\0' ? run + 1 : 0;
            if (run > 200)
                return false;
        }
    }
    return sized;
}

// libcdio 2.1 trusts a Nero image's footer: chunk lengths, entry counts and the track count
// are used unchecked (reading and writing past its tables) or asserted (aborting the program).
// An image with the footer's magic is checked here as libcdio will walk it; empty when it
// holds no Nero footer or one libcdio reads safely.
QString nrgProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 12)
        return {};
    const qint64 size = file.size();
    if (!file.seek(size - 12))
        return {};
    const QByteArray tail = file.read(12);
    if (tail.size() != 12)
        return {};
    qint64 start = 0;
    if (tail.mid(4, 4) == "NERO")
        start = be32At(tail, 8);
    else if (tail.left(4) == "NER5")
        start = qint64(quint64(be32At(tail, 4)) << 32 | be32At(tail, 8));
    else
        return {};
    const auto refused = [](const QString &why) {
        return u"a Nero image libcdio cannot read safely: %1"_s.arg(why);
    };
    // libcdio takes at most 4096 bytes of footer.
    if (start < 0 || start >= size || size - start > 4096)
        return refused(u"its footer is not where it says"_s);
    if (!file.seek(start))
        return refused(u"its footer is not where it says"_s);
    const QByteArray footer = file.read(size - start);
    const qsizetype length = footer.size();
    int tracks = 0, maps = 0;
    for (qsizetype at = 0; at < length;) {
        if (at + 8 > length)
            return refused(u"a chunk runs past its footer"_s);
        const QByteArray id = footer.mid(at, 4);
        const qint64 bytes = be32At(footer, at + 4);
        const qsizetype data = at + 8;
        if (data + bytes > length)
            return refused(u"a chunk runs past its footer"_s);
        const auto u32 = [&](qsizetype offset) { return be32At(footer, data + offset); };
        if (id == "CUEX" || id == "CUES") {
            const qint64 entries = bytes / 8;
            if (bytes % 8 != 0 || ++maps > 1)
                return refused(u"its cue chunk is damaged"_s);
            if (id == "CUES") {
                if (entries < 2)
                    return refused(u"its cue chunk is damaged"_s);
                for (qint64 i = 1; i < entries - 1; i += 2, ++tracks)
                    if (footer[data + i * 8 + 1] != footer[data + (i + 1) * 8 + 1])
                        return refused(u"its cue chunk is damaged"_s);
            } else {
                if (entries < 1 || qint32(u32(4)) != -150 || entries % 2 != 0)
                    return refused(u"its cue chunk is damaged"_s);
                for (qint64 i = 2; i < entries; i += 2, ++tracks)
                    if ((uchar(footer[data + i * 8 + 2]) >> 4) > 1 ||
                        footer[data + i * 8 + 1] == footer[data + (i + 1) * 8 + 1])
                        return refused(u"its cue chunk is damaged"_s);
            }
        } else if (id == "DAOX" || id == "DAOI") {
            const qint64 entry = id == "DAOX" ? 42 : 30;
            if (bytes < 22 + entry * std::max(1, tracks))
                return refused(u"its DAO chunk is shorter than its tracks"_s);
        } else if (id == "ETNF" || id == "ETN2") {
            const qint64 entry = id == "ETNF" ? 20 : 32;
            if (bytes % entry != 0 || ++maps > 1)
                return refused(u"its track chunk is damaged"_s);
            for (qint64 i = 0; i < bytes / entry; ++i, ++tracks) {
                const quint32 mode = u32(i * entry + (id == "ETNF" ? 8 : 16));
                if (id == "ETN2")
                    continue;
                const quint32 block = mode == 7                                ? 2352
                                      : mode == 0 || mode == 2                 ? 2048
                                      : mode == 3 || mode == 6 || mode == 0x20 ? 2336
                                                                               : 0;
                if (block == 0) // libcdio refuses the image by itself
                    break;
                if (u32(i * entry + 4) % block != 0 ||
                    quint32(u32(i * entry + 12) * block) != u32(i * entry))
                    return refused(u"its track chunk is damaged"_s);
            }
        } else if (id == "SINF" || id == "MTYP") {
            if (bytes != 4)
                return refused(u"its %1 chunk is damaged"_s.arg(QString::fromLatin1(id)));
        } else if (id == "CDTX") {
            if (!cdTextPacksRead(footer.mid(data, bytes)))
                return refused(u"its CD-TEXT chunk is damaged"_s);
        } else if (id == "END!" || id == "NERO" || id == "NER5") {
            break;
        }
        at = data + bytes;
    }
    if (tracks < 1 || tracks > 99)
        return refused(u"%1 tracks"_s.arg(tracks));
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
    LibraryMessages::install();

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
        // libcdio looks for a Nero footer in the last 12 bytes of any image, reading past the
        // start of a shorter file.
        if (QFileInfo(opened).size() < 12)
            return TrackSource::failure(u"too short to be a disc image"_s);
        if (const QString problem = nrgProblem(opened); !problem.isEmpty())
            return TrackSource::failure(problem);
        driver = imageDriver(opened, why);
        if (driver == DRIVER_UNKNOWN)
            return TrackSource::failure(why);
        if (driver == DRIVER_CDRDAO)
            if (const QString problem = cdrdaoProblem(opened); !problem.isEmpty())
                return TrackSource::failure(problem);
        if (driver == DRIVER_BINCUE && !cueNamesFileFirst(opened))
            return TrackSource::failure(u"a cue sheet whose first track comes before any FILE "
                                        "line, which libcdio cannot read safely"_s);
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
