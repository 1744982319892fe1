// The file layer under faults: every reader and writer of the program's files against a full
// disk, a user without rights and the special files a name can stand for (FIFO, device,
// folder, links to them, a link loop), other users' links in shared folders, and a write that is
// killed half-way. Nothing may hang, every refusal says why, no file that was there is ever
// emptied, cut short or replaced, and nothing is left behind.
#include "FileFaults.h"
#include "cli/CommandLine.h"
#include "model/document/LayoutFile.h"
#include "model/pictures/PictureCache.h"
#include "model/pictures/PictureLoader.h"
#include "model/pictures/SkinPicture.h"
#include "model/pictures/WorkingCopy.h"
#include "model/settings/OneLineFile.h"
#include "model/settings/ProgramFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/ProgramFolder.h"
#include "widgets/TextWindow.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using FileFaults::runBounded;

namespace {

const QString kNoSpace = u"No space left on device"_s;
const QString kDenied = u"Permission denied"_s;

// A small picture that is whole, for the readers that want one.
QImage smallPicture()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The writers, each writing something different from what the old file holds. The result is
// empty on success, otherwise the reason.
QString writeWith(const QString &writer, const QString &path)
{
    if (writer == "layout"_L1)
        return LayoutFile::write(path, LayoutRecord::initial()).error;
    if (writer == "one line"_L1)
        return OneLineFile::write(path, u"noskin"_s).error;
    if (writer == "working copy"_L1)
        return WorkingCopy::write(smallPicture(), path).error;
    if (writer == "big working copy"_L1) {
        QImage big(600, 400, QImage::Format_RGB32);
        big.fill(Qt::yellow);
        return WorkingCopy::write(big, path).error;
    }
    return u"no such writer"_s;
}

// The readers, each as the program uses it. Empty when the file was read, otherwise the
// reason, or "refused" where the program's reader gives none.
QString readWith(const QString &reader, const QString &path)
{
    const auto refused = [](bool empty) { return empty ? u"refused"_s : QString(); };
    if (reader == "layout"_L1) {
        const LayoutFile::ReadResult r = LayoutFile::read(path);
        return r.complete() ? QString() : r.error;
    }
    if (reader == "one line"_L1)
        return refused(OneLineFile::readFirstLine(path).isEmpty());
    if (reader == "readme"_L1)
        return refused(TextWindow::readText(path).isEmpty());
    if (reader == "skin"_L1)
        return SkinPicture::load(path, QSize(100, 100)).error;
    if (reader == "picture"_L1)
        return PictureLoader::load(path).error;
    if (reader == "working copy at print"_L1) {
        PictureCache cache;
        return refused(cache.scaled(path, QSize(10, 10)).isNull());
    }
    return u"no such reader"_s;
}

// What each reader is given when the file is an ordinary one it can read.
QByteArray goodContent(const QString &reader)
{
    if (reader == "layout"_L1)
        return LayoutFile::format(LayoutRecord::initial());
    if (reader == "one line"_L1 || reader == "readme"_L1)
        return "some text\r\n";
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    smallPicture().save(&buffer, "BMP");
    return bmp;
}

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool makeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

// Everything in a folder, hidden files too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Sets a file's (or a link's own) time back by seconds.
bool age(const QString &path, qint64 seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= time_t(seconds);
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

bool owner(const QString &path, uint uid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// A user who is neither the test nor "nobody".
constexpr uint kOther = 65533;

} // namespace

class TestFileLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writeFaults_data();
    void writeFaults();
    void specialFilesAreNotRead_data();
    void specialFilesAreNotRead();
    void specialFilesAreNotReplaced_data();
    void specialFilesAreNotReplaced();
    void linkedFileIsWrittenThrough_data();
    void linkedFileIsWrittenThrough();
    void readerCapsWhatItReads();
    void readmeShowsOnlyItsStart();
    void replacedFileKeepsItsOwnerAndMode();
    void linkRule_data();
    void linkRule();
    void linksInSharedFolders_data();
    void linksInSharedFolders();
    void killedWriteLeavesNothing_data();
    void killedWriteLeavesNothing();
    void staleTemporaries_data();
    void staleTemporaries();
    void commandLineStartRemovesStaleTemporaries();

private:
    std::unique_ptr<QTemporaryDir> mDir;
    QString path(const QString &name) const { return mDir->filePath(name); }
};

void TestFileLayer::init()
{
    AtomicFile::setUnnamedFiles(true);
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    // "nobody" must reach into the folder to be refused by the folder or the file, not before.
    QCOMPARE(::chmod(QFile::encodeName(mDir->path()).constData(), 0755), 0);
}

// A full disk (with a little room left for the big working copy, which then runs out half-way)
// and a user who may not write: the old file stays byte for byte, nothing is left beside it,
// and the reason is the system's.
void TestFileLayer::writeFaults_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("unnamed");
    const QList<std::pair<QString, QString>> targets = {{u"layout"_s, u"currentconfig.ini"_s},
                                                        {u"layout"_s, u"my layout.cfg"_s},
                                                        {u"one line"_s, u"skin.ini"_s},
                                                        {u"one line"_s, u"col.ini"_s},
                                                        {u"working copy"_s, u"tmp1"_s}};
    const QList<std::pair<QString, QString>> faults = {{u"full disk"_s, kNoSpace},
                                                       {u"read-only folder"_s, kDenied},
                                                       {u"read-only file"_s, kDenied}};
    // Through a file without a name, and through a named temporary file as on a file system
    // that has none.
    for (const bool unnamed : {true, false}) {
        const char *how = unnamed ? "unnamed" : "named";
        for (const auto &[fault, reason] : faults)
            for (const auto &[writer, name] : targets)
                QTest::addRow("%s, %s, %s", qPrintable(name), qPrintable(fault), how)
                    << writer << name << fault << reason << unnamed;
        QTest::addRow("tmp2 bigger than the room left, %s", how)
            << u"big working copy"_s << u"tmp2"_s << u"nearly full disk"_s << kNoSpace << unnamed;
    }
}

