// The Import Track List dialog and its command: reading a folder of audio files made here
// (with sox and metaflac; a test whose tool is missing is skipped) in the track reader process
// (a stand-in reader that fails costs one line),
// editing the table and the album's fields, what OK and Cancel do to the document, stopping
// a read, the MusicBrainz look-up against a small server of the test's own on 127.0.0.1 with
// the choice of a release and its front cover, and the back pane showing the list.
#include "AudioFixture.h"
#include "CommandFixture.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/FillCommands.h"
#include "commands/TextCommands.h"
#include "commands/TrackCommands.h"
#include "model/settings/PaneFiles.h"
#include "model/text/CoverText.h"
#include "model/tracks/FolderReader.h"
#include "model/tracks/TrackReaderProcess.h"
#include "model/tracks/TrackTime.h"
#include "ui_frmMain.h"
#include "widgets/PicturePane.h"
#include "widgets/TrackImportDialog.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Column = TrackImportDialog::Column;

using AudioFixture::run;
using AudioFixture::tone;

// An album folder: two tagged FLAC files and an untagged WAV named by its file name.
QString makeAlbum(const QString &folder)
{
    QDir().mkpath(folder);
    const QString a = folder + u"/a.flac"_s, b = folder + u"/b.flac"_s;
    const QStringList tags{u"--set-tag=ALBUM=Album"_s, u"--set-tag=ALBUMARTIST=Band"_s};
    QStringList failures{
        tone(a, 2), tone(b, 3), tone(folder + u"/c three.wav"_s, 1),
        run(u"metaflac"_s,
            QStringList{u"--set-tag=TITLE=Ay"_s, u"--set-tag=TRACKNUMBER=1"_s, a} + tags),
        run(u"metaflac"_s,
            QStringList{u"--set-tag=TITLE=Bee"_s, u"--set-tag=TRACKNUMBER=2"_s, b} + tags)};
    failures.removeAll(QString());
    return failures.join(u"; "_s);
}

TrackList typedList(const QStringList &titles)
{
    QList<Track> tracks;
    for (const QString &title : titles)
        tracks.append({0, title, {}, 61000, 1, {}});
    TrackList list = TrackList::fromTracks(tracks);
    list.title = u"Old"_s;
    return list;
}

// A cell's text as the table shows it.
QString cellText(const QTableView &table, int row, int c)
{
    return table.model()->index(row, c).data().toString();
}

int rowCount(const QTableView &table)
{
    return table.model()->rowCount();
}

QStringList column(const QTableView &table, int c)
{
    QStringList texts;
    for (int row = 0; row < rowCount(table); ++row)
        texts << cellText(table, row, c);
    return texts;
}

QStringList titles(const TrackList &list)
{
    QStringList texts;
    for (const TrackList::Disc &disc : list.discs)
        for (const Track &track : disc.tracks)
            texts << track.title;
    return texts;
}

// Edits a cell as a person would: opens its editor, types, presses Enter.
void editCell(QTableView &table, int row, int c, const QString &text)
{
    const QModelIndex index = table.model()->index(row, c);
    table.setCurrentIndex(index);
    table.edit(index);
    auto *editor = qobject_cast<QLineEdit *>(table.indexWidget(table.model()->index(row, c)));
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits what Enter leaves in the editor once the event loop comes round.
    QCoreApplication::processEvents();
}

// Waits for the dialog's read, look-up or cover to end.
bool settle(TrackImportDialog &dialog)
{
    if (!dialog.busy())
        return true;
    QSignalSpy finished(&dialog, &TrackImportDialog::workFinished);
    return finished.wait(20000);
}

template <typename T> T *child(QWidget &dialog, const QString &name)
{
    T *found = dialog.findChild<T *>(name);
    if (!found)
        qWarning() << "no" << name;
    return found;
}

