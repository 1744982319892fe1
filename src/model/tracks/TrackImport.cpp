#include "model/tracks/TrackImport.h"

#include "model/tracks/TrackReaderProcess.h"
#include "model/tracks/WebAccess.h"

#include <QPointer>

TrackImport::TrackImport(const MusicBrainz::Settings &musicBrainz, QObject *parent)
    : QObject(parent), mMusicBrainz(musicBrainz), mReader(new TrackReaderProcess(this))
{
    connect(mReader, &TrackReaderProcess::progress, this, [this](int done, int total) {
        if (mWork == Work::Reading)
            Q_EMIT progress(done, total);
    });
    connect(mReader, &TrackReaderProcess::finished, this,
            [this](const TrackSource::Result &result) {
                setWork(Work::None);
                Q_EMIT readDone(result);
            });
}

TrackImport::~TrackImport()
{
    // A reader still running is ended; its answer goes nowhere.
    mReader->cancel();
    delete mNetwork;
}

void TrackImport::read(const QString &source)
{
    if (busy())
        return;
    setWork(Work::Reading);
    // A folder says how far it is as the reader reaches each file; the answer, or the one
    // sentence on how the reader failed, comes through finished.
    mReader->start(source);
}

WebAccess &TrackImport::freshNetwork()
{
    delete mNetwork;
    mNetwork = new WebAccess(this);
    return *mNetwork;
}

void TrackImport::lookUp(const QString &discId, const QString &toc)
{
    if (busy())
        return;
    WebAccess &network = freshNetwork();
    QPointer<WebAccess> asked(&network);
    setWork(Work::LookingUp);
    MusicBrainz::lookUp(network, mMusicBrainz, discId, toc,
                        [this, asked](const MusicBrainz::Answer &answer) {
                            if (!asked || asked != mNetwork)
                                return;
                            setWork(Work::None);
                            Q_EMIT lookedUp(answer);
                        });
}

void TrackImport::fetchCover(const QString &releaseId)
{
    if (busy())
        return;
    WebAccess &network = freshNetwork();
    QPointer<WebAccess> asked(&network);
    setWork(Work::FetchingCover);
    MusicBrainz::frontCover(network, mMusicBrainz, releaseId,
                            [this, asked](const MusicBrainz::Cover &cover) {
                                if (!asked || asked != mNetwork)
                                    return;
                                setWork(Work::None);
                                Q_EMIT coverDone(cover);
                            });
}

void TrackImport::cancel()
{
    switch (mWork) {
    case Work::None: return;
    case Work::Reading:
        // The reader is ended; what it read is dropped.
        mReader->cancel();
        break;
    case Work::LookingUp:
    case Work::FetchingCover:
        delete mNetwork;
        mNetwork = nullptr;
        break;
    }
    setWork(Work::None);
}

void TrackImport::setWork(Work work)
{
    mWork = work;
    Q_EMIT workChanged(work);
}