void TestFileLayer::writeFaults()
{
    QFETCH(QString, writer);
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, unnamed);
    AtomicFile::setUnnamedFiles(unnamed);

    const bool asNobody = fault.startsWith("read-only"_L1);
    if (asNobody && !FileFaults::canChangeUser())
        QSKIP("only root can run a part of the test as a user without rights");
    const QString folder = path(u"folder"_s);
    std::optional<FileFaults::SmallDisk> disk;
    if (asNobody) {
        QVERIFY(QDir().mkpath(folder));
        // Root's folder: nobody can read it but not add to it. Or nobody's folder with a file
        // nobody may only read.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(),
                         fault == "read-only folder"_L1 ? 0755 : 0777),
                 0);
    } else {
        disk.emplace(folder);
        if (!disk->error().isEmpty())
            QSKIP(qPrintable(disk->error()));
    }
    const QString target = folder + u'/' + name;
    QByteArray old;
    if (writer.contains("working copy"_L1)) {
        QBuffer buffer(&old);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(QImage(3, 2, QImage::Format_RGB32).save(&buffer, "BMP"));
    } else {
        old = "the old content\r\n";
    }
    writeFile(target, old, fault == "read-only file"_L1 ? 0444 : 0644);
    if (disk)
        QVERIFY(disk->fill(fault == "nearly full disk"_L1 ? 64 * 1024 : 0));
    const QByteArray before = FileFaults::snapshot(folder);

    const std::optional<QString> error =
        runBounded([&] { return writeWith(writer, target); }, asNobody);
    QVERIFY2(error, "the write did not end");
    QCOMPARE(*error, reason);
    QCOMPARE(readFile(target), old);
    QCOMPARE(FileFaults::snapshot(folder), before);
}