// Answers GET requests as route says, one answer a connection.
class Server : public QObject
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray type = "application/json";
        bool silent = false; // takes the request and never answers
    };
    explicit Server(std::function<Response(const QByteArray &target)> route)
        : mRoute(std::move(route))
    {
        QVERIFY(mServer.listen(QHostAddress::LocalHost));
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray &head = mHeads[socket];
                    head += socket->readAll();
                    if (!head.contains("\r\n\r\n"))
                        return;
                    const QByteArray target = head.split(' ').value(1);
                    targets << target;
                    const Response answer = mRoute(target);
                    if (answer.silent)
                        return;
                    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                                  " Status\r\nContent-Type: " + answer.type +
                                  "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + answer.body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    MusicBrainz::Settings settings() const
    {
        MusicBrainz::Settings s;
        s.server = QUrl(u"http://127.0.0.1:%1"_s.arg(mServer.serverPort()));
        s.coverArtServer = s.server;
        s.timeoutMs = 20000;
        return s;
    }
    QList<QByteArray> targets;

private:
    QTcpServer mServer;
    QHash<QTcpSocket *, QByteArray> mHeads;
    std::function<Response(const QByteArray &)> mRoute;
};

QByteArray recorded(const QString &name)
{
    QFile file(qEnvironmentVariable("ORLENBY_SOURCE_DIR") + u"/tests/data/musicbrainz/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray png(QColor colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The commands with the back pane's words following the document, as in the window.
struct Fixture
{
    TestFolder folder;
    CommandFixture fx;
    FillCommands fill{fx.document, fx.panes};
    Platform platform = fx.fake.platform();
    CommandContext context{fx.window, platform, fx.fileDialog, fx.printerDialog};
    TextCommands text{context, fx.document, fx.panes, fill};
    TrackCommands tracks{context, fx.document, *fx.layout};

    // The dialog, when shown, is handed to answer.
    void answerWith(std::function<bool(TrackImportDialog &)> answer)
    {
        tracks.setShow([answer](QDialog &dialog) {
            auto &d = static_cast<TrackImportDialog &>(dialog);
            d.show();
            return answer(d);
        });
    }
};

} // namespace

class TestTrackImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderFillsTheTableAndOkTheDocument();
    void lengthsCheckedAsTyped_data();
    void lengthsCheckedAsTyped();
    void cancelChangesNothing();
    void unreadableSourceKeepsTheTable();
    void dateAndGenreKeptOnOk();
    void stoppingALongRead();
    void readerFailureIsOneLine_data();
    void readerFailureIsOneLine();
    void folderReadSaysHowFarAndStops();
    void lookUpChoosesARelease();
    void lookUpFailureIsOneLine_data();
    void lookUpFailureIsOneLine();
    void backPaneShowsTheList();
    void optionsMenuOpensTheDialog();
    void newAlbumReadsOnItsPictures();
};

