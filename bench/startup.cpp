// Start-up benchmark. Measures, in the same run and interleaved so that both see the same load:
//   - the reference: a minimal Qt Widgets program, from process start to its first paint;
//   - the program: from process start to the splash's first paint, and from the key press that
//     ends the splash (as the program received it) to the main window's first paint;
//   - the peak resident memory (VmHWM) of each: the program's at the splash and again once the
//     main window is painted;
//   - for what the splash cannot avoid, the same minimal window drawing one line of text: its
//     first text makes Qt read the font configuration (fontconfig), which a bare window skips;
//   - "orlenby --version" against a minimal Qt console program (a QCoreApplication that prints a
//     line), process start to exit. (Not their memory: a spawned child's peak counts the
//     parent's pages it shared until its exec.)
// "Painted" is the same moment in both programs: the first paint of the window done, marked when
// the event loop comes back to the window (its children painted, the picture handed to the X
// server). Both run on the xcb platform plugin against the same X server.
// Prints medians and the ratios program / reference; asserts nothing.
//
//     bench_startup [--rounds N]
//
// Needs an X display; without DISPLAY it starts its own Xvfb. Needs xdotool for the key press.
// The program reports its paints through ORLENBY_STARTUP_TRACE (see app/StartupTrace.h).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
qint64 nowMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Waits for a line on the process's stderr that starts with prefix; returns the number after it.
std::optional<qint64> waitForMark(QProcess &process, const QString &prefix, QByteArray &seen,
                                  int timeoutMs = 60000)
{
    const qint64 end = nowMicros() + qint64(timeoutMs) * 1000;
    for (;;) {
        const QList<QByteArray> lines = seen.split('\n');
        for (const QByteArray &line : lines) {
            const QString text = QString::fromLocal8Bit(line).trimmed();
            if (text.startsWith(prefix + u' '))
                return text.mid(prefix.size() + 1).toLongLong();
        }
        if (nowMicros() > end || process.state() == QProcess::NotRunning)
            return std::nullopt;
        process.waitForReadyRead(100);
        seen += process.readAllStandardError();
    }
}

