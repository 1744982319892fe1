#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT as a request to end the program, told in the event loop: the handler only
// writes the signal's number into a pipe, and a notifier on the pipe's other end emits
// received(). Once one is received the default action is back, so that a second signal ends a
// program that no longer answers. One at a time; the handlers go with it.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

    // False when the pipe or a handler could not be set up (logged): the signals then end
    // the program as they would without it.
    [[nodiscard]] bool isActive() const { return mNotifier != nullptr; }

Q_SIGNALS:
    void received(int signal);

private:
    void readPipe();
    void restoreDefaults();

    int mPipe[2] = {-1, -1};
    QSocketNotifier *mNotifier = nullptr;
};