// Names that lead to something no reader may open: a FIFO would block it for ever, a device
// never ends, a folder is no file, a loop leads nowhere, and a file the user may not read is
// refused with the system's reason.
void TestFileLayer::specialFilesAreNotRead_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // the reader's words, or "refused" where it has none
    const QStringList readers = {u"layout"_s, u"one line"_s, u"readme"_s,
                                 u"skin"_s,   u"picture"_s,  u"working copy at print"_s};
    const QList<std::pair<QString, QString>> kinds = {
        {u"FIFO"_s, u"is not a regular file"_s},
        {u"link to a FIFO"_s, u"is not a regular file"_s},
        {u"link to /dev/zero"_s, u"is not a regular file"_s},
        {u"folder"_s, u"is a folder"_s},
        {u"link to a folder"_s, u"is a folder"_s},
        {u"link loop"_s, u"Too many levels of symbolic links"_s},
        {u"unreadable file"_s, kDenied},
        {u"missing file"_s, u"No such file or directory"_s},
        {u"regular file"_s, QString()}};
    const QStringList withoutReason = {u"one line"_s, u"readme"_s, u"working copy at print"_s};
    for (const QString &reader : readers)
        for (const auto &[kind, reason] : kinds)
            QTest::addRow("%s: %s", qPrintable(reader), qPrintable(kind))
                << reader << kind
                << (withoutReason.contains(reader) && !reason.isEmpty() ? u"refused"_s : reason);
}

void TestFileLayer::specialFilesAreNotRead()
{
    QFETCH(QString, reader);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const bool asNobody = kind == "unreadable file"_L1;
    if (asNobody && !FileFaults::canChangeUser())
        QSKIP("root reads any file: the unreadable file needs another user");
    const QString name = path(u"it"_s);
    const QByteArray fifo = QFile::encodeName(path(u"fifo"_s));
    QCOMPARE(::mkfifo(fifo.constData(), 0666), 0);
    QVERIFY(QDir().mkpath(path(u"folder"_s)));
    if (kind == "FIFO"_L1)
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0666), 0);
    else if (kind == "link to a FIFO"_L1)
        QVERIFY(makeLink(path(u"fifo"_s), name));
    else if (kind == "link to /dev/zero"_L1)
        QVERIFY(makeLink(u"/dev/zero"_s, name));
    else if (kind == "folder"_L1)
        QVERIFY(QDir().mkpath(name));
    else if (kind == "link to a folder"_L1)
        QVERIFY(makeLink(path(u"folder"_s), name));
    else if (kind == "link loop"_L1)
        QVERIFY(makeLink(path(u"other"_s), name) && makeLink(name, path(u"other"_s)));
    else if (kind == "unreadable file"_L1)
        writeFile(name, goodContent(reader), 0000);
    else if (kind == "regular file"_L1)
        writeFile(name, goodContent(reader));
    const QByteArray before = FileFaults::snapshot(mDir->path());

    const std::optional<QString> got = runBounded([&] { return readWith(reader, name); }, asNobody);
    QVERIFY2(got, "the read did not end");
    QCOMPARE(*got, reason);
    QCOMPARE(FileFaults::snapshot(mDir->path()), before);
}

// The same names as targets of every writer: refused, and left exactly as they were.
void TestFileLayer::specialFilesAreNotReplaced_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QList<std::pair<QString, QString>> kinds = {
        {u"FIFO"_s, u"is not a regular file"_s},
        {u"link to a FIFO"_s, u"is not a regular file"_s},
        {u"device"_s, u"is not a regular file"_s},
        {u"link to a device"_s, u"is not a regular file"_s},
        {u"folder"_s, u"is a folder"_s},
        {u"link to a folder"_s, u"is a folder"_s},
        {u"link loop"_s, u"Too many levels of symbolic links"_s},
        {u"file nobody may write"_s, kDenied}};
    for (const QString &writer : {u"layout"_s, u"one line"_s, u"working copy"_s})
        for (const auto &[kind, reason] : kinds)
            QTest::addRow("%s: %s", qPrintable(writer), qPrintable(kind))
                << writer << kind << reason;
}

