// One instance per program folder, across real processes and users: a second start on the
// same folder is refused, whoever holds it; another folder is not; a crashed instance's lock does
// not block the next start; and nothing another user can plant or pre-create switches it off.
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Method = InstanceLock::Method;
using State = InstanceLock::State;

namespace {
// A child process that takes the lock, reports whether it got it, and then waits for a word
// from the test: it ends with _exit, so no destructor removes its lock file, just as when a
// running program crashes or is killed.
class LockHolder
{
public:
    // env: variables the child sets before it takes the lock, as a start from another shell.
    // method: one way of locking alone instead of acquire().
    LockHolder(const QString &runtimeFolder, const QString &programFolder, uid_t uid = ::getuid(),
               const QList<QPair<QByteArray, QByteArray>> &env = {},
               std::optional<Method> method = std::nullopt)
    {
        if (::pipe(mToChild) != 0 || ::pipe(mFromChild) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0) {
            char got = '0';
            for (const auto &[name, value] : env) {
                if (value.isEmpty())
                    ::unsetenv(name.constData());
                else
                    ::setenv(name.constData(), value.constData(), 1);
            }
            // Another user as setpriv --reuid --regid --clear-groups makes one.
            const bool became = uid == ::getuid() || (::setgroups(0, nullptr) == 0 &&
                                                      ::setgid(uid) == 0 && ::setuid(uid) == 0);
            if (became) {
                InstanceLock lock(runtimeFolder);
                got = (method ? lock.tryMethod(*method, programFolder) == State::Held
                              : lock.acquire(programFolder))
                          ? '1'
                          : '0';
                (void)::write(mFromChild[1], &got, 1);
                char word = 0;
                (void)::read(mToChild[0], &word, 1);
                ::_exit(0); // with the lock still on disk
            } else {
                (void)::write(mFromChild[1], &got, 1);
            }
            ::_exit(0);
        }
        char got = 0;
        if (mPid > 0 && ::read(mFromChild[0], &got, 1) == 1)
            mAcquired = got == '1';
    }
    ~LockHolder() { end(); }
    [[nodiscard]] bool acquired() const { return mAcquired; }
    void end()
    {
        if (mPid <= 0)
            return;
        const char word = 'x';
        (void)::write(mToChild[1], &word, 1);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
        for (int fd : {mToChild[0], mToChild[1], mFromChild[0], mFromChild[1]})
            ::close(fd);
    }

private:
    int mToChild[2] = {-1, -1};
    int mFromChild[2] = {-1, -1};
    pid_t mPid = -1;
    bool mAcquired = false;
};
} // namespace

namespace {
const uid_t nobody = 65534;

bool chown(const QString &path, uid_t uid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

bool chmod(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The name the fallback lock of programFolder has in a runtime folder.
QString runtimeLockName(const QString &programFolder)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(programFolder).constData(), &st) != 0)
        return {};
    return u"orlenby-%1-%2.lock"_s.arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondInstanceOnSameFolderIsRefused_data();
    void secondInstanceOnSameFolderIsRefused();
    void anotherFolderRuns();
    void lockIsFreedWhenTheInstanceEnds();
    void programStartedFromTheInstanceDoesNotHoldTheLock();
    void crashedInstanceDoesNotBlock();
    void anotherUsersInstanceIsRefused_data();
    void anotherUsersInstanceIsRefused();
    void otherEnvironmentOnSameFolderIsRefused_data();
    void otherEnvironmentOnSameFolderIsRefused();
    void runtimeFolderOthersControlIsNotUsed_data();
    void runtimeFolderOthersControlIsNotUsed();
    void lockFileInFolder_data();
    void lockFileInFolder();
    void fallbacksStillRefuseASecondStart_data();
    void fallbacksStillRefuseASecondStart();

private:
    std::unique_ptr<QTemporaryDir> mRuntime; // a private runtime folder of the test's own
    std::unique_ptr<QTemporaryDir> mFolders;
    QString folder(const QString &name) const
    {
        QDir(mFolders->path()).mkpath(name);
        return mFolders->filePath(name);
    }
    // For the tests that start another user.
    bool openToOthers(const QString &programFolder) const
    {
        return chmod(mFolders->path(), 0755) && chmod(programFolder, 0777);
    }
};

void TestInstanceLock::init()
{
    mRuntime = std::make_unique<QTemporaryDir>();
    mFolders = std::make_unique<QTemporaryDir>();
    QVERIFY(chmod(mRuntime->path(), 0700));
}

