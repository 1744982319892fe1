#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

// Keeps requests to one server a gap apart (MusicBrainz asks for no more than one a second),
// within this process and across every run of the program by the same user: the time of the
// last request booked for each server is kept in a small file of the user's own, locked while
// it is read and updated, so that two runs started together queue up as one run's requests do.
class MusicBrainzGate
{
public:
    // How long to wait before a request to server made at nowMs (milliseconds since the
    // epoch); books the request at its start (now plus the wait). folder holds the file
    // (empty: this process only, as when the folder cannot be used).
    [[nodiscard]] qint64 reserve(const QString &folder, const QString &server, qint64 nowMs,
                                 qint64 gapMs);

    // $XDG_RUNTIME_DIR when it is the user's own private folder, else the user's cache folder
    // (made private to the user); empty when neither will do.
    [[nodiscard]] static QString defaultFolder();
    // The file in the folder: a line "TIME SERVER" for each request booked within the gap.
    static constexpr const char *fileName = "orlenby-requests";
    static constexpr qsizetype maxFileBytes = 65536;
    [[nodiscard]] static MusicBrainzGate &shared();

    // A time in the file further ahead than this is a clock that was set back, not a
    // queue of requests: it is ignored.
    static constexpr qint64 maxAheadMs = 60000;

private:
    QMutex mMutex;
    QHash<QString, qint64> mNext; // the first free moment for each server, in this process
};