void TestFileLayer::specialFilesAreNotReplaced()
{
    QFETCH(QString, writer);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const bool asNobody = kind == "file nobody may write"_L1;
    if (asNobody && !FileFaults::canChangeUser())
        QSKIP("root writes any file: the file that may not be written needs another user");
    // The device is a node of our own (the null device's numbers), never one in /dev: a
    // writer that went wrong must not be able to replace a device the machine uses.
    const QByteArray device = QFile::encodeName(path(u"device"_s));
    if (kind.contains("device"_L1) &&
        ::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("cannot make a device node here");
    // The folder is open to all, so that only the target itself can refuse.
    QCOMPARE(::chmod(QFile::encodeName(mDir->path()).constData(), 0777), 0);
    const QString name = path(u"it"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0666), 0);
    QVERIFY(QDir().mkpath(path(u"folder/inside"_s)));
    if (kind == "FIFO"_L1)
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0666), 0);
    else if (kind == "link to a FIFO"_L1)
        QVERIFY(makeLink(path(u"fifo"_s), name));
    else if (kind == "device"_L1)
        QCOMPARE(::rename(device.constData(), QFile::encodeName(name).constData()), 0);
    else if (kind == "link to a device"_L1)
        QVERIFY(makeLink(path(u"device"_s), name));
    else if (kind == "folder"_L1)
        QVERIFY(QDir().mkpath(name));
    else if (kind == "link to a folder"_L1)
        QVERIFY(makeLink(path(u"folder"_s), name));
    else if (kind == "link loop"_L1)
        QVERIFY(makeLink(path(u"other"_s), name) && makeLink(name, path(u"other"_s)));
    else if (kind == "file nobody may write"_L1)
        writeFile(name, "kept\r\n", 0444);
    const QByteArray before =
        FileFaults::snapshot(mDir->path()) + FileFaults::snapshot(path(u"folder"_s));

    const std::optional<QString> got =
        runBounded([&] { return writeWith(writer, name); }, asNobody);
    QVERIFY2(got, "the write did not end");
    QCOMPARE(*got, reason);
    QCOMPARE(FileFaults::snapshot(mDir->path()) + FileFaults::snapshot(path(u"folder"_s)), before);
}

// currentconfig.ini (or any file the program writes) as a link to a regular file: the file
// it leads to is replaced, the link stays.
void TestFileLayer::linkedFileIsWrittenThrough_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("unnamed");
    for (const bool unnamed : {true, false}) {
        const char *how = unnamed ? "unnamed" : "named";
        for (const QString &writer : {u"layout"_s, u"one line"_s, u"working copy"_s}) {
            QTest::addRow("%s, absolute link, %s", qPrintable(writer), how)
                << writer << false << unnamed;
            QTest::addRow("%s, relative link through a link, %s", qPrintable(writer), how)
                << writer << true << unnamed;
        }
    }
}

