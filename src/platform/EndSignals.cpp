/*
 * Carries a signal from the handler to the event loop through a pipe, whose write end is also kept
 * in gWriteEnd, the one value the handler shares with the object. The constructor publishes that
 * descriptor before it installs the handlers, and restoreDefaults() resets the handlers before it
 * clears it. readPipe() takes one number, puts the default actions back and emits it.
 */
#include "platform/EndSignals.h"

#include "platform/Logging.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT};
volatile sig_atomic_t gWriteEnd = -1;

extern "C" void onEndSignal(int signal)
{
    // Only what is safe in a handler: one write, errno as it was.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (gWriteEnd >= 0)
        (void)!::write(gWriteEnd, &number, 1);
    errno = saved;
}
} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    if (gWriteEnd >= 0) {
        qCWarning(lcFiles) << "the end signals are already taken";
        return;
    }
    // O_NONBLOCK keeps the handler from hanging on a full pipe and readPipe() from hanging on an
    // empty one.
    if (::pipe2(mPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcFiles) << "no pipe for the end signals:" << std::strerror(errno);
        mPipe[0] = mPipe[1] = -1;
        return;
    }
    gWriteEnd = mPipe[1];
    struct sigaction action
    {
    };
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        if (::sigaction(s, &action, nullptr) != 0) {
            qCWarning(lcFiles) << "no handler for signal" << s << ":" << std::strerror(errno);
            restoreDefaults();
            for (int &end : mPipe)
                ::close(std::exchange(end, -1));
            return;
        }
    }
    mNotifier = new QSocketNotifier(mPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &EndSignals::readPipe);
}

EndSignals::~EndSignals()
{
    restoreDefaults();
    // The notifier goes before the pipe, so it never watches a closed descriptor.
    delete mNotifier;
    for (int &end : mPipe)
        if (end >= 0)
            ::close(std::exchange(end, -1));
}

void EndSignals::restoreDefaults()
{
    // An instance refused by the constructor has -1 here and leaves the other's handlers alone.
    if (mPipe[1] < 0 || gWriteEnd != mPipe[1])
        return;
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
        (void)::sigaction(s, &action, nullptr);
    gWriteEnd = -1;
}

void EndSignals::readPipe()
{
    unsigned char number = 0;
    if (::read(mPipe[0], &number, 1) != 1)
        return;
    restoreDefaults();
    mNotifier->setEnabled(false);
    Q_EMIT received(int(number));
}