// A folder chosen through the folder chooser is read into the table; edits to a cell and to the
// album's title are what OK puts into the document and onto the covers; reopening shows it.
void TestTrackImport::folderFillsTheTableAndOkTheDocument()
{
    Fixture f;
    const QString album = f.folder.file(u"music"_s);
    if (const QString missing = makeAlbum(album); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    f.fx.fake.files.answers << album;
    f.answerWith([](TrackImportDialog &d) {
        QTest::mouseClick(child<QPushButton>(d, u"cmdFolder"_s), Qt::LeftButton);
        if (!settle(d))
            return false;
        auto *table = child<QTableView>(d, u"tblTracks"_s);
        [&] {
            QCOMPARE(column(*table, Column::TitleColumn),
                     (QStringList{u"Ay"_s, u"Bee"_s, u"c three"_s}));
            QCOMPARE(column(*table, Column::NumberColumn), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
            QCOMPARE(column(*table, Column::LengthColumn),
                     (QStringList{u"0:02"_s, u"0:03"_s, u"0:01"_s}));
            QVERIFY(table->isColumnHidden(Column::DiscColumn));
            QCOMPARE(child<QLineEdit>(d, u"txtAlbumTitle"_s)->text(), u"Album"_s);
            QCOMPARE(child<QLineEdit>(d, u"txtAlbumArtist"_s)->text(), u"Band"_s);
            QVERIFY(child<QListWidget>(d, u"lstSkipped"_s)->isHidden());
            editCell(*table, 2, Column::TitleColumn, u"Sea"_s);
            auto *title = child<QLineEdit>(d, u"txtAlbumTitle"_s);
            title->clear();
            QTest::keyClicks(title, u"Own Title"_s);
        }();
        return !QTest::currentTestFailed();
    });
    const TrackCommands::Imported imported = f.tracks.importTracks();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(imported.saved.done());
    QVERIFY(f.fx.fake.files.shown.first().folder);
    const TrackList &list = f.fx.document.tracks();
    QCOMPARE(titles(list), (QStringList{u"Ay"_s, u"Bee"_s, u"Sea"_s}));
    QCOMPARE(list.discs.first().tracks.first().file, album + u"/a.flac"_s);
    QCOMPARE(f.fx.document.coverText().title, u"Own Title"_s);
    QCOMPARE(f.fx.document.coverText().artist, u"Band"_s);
    QVERIFY(f.folder.read(u"orlenby.ini"_s).contains("Own Title"));
    QVERIFY(f.folder.read(u"tracks.json"_s).contains("\"Sea\""));

    // Reopened, the dialog shows what the document holds.
    QStringList shown;
    QString shownTitle;
    f.answerWith([&](TrackImportDialog &d) {
        shown = column(*child<QTableView>(d, u"tblTracks"_s), Column::TitleColumn);
        shownTitle = child<QLineEdit>(d, u"txtAlbumTitle"_s)->text();
        return false;
    });
    QVERIFY(f.tracks.importTracks().saved.outcome == CommandResult::Outcome::Cancelled);
    QCOMPARE(shown, titles(list));
    QCOMPARE(shownTitle, u"Own Title"_s);
}

void TestTrackImport::lengthsCheckedAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the cell holds after
    QTest::addColumn<std::optional<qint64>>("length");
    QTest::addColumn<bool>("refused");
    QTest::newRow("m:ss") << u"4:05"_s << u"4:05"_s << std::optional<qint64>(245000) << false;
    QTest::newRow("h:mm:ss") << u"1:02:03"_s << u"1:02:03"_s << std::optional<qint64>(3723000)
                             << false;
    QTest::newRow("spaces") << u" 3:00 "_s << u"3:00"_s << std::optional<qint64>(180000) << false;
    QTest::newRow("emptied") << u""_s << u""_s << std::optional<qint64>() << false;
    QTest::newRow("seconds over 59")
        << u"7:99"_s << u"1:01"_s << std::optional<qint64>(61000) << true;
    QTest::newRow("words") << u"long"_s << u"1:01"_s << std::optional<qint64>(61000) << true;
    QTest::newRow("negative") << u"-1:00"_s << u"1:01"_s << std::optional<qint64>(61000) << true;
}

// A length is kept as the printed list will show it; one that is no length is refused with a
// sentence saying so, and the cell keeps its length.
void TestTrackImport::lengthsCheckedAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(std::optional<qint64>, length);
    QFETCH(bool, refused);
    Fixture f;
    f.fx.document.setTracks(typedList({u"One"_s, u"Two"_s}));
    QString status;
    f.answerWith([&](TrackImportDialog &d) {
        auto *table = child<QTableView>(d, u"tblTracks"_s);
        editCell(*table, 1, Column::LengthColumn, typed);
        [&] { QCOMPARE(cellText(*table, 1, Column::LengthColumn), shown); }();
        status = child<QLabel>(d, u"lblStatus"_s)->text();
        return true;
    });
    QVERIFY(f.tracks.importTracks().saved.done());
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(f.fx.document.tracks().discs.first().tracks.at(1).length, length);
    QCOMPARE(status.contains(u"not a length"_s), refused);
    if (refused)
        QVERIFY2(status.contains(typed), qPrintable(status));
}