void TestFileLayer::linkedFileIsWrittenThrough()
{
    QFETCH(QString, writer);
    QFETCH(bool, relative);
    QFETCH(bool, unnamed);
    AtomicFile::setUnnamedFiles(unnamed);
    QVERIFY(QDir().mkpath(path(u"elsewhere"_s)));
    const QString real = path(u"elsewhere/real.ini"_s);
    writeFile(real, "old\r\n", 0640);
    const QString link = path(u"currentconfig.ini"_s);
    if (relative) {
        QVERIFY(makeLink(u"elsewhere/hop"_s, link));
        QVERIFY(makeLink(u"real.ini"_s, path(u"elsewhere/hop"_s)));
    } else {
        QVERIFY(makeLink(real, link));
    }
    QCOMPARE(writeWith(writer, link), QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(link), readFile(real));
    QVERIFY(readFile(real) != "old\r\n");
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // Nothing left beside it.
    QCOMPARE(QDir(path(u"elsewhere"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             relative ? QStringList({u"hop"_s, u"real.ini"_s}) : QStringList({u"real.ini"_s}));
}

// A reader reads at most its cap, and says when there was more.
void TestFileLayer::readerCapsWhatItReads()
{
    const QString name = path(u"big"_s);
    writeFile(name, QByteArray(100, 'x'));
    const FileReader::Result exact = FileReader::read(name, 100);
    QVERIFY(exact.ok());
    QCOMPARE(exact.data.size(), 100);
    QVERIFY(!exact.truncated);
    const FileReader::Result cut = FileReader::read(name, 99);
    QVERIFY(cut.ok());
    QCOMPARE(cut.data.size(), 99);
    QVERIFY(cut.truncated);
}

// What's New shows the first megabyte of a long readme.txt and says so; a short one whole.
void TestFileLayer::readmeShowsOnlyItsStart()
{
    const QString name = path(u"readme.txt"_s);
    QByteArray text;
    while (text.size() < 3 * TextWindow::maxBytes)
        text += "A line of the readme.\r\n";
    writeFile(name, text);
    const QString shown = TextWindow::readText(name);
    const QString note = u"(Only the first megabyte of readme.txt is shown.)"_s;
    QVERIFY(shown.endsWith(note + u'\n'));
    QVERIFY(shown.startsWith(u"A line of the readme.\nA line"_s));
    QVERIFY(shown.size() < TextWindow::maxBytes + 100);
    QVERIFY(!shown.contains(u'\r'));

    writeFile(name, "Short.\r\n");
    QCOMPARE(TextWindow::readText(name), u"Short.\n"_s);
}

// Root replacing a user's file gives the new file the old one's owner and mode.
void TestFileLayer::replacedFileKeepsItsOwnerAndMode()
{
    if (!FileFaults::canChangeUser())
        QSKIP("only root can give a file to another user");
    const QString name = path(u"col.ini"_s);
    writeFile(name, "0\r\n", 0604);
    QCOMPARE(::chown(QFile::encodeName(name).constData(), FileFaults::nobody, FileFaults::nobody),
             0);
    QVERIFY(OneLineFile::write(name, u"255"_s).ok);
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(FileFaults::nobody));
    QCOMPARE(st.st_gid, gid_t(FileFaults::nobody));
    QCOMPARE(st.st_mode & 07777, mode_t(0604));
    QCOMPARE(readFile(name), QByteArray("255\r\n"));
}

// The kernel's protected_symlinks rule, with the users named: only a folder that is both sticky
// and writable by everyone restricts links, and there only the link's owner and the folder's
// owner may have it followed.
void TestFileLayer::linkRule_data()
{
    QTest::addColumn<uint>("linkOwner");
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<uint>("folderOwner");
    QTest::addColumn<uint>("user");
    QTest::addColumn<bool>("followed");
    const uint me = 1000, other = 1001, root = 0;
    QTest::newRow("private folder") << other << 0755u << other << me << true;
    QTest::newRow("writable by all, not sticky") << other << 0777u << root << me << true;
    QTest::newRow("sticky, only its owner writes") << other << 01755u << root << me << true;
    QTest::newRow("/tmp, my link") << me << 01777u << root << me << true;
    QTest::newRow("/tmp, root's link") << root << 01777u << root << me << true;
    QTest::newRow("/tmp, another user's link") << other << 01777u << root << me << false;
    QTest::newRow("/tmp, another user's link, followed by root")
        << other << 01777u << root << root << false;
    QTest::newRow("shared folder of the link's owner") << other << 01777u << other << me << true;
    QTest::newRow("sticky, group and others write") << other << 01777u << 1002u << me << false;
    QTest::newRow("sticky, only the group writes") << other << 01775u << 1002u << me << true;
}

void TestFileLayer::linkRule()
{
    QFETCH(uint, linkOwner);
    QFETCH(uint, folderMode);
    QFETCH(uint, folderOwner);
    QFETCH(uint, user);
    QFETCH(bool, followed);
    QCOMPARE(AtomicFile::mayFollowLink(linkOwner, S_IFDIR | folderMode, folderOwner, user),
             followed);
}

// Real links in real folders, owned by other users with chown: a write follows a link only as
// the kernel's rule lets it, at every hop of a chain, and a refused write leaves every file and
// link as it was. "me" is the writer: root, or nobody for rows run as nobody.
void TestFileLayer::linksInSharedFolders_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<uint>("folderMode"); // of "shared"
    QTest::addColumn<QString>("folderOwner");
    QTest::addColumn<QString>("linkOwner"); // of the link in "shared"
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<bool>("followed");
    const QString me = u"me"_s, other = u"other"_s, root = u"root"_s;
    const QString link = u"link"_s;
    QTest::newRow("own link in own folder") << link << 0755u << me << me << false << true;
    QTest::newRow("own link in own shared folder") << link << 01777u << me << me << false << true;
    QTest::newRow("other user's link in sticky world-writable folder")
        << link << 01777u << root << other << false << false;
    QTest::newRow("other user's link in sticky world-writable folder, as nobody")
        << link << 01777u << root << other << true << false;
    QTest::newRow("root's link in root's shared folder, as nobody")
        << link << 01777u << root << root << true << true;
    QTest::newRow("own link in root's shared folder, as nobody")
        << link << 01777u << root << me << true << true;
    QTest::newRow("link owned by the folder's owner")
        << link << 01777u << other << other << false << true;
    QTest::newRow("own link in another user's shared folder")
        << link << 01777u << other << me << false << true;
    QTest::newRow("other user's link, folder not sticky")
        << link << 0777u << root << other << false << true;
    QTest::newRow("other user's link, sticky folder not world-writable")
        << link << 01755u << root << other << false << true;
    QTest::newRow("chain: own link, then other user's link in shared folder")
        << u"own then shared"_s << 01777u << root << other << false << false;
    QTest::newRow("chain: other user's link in shared folder, then own link")
        << u"shared then own"_s << 01777u << root << other << false << false;
    QTest::newRow("chain: own link, then folder owner's link in shared folder")
        << u"own then shared"_s << 01777u << other << other << false << true;
    QTest::newRow("chain: relative links, own then other user's")
        << u"relative"_s << 01777u << root << other << false << false;
    QTest::newRow("other user's link to a folder on the way")
        << u"folder link"_s << 01777u << root << other << false << false;
    QTest::newRow("folder owner's link to a folder on the way")
        << u"folder link"_s << 01777u << other << other << false << true;
    QTest::newRow("other user's link to a file not there yet")
        << u"new file"_s << 01777u << root << other << false << false;
    QTest::newRow("folder owner's link to a file not there yet")
        << u"new file"_s << 01777u << other << other << false << true;
}

