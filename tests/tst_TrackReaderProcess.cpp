// The track reader process as the program sees it: the real reader hands back what
// TrackSource::read gives in this process; stand-in readers (tools/standin_reader) fail each
// way a hostile file could make the real one fail, and each failure is one sentence that names
// the kind of source; Stop ends the reader; the answer's lines are read strictly.
#include "AudioFixture.h"
#include "TestFolder.h"
#include "model/tracks/TrackReaderAnswer.h"
#include "model/tracks/TrackReaderProcess.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Lets a Result travel in a QVariant: QSignalSpy keeps the argument of finished that way, and
// progressKeepsItAlive takes it back out with value<TrackSource::Result>().
Q_DECLARE_METATYPE(TrackSource::Result)

namespace {

// Names the reader to start for as long as it lives.
class Reader
{
public:
    // The old value is read in the initializer, before the body overwrites it, and the destructor
    // puts it back. A test that returns early from a failed QVERIFY therefore still leaves the
    // variable as the next test expects it.
    explicit Reader(const QByteArray &program) : mSaved(qgetenv("ORLENBY_TRACK_READER"))
    {
        qputenv("ORLENBY_TRACK_READER", program);
    }
    ~Reader() { qputenv("ORLENBY_TRACK_READER", mSaved); }

private:
    QByteArray mSaved;
};

// The path comes from the environment of the test run, so ORLENBY_STANDIN_READER has to be set
// there. Without it qgetenv gives an empty array, and a Reader made from that names no program.
QByteArray standIn()
{
    return qgetenv("ORLENBY_STANDIN_READER");
}

// QVERIFY and QCOMPARE return from the function they stand in, so a failure here marks the test as
// failed but the caller goes on to its next statement.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestTrackReaderProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and data row. The limits are set for the whole
    // process rather than for one object, so the short silence limit or the small memory limit of
    // one test would otherwise carry over to the next.
    void cleanup() { TrackReaderProcess::setLimits({}); }
    void sameAsInProcess_data();
    void sameAsInProcess();
    void nameNotInTheLocale();
    void failures_data();
    void failures();
    void progressKeepsItAlive();
    void stopEndsTheReader();
    void missingReader();
    void answerLines_data();
    void answerLines();
};

void TestTrackReaderProcess::sameAsInProcess_data()
{
    QTest::addColumn<QString>("name");
    // Two words in this column are not contents: "folder" makes an empty folder, "tones" one
    // filled with audio files. Empty bytes write nothing, so "gone.pls" is a file that does not
    // exist.
    QTest::addColumn<QByteArray>("bytes"); // written to name; a folder of tones when "folder"

    // At 75 sectors a second, track 1 runs from 150 to 4650, which is 60 s, and track 2 from 4650
    // to the lead-out at 22650, which is 240 s.
    QTest::newRow("toc") << u"toc:1 2 22650 150 4650"_s << QByteArray();
    QTest::newRow("bad toc") << u"toc:1 2 3"_s << QByteArray();
    QTest::newRow("text") << u"list.txt"_s << QByteArray("One  3:05\nTwo\n");
    QTest::newRow("cue") << u"album.cue"_s
                         << QByteArray("TITLE \"Album\"\nFILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n"
                                       "    TITLE \"One\"\n    INDEX 01 00:00:00\n");
    QTest::newRow("playlist, files gone")
        << u"half.m3u"_s << QByteArray("#EXTINF:61,Someone - Kept\ngone.mp3\n");
    QTest::newRow("missing file") << u"gone.pls"_s << QByteArray();
    QTest::newRow("unknown kind") << u"notes.doc"_s << QByteArray("x");
    QTest::newRow("empty folder") << u"empty"_s << QByteArray("folder");
    QTest::newRow("folder") << u"album"_s << QByteArray("tones");
}