// Cancel after a read leaves the document, its words and orlenby.ini as they were.
void TestTrackImport::cancelChangesNothing()
{
    Fixture f;
    const QString album = f.folder.file(u"music"_s);
    if (const QString missing = makeAlbum(album); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const TrackList before = typedList({u"Kept"_s});
    f.fx.document.setTracks(before);
    QSignalSpy changed(&f.fx.document, &Document::changed);
    int rows = 0;
    f.answerWith([&](TrackImportDialog &d) {
        d.readSource(album);
        settle(d);
        rows = rowCount(*child<QTableView>(d, u"tblTracks"_s));
        QTest::mouseClick(child<QPushButton>(d, u"cmdCancel"_s), Qt::LeftButton);
        return d.result() == QDialog::Accepted;
    });
    QVERIFY(f.tracks.importTracks().saved.outcome == CommandResult::Outcome::Cancelled);
    QCOMPARE(rows, 3);
    QCOMPARE(f.fx.document.tracks(), before);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.folder.exists(u"orlenby.ini"_s));
}

// A source that cannot be read says why in one line and leaves the table alone.
void TestTrackImport::unreadableSourceKeepsTheTable()
{
    Fixture f;
    const QString empty = f.folder.file(u"empty"_s);
    QDir().mkpath(empty);
    f.fx.document.setTracks(typedList({u"Kept"_s}));
    f.fx.fake.files.answers << f.folder.file(u"gone.cue"_s);
    f.answerWith([&](TrackImportDialog &d) {
        auto *table = child<QTableView>(d, u"tblTracks"_s);
        auto *status = child<QLabel>(d, u"lblStatus"_s);
        QTest::mouseClick(child<QPushButton>(d, u"cmdFile"_s), Qt::LeftButton);
        settle(d);
        [&] {
            QVERIFY2(status->text().startsWith(u"Not read: "_s) &&
                         status->text().contains(u"gone.cue"_s),
                     qPrintable(status->text()));
            QCOMPARE(column(*table, Column::TitleColumn), QStringList{u"Kept"_s});
        }();
        d.readSource(empty);
        settle(d);
        [&] {
            QVERIFY2(status->text().contains(u"no audio files"_s), qPrintable(status->text()));
            QCOMPARE(column(*table, Column::TitleColumn), QStringList{u"Kept"_s});
        }();
        return false;
    });
    (void)f.tracks.importTracks();
    QVERIFY(!QTest::currentTestFailed());
    // The file dialog offered the kinds of track list that can be read.
    const FileDialogState asked = f.fx.fake.files.shown.first().state;
    for (const char *kind : {"*.cue", "*.m3u", "*.m3u8", "*.pls", "*.txt"})
        QVERIFY2(asked.filter.section(u'|', 0, 0).contains(QLatin1StringView(kind)), kind);
}

// What the table does not show (a cue sheet's date and genre) reaches the document all the same.
void TestTrackImport::dateAndGenreKeptOnOk()
{
    Fixture f;
    const QString sheet = f.folder.file(u"album.cue"_s);
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("REM DATE 1999\nREM GENRE Jazz\nTITLE \"Album\"\nFILE \"a.wav\" WAVE\n"
               "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n");
    file.close();
    f.fx.fake.files.answers << sheet;
    f.answerWith([](TrackImportDialog &d) {
        QTest::mouseClick(child<QPushButton>(d, u"cmdFile"_s), Qt::LeftButton);
        return settle(d);
    });
    QVERIFY(f.tracks.importTracks().saved.done());
    QCOMPARE(f.fx.document.tracks().date, u"1999"_s);
    QCOMPARE(f.fx.document.tracks().genre, u"Jazz"_s);
}