void TestFileLayer::linksInSharedFolders()
{
    QFETCH(QString, chain);
    QFETCH(uint, folderMode);
    QFETCH(QString, folderOwner);
    QFETCH(QString, linkOwner);
    QFETCH(bool, asNobody);
    QFETCH(bool, followed);
    if (!FileFaults::canChangeUser())
        QSKIP("only root can make links and folders of other users");
    const uint me = asNobody ? FileFaults::nobody : 0;
    const auto uidOf = [&](const QString &who) {
        return who == "me"_L1 ? me : who == "root"_L1 ? 0u : kOther;
    };
    // The victim's folder and file, which nobody may write too when the row runs as nobody.
    const QString home = path(u"home"_s), notes = path(u"home/notes.txt"_s);
    QVERIFY(QDir().mkpath(home));
    QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0777), 0);
    writeFile(notes, "the victim's notes\n", 0666);
    const QString shared = path(u"shared"_s);
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(owner(shared, uidOf(folderOwner)));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), folderMode), 0);
    // The writer's own link, in a folder of the test's that nobody shares.
    const QString own = path(u"own.pdf"_s);
    QString target = path(u"shared/cover.pdf"_s), written = notes;
    if (chain == "link"_L1) {
        QVERIFY(makeLink(notes, target));
    } else if (chain == "own then shared"_L1) {
        QVERIFY(makeLink(notes, target));
        QVERIFY(makeLink(target, own));
        QVERIFY(owner(own, me));
        target = own;
    } else if (chain == "shared then own"_L1) {
        QVERIFY(makeLink(notes, own));
        QVERIFY(owner(own, me));
        QVERIFY(makeLink(own, target));
    } else if (chain == "relative"_L1) {
        QVERIFY(makeLink(u"../home/notes.txt"_s, target));
        QVERIFY(makeLink(u"shared/cover.pdf"_s, own));
        QVERIFY(owner(own, me));
        target = own;
    } else if (chain == "folder link"_L1) {
        QVERIFY(makeLink(home, path(u"shared/docs"_s)));
        QVERIFY(owner(path(u"shared/docs"_s), uidOf(linkOwner)));
        target = path(u"shared/docs/notes.txt"_s);
    } else if (chain == "new file"_L1) {
        written = path(u"home/new.pdf"_s);
        QVERIFY(makeLink(written, target));
    }
    if (chain != "folder link"_L1)
        QVERIFY(owner(path(u"shared/cover.pdf"_s), uidOf(linkOwner)));
    const QByteArray before = FileFaults::snapshot(mDir->path()) + FileFaults::snapshot(home) +
                              FileFaults::snapshot(shared);

    const std::optional<QString> error =
        runBounded([&] { return AtomicFile::write(target, "the new content\n").error; }, asNobody);
    QVERIFY2(error, "the write did not end");
    if (!followed) {
        QVERIFY2(error->contains("is another user's link in the shared folder"_L1) &&
                     error->contains(shared),
                 qPrintable(*error));
        QCOMPARE(FileFaults::snapshot(mDir->path()) + FileFaults::snapshot(home) +
                     FileFaults::snapshot(shared),
                 before);
        return;
    }
    QCOMPARE(*error, QString());
    QCOMPARE(readFile(written), QByteArray("the new content\n"));
    // Links stay links; nothing is left beside the file.
    QVERIFY(QFileInfo(chain == "folder link"_L1 ? path(u"shared/docs"_s) : target).isSymLink());
    QCOMPARE(entries(home).size(), 1 + (chain == "new file"_L1));
}

