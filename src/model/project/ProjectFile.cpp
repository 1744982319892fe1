#include "model/project/ProjectFile.h"

#include "model/project/ProjectJson.h"
#include "model/project/ZipCalls.h"
#include "platform/AtomicFile.h"
#include "platform/DisplayText.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<QLatin1StringView, 3> kPanes{"front"_L1, "back"_L1, "label"_L1};
constexpr char kMimeEntry[] = "mimetype";
constexpr char kJsonEntry[] = "project.json";
constexpr QLatin1StringView kFormat{"orlenby-project"};
constexpr double kLargestVersion = 2147483647;
constexpr QByteArrayView kZipStart{"PK\x03\x04", 4};
// Past this an entry is checked for its packing ratio: small ones cannot make a bomb.
constexpr qint64 kRatioFloor = qint64(1) << 20;
// A project is its JSON and three pictures; what a later version adds besides fits well below.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// More notes than this say only how many more there were.
constexpr int kMaxNotes = 20;
constexpr int kMaxPathLength = 4096;

// What a project that does not open leaves: the document every folder starts with.
Document::Content defaultContent()
{
    QStringList ignored;
    return ProjectJson::fromJson({}, ignored);
}

// A row's name in the file's pictures: "front", "back", "label" for the kinds' places,
// "label.2" for disc 2's label.
QString rowKey(const Project &project, int row)
{
    if (row < CoverParts::count)
        return kPanes[std::size_t(row)];
    const Document::PartContent &p = project.parts.at(row);
    return kPanes[std::size_t(CoverParts::index(p.part))] + u'.' + QString::number(p.number);
}

// Its name in messages: "label", "label 2".
QString paneName(const Project &project, int row)
{
    if (row < CoverParts::count)
        return CoverText::partName(row);
    const Document::PartContent &p = project.parts.at(row);
    return CoverText::partName(CoverParts::index(p.part)) + u' ' + QString::number(p.number);
}

QString zipReason(const zip_error_t *error)
{
    const int system = zip_error_code_system(error);
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP: return u"it is not a zip file"_s;
    case ZIP_ER_INCONS: return u"it is damaged: its zip directory does not match its entries"_s;
    case ZIP_ER_CRC: return u"it is damaged: an entry's checksum is wrong"_s;
    case ZIP_ER_EOF: return u"it is damaged: it ends too soon"_s;
    case ZIP_ER_EXISTS: return u"it holds two entries of one name"_s;
    case ZIP_ER_MULTIDISK: return u"it is one part of a zip file split in several"_s;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD: return u"it is encrypted"_s;
    case ZIP_ER_COMPNOTSUPP: return u"an entry is packed in a way this version does not read"_s;
    case ZIP_ER_MEMORY: return u"it needs more memory than there is"_s;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_OPEN:
        return system ? u"it cannot be read: %1"_s.arg(FileReader::describeError(system))
                      : u"it cannot be read"_s;
    default: break;
    }
    return QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t *>(error)));
}

QString zipReason(int zipCode, int system = 0)
{
    zip_error_t error;
    zip_error_init_with_code(&error, zipCode);
    (void)system;
    const QString reason = zipReason(&error);
    zip_error_fini(&error);
    return reason;
}

// An entry name shown in a reason: short, and harmless whatever bytes it holds.
QString shown(const QByteArray &name)
{
    return u"\"%1\""_s.arg(DisplayText::of(name.left(120)));
}

// Whether a name would lead out of a folder if it were ever taken for a path: absolute,
// climbing with "..", a drive or a backslash.
bool isUnsafeName(const QByteArray &name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains('\0') ||
        (name.size() >= 2 && name[1] == ':'))
        return true;
    for (const QByteArray &part : name.split('/'))
        if (part == "..")
            return true;
    return false;
}

// The picture's own suffix, in lower case, for the packed entry and the unpacked file: what
// the readers look at, and nothing that could change the file's folder.
QString safeSuffix(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix.isEmpty() || suffix.size() > 10)
        return {};
    for (const QChar c : suffix)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return {};
    return suffix;
}

