/*
 * Runs the track reader as a child process and turns whatever becomes of it into one result.
 * Starting sets the child's limits and a timer; its output is split into lines, of which progress
 * is passed on and the result is kept until the child exits. The timer kills a child that is
 * silent too long or holds too much memory. A kill only records the reason: the child's end is
 * what reports it. Success and failure both drop the process before they emit finished, while a
 * cancelled read emits nothing.
 */
#include "model/tracks/TrackReaderProcess.h"

#include "model/tracks/TrackReaderAnswer.h"
#include "platform/DisplayText.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// AddressSanitizer reserves terabytes of address space at start: a reader built with it
// cannot run under RLIMIT_AS, and its memory is watched from here alone.
#if defined(__SANITIZE_ADDRESS__)
#define ORLENBY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLENBY_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ORLENBY_ADDRESS_SANITIZER
// Defined in either case, so that the code below can test it with a plain if.
#define ORLENBY_ADDRESS_SANITIZER 0
#endif

namespace {

constexpr int watchIntervalMs = 50;
// What the log keeps of the reader's standard error: a library may write without end.
constexpr int maxErrorLines = 100;
constexpr qsizetype maxErrorLine = 500;

// One set of limits for the whole program. A read copies them as it starts, so a later change
// leaves it alone.
TrackReaderProcess::Limits &currentLimits()
{
    static TrackReaderProcess::Limits limits;
    return limits;
}

qint64 megabytes(qint64 bytes)
{
    return bytes >> 20;
}

// The memory a process holds, from /proc; 0 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile file(u"/proc/%1/statm"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 0;
    const QList<QByteArray> pages = file.read(256).split(' ');
    // The second number is the resident pages: 25600 of them at 4096 bytes make 100 MB.
    return pages.size() < 2 ? 0 : pages[1].toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// A name that is not text in the locale reaches the readers as a descriptor of this process
// (NativePath::qtPath); the reader inherits it under the same number.
int inheritedDescriptor(const QString &source)
{
    // "/proc/self/fd/17/a.cue" gives 17. Six digits at most always fit an int; any other path
    // gives -1.
    static const QRegularExpression alias(u"^/proc/self/fd/([0-9]{1,6})(?:/|$)"_s);
    const QRegularExpressionMatch match = alias.match(source);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// In English, as every sentence of the program: strsignal follows the locale.
QString signalName(int signal)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
    const char *description = ::sigdescr_np(signal);
#else
    const char *description = ::strsignal(signal);
#endif
    // A signal without a description ends up as its number. The first letter is lowered because
    // the name stands inside a sentence.
    QString name = QString::fromLocal8Bit(description ? description : "");
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name.isEmpty() ? u"signal %1"_s.arg(signal) : name;
}

} // namespace

TrackReaderProcess::TrackReaderProcess(QObject *parent) : QObject(parent)
{
    mWatch = new QTimer(this);
    mWatch->setInterval(watchIntervalMs);
    connect(mWatch, &QTimer::timeout, this, &TrackReaderProcess::watch);
}

TrackReaderProcess::~TrackReaderProcess()
{
    // Kills a running reader without emitting finished.
    cancel();
}

void TrackReaderProcess::setLimits(const Limits &limits)
{
    currentLimits() = limits;
}

TrackReaderProcess::Limits TrackReaderProcess::limits()
{
    return currentLimits();
}

QString TrackReaderProcess::program()
{
    // The variable wins unchecked: a wrong path shows only when the start fails.
    if (const QString named = qEnvironmentVariable("ORLENBY_TRACK_READER"); !named.isEmpty())
        return named;
    const QString name = u"orlenby-read-tracks"_s;
    const QString here = QCoreApplication::applicationDirPath();
    const QString installed = QStringLiteral(ORLENBY_READER_INSTALLED) + u'/' + name;
    // Beside the program in a build folder; else installed, found from the program's own
    // folder first so that a tree installed under another prefix finds its own.
    for (const QString &candidate :
         {here + u'/' + name, here + QStringLiteral("/" ORLENBY_READER_FROM_BIN "/") + name}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return QDir::cleanPath(candidate);
    }
    // Returned even if nothing is there, so that the failed start can name the path it tried.
    return installed;
}

