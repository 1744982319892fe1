#pragma once

#include "model/tracks/MusicBrainz.h"
#include "model/tracks/TrackImport.h"
#include "model/tracks/TrackList.h"
#include "model/tracks/TrackSource.h"
#include "widgets/TrackTableModel.h"

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;
struct FileDialogState;
struct Platform;

// The album's track list, read from a folder of audio files, a cue sheet, a playlist, a text
// file or the disc, and edited in a table; for a disc (or a table of contents) the releases
// MusicBrainz knows to choose from, and the chosen one's front cover. Reading (in the track
// reader process, which a hostile file can crash without harm) and looking up run while the
// dialog stays usable and can be cancelled; a cancelled or failed step leaves
// the table as it was. The dialog edits a value; the caller puts it into the document on OK.
class TrackImportDialog : public QDialog
{
    Q_OBJECT

public:
    // Columns of the table.
    enum Column {
        DiscColumn = TrackTableModel::DiscColumn,
        NumberColumn = TrackTableModel::NumberColumn,
        TitleColumn = TrackTableModel::TitleColumn,
        ArtistColumn = TrackTableModel::ArtistColumn,
        LengthColumn = TrackTableModel::LengthColumn,
        ColumnCount = TrackTableModel::ColumnCount
    };

    // list: what the document holds; title and artist: the album's as the covers show them.
    TrackImportDialog(const TrackList &list, const QString &title, const QString &artist,
                      const Platform &platform, FileDialogState &fileDialog,
                      const MusicBrainz::Settings &musicBrainz, QWidget *parent = nullptr);
    ~TrackImportDialog() override;

    // The list as the table and the album fields hold it.
    [[nodiscard]] TrackList list() const;
    // The chosen release's front cover, when it came and is wanted; empty otherwise.
    [[nodiscard]] QByteArray frontCover() const;
    // Reading, looking up or fetching the cover.
    [[nodiscard]] bool busy() const { return mImport->busy(); }

    // Reads a folder, a file, "cd", "cd:DEVICE" or "toc:..." in the track reader process.
    void readSource(const QString &source);
    // Stops what runs; what it would have brought is dropped.
    void cancelWork();
    void lookUp();
    // Takes the release at index of the last look-up's answer into the table and album fields.
    void useRelease(int index);

    void reject() override;

Q_SIGNALS:
    // A read, look-up or cover fetch ended, however it ended.
    void workFinished();

private:
    using Work = TrackImport::Work;

    void chooseFolder();
    void chooseFile();
    void readDisc();
    void readTyped();
    void readDone(const TrackSource::Result &result);
    void showList(const TrackList &list);
    void addTrack();
    void removeTracks();
    void showDiscColumn();
    void fetchCover();
    void lookedUp(const MusicBrainz::Answer &answer);
    void coverDone(const MusicBrainz::Cover &cover);
    void showWork(Work work);
    void say(const QString &line);
    void showProgress(int done, int total);

    const Platform &mPlatform;
    FileDialogState &mFileDialog;
    MusicBrainz::Settings mMusicBrainz;
    // What the last read (or the document) brought besides the rows: the disc's ID and TOC.
    TrackList mSource;
    QList<MusicBrainz::Release> mReleases;
    int mChosen = -1;
    QByteArray mCover;

    // The reads, look-ups and cover fetches; dropping it (with the dialog) stops what runs.
    TrackImport *mImport = nullptr;
    bool mRefreshing = false;

    QLineEdit *mSourceEdit = nullptr;
    QLineEdit *mDeviceEdit = nullptr;
    QLineEdit *mTitleEdit = nullptr;
    QLineEdit *mArtistEdit = nullptr;
    TrackTableModel *mRows = nullptr;
    QTableView *mTable = nullptr;
    QListWidget *mSkipped = nullptr;
    QLabel *mSkippedLabel = nullptr;
    QLabel *mStatus = nullptr;
    QProgressBar *mProgress = nullptr;
    QPushButton *mStop = nullptr;
    QPushButton *mLookUp = nullptr;
    QTreeWidget *mReleaseList = nullptr;
    QPushButton *mUseRelease = nullptr;
    QCheckBox *mUseCover = nullptr;
    QPushButton *mOk = nullptr;
    QList<QWidget *> mSourceControls;
};