// --- writing -----------------------------------------------------------------------------

// libzip copies an entry in 8 KB pieces; the file layer gets them a megabyte at a time, and
// the pictures are read as much at once, so that packing costs no more calls than a copy.
constexpr qint64 kChunk = qint64(1) << 20;

// The archive's bytes go to the AtomicFile's device as libzip writes them; libzip's own
// temporary file next to the target is never made. The archive starts empty: nothing to read.
struct Sink
{
    AtomicFile *file = nullptr;
    zip_error_t error{};
    std::vector<char> pending; // what goes at pendingAt, not written yet; its room is kept
    qint64 pendingAt = 0;
    qint64 pos = 0; // where libzip writes next
    qint64 end = 0;
    QString why; // the file layer's reason, when a write or the commit failed

    bool flush()
    {
        QIODevice *device = file->device();
        if (!pending.empty() &&
            (!device->seek(pendingAt) ||
             device->write(pending.data(), qint64(pending.size())) != qint64(pending.size()))) {
            why = device->errorString();
            zip_error_set(&error, ZIP_ER_WRITE, 0);
            return false;
        }
        pending.clear();
        pendingAt = pos;
        return true;
    }
};

zip_int64_t sinkCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    Sink &sink = *static_cast<Sink *>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE,
            ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_ACCEPT_EMPTY: return 1;
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_REMOVE: return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(0, 0, data, length, &sink.error);
        return to < 0 ? -1 : 0;
    }
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &sink.error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = 0;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&sink.error, data, length);
    case ZIP_SOURCE_BEGIN_WRITE:
        sink.pending.clear();
        sink.pending.reserve(std::size_t(kChunk) * 2);
        sink.pendingAt = sink.pos = sink.end = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        // A write elsewhere than after what is pending (a header written again) goes alone.
        if (sink.pos != sink.pendingAt + qint64(sink.pending.size()) && !sink.flush())
            return -1;
        if (sink.pending.empty())
            sink.pendingAt = sink.pos;
        sink.pending.insert(sink.pending.end(), static_cast<const char *>(data),
                            static_cast<const char *>(data) + length);
        sink.pos += qint64(length);
        sink.end = std::max(sink.end, sink.pos);
        if (qint64(sink.pending.size()) >= kChunk && !sink.flush())
            return -1;
        return zip_int64_t(length);
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(
            zip_uint64_t(sink.pos), zip_uint64_t(sink.end), data, length, &sink.error);
        if (to < 0)
            return -1;
        sink.pos = to;
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: return sink.pos;
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!sink.flush())
            return -1;
        if (const FileResult done = sink.file->commit(); !done.ok) {
            sink.why = done.error;
            zip_error_set(&sink.error, ZIP_ER_WRITE, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE: sink.file->discard(); return 0;
    default: break;
    }
    zip_error_set(&sink.error, ZIP_ER_OPNOTSUPP, 0);
    return -1;
}

// A picture to be packed: a regular file, opened before the archive is begun, read a megabyte
// at a time and no further than the size it had then. Owned by its libzip source once that is
// made.
struct PictureSource
{
    int fd = -1;
    qint64 size = 0;
    time_t mtime = 0;
    qint64 done = 0; // bytes handed to libzip
    std::vector<char> buffer;
    std::size_t at = 0, held = 0;
    zip_error_t error{};

    PictureSource() { zip_error_init(&error); }
    ~PictureSource()
    {
        if (fd >= 0)
            ::close(fd);
        zip_error_fini(&error);
    }
    PictureSource(const PictureSource &) = delete;
    PictureSource &operator=(const PictureSource &) = delete;

