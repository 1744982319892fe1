#include "widgets/TrackImportDialog.h"

#include "widgets/ScreenCentre.h"

#include "model/tracks/TrackTime.h"
#include "platform/FileDialogState.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "widgets/TrackTableModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kListFilter =
    u"Track Lists (*.cue *.m3u *.m3u8 *.pls *.txt)|*.cue;*.m3u;*.m3u8;*.pls;*.txt|"
    "Cue Sheets (*.cue)|*.cue|Playlists (*.m3u *.m3u8 *.pls)|*.m3u;*.m3u8;*.pls|"
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s;

// Checks a cell as it is left: a title must say something and a length must read as one. A
// refused edit keeps the cell as it was, and says why.
class CellCheck : public QStyledItemDelegate
{
public:
    CellCheck(std::function<void(const QString &)> refused, QObject *parent)
        : QStyledItemDelegate(parent), mRefused(std::move(refused))
    {}

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return QStyledItemDelegate::setModelData(editor, model, index);
        const QString text = edit->text().trimmed();
        if (index.column() == TrackImportDialog::TitleColumn) {
            if (text.isEmpty())
                return mRefused(u"A track needs a title: the title was kept."_s);
            model->setData(index, text);
        } else if (index.column() == TrackImportDialog::LengthColumn) {
            if (!text.isEmpty() && !TrackTime::parse(text))
                return mRefused(u"\u201c%1\u201d is not a length: write it as m:ss or h:mm:ss. "
                                "The length was kept."_s.arg(text));
            model->setData(index, text);
        } else {
            model->setData(index, text);
        }
    }

private:
    std::function<void(const QString &)> mRefused;
};

// One line for the status: a problem's subject (unless it is a web address) and reason.
QString line(const Problem &problem, bool withSubject)
{
    QString text = problem.reason;
    if (withSubject && !problem.subject.isEmpty())
        text = problem.subject + u": "_s + text;
    text.replace(u'\n', u' ');
    return text.endsWith(u'.') ? text : text + u'.';
}

