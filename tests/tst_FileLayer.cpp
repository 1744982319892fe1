// The file layer under faults: every reader and writer of the program's files against a full
// disk, a user without rights and the special files a name can stand for (FIFO, device,
// folder, links to them, a link loop). Nothing may hang, every refusal says why, and no file
// that was there is ever emptied, cut short or replaced.
#include "FileFaults.h"
#include "model/LayoutFile.h"
#include "model/OneLineFile.h"
#include "model/PictureCache.h"
#include "model/PictureLoader.h"
#include "model/SkinPicture.h"
#include "model/WorkingCopy.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "widgets/TextWindow.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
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

private:
    std::unique_ptr<QTemporaryDir> mDir;
    QString path(const QString &name) const { return mDir->filePath(name); }
};

void TestFileLayer::init()
{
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
    const QList<std::pair<QString, QString>> targets = {{u"layout"_s, u"currentconfig.ini"_s},
                                                        {u"layout"_s, u"my layout.cfg"_s},
                                                        {u"one line"_s, u"skin.ini"_s},
                                                        {u"one line"_s, u"col.ini"_s},
                                                        {u"working copy"_s, u"tmp1"_s}};
    const QList<std::pair<QString, QString>> faults = {{u"full disk"_s, kNoSpace},
                                                       {u"read-only folder"_s, kDenied},
                                                       {u"read-only file"_s, kDenied}};
    for (const auto &[fault, reason] : faults)
        for (const auto &[writer, name] : targets)
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(fault))
                << writer << name << fault << reason;
    QTest::newRow("tmp2 bigger than the room left")
        << u"big working copy"_s << u"tmp2"_s << u"nearly full disk"_s << kNoSpace;
}

void TestFileLayer::writeFaults()
{
    QFETCH(QString, writer);
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(QString, reason);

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
    for (const QString &writer : {u"layout"_s, u"one line"_s, u"working copy"_s}) {
        QTest::addRow("%s, absolute link", qPrintable(writer)) << writer << false;
        QTest::addRow("%s, relative link through a link", qPrintable(writer)) << writer << true;
    }
}

void TestFileLayer::linkedFileIsWrittenThrough()
{
    QFETCH(QString, writer);
    QFETCH(bool, relative);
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

QTEST_GUILESS_MAIN(TestFileLayer)
#include "tst_FileLayer.moc"