    zip_int64_t read(char *to, zip_uint64_t length)
    {
        if (at == held) {
            const qint64 want = std::min<qint64>(kChunk, size - done);
            if (want == 0)
                return 0;
            buffer.resize(std::size_t(kChunk));
            ssize_t n;
            do
                n = ::pread(fd, buffer.data(), std::size_t(want), off_t(done));
            while (n < 0 && errno == EINTR);
            if (n <= 0) {
                // The picture became shorter while it was packed: not the picture it was.
                zip_error_set(&error, ZIP_ER_READ, n < 0 ? errno : EIO);
                return -1;
            }
            at = 0;
            held = std::size_t(n);
        }
        const std::size_t n = std::min<std::size_t>(held - at, std::size_t(length));
        std::memcpy(to, buffer.data() + at, n);
        at += n;
        done += qint64(n);
        return zip_int64_t(n);
    }
};

zip_int64_t pictureCallback(void *userdata, void *data, zip_uint64_t length,
                            zip_source_cmd_t command)
{
    auto *picture = static_cast<PictureSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_OPEN:
        picture->done = 0;
        picture->at = picture->held = 0;
        return 0;
    case ZIP_SOURCE_READ: return picture->read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &picture->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = zip_uint64_t(picture->size);
        st->mtime = picture->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&picture->error, data, length);
    case ZIP_SOURCE_FREE: delete picture; return 0;
    default: break;
    }
    zip_error_set(&picture->error, ZIP_ER_OPNOTSUPP, 0);
    return -1;
}

FileResult openPicture(const QString &path, std::unique_ptr<PictureSource> &out)
{
    auto picture = std::make_unique<PictureSource>();
    // O_NONBLOCK: a FIFO put where a picture was must not hold the save up.
    picture->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (picture->fd < 0)
        return FileResult::failure(FileReader::describeError(errno));
    struct stat st
    {
    };
    if (::fstat(picture->fd, &st) != 0)
        return FileResult::failure(FileReader::describeError(errno));
    if (!S_ISREG(st.st_mode))
        return FileResult::failure(S_ISDIR(st.st_mode) ? u"is a folder"_s
                                                       : u"is not a regular file"_s);
    if (st.st_size > ProjectFile::maxPictureBytes)
        return FileResult::failure(
            u"is larger than the %1 MB a project keeps"_s.arg(ProjectFile::maxPictureBytes >> 20));
    picture->size = st.st_size;
    picture->mtime = st.st_mtime;
    out = std::move(picture);
    return FileResult::success();
}

// --- reading -----------------------------------------------------------------------------

using Chunk = std::function<bool(const char *data, qint64 size)>;

// Reads an entry whole, no more than cap bytes and no more than it says it holds, giving its
// bytes to chunk as they come. False, with why, for anything that is not exactly right.
bool readEntry(zip_t *archive, zip_uint64_t index, qint64 cap, const Chunk &chunk, QString &why)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0) {
        why = zipReason(zip_get_error(archive));
        return false;
    }
    const QByteArray name = QByteArray(st.name ? st.name : "");
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((st.valid & needed) != needed) {
        why = u"the entry %1 does not say its size"_s.arg(shown(name));
        return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        why = u"the entry %1 is encrypted"_s.arg(shown(name));
        return false;
    }
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
        why = u"the entry %1 is packed in a way this version does not read"_s.arg(shown(name));
        return false;
    }
    if (st.size > zip_uint64_t(cap)) {
        why = u"the entry %1 is larger than the %2 MB a project keeps"_s.arg(shown(name))
                  .arg(cap >> 20);
        return false;
    }
    if (st.size > zip_uint64_t(kRatioFloor) &&
        st.size / std::max<zip_uint64_t>(st.comp_size, 1) > zip_uint64_t(ProjectFile::maxRatio)) {
        why = u"the entry %1 would unpack to over %2 times its size, as a zip bomb does"_s
                  .arg(shown(name))
                  .arg(ProjectFile::maxRatio);
        return false;
    }
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file) {
        why = zipReason(zip_get_error(archive));
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(kChunk));
    zip_uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            why = zipReason(zip_file_get_error(file));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        // Stops at the size it declared, whatever the packed data would still give.
        if (total > st.size) {
            why = u"it is damaged: the entry %1 holds more than it says"_s.arg(shown(name));
            ok = false;
            break;
        }
        if (!chunk(buffer.data(), n)) {
            ok = false;
            break;
        }
    }
    const int closed = zip_fclose(file);
    if (ok && closed != 0) {
        why = zipReason(closed);
        ok = false;
    }
    if (ok && total != st.size) {
        why = u"it is damaged: the entry %1 holds less than it says"_s.arg(shown(name));
        ok = false;
    }
    return ok;
}

