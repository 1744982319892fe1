#pragma once

#include "model/tracks/TrackSource.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <optional>

class QTimer;

// Reads a track-list source in a process of its own, orlenby-read-tracks, so that a file that
// crashes, hangs or floods the C and C++ libraries behind the readers (TagLib, uchardet,
// libdiscid, libcdio) cannot end the window or the command line. The result is the one
// TrackSource::read gives; every way the reader can fail becomes one sentence in the result's
// problem ("the disc image could not be read: the reader stopped (floating point
// exception)"), with what it said on its standard error in the log (orlenby.tracks).
class TrackReaderProcess : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // Without a new file done for this long the reader is taken to hang. A drive spinning
        // up a disc takes up to about ten seconds and a file on a slow network share a few;
        // a read that stays silent for thirty is stuck.
        int quietMs = 30000;
        // Address space of the reader (RLIMIT_AS) and the memory it may hold (watched from
        // here, the one limit in a build with AddressSanitizer, which reserves terabytes of
        // address space). A reader needs tens of megabytes; a gigabyte is far beyond any real
        // source and below what hurts a desktop.
        qint64 memoryBytes = qint64(1) << 30;
        // Its whole answer: 999 tracks with the longest titles, artists and file names stay
        // well below it.
        qint64 answerBytes = qint64(32) << 20;
    };

    explicit TrackReaderProcess(QObject *parent = nullptr);
    // Ends a reader still running.
    ~TrackReaderProcess() override;

    // Starts reading source (as TrackSource::read takes it, named name); finished follows,
    // also when the reader cannot be started. Nothing happens while a read runs.
    void start(const QString &source, const QString &name = {});
    // Ends the reader at once; finished is not emitted.
    void cancel();
    [[nodiscard]] bool running() const { return mProcess != nullptr; }

    // Reads source and waits for the answer (an event loop of its own runs meanwhile).
    [[nodiscard]] static TrackSource::Result read(const QString &source, const QString &name = {});

    // The reader to start: $ORLENBY_TRACK_READER when set (tests name a stand-in), else the
    // one beside the running program (a build folder), else the installed one in the
    // libexec folder.
    [[nodiscard]] static QString program();
    // For all readers started from now on; tests lower them.
    static void setLimits(const Limits &limits);
    [[nodiscard]] static Limits limits();
    // How a sentence names the source: "the folder", "the cue sheet", "the disc image"...
    [[nodiscard]] static QString kindOf(const QString &source, const QString &name);

Q_SIGNALS:
    // A folder's audio files: done of total, as the reader reaches each.
    void progress(int done, int total);
    void finished(const TrackSource::Result &result);

private:
    void readOutput();
    void readErrors();
    void watch();
    void ended(int exitCode, QProcess::ExitStatus status);
    void failedToStart(QProcess::ProcessError error);
    void stop(const QString &why);
    void take(QByteArrayView line);
    void finish(const QString &why);
    void reset();

    QProcess *mProcess = nullptr;
    QTimer *mWatch = nullptr;
    QElapsedTimer mQuiet;
    Limits mLimits;
    QString mSource, mShown;
    QByteArray mOutput, mErrors;
    qint64 mOutputBytes = 0;
    int mErrorLines = 0;
    int mDone = -1;
    std::optional<TrackSource::Result> mResult;
    QString mStopped; // why it was ended from here: a limit, or an answer that does not read
};