void TestTrackReaderProcess::sameAsInProcess()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    TestFolder folder;
    QString source = name.startsWith(u"toc:"_s) ? name : folder.file(name);
    if (bytes == "folder" || bytes == "tones") {
        QVERIFY(QDir().mkpath(source));
        if (bytes == "tones") {
            // A tone that cannot be made skips the row, except for the mp3: its failure is let
            // pass. Both reads look at the same folder afterwards, so they must agree whether or
            // not the mp3 is there.
            for (const QString &file : {u"1 one.wav"_s, u"2 two.wav"_s, u"notes.mp3"_s})
                if (const QString missing = AudioFixture::tone(source + u'/' + file, 1);
                    !missing.isEmpty() && !file.endsWith(u"mp3"_s))
                    QSKIP(qPrintable(missing));
            // Gives the row a file that is left out, so that the skipped list has something to
            // carry across as well.
            write(source + u"/broken.flac"_s, "not audio");
            // A folder beside the disc folders is named in a note, which must cross too.
            QVERIFY(QDir().mkpath(source + u"/Bonus"_s));
            if (const QString missing = AudioFixture::tone(source + u"/Bonus/extra.wav"_s, 1);
                !missing.isEmpty())
                QSKIP(qPrintable(missing));
        }
    } else if (!bytes.isEmpty()) {
        write(source, bytes);
    }
    // The expected values are not written down here: the answer of this process is the measure for
    // the reader's. What the answer should say for a given source is checked in the tests of
    // TrackSource.
    const TrackSource::Result here = TrackSource::read(source);
    const TrackSource::Result there = TrackReaderProcess::read(source);
    QCOMPARE(there.list, here.list);
    QCOMPARE(there.skipped, here.skipped);
    QCOMPARE(there.notes, here.notes);
    QCOMPARE(there.problem, here.problem);
    // Two empty lists of notes would also compare equal, so this makes sure a note really crossed.
    if (bytes == "tones")
        QVERIFY(!there.notes.isEmpty());
}

// A name whose bytes are not text in the locale reaches the reader as a descriptor of this
// process, which the reader inherits.
void TestTrackReaderProcess::nameNotInTheLocale()
{
    TestFolder folder;
    // The byte FF never occurs in UTF-8, so in a UTF-8 locale this name has no text form. The file
    // is made with the system's own open because a QString could not carry the name to QFile.
    const QByteArray native = QFile::encodeName(folder.path()) + "/list\xff.txt";
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    // "First" and its line end are 6 bytes, "Second  1:00" and its line end 13, together 19.
    QCOMPARE(::write(fd, "First\nSecond  1:00\n", 19), ssize_t(19));
    ::close(fd);
    QString path;
    QVERIFY(NativePath::qtPath(native, path).ok);
    // In such a path "self" is whichever process opens it. The reader looks the number up among
    // its own descriptors, so the path works there only if the descriptor is open under the same
    // number.
    QVERIFY(path.startsWith(u"/proc/self/fd/"_s));
    const QString shown = NativePath::display(native);
    const TrackSource::Result result = TrackReaderProcess::read(path, shown);
    QVERIFY2(!result.problem, qPrintable(result.problem ? result.problem->reason : QString()));
    QCOMPARE(result.list.trackCount(), 2);
    QCOMPARE(result.list, TrackSource::read(path, shown).list);
    // A name that is not text is beyond QTemporaryDir's removal.
    QCOMPARE(::unlink(native.constData()), 0);
}

void TestTrackReaderProcess::failures_data()
{
    QTest::addColumn<QString>("source"); // %1: a folder of the test's own
    QTest::addColumn<QString>("reason");

    QTest::newRow("signal, disc image")
        << u"cd:%1/signal.toc"_s
        << u"the disc image could not be read: the reader stopped (floating point exception)"_s;
    QTest::newRow("signal, folder")
        << u"%1/signal"_s
        << u"the folder could not be read: the reader stopped (floating point exception)"_s;
    QTest::newRow("hang, cue sheet")
        << u"%1/hang.cue"_s
        << u"the cue sheet could not be read: the reader stopped: it made no progress for 0.3 s"_s;
    QTest::newRow("memory, playlist")
        << u"%1/memory.m3u8"_s
        << u"the playlist could not be read: the reader stopped: it needed more than 192 MB of "
           "memory"_s;
    QTest::newRow("garbage, text file")
        << u"%1/garbage.txt"_s
        << u"the text file could not be read: the reader gave an answer that does not read (not "
           "JSON: illegal value)"_s;
    QTest::newRow("flood, table of contents")
        << u"toc:flood"_s
        << u"the table of contents could not be read: the reader stopped: its answer is larger "
           "than 1 MB"_s;
    QTest::newRow("silent, drive")
        << u"cd:/dev/silent"_s
        << u"the disc could not be read: the reader ended without an answer"_s;
    QTest::newRow("status, unknown kind")
        << u"%1/status.xyz"_s
        << u"the track list could not be read: the reader failed (exit status 5)"_s;
}