// The open archive and what reading it found.
class ArchiveReader
{
public:
    ArchiveReader(zip_t *archive, QString subject, QString folder, QString unpackDir,
                  const ProjectFile::PictureTarget *target)
        : mArchive(archive), mSubject(std::move(subject)), mFolder(std::move(folder)),
          mUnpackDir(std::move(unpackDir)), mTarget(target)
    {}

    ProjectFile::Opened read();

private:
    std::optional<QString> checkEntries();
    std::optional<QString> checkMimeType();
    std::optional<QJsonObject> readJson(QString &why);
    // The pane's picture as the file names it; false when reading must stop (a damaged entry,
    // an unpacked copy that cannot be written), with the problem set.
    bool readPicture(int pane, const QJsonValue &value, ProjectFile::Opened &opened);
    bool unpack(int pane, const QString &entry, ProjectFile::Opened &opened);
    void linked(int pane, const QJsonObject &object, ProjectFile::Opened &opened);
    static void keepsItsOwn(int pane, ProjectFile::Opened &opened);

    bool copyTo(int pane, zip_int64_t index, QIODevice &device, ProjectFile::Opened &opened);

    zip_t *mArchive;
    QString mSubject, mFolder, mUnpackDir;
    const ProjectFile::PictureTarget *mTarget; // null: unpack into mUnpackDir
};

std::optional<QString> ArchiveReader::checkEntries()
{
    const zip_int64_t count = zip_get_num_entries(mArchive, 0);
    if (count <= 0)
        return u"it is not an Orlenby project: it holds nothing"_s;
    if (count > ProjectFile::maxEntries)
        return u"it holds %1 entries, more than a project has"_s.arg(count);
    QSet<QByteArray> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(mArchive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            return zipReason(zip_get_error(mArchive));
        const QByteArray name(raw);
        if (isUnsafeName(name))
            return u"it holds an entry named %1, which leads outside its folder"_s.arg(shown(name));
        if (names.contains(name))
            return u"it holds two entries named %1"_s.arg(shown(name));
        names.insert(name);
    }
    return std::nullopt;
}

std::optional<QString> ArchiveReader::checkMimeType()
{
    const QString notOurs = u"it is not an Orlenby project"_s;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(mArchive, 0, ZIP_FL_ENC_RAW, &st) != 0 || !st.name ||
        QByteArray(st.name) != kMimeEntry || !(st.valid & ZIP_STAT_COMP_METHOD) ||
        st.comp_method != ZIP_CM_STORE)
        return notOurs + u": it does not begin with its type"_s;
    QByteArray type;
    QString why;
    if (!readEntry(
            mArchive, 0, 256,
            [&](const char *data, qint64 size) {
                type.append(data, size);
                return true;
            },
            why))
        return why;
    if (type != QByteArrayView(ProjectFile::mimeType))
        return notOurs + u": its type is %1"_s.arg(shown(type));
    return std::nullopt;
}

std::optional<QJsonObject> ArchiveReader::readJson(QString &why)
{
    const zip_int64_t index = zip_name_locate(mArchive, kJsonEntry, ZIP_FL_ENC_RAW);
    if (index < 0) {
        why = u"it has no project.json"_s;
        return std::nullopt;
    }
    QByteArray bytes;
    if (!readEntry(
            mArchive, zip_uint64_t(index), ProjectFile::maxJsonBytes,
            [&](const char *data, qint64 size) {
                bytes.append(data, size);
                return true;
            },
            why))
        return std::nullopt;
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError) {
        why = u"its project.json is not JSON (%1 at byte %2)"_s.arg(parsed.errorString())
                  .arg(parsed.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        why = u"its project.json is not a JSON object"_s;
        return std::nullopt;
    }
    return document.object();
}