void TestInstanceLock::secondInstanceOnSameFolderIsRefused_data()
{
    QTest::addColumn<QString>("secondPath");
    QTest::newRow("same path") << u"a"_s;
    QTest::newRow("trailing slash") << u"a/"_s;
    QTest::newRow("dot segments") << u"b/../a/."_s;
    QTest::newRow("through a symbolic link") << u"link"_s;
}

void TestInstanceLock::secondInstanceOnSameFolderIsRefused()
{
    QFETCH(QString, secondPath);
    const QString a = folder(u"a"_s);
    folder(u"b"_s);
    QVERIFY(QFile::link(a, mFolders->filePath(u"link"_s)));

    LockHolder first(mRuntime->path(), a);
    QVERIFY(first.acquired());
    InstanceLock second(mRuntime->path());
    QVERIFY(!second.acquire(mFolders->filePath(secondPath)));
}

void TestInstanceLock::anotherFolderRuns()
{
    LockHolder first(mRuntime->path(), folder(u"a"_s));
    QVERIFY(first.acquired());
    InstanceLock second(mRuntime->path());
    QVERIFY(second.acquire(folder(u"b"_s)));
}

void TestInstanceLock::lockIsFreedWhenTheInstanceEnds()
{
    const QString a = folder(u"a"_s);
    {
        InstanceLock first(mRuntime->path());
        QVERIFY(first.acquire(a));
        QCOMPARE(first.heldBy(), Method::Folder);
        InstanceLock second(mRuntime->path());
        QVERIFY(!second.acquire(a));
    }
    InstanceLock third(mRuntime->path());
    QVERIFY(third.acquire(a));
    // The folder's own lock writes nothing, there or in the runtime folder.
    QVERIFY(QDir(a).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(QDir(mRuntime->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A print command the program started may outlive it; the lock must not live on in it.
void TestInstanceLock::programStartedFromTheInstanceDoesNotHoldTheLock()
{
    const QString a = folder(u"a"_s);
    QProcess child;
    {
        InstanceLock first(mRuntime->path());
        QVERIFY(first.acquire(a));
        child.start(u"sleep"_s, {u"30"_s});
        QVERIFY(child.waitForStarted());
    }
    InstanceLock next(mRuntime->path());
    QVERIFY(next.acquire(a));
    child.kill();
    child.waitForFinished();
}

void TestInstanceLock::crashedInstanceDoesNotBlock()
{
    const QString a = folder(u"a"_s);
    for (const std::optional<Method> method :
         {std::optional<Method>(), std::optional(Method::FileInFolder),
          std::optional(Method::RuntimeFolder)}) {
        LockHolder crashed(mRuntime->path(), a, ::getuid(), {}, method);
        QVERIFY(crashed.acquired());
        crashed.end();
        InstanceLock next(mRuntime->path());
        if (method)
            QCOMPARE(next.tryMethod(*method, a), State::Held);
        else
            QVERIFY(next.acquire(a));
    }
}

// Users sharing a program folder share its lock: whoever's window holds it, a second start is
// refused, by the folder itself or by its lock file where the folder cannot be locked.
// Showing it needs root, to become another user.
void TestInstanceLock::anotherUsersInstanceIsRefused_data()
{
    QTest::addColumn<bool>("otherFirst");
    QTest::addColumn<std::optional<Method>>("method");
    QTest::newRow("the other user's window first") << true << std::optional<Method>();
    QTest::newRow("this user's window first") << false << std::optional<Method>();
    QTest::newRow("lock file, the other user first") << true << std::optional(Method::FileInFolder);
    QTest::newRow("lock file, this user first") << false << std::optional(Method::FileInFolder);
}

void TestInstanceLock::anotherUsersInstanceIsRefused()
{
    QFETCH(bool, otherFirst);
    QFETCH(std::optional<Method>, method);
    if (::getuid() != 0)
        QSKIP("only root can start a process as another user");
    const QString a = folder(u"a"_s);
    QVERIFY(openToOthers(a));
    const uid_t first = otherFirst ? nobody : ::getuid();
    const uid_t second = otherFirst ? ::getuid() : nobody;
    // Each user's own runtime folder: the other's is none of their business.
    LockHolder holder(otherFirst ? QString() : mRuntime->path(), a, first, {}, method);
    QVERIFY(holder.acquired());
    LockHolder again(otherFirst ? mRuntime->path() : QString(), a, second, {}, method);
    QVERIFY(!again.acquired());
    holder.end();
    LockHolder after(otherFirst ? mRuntime->path() : QString(), a, second, {}, method);
    QVERIFY(after.acquired());
}

// Two starts from different shells: the lock is found from the folder, not from variables
// that say where temporary or runtime files go.
void TestInstanceLock::otherEnvironmentOnSameFolderIsRefused_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::newRow("XDG_RUNTIME_DIR") << QByteArray("XDG_RUNTIME_DIR");
    QTest::newRow("TMPDIR") << QByteArray("TMPDIR");
}

void TestInstanceLock::otherEnvironmentOnSameFolderIsRefused()
{
    QFETCH(QByteArray, variable);
    const QString a = folder(u"a"_s);
    const QByteArray one = QFile::encodeName(folder(u"env1"_s));
    const QByteArray two = QFile::encodeName(folder(u"env2"_s));
    QVERIFY(chmod(folder(u"env1"_s), 0700) && chmod(folder(u"env2"_s), 0700));
    LockHolder first({}, a, ::getuid(), {{variable, one}});
    QVERIFY(first.acquired());
    LockHolder second({}, a, ::getuid(), {{variable, two}});
    QVERIFY(!second.acquired());
    LockHolder unset({}, mFolders->filePath(u"a/"_s), ::getuid(), {{variable, QByteArray()}});
    QVERIFY(!unset.acquired());
    first.end();
    LockHolder after({}, a, ::getuid(), {{variable, two}});
    QVERIFY(after.acquired());
}

// The fallback lock in the runtime folder is taken only in a folder that is the user's alone,
// and only from a regular file of the user's own; whatever another user prepared there, the
// folder's own lock still refuses a second start.
void TestInstanceLock::runtimeFolderOthersControlIsNotUsed_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("usable");
    QTest::newRow("private folder") << u"private"_s << true;
    QTest::newRow("folder made by another user") << u"other's folder"_s << false;
    QTest::newRow("folder open to others") << u"open folder"_s << false;
    QTest::newRow("link to a folder of another user") << u"link to other's folder"_s << false;
    QTest::newRow("no runtime folder") << u"none"_s << false;
    QTest::newRow("symbolic link at the lock path") << u"link at lock"_s << false;
    QTest::newRow("lock file of another user") << u"other's lock file"_s << false;
    QTest::newRow("FIFO at the lock path") << u"fifo at lock"_s << false;
}

void TestInstanceLock::runtimeFolderOthersControlIsNotUsed()
{
    QFETCH(QString, setup);
    QFETCH(bool, usable);
    const bool needsRoot = setup.contains(u"other's"_s);
    if (needsRoot && ::getuid() != 0)
        QSKIP("only root can make a file of another user");
    const QString a = folder(u"a"_s);
    QString runtime = folder(u"run"_s);
    const QString lockPath = QDir(runtime).filePath(runtimeLockName(a));
    const QString target = folder(u"elsewhere"_s) + u"/target"_s;
    QVERIFY(chmod(runtime, 0700));
    if (setup == u"other's folder") {
        QVERIFY(chown(runtime, nobody));
    } else if (setup == u"open folder") {
        QVERIFY(chmod(runtime, 0777));
    } else if (setup == u"link to other's folder") {
        QVERIFY(chown(runtime, nobody));
        QVERIFY(QFile::link(runtime, mFolders->filePath(u"run-link"_s)));
        runtime = mFolders->filePath(u"run-link"_s);
    } else if (setup == u"none") {
        runtime = u"relative/run"_s;
    } else if (setup == u"link at lock") {
        QVERIFY(QFile::link(target, lockPath));
    } else if (setup == u"other's lock file") {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(chown(lockPath, nobody));
    } else if (setup == u"fifo at lock") {
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    }
    const QStringList before = QDir(runtime).entryList(QDir::AllEntries | QDir::System |
                                                       QDir::Hidden | QDir::NoDotAndDotDot);

    InstanceLock lock(runtime);
    QString reason;
    QCOMPARE(lock.tryMethod(Method::RuntimeFolder, a, &reason),
             usable ? State::Held : State::Unavailable);
    if (!usable) {
        QVERIFY(!reason.isEmpty());
        // Nothing was made there, and a link led nowhere new.
        QCOMPARE(QDir(runtime).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                         QDir::NoDotAndDotDot),
                 before);
        QVERIFY(!QFile::exists(target));
    }
    // Whatever became of the fallback, a second start on the folder is refused.
    InstanceLock first(runtime);
    QVERIFY(first.acquire(a));
    InstanceLock second(runtime);
    QVERIFY(!second.acquire(a));
}

// Where a folder cannot be locked itself, its lock file: made when missing, shared with the
// users who share the folder, and never reached through a link or anything but a regular
// file.
void TestInstanceLock::lockFileInFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<State>("expected");
    QTest::newRow("no lock file yet") << u"none"_s << State::Held;
    QTest::newRow("lock file left by a crash") << u"file"_s << State::Held;
    QTest::newRow("lock file of another user") << u"other's file"_s << State::Held;
    QTest::newRow("lock file another user holds") << u"other holds"_s << State::Busy;
    QTest::newRow("symbolic link at the lock path") << u"link"_s << State::Unavailable;
    QTest::newRow("dangling link at the lock path") << u"dangling"_s << State::Unavailable;
    QTest::newRow("FIFO at the lock path") << u"fifo"_s << State::Unavailable;
    QTest::newRow("folder at the lock path") << u"folder"_s << State::Unavailable;
}