void TestTrackReaderProcess::failures()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    TestFolder folder;
    QVERIFY(QDir().mkpath(folder.file(u"signal"_s)));
    if (source.contains(u"%1"_s))
        source = source.arg(folder.path());
    TrackReaderProcess::Limits limits;
    // Only where silence is the fault: elsewhere a slow machine must not make it one.
    if (source.contains(u"hang"_s))
        limits.quietMs = 300;
    // The messages repeat these limits in MB: 192 shifted by 20 bits is 201326592 bytes, named as
    // 192 MB, and the answer's 1048576 bytes are named as 1 MB. The 0.3 s of the hang row is
    // quietMs at 300. Changing a limit means changing its row.
    limits.memoryBytes = qint64(192) << 20;
    limits.answerBytes = qint64(1) << 20;
    TrackReaderProcess::setLimits(limits);
    const Reader reader(standIn());
    const TrackSource::Result result = TrackReaderProcess::read(source);
    QVERIFY(result.problem);
    QCOMPARE(result.problem->subject, source);
    QCOMPARE(result.problem->reason, reason);
    // A failed read hands over no tracks along with its problem.
    QVERIFY(result.list.isEmpty());
}

// The time limit is on silence, not on the whole read: a reader that reports each step goes on
// for longer than the limit, and its progress and answer come through.
void TestTrackReaderProcess::progressKeepsItAlive()
{
    TrackReaderProcess::Limits limits;
    limits.quietMs = 700;
    TrackReaderProcess::setLimits(limits);
    const Reader reader(standIn());
    TrackReaderProcess process;
    // Both spies are attached before start, or signals sent early would be missed and the count
    // below would come out short.
    QSignalSpy progress(&process, &TrackReaderProcess::progress);
    QSignalSpy finished(&process, &TrackReaderProcess::finished);
    QElapsedTimer timer;
    timer.start();
    process.start(u"steps"_s, u"Steps"_s);
    QVERIFY(process.running());
    QVERIFY(finished.wait(20000));
    QVERIFY(timer.elapsed() > limits.quietMs);
    // Steps 0 to 20 of 20, both ends included, make 21 signals.
    QCOMPARE(progress.count(), 21);
    QCOMPARE(progress.first(), (QVariantList{0, 20}));
    QCOMPARE(progress.last(), (QVariantList{20, 20}));
    const auto result = finished.first().first().value<TrackSource::Result>();
    QVERIFY(!result.problem);
    QCOMPARE(result.list.title, u"Stand-in"_s);
    QCOMPARE(result.list.trackCount(), 1);
    QCOMPARE(result.skipped, QStringList{u"b.mp3: why"_s});
    QVERIFY(!process.running());
}