bool ArchiveReader::unpack(int pane, const QString &entry, ProjectFile::Opened &opened)
{
    const QByteArray name = entry.toUtf8();
    const zip_int64_t index = zip_name_locate(mArchive, name.constData(), ZIP_FL_ENC_RAW);
    // The mimetype and project.json are no pictures, whatever the JSON says.
    if (index <= 0 || name == kJsonEntry || isUnsafeName(name)) {
        opened.missing << entry;
        keepsItsOwn(pane, opened);
        return true;
    }
    if (mTarget) {
        opened.entries[pane] = entry;
        opened.mode = ProjectFile::Mode::Packed;
        QIODevice *device = (*mTarget)(pane);
        return !device || copyTo(pane, index, *device, opened);
    }
    if (!QDir().mkpath(mUnpackDir)) {
        opened.problem = Problem{Problem::Kind::DeviceFailed, mUnpackDir,
                                 u"the folder for the project's pictures cannot be made"_s};
        return false;
    }
    const QString suffix = safeSuffix(entry);
    const QString target =
        QDir(mUnpackDir)
            .filePath(rowKey(opened.project, pane) + (suffix.isEmpty() ? u""_s : u"."_s + suffix));
    AtomicFile out(target);
    // A copy the project can give again: no wait for the disk.
    out.setDurable(false);
    if (const FileResult r = out.open(); !r.ok) {
        opened.problem = Problem{Problem::Kind::DeviceFailed, target, r.error};
        return false;
    }
    QString why;
    QString writeError;
    QIODevice *device = out.device();
    const bool read = readEntry(
        mArchive, zip_uint64_t(index), ProjectFile::maxPictureBytes,
        [&](const char *data, qint64 size) {
            if (device->write(data, size) == size)
                return true;
            writeError = device->errorString();
            return false;
        },
        why);
    if (!writeError.isEmpty()) {
        opened.problem = Problem{Problem::Kind::DeviceFailed, target, writeError};
        return false;
    }
    if (!read) {
        opened.problem = Problem{Problem::Kind::ProjectUnreadable, mSubject, why};
        return false;
    }
    if (const FileResult r = out.commit(); !r.ok) {
        opened.problem = Problem{Problem::Kind::DeviceFailed, target, r.error};
        return false;
    }
    opened.project.parts[pane].picture.origin = QFileInfo(target).absoluteFilePath();
    opened.mode = ProjectFile::Mode::Packed;
    return true;
}

bool ArchiveReader::copyTo(int pane, zip_int64_t index, QIODevice &device,
                           ProjectFile::Opened &opened)
{
    QString why;
    QString writeError;
    const bool read = readEntry(
        mArchive, zip_uint64_t(index), ProjectFile::maxPictureBytes,
        [&](const char *data, qint64 size) {
            if (device.write(data, size) == size)
                return true;
            writeError = device.errorString();
            return false;
        },
        why);
    if (!writeError.isEmpty()) {
        opened.problem =
            Problem{Problem::Kind::DeviceFailed,
                    u"the %1's picture"_s.arg(paneName(opened.project, pane)), writeError};
        return false;
    }
    if (!read) {
        opened.problem = Problem{Problem::Kind::ProjectUnreadable, mSubject, why};
        return false;
    }
    return true;
}

void ArchiveReader::linked(int pane, const QJsonObject &object, ProjectFile::Opened &opened)
{
    const auto text = [&](QLatin1StringView key) {
        const QJsonValue v = object.value(key);
        const QString s = v.toString();
        return v.isString() && s.size() <= kMaxPathLength && !s.contains(QChar(0)) ? s : QString();
    };
    const QString relative = text("path"_L1);
    const QString absolute = text("absolute"_L1);
    if (relative.isEmpty() && absolute.isEmpty()) {
        opened.notes << u"The %1's picture is not named in a way this version reads; the pane "
                        u"keeps its default picture"_s.arg(paneName(opened.project, pane));
        keepsItsOwn(pane, opened);
        return;
    }
    if (!relative.isEmpty()) {
        const QString beside = QDir::cleanPath(QDir(mFolder).absoluteFilePath(relative));
        if (QFileInfo(beside).isFile()) {
            opened.project.parts[pane].picture.origin = beside;
            return;
        }
    }
    if (QDir::isAbsolutePath(absolute) && QFileInfo(absolute).isFile()) {
        const QString found = QDir::cleanPath(absolute);
        opened.project.parts[pane].picture.origin = found;
        if (!relative.isEmpty())
            opened.notes << u"The %1's picture is not at %2 beside the project; the one at %3 "
                            u"is used"_s.arg(paneName(opened.project, pane),
                                             DisplayText::of(relative), DisplayText::of(found));
        return;
    }
    opened.missing << (relative.isEmpty() ? absolute : relative);
    keepsItsOwn(pane, opened);
}