// Stop during a read of many files: the dialog is usable at once and the table keeps what it had.
void TestTrackImport::stoppingALongRead()
{
    Fixture f;
    const QString many = f.folder.file(u"many"_s);
    QDir().mkpath(many);
    if (const QString missing = tone(many + u"/01.wav"_s, 1); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    for (int i = 2; i <= 400; ++i)
        QVERIFY(QFile::copy(many + u"/01.wav"_s, many + u"/%1.wav"_s.arg(i, 2, 10, QChar(u'0'))));
    TrackImportDialog dialog(typedList({u"Kept"_s}), {}, {}, f.platform, f.fx.fileDialog, {});
    dialog.show();
    dialog.readSource(many);
    QVERIFY(dialog.busy());
    QVERIFY(!child<QPushButton>(dialog, u"cmdOK"_s)->isEnabled());
    QTest::mouseClick(child<QPushButton>(dialog, u"cmdStop"_s), Qt::LeftButton);
    QVERIFY(settle(dialog));
    QVERIFY(!dialog.busy());
    QVERIFY(child<QPushButton>(dialog, u"cmdOK"_s)->isEnabled());
    QCOMPARE(titles(dialog.list()), QStringList{u"Kept"_s});
    QVERIFY(child<QLabel>(dialog, u"lblStatus"_s)->text().contains(u"stopped"_s));
}

void TestTrackImport::readerFailureIsOneLine_data()
{
    QTest::addColumn<QString>("source"); // %1: the test's folder
    QTest::addColumn<QString>("reason");

    QTest::newRow("signal") << u"cd:%1/signal.toc"_s
                            << u"the disc image could not be read: the reader stopped (floating "
                               "point exception)"_s;
    QTest::newRow("hang") << u"%1/hang.cue"_s
                          << u"the cue sheet could not be read: the reader stopped: it made no "
                             "progress for 0.5 s"_s;
    QTest::newRow("not JSON") << u"%1/garbage.m3u"_s
                              << u"the playlist could not be read: the reader gave an answer "
                                 "that does not read (not JSON: illegal value)"_s;
    // The real reader on a .toc beside an empty .bin that made libcdio divide by zero: whatever
    // it makes of it, one line.
    QTest::newRow("libcdio's division by zero") << u"cd:%1/crash.toc"_s << QString();
}

// A reader that crashes, hangs or answers nonsense costs the dialog one line: the table keeps
// what it had, and the next read works.
void TestTrackImport::readerFailureIsOneLine()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    Fixture f;
    source = source.arg(f.folder.path());
    QFile toc(qEnvironmentVariable("ORLENBY_SOURCE_DIR") + u"/tests/data/tracks/libcdio-fpe.toc"_s);
    QVERIFY(toc.copy(f.folder.file(u"crash.toc"_s)));
    f.folder.write(u"disc.bin"_s, {});
    TrackReaderProcess::Limits limits;
    if (source.contains(u"hang"_s))
        limits.quietMs = 500;
    TrackReaderProcess::setLimits(limits);
    const QByteArray reader = qgetenv("ORLENBY_TRACK_READER");
    TrackImportDialog dialog(typedList({u"Kept"_s}), {}, {}, f.platform, f.fx.fileDialog, {});
    dialog.show();
    if (!reason.isEmpty())
        qputenv("ORLENBY_TRACK_READER", qgetenv("ORLENBY_STANDIN_READER"));
    dialog.readSource(source);
    QVERIFY(dialog.busy());
    QVERIFY(settle(dialog));
    qputenv("ORLENBY_TRACK_READER", reader);
    TrackReaderProcess::setLimits({});
    auto *status = child<QLabel>(dialog, u"lblStatus"_s);
    if (reason.isEmpty())
        QVERIFY2(status->text().startsWith(u"Not read: %1: "_s.arg(source)) &&
                     status->text().endsWith(u" The list was kept."_s) &&
                     !status->text().contains(u'\n'),
                 qPrintable(status->text()));
    else
        QCOMPARE(status->text(), u"Not read: %1: %2. The list was kept."_s.arg(source, reason));
    QCOMPARE(titles(dialog.list()), QStringList{u"Kept"_s});
    QVERIFY(child<QPushButton>(dialog, u"cmdOK"_s)->isEnabled());
    dialog.readSource(u"toc:1 2 22650 150 4650"_s);
    QVERIFY(settle(dialog));
    QCOMPARE(titles(dialog.list()), (QStringList{u"Track 1"_s, u"Track 2"_s}));
}