qint64 peakKilobytes(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression hwm(u"VmHWM:\\s+(\\d+) kB"_s);
    const auto m = hwm.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(10000);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Start to exit of a program that ends by itself, in milliseconds.
std::optional<double> runToEnd(const QString &program, const QStringList &arguments)
{
    QByteArrayList words{QFile::encodeName(program)};
    for (const QString &a : arguments)
        words << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const qint64 start = nowMicros();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return (nowMicros() - start) / 1000.0;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(u"--rounds"_s); i >= 0 && i + 1 < args.size())
        rounds = std::max(1, args.at(i + 1).toInt());

    const QDir here(QCoreApplication::applicationDirPath());
    const QString orlenby = here.filePath(u"orlenby"_s);
    const QString minimal = here.filePath(u"bench_minimal_window"_s);
    const QString console = here.filePath(u"bench_minimal_console"_s);

    QProcess xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                               u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (!xvfb.waitForReadyRead(30000)) {
            std::fprintf(stderr, "bench_startup: could not start Xvfb\n");
            return 1;
        }
        const QByteArray display = xvfb.readAllStandardOutput().trimmed();
        qputenv("DISPLAY", ":" + display);
    }

    QTemporaryDir work;
    const QString folder = work.filePath(u"folder"_s);
    const QString runtime = work.filePath(u"run"_s);
    QDir().mkpath(folder);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString &name :
         {u"default.cfg"_s, u"front1.jpg"_s, u"back1.jpg"_s, u"label1.gif"_s, u"readme.txt"_s})
        QFile::copy(here.filePath(name), QDir(folder).filePath(name));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ORLENBY_STARTUP_TRACE"_s, u"1"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);

    std::vector<double> refPaint, refPeak, textPaint, textPeak, splashPaint, mainPaint, splashPeak,
        peak, consoleTime, versionTime;
    for (int round = 0; round < rounds; ++round) {
        for (const bool text : {false, true}) {
            QProcess p;
            p.setProcessEnvironment(env);
            QByteArray seen;
            const qint64 start = nowMicros();
            p.start(minimal, text ? QStringList{u"--text"_s} : QStringList());
            const auto painted = waitForMark(p, u"painted"_s, seen);
            if (!painted) {
                std::fprintf(stderr, "bench_startup: the minimal window never painted\n%s",
                             seen.constData());
                return 1;
            }
            (text ? textPaint : refPaint).push_back((*painted - start) / 1000.0);
            (text ? textPeak : refPeak).push_back(peakKilobytes(p.processId()) / 1024.0);
            stop(p);
        }
        {
            const auto reference = runToEnd(console, {});
            const auto version = runToEnd(orlenby, {u"--version"_s});
            if (!reference || !version) {
                std::fprintf(stderr, "bench_startup: %s did not run\n",
                             reference ? "orlenby --version" : "the minimal console program");
                return 1;
            }
            consoleTime.push_back(*reference);
            versionTime.push_back(*version);
        }
        {
            QProcess p;
            p.setProcessEnvironment(env);
            QByteArray seen;
            const qint64 start = nowMicros();
            p.start(orlenby, {u"--folder"_s, folder});
            const auto splash = waitForMark(p, u"orlenby-startup splash-painted"_s, seen);
            if (!splash) {
                std::fprintf(stderr, "bench_startup: the splash never painted\n%s",
                             seen.constData());
                return 1;
            }
            splashPeak.push_back(peakKilobytes(p.processId()) / 1024.0);
            // Focus the splash and press a key on it.
            const QString pid = QString::number(p.processId());
            run(u"xdotool"_s,
                {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, pid, u"windowfocus"_s});
            run(u"xdotool"_s, {u"key"_s, u"space"_s});
            const auto key = waitForMark(p, u"orlenby-startup splash-closed-by-key"_s, seen, 2500);
            const auto main = waitForMark(p, u"orlenby-startup main-window-painted"_s, seen);
            if (!main) {
                std::fprintf(stderr, "bench_startup: the main window never painted\n%s",
                             seen.constData());
                return 1;
            }
            peak.push_back(peakKilobytes(p.processId()) / 1024.0);
            splashPaint.push_back((*splash - start) / 1000.0);
            if (key) // else the timer beat the key: no key time for this round
                mainPaint.push_back((*main - *key) / 1000.0);
            stop(p);
        }
    }

    const double ref = median(refPaint), refMem = median(refPeak);
    const double s = median(splashPaint), m = median(mainPaint), splashMem = median(splashPeak),
                 mem = median(peak);
    const double text = median(textPaint), textMem = median(textPeak);
    const double con = median(consoleTime);
    const double ver = median(versionTime);
    std::printf("start-up, median of %d rounds%s\n", rounds,
                mainPaint.size() < size_t(rounds) ? " (some rounds without a key time)" : "");
    std::printf("  minimal Qt window, start to first paint   %8.1f ms   peak %6.1f MB\n", ref,
                refMem);
    std::printf(
        "  start to splash painted                   %8.1f ms   ratio %.2f (target <= 1.2)\n", s,
        s / ref);
    std::printf("  key on splash to main window painted      %8.1f ms   ratio %.2f (target <= 2)\n",
                m, m / ref);
    std::printf(
        "  peak memory, splash painted               %8.1f MB   ratio %.2f (target <= 1.2)\n",
        splashMem, splashMem / refMem);
    std::printf("  peak memory, main window painted          %8.1f MB   ratio %.2f\n", mem,
                mem / refMem);
    std::printf("  minimal Qt window with a line of text     %8.1f ms   peak %6.1f MB\n", text,
                textMem);
    std::printf("  splash against the window with text       time ratio %.2f, memory ratio %.2f\n",
                s / text, splashMem / textMem);
    std::printf("  minimal Qt console program, start to end  %8.1f ms\n", con);
    std::printf(
        "  orlenby --version, start to end           %8.1f ms   ratio %.2f (target <= 1.2)\n", ver,
        ver / con);

    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(10000);
    }
    return 0;
}