void ArchiveReader::keepsItsOwn(int pane, ProjectFile::Opened &opened)
{
    // A placement made for a picture that is not there is no placement of the pane's own.
    if (pane >= 0 && pane < opened.project.parts.size())
        PartLook().placeOnto(opened.project.parts[pane].picture);
}

bool ArchiveReader::readPicture(int pane, const QJsonValue &value, ProjectFile::Opened &opened)
{
    if (value.isUndefined() || value.isNull())
        return true;
    const QJsonObject object = value.toObject();
    const QJsonValue entry = object.value("entry"_L1);
    if (entry.isString() && !entry.toString().isEmpty())
        return unpack(pane, entry.toString(), opened);
    if (!value.isObject() || !entry.isUndefined()) {
        opened.notes << u"The %1's picture is not named in a way this version reads; the pane "
                        u"keeps its default picture"_s.arg(paneName(opened.project, pane));
        return true;
    }
    linked(pane, object, opened);
    return true;
}

ProjectFile::Opened ArchiveReader::read()
{
    ProjectFile::Opened opened;
    const auto refuse = [&](const QString &why) {
        opened.problem = Problem{Problem::Kind::ProjectUnreadable, mSubject, why};
        opened.project = defaultContent();
        return opened;
    };
    if (const auto why = checkEntries())
        return refuse(*why);
    if (const auto why = checkMimeType())
        return refuse(*why);
    QString why;
    const std::optional<QJsonObject> root = readJson(why);
    if (!root)
        return refuse(why);
    if (root->value("format"_L1).toString() != kFormat)
        return refuse(u"its project.json does not describe an Orlenby project"_s);
    const QJsonValue version = root->value("version"_L1);
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v < 1 || v != std::floor(v))
        return refuse(u"its project.json gives no version as a whole number"_s);
    // Beyond any version there will be, and past what a whole number here can hold.
    if (v > kLargestVersion)
        return refuse(u"its project.json gives a version too large to be one"_s);
    const QJsonValue document = root->value("document"_L1);
    if (!document.isObject())
        return refuse(u"its project.json holds no document"_s);
    const QJsonValue pictures = root->value("pictures"_L1);
    if (!pictures.isUndefined() && !pictures.isNull() && !pictures.isObject())
        return refuse(u"its project.json names its pictures in a way this version does not "
                      u"read"_s);

    QStringList notes;
    if (v > ProjectFile::version)
        notes << u"The project was saved by a newer version of Orlenby (project format %1); "
                 u"what this version does not know is left out"_s.arg(qint64(v));
    QStringList valueNotes;
    opened.project = ProjectJson::fromJson(document.toObject(), valueNotes);
    const QJsonObject named = pictures.toObject();
    opened.entries.resize(opened.project.parts.size());
    for (int pane = 0; pane < int(opened.project.parts.size()); ++pane)
        if (!readPicture(pane, named.value(rowKey(opened.project, pane)), opened)) {
            ProjectFile::Opened failed;
            failed.problem = opened.problem;
            failed.project = defaultContent();
            return failed;
        }
    notes += valueNotes;
    notes += opened.notes;
    if (notes.size() > kMaxNotes) {
        const qsizetype more = notes.size() - (kMaxNotes - 1);
        notes.resize(kMaxNotes - 1);
        notes << u"%1 more values did not read and keep their defaults"_s.arg(more);
    }
    opened.notes = notes;
    return opened;
}