// The folder reader tells each file done of all, and stops before the next file once told.
void TestTrackImport::folderReadSaysHowFarAndStops()
{
    TestFolder folder;
    const QString dir = folder.file(u"five"_s);
    QDir().mkpath(dir);
    if (const QString missing = tone(dir + u"/1.wav"_s, 1); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    for (int i = 2; i <= 5; ++i)
        QVERIFY(QFile::copy(dir + u"/1.wav"_s, dir + u"/%1.wav"_s.arg(i)));
    QList<QPair<int, int>> heard;
    std::atomic_bool cancel = false;
    FolderReader::Watch watch;
    watch.progress = [&](int done, int total) { heard.append({done, total}); };
    watch.cancel = &cancel;
    TrackSource::Result whole = FolderReader::read(dir, watch);
    QCOMPARE(whole.list.trackCount(), 5);
    QCOMPARE(heard.first(), qMakePair(0, 5));
    QCOMPARE(heard.last(), qMakePair(5, 5));

    heard.clear();
    watch.progress = [&](int done, int total) {
        heard.append({done, total});
        if (done == 2)
            cancel = true;
    };
    const TrackSource::Result stopped = FolderReader::read(dir, watch);
    QVERIFY(stopped.problem);
    QCOMPARE(stopped.problem->reason, u"cancelled"_s);
    QVERIFY(stopped.list.isEmpty());
    QCOMPARE(heard.last(), qMakePair(2, 5));
}

// A table of contents read in the dialog can be looked up; the releases are listed, the chosen
// one fills the table and the album's fields, and its front cover opens in the front pane on OK.
void TestTrackImport::lookUpChoosesARelease()
{
    Fixture f;
    const QByteArray cover = png(QColor(200, 30, 60));
    Server server([&](const QByteArray &target) {
        if (target.startsWith("/ws/2/discid/"))
            return Server::Response{200, recorded(u"discid.json"_s)};
        if (target.endsWith("/front"))
            return Server::Response{200, cover, "image/png"};
        return Server::Response{404, {}};
    });
    QVERIFY(!recorded(u"discid.json"_s).isEmpty());
    f.tracks.setMusicBrainz(server.settings());
    const QImage paneBefore = f.fx.panes[0]->shownImage();
    f.answerWith([&](TrackImportDialog &d) {
        auto *lookUp = child<QPushButton>(d, u"cmdLookUp"_s);
        auto *table = child<QTableView>(d, u"tblTracks"_s);
        auto *releases = child<QTreeWidget>(d, u"lstReleases"_s);
        [&] {
            QVERIFY(!lookUp->isEnabled()); // nothing to look up yet
            auto *source = child<QLineEdit>(d, u"txtSource"_s);
            QTest::keyClicks(source, u"toc:1 2 22650 150 4650"_s);
            QTest::keyClick(source, Qt::Key_Return);
            QVERIFY(settle(d));
            QCOMPARE(rowCount(*table), 2);
            QVERIFY(lookUp->isEnabled());
            QTest::mouseClick(lookUp, Qt::LeftButton);
            QVERIFY(settle(d));
            QCOMPARE(releases->topLevelItemCount(), 2);
            const QTreeWidgetItem *first = releases->topLevelItem(0);
            QCOMPARE(
                (QStringList{first->text(0), first->text(1), first->text(2), first->text(3)}),
                (QStringList{u"Northern Lights"_s, u"Alpha & Beta"_s, u"1998-03-02"_s, u"GB"_s}));
            QCOMPARE(releases->topLevelItem(1)->text(0), u"Northern Lights (reissue)"_s);
            child<QCheckBox>(d, u"chkCover"_s)->setChecked(true);
            releases->setCurrentItem(releases->topLevelItem(1));
            QTest::mouseClick(child<QPushButton>(d, u"cmdUseRelease"_s), Qt::LeftButton);
            QCOMPARE(column(*table, Column::TitleColumn),
                     (QStringList{u"Aurora"_s, u"Polar Night"_s}));
            QCOMPARE(column(*table, Column::LengthColumn), (QStringList{u"1:00"_s, u"4:00"_s}));
            QCOMPARE(child<QLineEdit>(d, u"txtAlbumTitle"_s)->text(),
                     u"Northern Lights (reissue)"_s);
            QVERIFY(settle(d));
            QCOMPARE(d.frontCover(), cover);
        }();
        return !QTest::currentTestFailed();
    });
    const TrackCommands::Imported imported = f.tracks.importTracks();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(imported.saved.done());
    QVERIFY(imported.cover.done());
    QCOMPARE(titles(f.fx.document.tracks()), (QStringList{u"Aurora"_s, u"Polar Night"_s}));
    QVERIFY(!f.fx.document.tracks().discId.isEmpty());
    QCOMPARE(f.fx.document.coverText().title, u"Northern Lights (reissue)"_s);
    QCOMPARE(f.fx.document.coverText().artist, u"Alpha & Beta"_s);
    const QImage working(PaneFiles::workingCopy(0));
    QVERIFY(!working.isNull());
    QCOMPARE(working.pixelColor(20, 20), QColor(200, 30, 60));
    QVERIFY(f.fx.panes[0]->shownImage() != paneBefore);
    QVERIFY(server.targets.last().endsWith("/front"));
}

void TestTrackImport::lookUpFailureIsOneLine_data()
{
    QTest::addColumn<int>("status"); // 0: the server never answers and Stop is pressed
    QTest::addColumn<QString>("said");
    QTest::newRow("unavailable") << 503 << u"503"_s;
    QTest::newRow("not JSON") << 200 << u"MusicBrainz"_s;
    // The command line's sentence: by its disc ID and by its TOC, MusicBrainz knows no such disc.
    QTest::newRow("not there") << 404 << u"This disc is not in MusicBrainz. The list was kept."_s;
    QTest::newRow("stopped") << 0 << u"Stopped"_s;
}

// A look-up that fails or is stopped says so in one line and the table keeps its tracks.
void TestTrackImport::lookUpFailureIsOneLine()
{
    QFETCH(int, status);
    QFETCH(QString, said);
    Fixture f;
    Server server([&](const QByteArray &) {
        Server::Response answer{status, "<html>busy</html>", "text/html"};
        answer.silent = status == 0;
        return answer;
    });
    TrackList list = TrackSource::read(u"toc:1 2 22650 150 4650"_s).list;
    QVERIFY(!list.discId.isEmpty());
    TrackImportDialog dialog(list, {}, {}, f.platform, f.fx.fileDialog, server.settings());
    dialog.show();
    auto *lookUp = child<QPushButton>(dialog, u"cmdLookUp"_s);
    QTest::mouseClick(lookUp, Qt::LeftButton);
    QVERIFY(dialog.busy());
    if (status == 0) {
        QTRY_VERIFY(!server.targets.isEmpty());
        QTest::mouseClick(child<QPushButton>(dialog, u"cmdStop"_s), Qt::LeftButton);
    }
    QVERIFY(settle(dialog));
    const QString line = child<QLabel>(dialog, u"lblStatus"_s)->text();
    QVERIFY2(line.contains(said) && !line.contains(u'\n'), qPrintable(line));
    QCOMPARE(dialog.list().trackCount(), 2);
    QVERIFY(child<QTreeWidget>(dialog, u"lstReleases"_s)->isHidden());
    QVERIFY(lookUp->isEnabled());
}

// The back pane carries the list as it prints, following the document; the other panes do not.
void TestTrackImport::backPaneShowsTheList()
{
    Fixture f;
    auto trackItems = [&f](int pane) {
        int n = 0;
        for (const PageDescription::Item &item : f.fx.panes[std::size_t(pane)]->words().items)
            if (item.kind == PageDescription::Item::Kind::TrackList)
                ++n;
        return n;
    };
    QCOMPARE(trackItems(1), 0);
    const TrackList list = typedList({u"One"_s, u"Two"_s});
    f.fx.document.setTracks(list);
    QCOMPARE(trackItems(1), 1);
    QCOMPARE(trackItems(0), 0);
    QCOMPARE(trackItems(2), 0);
    for (const PageDescription::Item &item : f.fx.panes[1]->words().items)
        if (item.kind == PageDescription::Item::Kind::TrackList)
            QCOMPARE(item.tracks, list);
    f.fx.document.setTracks({});
    QCOMPARE(trackItems(1), 0);
}

// Options > Import Track List... (after Text...) opens the dialog, and OK's list reaches the
// window's document and its back pane; a tracks.json that cannot be written is told once.
void TestTrackImport::optionsMenuOpensTheDialog()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    const QList<QAction *> options = window.form().mnuMain_1->actions();
    QCOMPARE(options.at(options.size() - 2)->text(), u"&Text..."_s);
    QAction *entry = options.last();
    QCOMPARE(entry->objectName(), u"mnuOptions_9"_s);
    QCOMPARE(entry->text(), u"&Import Track List..."_s);
    // Its access key is its own in the menu.
    for (QAction *other : options)
        if (other != entry && !other->isSeparator())
            QVERIFY2(!other->text().contains(u"&I"_s, Qt::CaseInsensitive),
                     qPrintable(other->text()));
    window.trackCommands().setShow([](QDialog &dialog) {
        auto &d = static_cast<TrackImportDialog &>(dialog);
        QTest::mouseClick(d.findChild<QPushButton *>(u"cmdAddTrack"_s), Qt::LeftButton);
        return true;
    });
    entry->trigger();
    QCOMPARE(titles(window.document().tracks()), QStringList{u"Track 1"_s});
    bool onBack = false;
    for (const PageDescription::Item &item : window.form().Image2->words().items)
        onBack = onBack || item.kind == PageDescription::Item::Kind::TrackList;
    QVERIFY(onBack);
    QVERIFY(fake.messages.shown.isEmpty());

    // A folder where the file should be: the write fails, and is told the first time only.
    QVERIFY(QFile::remove(folder.file(u"tracks.json"_s)));
    QVERIFY(QDir(folder.path()).mkdir(u"tracks.json"_s));
    entry->trigger();
    entry->trigger();
    QCOMPARE(titles(window.document().tracks()),
             (QStringList{u"Track 1"_s, u"Track 2"_s, u"Track 3"_s}));
    QCOMPARE(fake.messages.shown.size(), 1);
    QVERIFY(fake.messages.shown.first().text.contains(u"tracks.json"_s));
}