QString TrackReaderProcess::kindOf(const QString &source, const QString &name)
{
    if (source.startsWith(u"toc:"_s, Qt::CaseInsensitive))
        return u"the table of contents"_s;
    if (TrackSource::isDisc(source)) {
        // What follows "cd:"; empty for a bare "cd", which the size test below counts as the
        // drive.
        const QFileInfo device(source.mid(3));
        // A path under /dev/ counts as a drive even when it does not exist; a missing path
        // elsewhere counts as an image.
        const bool drive = source.size() <= 3 || source.mid(3).startsWith(u"/dev/"_s) ||
                           (device.exists() && !device.isFile());
        return drive ? u"the disc"_s : u"the disc image"_s;
    }
    if (QFileInfo(source).isDir())
        return u"the folder"_s;
    // The shown name goes first, as the source may be a descriptor's path without a telling
    // suffix.
    const QString suffix = QFileInfo(name.isEmpty() ? source : name).suffix().toLower();
    if (suffix == u"cue")
        return u"the cue sheet"_s;
    if (suffix == u"m3u" || suffix == u"m3u8" || suffix == u"pls")
        return u"the playlist"_s;
    if (suffix == u"txt")
        return u"the text file"_s;
    return u"the track list"_s;
}

void TrackReaderProcess::start(const QString &source, const QString &name)
{
    // A start during a read is ignored, and no finished comes for it.
    if (mProcess)
        return;
    mLimits = limits();
    mSource = source;
    mShown = name.isEmpty() ? source : name;
    mOutput.clear();
    mErrors.clear();
    mOutputBytes = 0;
    mErrorLines = 0;
    // Below zero, so that a first "progress 0 12" counts as a step forward.
    mDone = -1;
    mResult.reset();
    mStopped.clear();

    mProcess = new QProcess(this);
    mProcess->setProgram(program());
    mProcess->setArguments({source, mShown});
    mProcess->setStandardInputFile(QProcess::nullDevice());
    if (ORLENBY_ADDRESS_SANITIZER) {
        // The sanitizer would turn a signal into its report and exit status 1: let the signal
        // end the reader, so that its end reads as in any other build.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Added after what is already set, since a later option overrides an earlier one.
        environment.insert(u"ASAN_OPTIONS"_s,
                           environment.value(u"ASAN_OPTIONS"_s) +
                               u":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                               "handle_abort=0"_s);
        mProcess->setProcessEnvironment(environment);
    }
    // Worked out before the fork: matching a pattern allocates memory, which the child must not do
    // before exec.
    const int keep = inheritedDescriptor(source);
    // 0 stands for no limit.
    rlim_t space = ORLENBY_ADDRESS_SANITIZER ? 0 : rlim_t(mLimits.memoryBytes);
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: system calls only.
    mProcess->setChildProcessModifier([keep, space, parent] {
        // The reader ends with the program that started it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the prctl call would never trigger the signal, so the child
        // checks for it here. The signal is tied to the thread that forks: start a read from a
        // thread that outlives it.
        if (::getppid() != parent)
            ::_exit(127);
        // A crash on a hostile file is expected and reported: no core file for it.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (space > 0) {
            // Soft and hard limit alike, so that an ordinary process cannot raise it again.
            const rlimit limit{space, space};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (keep >= 0) {
            // Clears the flag in the child alone; this process's own descriptor keeps it. A number
            // that is not open is left as it is.
            const int flags = ::fcntl(keep, F_GETFD);
            if (flags >= 0)
                ::fcntl(keep, F_SETFD, flags & ~FD_CLOEXEC);
        }
    });
    // Connected before the start, so that a failure reported during it is heard.
    connect(mProcess, &QProcess::readyReadStandardOutput, this, &TrackReaderProcess::readOutput);
    connect(mProcess, &QProcess::readyReadStandardError, this, &TrackReaderProcess::readErrors);
    connect(mProcess, &QProcess::finished, this, &TrackReaderProcess::ended);
    connect(mProcess, &QProcess::errorOccurred, this, &TrackReaderProcess::failedToStart);
    qCDebug(lcTracks).noquote() << "reading" << DisplayText::of(mShown) << "with"
                                << mProcess->program();
    // The clock runs from here, so the time the reader takes to start counts as quiet too.
    mQuiet.start();
    mWatch->start();
    // Last on purpose: a failure may be reported inside this call, and mProcess is null
    // afterwards.
    mProcess->start();
}

void TrackReaderProcess::cancel()
{
    if (!mProcess)
        return;
    // Before the kill, or the reader's end would reach ended() and emit finished.
    mProcess->disconnect(this);
    mProcess->kill();
    mProcess->waitForFinished(5000);
    delete mProcess;
    mProcess = nullptr;
    mWatch->stop();
    qCDebug(lcTracks).noquote() << "reading" << DisplayText::of(mShown) << "stopped";
}

TrackSource::Result TrackReaderProcess::read(const QString &source, const QString &name)
{
    TrackReaderProcess reader;
    std::optional<TrackSource::Result> result;
    QEventLoop loop;
    connect(&reader, &TrackReaderProcess::finished, &loop, [&](const TrackSource::Result &answer) {
        result = answer;
        loop.quit();
    });
    reader.start(source, name);
    // A start that failed at once has answered already; entering the loop then would wait for a
    // quit that is past.
    if (!result)
        loop.exec();
    return *result;
}

void TrackReaderProcess::readOutput()
{
    if (!mProcess)
        return;
    // Read even after a stop, so that late output is taken off the process and dropped.
    const QByteArray chunk = mProcess->readAllStandardOutput();
    if (!mStopped.isEmpty())
        return;
    // Counts the whole read, not what is waiting, so many short lines reach the limit too.
    mOutputBytes += chunk.size();
    if (mOutputBytes > mLimits.answerBytes)
        return stop(
            u"stopped: its answer is larger than %1 MB"_s.arg(megabytes(mLimits.answerBytes)));
    mOutput += chunk;
    qsizetype from = 0;
    // From "progress 1 2\nprog" the first 12 bytes are taken and "prog" waits for the next chunk.
    // A stop inside take() clears mOutput, hence the test of mStopped.
    for (qsizetype end = mOutput.indexOf('\n'); end >= 0 && mStopped.isEmpty();
         end = mOutput.indexOf('\n', from)) {
        take(QByteArrayView(mOutput).sliced(from, end - from));
        from = end + 1;
    }
    mOutput.remove(0, from);
}

void TrackReaderProcess::take(QByteArrayView text)
{
    // The result must be the last line; even a progress line after it spoils the read.
    if (mResult)
        return stop(u"gave an answer that does not read (more after the result)"_s);
    TrackReaderAnswer::Line line = TrackReaderAnswer::read(text);
    switch (line.kind) {
    case TrackReaderAnswer::Line::Kind::Fault:
        return stop(u"gave an answer that does not read (%1)"_s.arg(line.fault));
    case TrackReaderAnswer::Line::Kind::Progress:
        // Only a step forward counts as life: a reader repeating itself is stuck too.
        if (line.done > mDone) {
            mDone = line.done;
            mQuiet.restart();
            Q_EMIT progress(line.done, line.total);
        }
        return;
    // Only kept: the exit status can still refuse it.
    case TrackReaderAnswer::Line::Kind::Result: mResult = std::move(line.result); return;
    }
}

void TrackReaderProcess::readErrors()
{
    if (!mProcess)
        return;
    mErrors += mProcess->readAllStandardError();
    qsizetype from = 0;
    while (true) {
        qsizetype end = mErrors.indexOf('\n', from);
        // 1200 bytes without a newline give two pieces of 500, and 200 wait. A longer line that
        // has its newline is logged up to the limit and the rest of it dropped.
        if (end < 0 && mErrors.size() - from > maxErrorLine)
            end = from + maxErrorLine;
        if (end < 0)
            break;
        if (mErrorLines < maxErrorLines)
            qCDebug(lcTracks).noquote()
                << "reader:"
                << DisplayText::of(mErrors.mid(from, std::min(end - from, maxErrorLine)));
        else if (mErrorLines == maxErrorLines)
            qCDebug(lcTracks) << "reader: the rest of its standard error is left out";
        // Counts on past the limit, so that the notice comes once while the output is still
        // drained.
        ++mErrorLines;
        from = end < mErrors.size() && mErrors[end] == '\n' ? end + 1 : end;
    }
    mErrors.remove(0, from);
}

void TrackReaderProcess::watch()
{
    if (!mProcess || !mStopped.isEmpty())
        return;
    if (mQuiet.elapsed() > mLimits.quietMs)
        return stop(u"stopped: it made no progress for %1 s"_s.arg(mLimits.quietMs / 1000.0));
    // The process ID is 0 while nothing runs, and unreadable memory reads as 0: neither stops the
    // reader.
    if (const qint64 pid = mProcess->processId();
        pid > 0 && residentBytes(pid) > mLimits.memoryBytes)
        return stop(
            u"stopped: it needed more than %1 MB of memory"_s.arg(megabytes(mLimits.memoryBytes)));
}

void TrackReaderProcess::stop(const QString &why)
{
    if (!mProcess || !mStopped.isEmpty())
        return;
    // The first reason stays. finished is not emitted here but from ended(), once the killed
    // process is gone.
    mStopped = why;
    mOutput.clear();
    mProcess->kill();
}

void TrackReaderProcess::ended(int exitCode, QProcess::ExitStatus status)
{
    // The exit can be noticed before the last output was handled, so both channels are emptied
    // first.
    readOutput();
    readErrors();
    if (!mErrors.isEmpty() && mErrorLines < maxErrorLines)
        qCDebug(lcTracks).noquote() << "reader:" << DisplayText::of(mErrors.left(maxErrorLine));
    // The last line may lack its newline.
    if (mStopped.isEmpty() && !mOutput.isEmpty())
        take(mOutput);
    // Before the exit status, since a kill from stop() looks like a crash and would hide the
    // reason.
    if (!mStopped.isEmpty())
        return finish(mStopped);
    // A crashed process's exit code is the signal that ended it.
    if (status == QProcess::CrashExit)
        return finish(u"stopped (%1)"_s.arg(signalName(exitCode)));
    if (exitCode == TrackReaderAnswer::outOfMemory)
        return finish(
            u"stopped: it needed more than %1 MB of memory"_s.arg(megabytes(mLimits.memoryBytes)));
    // A result that came before a failing exit is not used.
    if (exitCode != 0)
        return finish(u"failed (exit status %1)"_s.arg(exitCode));
    if (!mResult)
        return finish(u"ended without an answer"_s);
    TrackSource::Result result = std::move(*mResult);
    // The reader may have been given a descriptor's path; the user sees the shown name.
    if (result.problem)
        result.problem->subject = mShown;
    // Before the signal, so that a slot may start the next read at once.
    reset();
    Q_EMIT finished(result);
}

void TrackReaderProcess::failedToStart(QProcess::ProcessError error)
{
    // Other errors are left to finished and ended(); a process that never started sends no
    // finished.
    if (error != QProcess::FailedToStart || !mProcess)
        return;
    finish(u"could not be started (%1: %2)"_s.arg(mProcess->program(), mProcess->errorString()));
}

void TrackReaderProcess::finish(const QString &why)
{
    // Each reason is worded to follow "the reader", as in "the folder could not be read: the
    // reader ended without an answer". Both texts go in with one arg call, so a "%1" inside a
    // reason stays as it is.
    TrackSource::Result result = TrackSource::failure(
        u"%1 could not be read: the reader %2"_s.arg(kindOf(mSource, mShown), why));
    result.problem->subject = mShown;
    qCWarning(lcTracks).noquote() << DisplayText::of(mShown)
                                  << DisplayText::of(result.problem->reason);
    reset();
    Q_EMIT finished(result);
}

void TrackReaderProcess::reset()
{
    mWatch->stop();
    if (mProcess) {
        mProcess->disconnect(this);
        // Not deleted at once, because this runs inside a signal of that same process.
        mProcess->deleteLater();
        mProcess = nullptr;
    }
}
