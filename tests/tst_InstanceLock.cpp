// One instance per user and program folder, across real processes: a second start on the same
// folder is refused, another folder or another user is not, and a crashed instance's lock does
// not block the next start.
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    LockHolder(const QString &lockFolder, const QString &programFolder, uid_t uid = ::getuid())
    {
        if (::pipe(mToChild) != 0 || ::pipe(mFromChild) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0) {
            char got = '0';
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
    void crashedInstanceDoesNotBlock();
    void anotherUserRuns();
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

// Users normally keep their locks in their own runtime folders (/run/user/<uid>, mode 0700),
// where no other user can even look, so they cannot meet there. The lock's name carries the
// user id as well, so even in a shared folder (no runtime folder: the temporary folder) two
// users' locks are different files. The second case is the one a test can show; it needs
// root to become another user.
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

void TestInstanceLock::unusableLockFolderDoesNotKeepTheUserOut()
{
    InstanceLock lock(mFolders->filePath(u"no/such/folder"_s));
    QVERIFY(lock.acquire(folder(u"a"_s)));
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_InstanceLock.moc"