// zipStart: whether the bytes begin as a zip file's first entry does, so that one without its
// directory at the end is called cut short rather than no zip file.
ProjectFile::Opened openSource(zip_source_t *source, const QString &subject, const QString &folder,
                               const QString &unpackDir, bool zipStart,
                               const ProjectFile::PictureTarget *target = nullptr)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        ProjectFile::Opened failed;
        const bool cut = zipStart && zip_error_code_zip(&error) == ZIP_ER_NOZIP;
        failed.problem = Problem{Problem::Kind::ProjectUnreadable, subject,
                                 cut ? u"it is cut short or damaged: the end of its zip "
                                       u"directory is missing"_s
                                     : zipReason(&error)};
        zip_error_fini(&error);
        failed.project = defaultContent();
        return failed;
    }
    zip_error_fini(&error);
    ProjectFile::Opened opened = ArchiveReader(archive, subject, folder, unpackDir, target).read();
    zip_discard(archive);
    if (opened.problem)
        qCWarning(lcFiles).noquote()
            << "project" << DisplayText::of(subject) << "does not open:" << opened.problem->reason;
    return opened;
}

ProjectFile::Opened failedOpen(const QString &subject, const QString &why)
{
    ProjectFile::Opened failed;
    failed.problem = Problem{Problem::Kind::ProjectUnreadable, subject, why};
    failed.project = defaultContent();
    qCWarning(lcFiles).noquote() << "project" << DisplayText::of(subject)
                                 << "does not open:" << why;
    return failed;
}

} // namespace

FileResult ProjectFile::save(const Project &shown, const QString &path, Mode mode)
{
    // Each row under its own number, whichever the window shows.
    const Project project = shown.inOrder();
    const QString folder = QFileInfo(path).absolutePath();
    QJsonObject pictures;
    const std::size_t rows = std::size_t(project.parts.size());
    std::vector<std::unique_ptr<PictureSource>> packed(rows);
    std::vector<QByteArray> entries(rows);
    for (int pane = 0; pane < int(rows); ++pane) {
        const QString &picture = project.parts.at(pane).picture.origin;
        const QString key = rowKey(project, pane);
        if (picture.isEmpty()) {
            pictures.insert(key, QJsonValue::Null);
            continue;
        }
        const QString absolute = QDir::cleanPath(QFileInfo(picture).absoluteFilePath());
        if (mode == Mode::Linked) {
            pictures.insert(key, QJsonObject{{u"path"_s, QDir(folder).relativeFilePath(absolute)},
                                             {u"absolute"_s, absolute}});
            continue;
        }
        if (const FileResult r = openPicture(absolute, packed[std::size_t(pane)]); !r.ok)
            return FileResult::failure(u"the %1's picture %2 %3"_s.arg(
                paneName(project, pane), DisplayText::of(absolute), r.error));
        const QString suffix = safeSuffix(absolute);
        const QString entry = u"pictures/"_s + key + (suffix.isEmpty() ? u""_s : u"."_s + suffix);
        entries[std::size_t(pane)] = entry.toUtf8();
        pictures.insert(key, QJsonObject{{u"entry"_s, entry}});
    }
    const QJsonObject root{{u"format"_s, kFormat},
                           {u"version"_s, version},
                           {u"document"_s, ProjectJson::toJson(project)},
                           {u"pictures"_s, pictures}};
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // What could not be opened again is not written.
    if (json.size() > maxJsonBytes)
        return FileResult::failure(u"the words and the track list are longer than a project "
                                   u"keeps"_s);

    if (!ZipLibrary::get())
        return FileResult::failure(ZipLibrary::problem());
    AtomicFile out(path);
    if (const FileResult r = out.open(); !r.ok)
        return r;
    Sink sink;
    sink.file = &out;
    zip_error_init(&sink.error);
    zip_error_t error;
    zip_error_init(&error);
    const auto fail = [&](const QString &why) {
        zip_error_fini(&error);
        zip_error_fini(&sink.error);
        out.discard();
        qCWarning(lcFiles).noquote() << "project" << DisplayText::of(path) << "not saved:" << why;
        return FileResult::failure(why);
    };
    zip_source_t *target = zip_source_function_create(sinkCallback, &sink, &error);
    if (!target)
        return fail(zipReason(&error));
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        return fail(zipReason(&error));
    }
    // Each entry from its source: false, with the archive discarded, when libzip refused it.
    const auto add = [&](const char *name, zip_source_t *source, zip_int32_t method) {
        if (!source)
            return false;
        const zip_int64_t index = zip_file_add(archive, name, source, 0);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        return zip_set_file_compression(archive, zip_uint64_t(index), method, 0) == 0;
    };
    const QByteArray type = QByteArray(mimeType.data(), mimeType.size());
    bool added = add(kMimeEntry, zip_source_buffer(archive, type.constData(), type.size(), 0),
                     ZIP_CM_STORE) &&
                 add(kJsonEntry, zip_source_buffer(archive, json.constData(), json.size(), 0),
                     ZIP_CM_DEFLATE);
    for (std::size_t pane = 0; added && pane < packed.size(); ++pane) {
        if (!packed[pane])
            continue;
        // The picture's own bytes, stored: no decoding, no packing, the file as it is.
        zip_source_t *source = zip_source_function(archive, pictureCallback, packed[pane].get());
        if (source)
            (void)packed[pane].release(); // the source frees it now
        added = add(entries[pane].constData(), source, ZIP_CM_STORE);
    }
    if (!added) {
        const QString why = zipReason(zip_get_error(archive));
        zip_discard(archive);
        return fail(why);
    }
    if (zip_close(archive) != 0) {
        const QString why = sink.why.isEmpty() ? zipReason(zip_get_error(archive)) : sink.why;
        zip_discard(archive);
        return fail(why);
    }
    zip_error_fini(&error);
    zip_error_fini(&sink.error);
    return FileResult::success();
}