void TestTrackReaderProcess::stopEndsTheReader()
{
    TestFolder folder;
    const QString pidFile = folder.file(u"pid"_s);
    qputenv("ORLENBY_STANDIN_PIDFILE", QFile::encodeName(pidFile));
    const Reader reader(standIn());
    TrackReaderProcess process;
    QSignalSpy progress(&process, &TrackReaderProcess::progress);
    QSignalSpy finished(&process, &TrackReaderProcess::finished);
    process.start(u"hang"_s);
    QVERIFY(progress.wait(20000));
    qunsetenv("ORLENBY_STANDIN_PIDFILE");
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(file.readAll().trimmed().toLong());
    QVERIFY(pid > 0);
    // Signal 0 sends nothing and only asks whether the process exists. It also succeeds for a
    // child that has exited but has not been waited for, so the -1 after cancel shows that the
    // reader was reaped and not merely killed.
    QCOMPARE(::kill(pid, 0), 0);
    process.cancel();
    QVERIFY(!process.running());
    // Ended and waited for: no such process any more.
    QCOMPARE(::kill(pid, 0), -1);
    // Runs the event loop for a moment so that a finished signal still in the queue would arrive.
    // A cancelled read must not report a result.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
}

void TestTrackReaderProcess::missingReader()
{
    TestFolder folder;
    const Reader reader(QFile::encodeName(folder.file(u"no-reader"_s)));
    // The table is a valid one, a single track of 150 sectors or 2 s, so the problem can come only
    // from the reader that is not there.
    const TrackSource::Result result = TrackReaderProcess::read(u"toc:1 1 300 150"_s);
    QVERIFY(result.problem);
    // Only the start is compared, up to the program's path, because what follows is left open
    // here.
    QVERIFY2(result.problem->reason.startsWith(
                 u"the table of contents could not be read: the reader could not be started ("_s +
                 folder.file(u"no-reader"_s)),
             qPrintable(result.problem->reason));
}

void TestTrackReaderProcess::answerLines_data()
{
    QTest::addColumn<QByteArray>("line");
    // The kind is kept as an int, so the rows and QCOMPARE need no metatype or text form for the
    // enumeration.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fault");

    using Kind = TrackReaderAnswer::Line::Kind;
    QTest::newRow("progress") << QByteArray("progress 3 10") << int(Kind::Progress) << QString();
    const QString notProgress = u"a progress line is not \"progress DONE TOTAL\""_s;
    QTest::newRow("progress without a total")
        << QByteArray("progress 3") << int(Kind::Fault) << notProgress;
    QTest::newRow("progress past its total")
        << QByteArray("progress 11 10") << int(Kind::Fault) << notProgress;
    QTest::newRow("negative progress")
        << QByteArray("progress -1 10") << int(Kind::Fault) << notProgress;
    QTest::newRow("not an object")
        << QByteArray("[1]") << int(Kind::Fault) << u"not a JSON object"_s;
    QTest::newRow("list not an object")
        << QByteArray("{\"list\": 3}") << int(Kind::Fault) << u"\"list\" is not an object"_s;
    QTest::newRow("a track of wrong type")
        << QByteArray("{\"list\": {\"discs\": [{\"tracks\": [7]}]}}") << int(Kind::Fault)
        << u"a track is not an object"_s;
    // The rows for "skipped", "notes" and "problem" carry a valid, empty "list", so the fault
    // named is that of the later field and not of a missing list.
    QTest::newRow("skipped not text") << QByteArray("{\"list\": {}, \"skipped\": [1]}")
                                      << int(Kind::Fault) << u"a file left out is not text"_s;
    QTest::newRow("notes not a list") << QByteArray("{\"list\": {}, \"notes\": \"x\"}")
                                      << int(Kind::Fault) << u"\"notes\" is not a list"_s;
    QTest::newRow("problem without a reason")
        << QByteArray("{\"list\": {}, \"problem\": {\"subject\": \"x\"}}") << int(Kind::Fault)
        << u"\"problem\" is not {\"subject\", \"reason\"}"_s;
}

void TestTrackReaderProcess::answerLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, fault);
    const TrackReaderAnswer::Line read = TrackReaderAnswer::read(line);
    QCOMPARE(int(read.kind), kind);
    // For the good progress line the fault must be empty. Its two numbers are not looked at here;
    // progressKeepsItAlive compares them as they arrive.
    QCOMPARE(read.fault, fault);
}

// Without a GUI the tests need no display, yet still have the event loop that the process and the
// signal spies wait in.
QTEST_GUILESS_MAIN(TestTrackReaderProcess)
#include "tst_TrackReaderProcess.moc"
