#pragma once

#include "model/tracks/MusicBrainz.h"
#include "model/tracks/TrackSource.h"

#include <QObject>
#include <QString>

class WebAccess;
class TrackReaderProcess;

// What the track-import dialog runs while it stays usable: a source's read in the track reader
// process, a disc's look-up on MusicBrainz and a release's front cover from the Cover Art
// Archive, one at a time. Each can be stopped; what a stopped one would have brought is
// dropped. The dialog drives it and words what it answers.
class TrackImport : public QObject
{
    Q_OBJECT

public:
    enum class Work { None, Reading, LookingUp, FetchingCover };

    explicit TrackImport(const MusicBrainz::Settings &musicBrainz, QObject *parent = nullptr);
    ~TrackImport() override;

    [[nodiscard]] Work work() const { return mWork; }
    [[nodiscard]] bool busy() const { return mWork != Work::None; }

    // Each starts only when nothing runs.
    // Reads a folder, a file, "cd", "cd:DEVICE" or "toc:..." in the track reader process.
    void read(const QString &source);
    void lookUp(const QString &discId, const QString &toc);
    void fetchCover(const QString &releaseId);
    // Stops what runs; nothing it would have brought comes.
    void cancel();

Q_SIGNALS:
    // Whenever what runs changes, before the answer of what ended.
    void workChanged(TrackImport::Work work);
    // How far a folder's read is, as the reader reaches each file.
    void progress(int done, int total);
    void readDone(const TrackSource::Result &result);
    void lookedUp(const MusicBrainz::Answer &answer);
    void coverDone(const MusicBrainz::Cover &cover);

private:
    void setWork(Work work);
    // A look-up or cover fetch is cancelled by dropping its network, which drops its answer.
    [[nodiscard]] WebAccess &freshNetwork();

    MusicBrainz::Settings mMusicBrainz;
    Work mWork = Work::None;
    // Stop ends it at once; dropping it (with this object) too.
    TrackReaderProcess *mReader = nullptr;
    WebAccess *mNetwork = nullptr;
};