// A look-up's line as a sentence of the status: the command line's words, with a capital.
QString lookUpLine(const Problem &problem)
{
    QString text = line(problem, false);
    text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

TrackImportDialog::TrackImportDialog(const TrackList &list, const QString &title,
                                     const QString &artist, const Platform &platform,
                                     FileDialogState &fileDialog,
                                     const MusicBrainz::Settings &musicBrainz, QWidget *parent)
    : QDialog(parent), mPlatform(platform), mFileDialog(fileDialog), mMusicBrainz(musicBrainz),
      mSource(list)
{
    setObjectName(u"frmTrackImport"_s);
    setWindowTitle(u"Import Track List"_s);

    // Where the list comes from.
    auto *sourceLabel = new QLabel(u"&Source:"_s);
    mSourceEdit = new QLineEdit;
    mSourceEdit->setObjectName(u"txtSource"_s);
    mSourceEdit->setPlaceholderText(u"A folder, a track list file, cd or toc:..."_s);
    sourceLabel->setBuddy(mSourceEdit);
    auto *read = new QPushButton(u"&Read"_s);
    read->setObjectName(u"cmdRead"_s);
    auto *folder = new QPushButton(u"F&older..."_s);
    folder->setObjectName(u"cmdFolder"_s);
    auto *file = new QPushButton(u"&File..."_s);
    file->setObjectName(u"cmdFile"_s);
    auto *deviceLabel = new QLabel(u"Disc de&vice:"_s);
    mDeviceEdit = new QLineEdit;
    mDeviceEdit->setObjectName(u"txtDevice"_s);
    mDeviceEdit->setPlaceholderText(u"the usual drive"_s);
    deviceLabel->setBuddy(mDeviceEdit);
    auto *disc = new QPushButton(u"Read &Disc"_s);
    disc->setObjectName(u"cmdDisc"_s);
    auto *sourceGrid = new QGridLayout;
    sourceGrid->addWidget(sourceLabel, 0, 0);
    sourceGrid->addWidget(mSourceEdit, 0, 1);
    sourceGrid->addWidget(read, 0, 2);
    sourceGrid->addWidget(folder, 0, 3);
    sourceGrid->addWidget(file, 0, 4);
    sourceGrid->addWidget(deviceLabel, 1, 0);
    sourceGrid->addWidget(mDeviceEdit, 1, 1);
    sourceGrid->addWidget(disc, 1, 2);
    mSourceControls = {mSourceEdit, read, folder, file, mDeviceEdit, disc};

    // What runs, and a way to stop it; the last thing worth saying.
    mProgress = new QProgressBar;
    mProgress->setObjectName(u"barProgress"_s);
    mProgress->setTextVisible(false);
    mStop = new QPushButton(u"S&top"_s);
    mStop->setObjectName(u"cmdStop"_s);
    mStatus = new QLabel;
    mStatus->setObjectName(u"lblStatus"_s);
    mStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mStatus->setWordWrap(true);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(mStatus, 1);
    statusRow->addWidget(mProgress);
    statusRow->addWidget(mStop);

    // The album.
    auto *titleLabel = new QLabel(u"Album &title:"_s);
    mTitleEdit = new QLineEdit;
    mTitleEdit->setObjectName(u"txtAlbumTitle"_s);
    titleLabel->setBuddy(mTitleEdit);
    auto *artistLabel = new QLabel(u"Album &artist:"_s);
    mArtistEdit = new QLineEdit;
    mArtistEdit->setObjectName(u"txtAlbumArtist"_s);
    artistLabel->setBuddy(mArtistEdit);
    // One grid, so that the source's and the album's captions line up.
    sourceGrid->addLayout(statusRow, 2, 1, 1, 4);
    sourceGrid->addWidget(titleLabel, 3, 0);
    sourceGrid->addWidget(mTitleEdit, 3, 1, 1, 4);
    sourceGrid->addWidget(artistLabel, 4, 0);
    sourceGrid->addWidget(mArtistEdit, 4, 1, 1, 4);

    // The tracks.
    auto *tracksLabel = new QLabel(u"Trac&ks:"_s);
    mRows = new TrackTableModel(this);
    mTable = new QTableView;
    mTable->setObjectName(u"tblTracks"_s);
    mTable->setModel(mRows);
    tracksLabel->setBuddy(mTable);
    mTable->verticalHeader()->hide();
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    mTable->setItemDelegate(new CellCheck([this](const QString &why) { say(why); }, mTable));
    QHeaderView *header = mTable->horizontalHeader();
    header->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ArtistColumn, QHeaderView::Stretch);
    for (int c : {DiscColumn, NumberColumn, LengthColumn})
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // A few rows at the least; the window's default size gives it more where the screen has room.
    mTable->setMinimumHeight(120);
    auto *add = new QPushButton(u"Add Trac&k"_s);
    add->setObjectName(u"cmdAddTrack"_s);
    auto *remove = new QPushButton(u"Re&move Tracks"_s);
    remove->setObjectName(u"cmdRemoveTracks"_s);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(tracksLabel);
    rowButtons->addStretch(1);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    mSkippedLabel = new QLabel(u"Files left out:"_s);
    mSkipped = new QListWidget;
    mSkipped->setObjectName(u"lstSkipped"_s);
    mSkipped->setMaximumHeight(64);
    mSkippedLabel->setBuddy(mSkipped);

    // MusicBrainz, for a disc.
    mLookUp = new QPushButton(u"&Look Up on MusicBrainz"_s);
    mLookUp->setObjectName(u"cmdLookUp"_s);
    mUseCover = new QCheckBox(u"Use its front &cover as the front picture"_s);
    mUseCover->setObjectName(u"chkCover"_s);
    auto *lookUpRow = new QHBoxLayout;
    lookUpRow->addWidget(mLookUp);
    lookUpRow->addWidget(mUseCover);
    lookUpRow->addStretch(1);
    mReleaseList = new QTreeWidget;
    mReleaseList->setObjectName(u"lstReleases"_s);
    mReleaseList->setRootIsDecorated(false);
    mReleaseList->setHeaderLabels({u"Release"_s, u"Artist"_s, u"Date"_s, u"Country"_s});
    mReleaseList->setMaximumHeight(110);
    mReleaseList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    mUseRelease = new QPushButton(u"&Use Release"_s);
    mUseRelease->setObjectName(u"cmdUseRelease"_s);
    auto *releaseRow = new QHBoxLayout;
    releaseRow->addWidget(mReleaseList, 1);
    releaseRow->addWidget(mUseRelease, 0, Qt::AlignTop);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    mOk = buttons->button(QDialogButtonBox::Ok);
    mOk->setObjectName(u"cmdOK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"cmdCancel"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sourceGrid);
    layout->addLayout(rowButtons);
    layout->addWidget(mTable, 1);
    layout->addWidget(mSkippedLabel);
    layout->addWidget(mSkipped);
    layout->addLayout(lookUpRow);
    layout->addLayout(releaseRow);
    layout->addWidget(buttons);
    resize(700, 620);
    ScreenCentre::bound(*this);

    mImport = new TrackImport(mMusicBrainz, this);
    connect(mImport, &TrackImport::workChanged, this, &TrackImportDialog::showWork);
    connect(mImport, &TrackImport::progress, this, &TrackImportDialog::showProgress);
    connect(mImport, &TrackImport::readDone, this, [this](const TrackSource::Result &result) {
        readDone(result);
        Q_EMIT workFinished();
    });
    connect(mImport, &TrackImport::lookedUp, this, [this](const MusicBrainz::Answer &answer) {
        lookedUp(answer);
        Q_EMIT workFinished();
    });
    connect(mImport, &TrackImport::coverDone, this, [this](const MusicBrainz::Cover &cover) {
        coverDone(cover);
        Q_EMIT workFinished();
    });
    connect(read, &QPushButton::clicked, this, &TrackImportDialog::readTyped);
    connect(mSourceEdit, &QLineEdit::returnPressed, this, &TrackImportDialog::readTyped);
    connect(folder, &QPushButton::clicked, this, &TrackImportDialog::chooseFolder);
    connect(file, &QPushButton::clicked, this, &TrackImportDialog::chooseFile);
    connect(disc, &QPushButton::clicked, this, &TrackImportDialog::readDisc);
    connect(mStop, &QPushButton::clicked, this, &TrackImportDialog::cancelWork);
    connect(add, &QPushButton::clicked, this, &TrackImportDialog::addTrack);
    connect(remove, &QPushButton::clicked, this, &TrackImportDialog::removeTracks);
    connect(mLookUp, &QPushButton::clicked, this, &TrackImportDialog::lookUp);
    connect(mUseRelease, &QPushButton::clicked, this,
            [this] { useRelease(mReleaseList->indexOfTopLevelItem(mReleaseList->currentItem())); });
    connect(mReleaseList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { useRelease(mReleaseList->indexOfTopLevelItem(item)); });
    connect(mUseCover, &QCheckBox::toggled, this, [this](bool on) {
        if (on && mChosen >= 0 && mCover.isEmpty() && !busy())
            fetchCover();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TrackImportDialog::reject);

    mTitleEdit->setText(title.isEmpty() ? list.title : title);
    mArtistEdit->setText(artist.isEmpty() ? list.artist : artist);
    showList(list);
    mSkippedLabel->hide();
    mSkipped->hide();
    mReleaseList->hide();
    mUseRelease->hide();
    showWork(Work::None);
}

TrackImportDialog::~TrackImportDialog()
{
    // What still runs is stopped; its answer goes nowhere.
    delete mImport;
}

TrackList TrackImportDialog::list() const
{
    QList<Track> tracks;
    for (const Track &row : mRows->tracks()) {
        Track track;
        track.disc = std::max(1, row.disc);
        track.title = row.title;
        track.file = row.file;
        track.artist = row.artist;
        track.length = row.length;
        tracks.append(track);
    }
    TrackList list = TrackList::fromTracks(tracks);
    list.title = mTitleEdit->text().trimmed();
    list.artist = mArtistEdit->text().trimmed();
    list.date = mSource.date;
    list.genre = mSource.genre;
    list.discId = mSource.discId;
    list.musicBrainzToc = mSource.musicBrainzToc;
    return list;
}

QByteArray TrackImportDialog::frontCover() const
{
    return mUseCover->isChecked() ? mCover : QByteArray();
}

void TrackImportDialog::chooseFolder()
{
    if (!mPlatform.files || !mPlatform.files->showFolder(mFileDialog, this))
        return;
    mSourceEdit->setText(mFileDialog.fileName);
    readSource(mFileDialog.fileName);
}

void TrackImportDialog::chooseFile()
{
    mFileDialog.cancelError = true;
    mFileDialog.flags = FileDialogState::HideReadOnly;
    mFileDialog.filter = kListFilter;
    mFileDialog.filterIndex = 1;
    mFileDialog.fileName.clear();
    if (!mPlatform.files || !mPlatform.files->showOpen(mFileDialog, this))
        return;
    mSourceEdit->setText(mFileDialog.fileName);
    readSource(mFileDialog.fileName);
}

void TrackImportDialog::readDisc()
{
    const QString device = mDeviceEdit->text().trimmed();
    const QString source = device.isEmpty() ? u"cd"_s : u"cd:"_s + device;
    mSourceEdit->setText(source);
    readSource(source);
}

void TrackImportDialog::readTyped()
{
    const QString source = mSourceEdit->text().trimmed();
    if (source.isEmpty())
        return say(u"Name a folder, a track list file, cd or toc:... to read."_s);
    readSource(source);
}

void TrackImportDialog::readSource(const QString &source)
{
    if (busy())
        return;
    say(u"Reading %1..."_s.arg(source));
    mImport->read(source);
}

void TrackImportDialog::readDone(const TrackSource::Result &result)
{
    if (result.problem)
        return say(u"Not read: "_s + line(*result.problem, true) + u" The list was kept."_s);
    mSource = result.list;
    mReleases.clear();
    mChosen = -1;
    mCover.clear();
    mReleaseList->clear();
    mReleaseList->hide();
    mUseRelease->hide();
    showList(result.list);
    if (!result.list.title.isEmpty())
        mTitleEdit->setText(result.list.title);
    if (!result.list.artist.isEmpty())
        mArtistEdit->setText(result.list.artist);
    mSkipped->clear();
    mSkipped->addItems(result.skipped);
    mSkipped->addItems(result.notes);
    mSkippedLabel->setText(result.notes.isEmpty() ? u"Files left out:"_s
                                                  : u"Files left out, and notes:"_s);
    mSkippedLabel->setVisible(mSkipped->count() > 0);
    mSkipped->setVisible(mSkipped->count() > 0);
    const int count = result.list.trackCount();
    say(count == 1 ? u"1 track read."_s : u"%1 tracks read."_s.arg(count));
    showWork(Work::None);
}

void TrackImportDialog::showList(const TrackList &list)
{
    mRows->setList(list);
    showDiscColumn();
}

// The disc column shows only when there is more than one disc.
void TrackImportDialog::showDiscColumn()
{
    mTable->setColumnHidden(DiscColumn, !mRows->manyDiscs());
}

void TrackImportDialog::addTrack()
{
    Track track;
    const int rows = mRows->rowCount();
    track.disc = rows > 0 ? mRows->track(rows - 1).disc : 1;
    track.title = u"Track %1"_s.arg(rows + 1);
    mRows->append(track);
    showDiscColumn();
    const QModelIndex title = mRows->index(rows, TitleColumn);
    mTable->setCurrentIndex(title);
    mTable->edit(title);
}

void TrackImportDialog::removeTracks()
{
    QList<int> rows;
    for (const QModelIndex &index : mTable->selectionModel()->selectedRows())
        rows << index.row();
    mRows->removeRowsAt(rows);
    showDiscColumn();
}

void TrackImportDialog::lookUp()
{
    if (busy() || (mSource.discId.isEmpty() && mSource.musicBrainzToc.isEmpty()))
        return;
    say(u"Asking MusicBrainz..."_s);
    mImport->lookUp(mSource.discId, mSource.musicBrainzToc);
}

void TrackImportDialog::lookedUp(const MusicBrainz::Answer &answer)
{
    if (answer.problem) {
        say(lookUpLine(*answer.problem) + u" The list was kept."_s);
    } else if (answer.releases.isEmpty()) {
        say(u"This disc is not in MusicBrainz. The list was kept."_s);
    } else {
        mReleases = answer.releases;
        mReleaseList->clear();
        for (const MusicBrainz::Release &r : mReleases)
            mReleaseList->addTopLevelItem(
                new QTreeWidgetItem(QStringList{r.title, r.artist, r.date, r.country}));
        mReleaseList->setCurrentItem(mReleaseList->topLevelItem(0));
        mReleaseList->show();
        mUseRelease->show();
        mReleaseList->setFocus();
        say(mReleases.size() == 1
                ? u"MusicBrainz knows one release of this disc."_s
                : u"MusicBrainz knows %1 releases of this disc: choose one."_s.arg(
                      mReleases.size()));
    }
}

void TrackImportDialog::useRelease(int index)
{
    if (busy() || index < 0 || index >= mReleases.size())
        return;
    const MusicBrainz::Release &release = mReleases.at(index);
    TrackList list = TrackList::fromTracks(release.tracks);
    showList(list);
    mTitleEdit->setText(release.title);
    mArtistEdit->setText(release.artist);
    mChosen = index;
    mCover.clear();
    say(u"The tracks of \u201c%1\u201d are in the table."_s.arg(release.title));
    if (mUseCover->isChecked())
        fetchCover();
}

void TrackImportDialog::fetchCover()
{
    if (busy() || mChosen < 0)
        return;
    say(u"Fetching the front cover..."_s);
    mImport->fetchCover(mReleases.at(mChosen).id);
}

void TrackImportDialog::coverDone(const MusicBrainz::Cover &cover)
{
    if (cover.problem) {
        say(lookUpLine(*cover.problem));
    } else {
        mCover = cover.bytes;
        say(u"The front cover came: OK opens it in the front pane."_s);
    }
}

void TrackImportDialog::cancelWork()
{
    const Work stopped = mImport->work();
    if (stopped == Work::None)
        return;
    // What was read or asked for is dropped.
    mImport->cancel();
    say(stopped == Work::Reading ? u"Reading stopped: the list was kept."_s : u"Stopped."_s);
    Q_EMIT workFinished();
}

void TrackImportDialog::reject()
{
    cancelWork();
    QDialog::reject();
}

void TrackImportDialog::showWork(Work work)
{
    const bool idle = work == Work::None;
    for (QWidget *w : std::as_const(mSourceControls))
        w->setEnabled(idle);
    mOk->setEnabled(idle);
    mLookUp->setEnabled(idle && (!mSource.discId.isEmpty() || !mSource.musicBrainzToc.isEmpty()));
    mUseRelease->setEnabled(idle);
    mProgress->setVisible(!idle);
    mStop->setVisible(!idle);
    // Only a folder read knows how far it is.
    if (!idle)
        mProgress->setRange(0, 0);
}

void TrackImportDialog::showProgress(int done, int total)
{
    if (mImport->work() != Work::Reading || total <= 0)
        return;
    mProgress->setRange(0, total);
    mProgress->setValue(done);
    say(u"Reading: %1 of %2 files..."_s.arg(done).arg(total));
}

void TrackImportDialog::say(const QString &text)
{
    mStatus->setText(text);
    mStatus->setToolTip(text);
}