ProjectFile::Opened ProjectFile::open(const QString &path, const QString &unpackDir)
{
    return openFile(path, unpackDir, nullptr);
}

ProjectFile::Opened ProjectFile::openInPlace(const QString &path, const PictureTarget &target)
{
    return openFile(path, {}, &target);
}

ProjectFile::Opened ProjectFile::openFile(const QString &path, const QString &unpackDir,
                                          const PictureTarget *target)
{
    if (!ZipLibrary::get())
        return failedOpen(path, ZipLibrary::problem());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failedOpen(path, FileReader::describeError(errno));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return failedOpen(path, folder ? u"it is a folder"_s : u"it is not a regular file"_s);
    }
    if (st.st_size > kMaxFileBytes) {
        ::close(fd);
        return failedOpen(path, u"it is larger than a project can be"_s);
    }
    char start[4] = {};
    const bool zipStart = ::pread(fd, start, sizeof start, 0) == sizeof start &&
                          QByteArrayView(start, sizeof start) == kZipStart;
    FILE *file = ::fdopen(fd, "rb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        return failedOpen(path, FileReader::describeError(why));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        std::fclose(file);
        const QString why = zipReason(&error);
        zip_error_fini(&error);
        return failedOpen(path, why);
    }
    zip_error_fini(&error);
    return openSource(source, path, QFileInfo(path).absolutePath(), unpackDir, zipStart, target);
}

ProjectFile::Opened ProjectFile::read(const QByteArray &bytes, const QString &folder,
                                      const QString &unpackDir)
{
    const QString subject = QDir(folder).filePath(u"project."_s + suffix);
    if (!ZipLibrary::get())
        return failedOpen(subject, ZipLibrary::problem());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
    if (!source) {
        const QString why = zipReason(&error);
        zip_error_fini(&error);
        return failedOpen(subject, why);
    }
    zip_error_fini(&error);
    return openSource(source, subject, QDir(folder).absolutePath(), unpackDir,
                      bytes.startsWith(kZipStart));
}