// A write killed half-way through a large file: with a file without a name there is nothing
// left to clean up, and the old file is as it was. On the named path (file systems without
// unnamed files) the hidden file is left behind, and the next start clears it once it has been
// untouched for long enough.
void TestFileLayer::killedWriteLeavesNothing_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("over tmp1, unnamed") << true << true;
    QTest::newRow("new tmp1, unnamed") << false << true;
    QTest::newRow("over tmp1, named") << true << false;
}

void TestFileLayer::killedWriteLeavesNothing()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, unnamed);
    AtomicFile::setUnnamedFiles(unnamed);
    const QString folder = path(u"program"_s);
    QVERIFY(QDir().mkpath(folder));
    ProgramFolder::setPath(folder);
    const QString target = folder + u"/tmp1"_s;
    const QByteArray old = "BM the old working copy";
    if (targetExists)
        writeFile(target, old);

    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        AtomicFile file(target);
        file.setDurable(false);
        if (!file.open().ok)
            ::_exit(1);
        const char how = file.isUnnamed() ? 'U' : 'N';
        const QByteArray chunk(1 << 20, 'k');
        for (int i = 0; i < 256; ++i) {
            if (file.device()->write(chunk) != chunk.size())
                ::_exit(2);
            if (i == 8 && ::write(ready[1], &how, 1) != 1)
                ::_exit(3);
        }
        ::pause(); // never committed: the kill comes first
        ::_exit(4);
    }
    ::close(ready[1]);
    char how = 0;
    pollfd p{ready[0], POLLIN, 0};
    const bool writing = ::poll(&p, 1, 20000) == 1 && ::read(ready[0], &how, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    QVERIFY2(writing, "the child never got to writing");
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(how, unnamed ? 'U' : 'N');

    const QStringList left = entries(folder);
    if (targetExists)
        QCOMPARE(readFile(target), old);
    if (unnamed) {
        QCOMPARE(left, targetExists ? QStringList{u"tmp1"_s} : QStringList());
        return;
    }
    const QStringList hidden = left.filter(QRegularExpression(u"^\\.tmp1\\.[A-Za-z0-9]{6}$"_s));
    QCOMPARE(hidden.size(), 1);
    QVERIFY(QFileInfo(folder + u'/' + hidden.first()).size() > (8 << 20));
    QCOMPARE(ProgramFiles::removeStaleTemporaries(), QStringList()); // still fresh
    QVERIFY(age(folder + u'/' + hidden.first(), ProgramFiles::staleTemporaryAgeSeconds + 60));
    QCOMPARE(ProgramFiles::removeStaleTemporaries(), hidden);
    QCOMPARE(entries(folder), QStringList{u"tmp1"_s});
}

