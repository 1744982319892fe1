// One instance per user and program folder, across real processes: a second start on the same
// folder is refused, another folder or another user is not, and a crashed instance's lock does
// not block the next start.
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// A child process that takes the lock, reports whether it got it, and then waits for a word
// from the test: it ends with _exit, so no destructor removes its lock file, just as when a
// running program crashes or is killed.
class LockHolder
{
public:
    // env: variables the child sets before it takes the lock, as a start from another shell.
    LockHolder(const QString &lockFolder, const QString &programFolder, uid_t uid = ::getuid(),
               const QList<QPair<QByteArray, QByteArray>> &env = {})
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
            if (uid == ::getuid() || ::setuid(uid) == 0) {
                InstanceLock lock(lockFolder);
                got = lock.acquire(programFolder) ? '1' : '0';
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
    void anotherUserRuns();
    void otherEnvironmentOnSameFolderIsRefused_data();
    void otherEnvironmentOnSameFolderIsRefused();
    void unusableLockFolderDoesNotKeepTheUserOut_data();
    void unusableLockFolderDoesNotKeepTheUserOut();

private:
    std::unique_ptr<QTemporaryDir> mLocks;
    std::unique_ptr<QTemporaryDir> mFolders;
    QString folder(const QString &name) const
    {
        QDir(mFolders->path()).mkpath(name);
        return mFolders->filePath(name);
    }
};

void TestInstanceLock::init()
{
    mLocks = std::make_unique<QTemporaryDir>();
    mFolders = std::make_unique<QTemporaryDir>();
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

    LockHolder first(mLocks->path(), a);
    QVERIFY(first.acquired());
    InstanceLock second(mLocks->path());
    QVERIFY(!second.acquire(mFolders->filePath(secondPath)));
}

void TestInstanceLock::anotherFolderRuns()
{
    LockHolder first(mLocks->path(), folder(u"a"_s));
    QVERIFY(first.acquired());
    InstanceLock second(mLocks->path());
    QVERIFY(second.acquire(folder(u"b"_s)));
}

void TestInstanceLock::lockIsFreedWhenTheInstanceEnds()
{
    const QString a = folder(u"a"_s);
    {
        InstanceLock first(mLocks->path());
        QVERIFY(first.acquire(a));
        InstanceLock second(mLocks->path());
        QVERIFY(!second.acquire(a));
    }
    InstanceLock third(mLocks->path());
    QVERIFY(third.acquire(a));
    QVERIFY(QFile::exists(third.lockFilePath(a)));
}

// A print command the program started may outlive it; the lock must not live on in it.
void TestInstanceLock::programStartedFromTheInstanceDoesNotHoldTheLock()
{
    const QString a = folder(u"a"_s);
    QProcess child;
    {
        InstanceLock first(mLocks->path());
        QVERIFY(first.acquire(a));
        child.start(u"sleep"_s, {u"30"_s});
        QVERIFY(child.waitForStarted());
    }
    InstanceLock next(mLocks->path());
    QVERIFY(next.acquire(a));
    child.kill();
    child.waitForFinished();
}

void TestInstanceLock::crashedInstanceDoesNotBlock()
{
    const QString a = folder(u"a"_s);
    LockHolder crashed(mLocks->path(), a);
    QVERIFY(crashed.acquired());
    crashed.end();
    // The dead instance's lock file is still there...
    InstanceLock probe(mLocks->path());
    QVERIFY(QFile::exists(probe.lockFilePath(a)));
    // ...and the next start takes it over.
    InstanceLock next(mLocks->path());
    QVERIFY(next.acquire(a));
}

// Each user keeps locks in a private folder of their own under a shared one, so two users on
// one program folder never meet. Showing it needs root, to become another user.
void TestInstanceLock::anotherUserRuns()
{
    if (::getuid() != 0)
        QSKIP("only root can start a process as another user");
    QVERIFY(QFile::setPermissions(mLocks->path(), QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(mFolders->path(), QFileDevice::Permissions(0x7777)));
    const QString a = folder(u"a"_s);
    LockHolder root(mLocks->path(), a);
    QVERIFY(root.acquired());
    const uid_t nobody = 65534;
    LockHolder other(mLocks->path(), a, nobody);
    QVERIFY(other.acquired());
    LockHolder otherAgain(mLocks->path(), a, nobody);
    QVERIFY(!otherAgain.acquired());
}

// Two starts from different shells: the lock is found from the folder, not from variables
// that say where temporary or runtime files go. This uses the real per-user lock folder, on a
// folder that exists only for this test.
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
    LockHolder first({}, a, ::getuid(), {{variable, one}});
    QVERIFY(first.acquired());
    LockHolder second({}, a, ::getuid(), {{variable, two}});
    QVERIFY(!second.acquired());
    LockHolder unset({}, mFolders->filePath(u"a/"_s), ::getuid(), {{variable, QByteArray()}});
    QVERIFY(!unset.acquired());
    first.end();
    LockHolder after({}, a, ::getuid(), {{variable, two}});
    QVERIFY(after.acquired());
    after.end();
    // The holders ended as crashed instances do; their lock stays in the shared place.
    QFile::remove(InstanceLock().lockFilePath(a));
}

void TestInstanceLock::unusableLockFolderDoesNotKeepTheUserOut_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("userFolderMode"); // -1: not made by the test
    QTest::newRow("no such folder") << u"no/such/folder"_s << -1;
    QTest::newRow("lock folder open to others") << u"base"_s << 0777;
    QTest::newRow("lock folder is a file") << u"base"_s << 0;
}

void TestInstanceLock::unusableLockFolderDoesNotKeepTheUserOut()
{
    QFETCH(QString, base);
    QFETCH(int, userFolderMode);
    const QString baseFolder = mFolders->filePath(base);
    const QString userFolder = baseFolder + u"/orlenby-%1"_s.arg(::getuid());
    if (userFolderMode > 0) {
        QVERIFY(QDir().mkpath(userFolder));
        QCOMPARE(::chmod(QFile::encodeName(userFolder).constData(), mode_t(userFolderMode)), 0);
    } else if (userFolderMode == 0) {
        QVERIFY(QDir().mkpath(baseFolder));
        QFile file(userFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    InstanceLock lock(baseFolder);
    QVERIFY(lock.acquire(folder(u"a"_s)));
    // Nothing was put into a folder others can write.
    if (userFolderMode > 0)
        QVERIFY(QDir(userFolder).isEmpty());
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_InstanceLock.moc"