void TestInstanceLock::lockFileInFolder()
{
    QFETCH(QString, setup);
    QFETCH(State, expected);
    if (setup.startsWith(u"other"_s) && ::getuid() != 0)
        QSKIP("only root can make a file of another user");
    const QString a = folder(u"a"_s);
    const QString lockPath = QDir(a).filePath(QString::fromLatin1(InstanceLock::folderLockName));
    const QString elsewhere = folder(u"elsewhere"_s);
    QFile existing(elsewhere + u"/existing"_s);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    std::unique_ptr<LockHolder> other;
    if (setup == u"file" || setup.startsWith(u"other"_s)) {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(chmod(lockPath, 0644));
    }
    if (setup.startsWith(u"other"_s)) {
        QVERIFY(chown(lockPath, nobody));
        QVERIFY(openToOthers(a));
    }
    if (setup == u"other holds") {
        other = std::make_unique<LockHolder>(
            QString(), a, nobody, QList<QPair<QByteArray, QByteArray>>(), Method::FileInFolder);
        QVERIFY(other->acquired());
    } else if (setup == u"link") {
        QVERIFY(QFile::link(existing.fileName(), lockPath));
    } else if (setup == u"dangling") {
        QVERIFY(QFile::link(elsewhere + u"/made"_s, lockPath));
    } else if (setup == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    } else if (setup == u"folder") {
        QVERIFY(QDir().mkdir(lockPath));
    }

    InstanceLock lock(mRuntime->path());
    QString reason;
    QCOMPARE(lock.tryMethod(Method::FileInFolder, a, &reason), expected);
    if (expected == State::Held) {
        QVERIFY(QFileInfo(lockPath).isFile() && !QFileInfo(lockPath).isSymLink());
        InstanceLock second(mRuntime->path());
        QCOMPARE(second.tryMethod(Method::FileInFolder, a), State::Busy);
    }
    if (expected == State::Unavailable)
        QVERIFY(!reason.isEmpty());
    // A link's target is neither made nor changed.
    QVERIFY(!QFile::exists(elsewhere + u"/made"_s));
    QCOMPARE(QFileInfo(existing.fileName()).size(), 4);
}

// A folder that cannot be locked itself (here: one its user may not read) falls back on its
// lock file, and one where no lock file can be made either on the user's runtime folder; a
// second start is refused all the same.
void TestInstanceLock::fallbacksStillRefuseASecondStart_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Method>("expected");
    QTest::newRow("folder not readable: its lock file") << 0333 << Method::FileInFolder;
    QTest::newRow("nothing can be made in it: the runtime folder") << 0111 << Method::RuntimeFolder;
}

void TestInstanceLock::fallbacksStillRefuseASecondStart()
{
    QFETCH(int, mode);
    QFETCH(Method, expected);
    if (::getuid() != 0)
        QSKIP("only root can start a process as another user");
    const QString a = folder(u"a"_s);
    const QString runtime = folder(u"run"_s);
    QVERIFY(openToOthers(a) && chmod(a, mode_t(mode)));
    QVERIFY(chown(runtime, nobody) && chmod(runtime, 0700));
    LockHolder first(runtime, a, nobody, {}, expected);
    QVERIFY(first.acquired());
    first.end();
    LockHolder holder(runtime, a, nobody);
    QVERIFY(holder.acquired());
    LockHolder again(runtime, a, nobody);
    QVERIFY(!again.acquired());
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_InstanceLock.moc"