// What a start clears from the program folder: the hidden temporary files of the program's own
// files that no write has touched for a while, and nothing else.
void TestFileLayer::staleTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("removed");
    const QString file = u"file"_s;
    QTest::newRow("stale working copy") << u".tmp1.aB3dE9"_s << file << true << true;
    QTest::newRow("stale layout") << u".currentconfig.ini.Zz0Zz0"_s << file << true << true;
    QTest::newRow("stale settings") << u".settings.ini.q1W2e3"_s << file << true << true;
    QTest::newRow("stale rows of a turned JPEG") << u"{rows}"_s << file << true << true;
    QTest::newRow("fresh working copy: a write may still run")
        << u".tmp1.aB3dE9"_s << file << false << false;
    QTest::newRow("not a file of the program's") << u".cover.pdf.aB3dE9"_s << file << true << false;
    QTest::newRow("a file of the program's itself") << u"tmp1"_s << file << true << false;
    QTest::newRow("random part too short") << u".tmp1.aB3dE"_s << file << true << false;
    QTest::newRow("random part too long") << u".tmp1.aB3dE9x"_s << file << true << false;
    QTest::newRow("random part not letters and digits")
        << u".tmp1.aB3-E9"_s << file << true << false;
    QTest::newRow("a link, and what it leads to")
        << u".tmp2.LnK123"_s << u"link"_s << true << false;
    QTest::newRow("a folder") << u".tmp3.DiR123"_s << u"folder"_s << true << false;
    QTest::newRow("another user's file") << u".tmp1.NoB123"_s << u"nobody's"_s << true << false;
}

void TestFileLayer::staleTemporaries()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, old);
    QFETCH(bool, removed);
    if (kind == "nobody's"_L1 && !FileFaults::canChangeUser())
        QSKIP("only root can give a file away");
    const QString folder = path(u"program"_s), elsewhere = path(u"kept.bmp"_s);
    QVERIFY(QDir().mkpath(folder));
    ProgramFolder::setPath(folder);
    writeFile(elsewhere, "kept");
    QVERIFY(age(elsewhere, 3600));
    if (name == "{rows}"_L1) {
        // Named as the JPEG reader's own temporary file names it.
        QTemporaryFile rows(folder + u"/.rows-XXXXXX"_s);
        rows.setAutoRemove(false);
        QVERIFY(rows.open());
        name = QFileInfo(rows.fileName()).fileName();
    }
    const QString entry = folder + u'/' + name;
    if (kind == "link"_L1)
        QVERIFY(makeLink(elsewhere, entry));
    else if (kind == "folder"_L1)
        QVERIFY(QDir().mkpath(entry));
    else
        writeFile(entry, "half a file");
    if (kind == "nobody's"_L1)
        QVERIFY(owner(entry, FileFaults::nobody));
    if (old)
        QVERIFY(age(entry, ProgramFiles::staleTemporaryAgeSeconds + 60));

    QCOMPARE(ProgramFiles::removeStaleTemporaries(), removed ? QStringList{name} : QStringList());
    QCOMPARE(entries(folder), removed ? QStringList() : QStringList{name});
    QCOMPARE(readFile(elsewhere), QByteArray("kept"));
}

// A run of the command line clears the folder it is given before it does anything else.
void TestFileLayer::commandLineStartRemovesStaleTemporaries()
{
    const QString folder = path(u"program"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString stale = folder + u"/.tmp1.aB3dE9"_s, fresh = folder + u"/.tmp2.aB3dE9"_s;
    writeFile(stale, "half a file");
    writeFile(fresh, "a write still running");
    QVERIFY(age(stale, ProgramFiles::staleTemporaryAgeSeconds + 60));
    QCOMPARE(CommandLine::useFolder(QFile::encodeName(folder)), QString());
    QCOMPARE(entries(folder), QStringList{u".tmp2.aB3dE9"_s});
}

QTEST_GUILESS_MAIN(TestFileLayer)
#include "tst_FileLayer.moc"