// The import gives a wordless album its title and artist: each block takes black or white by
// the picture under it, the dark front's white, the bare back's black.
void TestTrackImport::newAlbumReadsOnItsPictures()
{
    Fixture f;
    f.tracks.setReadable([&f](CoverText &text) { f.text.makeReadable(text); });
    QImage night(240, 240, QImage::Format_RGB32);
    night.fill(QColor(8, 8, 20));
    QVERIFY(night.save(PaneFiles::workingCopy(0), "BMP"));
    f.answerWith([](TrackImportDialog &d) {
        QTest::keyClicks(child<QLineEdit>(d, u"txtAlbumTitle"_s), u"Night Drive"_s);
        QTest::keyClicks(child<QLineEdit>(d, u"txtAlbumArtist"_s), u"Harbour"_s);
        return true;
    });
    QVERIFY(f.tracks.importTracks().saved.done());
    const CoverText &text = f.fx.document.coverText();
    QCOMPARE(text.title, u"Night Drive"_s);
    for (const TextBlock &b : text.parts[0])
        QCOMPARE(b.style.colour, QColor(Qt::white));
    for (const TextBlock &b : text.parts[1])
        QCOMPARE(b.style.colour, QColor(Qt::black));

    // Words the album already had keep their colours.
    CoverText red = text;
    red.parts[0][0].style.colour = Qt::red;
    f.fx.document.setCoverText(red);
    f.answerWith([](TrackImportDialog &d) {
        child<QLineEdit>(d, u"txtAlbumTitle"_s)->setText(u"Night Drive II"_s);
        return true;
    });
    QVERIFY(f.tracks.importTracks().saved.done());
    QCOMPARE(f.fx.document.coverText().parts[0][0].style.colour, QColor(Qt::red));
}

QTEST_MAIN(TestTrackImport)
#include "tst_TrackImport.moc"
