// The MusicBrainz look-up and the Cover Art Archive download, against a small HTTP server of
// the test's own on 127.0.0.1 that answers as those services do, or as a hostile server might
// (endless answers, redirect loops, releases of the wrong shape); and "orlenby tracks
// --musicbrainz" run as a script would run it, pointed at that server.
#include "model/tracks/MusicBrainz.h"
#include "model/tracks/MusicBrainzGate.h"
#include "model/tracks/TocReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A program built with AddressSanitizer keeps shadow memory and a quarantine of freed blocks:
// its resident size says nothing of the program's own.
#if defined(__SANITIZE_ADDRESS__)
#define ORLENBY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLENBY_SANITIZED 1
#endif
#endif

namespace {

const QString toc = u"1+2+22650+150+4650"_s;

QByteArray recorded(const QString &name)
{
    QFile file(qEnvironmentVariable("ORLENBY_SOURCE_DIR") + u"/tests/data/musicbrainz/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One HTTP/1.1 server that reads each request's head, writes down its target and headers, and
// answers as route says, closing the connection after each answer.
class Server : public QObject
{
public:
    struct Request
    {
        QByteArray target; // path and query
        QHash<QByteArray, QByteArray> headers;
        qint64 atMs = 0; // when it came, from the server's start
    };
    struct Response
    {
        Response(int status = 200, QByteArray body = {}, QByteArray type = "application/json",
                 QByteArray location = {})
            : status(status), body(std::move(body)), type(std::move(type)),
              location(std::move(location))
        {}
        // Accepts the request and never answers.
        static Response silence()
        {
            Response response;
            response.silent = true;
            return response;
        }
        // A chunked answer of spaces that goes on for 4 GB, or until the client hangs up.
        static Response endlessOf(QByteArray type = "application/json")
        {
            Response response(200, {}, std::move(type));
            response.endless = true;
            return response;
        }
        int status;
        QByteArray body;
        QByteArray type;
        QByteArray location; // a redirect's target
        bool silent = false;
        bool endless = false;
        qint64 announced = -1; // a Content-Length other than the body's
    };

    explicit Server(std::function<Response(const Request &)> route) : mRoute(std::move(route))
    {
        mClock.start();
        QVERIFY(mServer.listen(QHostAddress::LocalHost));
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }

    QString url() const { return u"http://127.0.0.1:%1"_s.arg(mServer.serverPort()); }
    QList<Request> requests;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &head = mHeads[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
        Request request;
        request.atMs = mClock.elapsed();
        request.target = lines.first().split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
        }
        requests.append(request);
        const Response response = mRoute(request);
        if (response.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        out += "Content-Type: " + response.type + "\r\n";
        if (!response.location.isEmpty())
            out += "Location: " + response.location + "\r\n";
        if (response.endless) {
            socket->write(out + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            sendChunks(socket, std::make_shared<qint64>(0));
            return;
        }
        const qint64 length = response.announced >= 0 ? response.announced : response.body.size();
        out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" +
               response.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    // Keeps a megabyte or so waiting to be sent, as fast as the client takes it.
    static void sendChunks(QTcpSocket *socket, std::shared_ptr<qint64> sent)
    {
        static const QByteArray chunk = "100000\r\n" + QByteArray(0x100000, ' ') + "\r\n";
        const auto more = [socket, sent] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 2 * chunk.size() && *sent < (qint64(4) << 30)) {
                socket->write(chunk);
                *sent += 0x100000;
                if (*sent >= (qint64(4) << 30)) {
                    socket->write("0\r\n\r\n");
                    socket->disconnectFromHost();
                }
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QTcpServer mServer;
    QElapsedTimer mClock;
    QHash<QTcpSocket *, QByteArray> mHeads;
    std::function<Response(const Request &)> mRoute;
};

// A private folder of this test's own for the times of the last requests, shared by the runs
// of the program it starts.
QString gateFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

MusicBrainz::Settings at(const Server &server)
{
    MusicBrainz::Settings settings;
    settings.server = QUrl(server.url());
    settings.coverArtServer = QUrl(server.url());
    settings.gateFolder = gateFolder();
    return settings;
}

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// "orlenby tracks ARGUMENTS --musicbrainz", pointed at the server; the server answers in this
// process, so the wait keeps its event loop running.
QProcess *start(const Server &server, const QString &folder, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, gateFolder());
    process->setProcessEnvironment(environment);
    process->start(QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s),
                   QStringList{u"--folder"_s, folder, u"tracks"_s, u"toc:1 2 22650 150 4650"_s,
                               u"--musicbrainz"_s, u"--musicbrainz-server"_s, server.url(),
                               u"--coverart-server"_s, server.url()} +
                       arguments);
    return process;
}

Run finish(QProcess *process)
{
    std::unique_ptr<QProcess> owned(process);
    if (process->state() != QProcess::NotRunning) {
        QSignalSpy finished(process, &QProcess::finished);
        if (!finished.wait(120000))
            return {};
    }
    return {process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()),
            QString::fromUtf8(process->readAllStandardError())};
}

// The largest resident size of any program this test ran and waited for, in megabytes.
double childrenPeakMb()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A release that reads, with one field replaced by the JSON given.
QJsonObject release(const QString &field = {}, const QByteArray &value = {})
{
    QJsonObject release =
        QJsonDocument::fromJson(R"({"id": "0c7d5f1e-1111-4a2b-8c3d-000000000009", "title": "T",
            "artist-credit": [{"name": "A", "joinphrase": ""}], "date": "2001", "country": "GB",
            "media": [{"position": 1, "tracks": [{"position": 1, "title": "One",
            "length": 1000}]}]})")
            .object();
    if (!field.isEmpty())
        release.insert(field, QJsonDocument::fromJson("[" + value + "]").array().at(0));
    return release;
}

QByteArray answerOf(const QJsonArray &releases)
{
    return QJsonDocument(QJsonObject{{u"releases"_s, releases}}).toJson();
}

QByteArray answerWith(const QString &field = {}, const QByteArray &value = {})
{
    return answerOf({release(field, value)});
}

QString discId()
{
    return TocReader::read(toc).list.discId;
}

} // namespace

class TestMusicBrainz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lookUpByDiscId();
    void fallBackToToc_data();
    void fallBackToToc();
    void notInMusicBrainz_data();
    void notInMusicBrainz();
    void badAnswers_data();
    void badAnswers();
    void releasesThatDoNotRead_data();
    void releasesThatDoNotRead();
    void timeOut();
    void redirects_data();
    void redirects();
    void gate();
    void gateAcrossRuns();
    void cover_data();
    void cover();
    void commandLine();
    void commandLineFailures_data();
    void commandLineFailures();
    void hugeAnswers_data();
    void hugeAnswers();
    void twoRunsTogether();
};

void TestMusicBrainz::initTestCase()
{
    QVERIFY(!recorded(u"discid.json"_s).isEmpty());
    // The disc ID libdiscid computes for this TOC, which the recorded answer carries.
    QCOMPARE(discId(), u"az9JLhYBH_X9joNJsZiFF.sbzwo-"_s);
}

void TestMusicBrainz::lookUpByDiscId()
{
    Server server([](const Server::Request &) {
        return Server::Response{200, recorded(u"discid.json"_s)};
    });
    const MusicBrainz::Answer answer = MusicBrainz::lookUpNow(at(server), discId(), toc);
    QVERIFY2(!answer.problem, qPrintable(answer.problem ? answer.problem->reason : QString()));

    QCOMPARE(server.requests.size(), 1);
    const Server::Request &request = server.requests.first();
    QCOMPARE(request.target, "/ws/2/discid/az9JLhYBH_X9joNJsZiFF.sbzwo-"
                             "?inc=recordings+artist-credits&cdstubs=no&fmt=json");
    QCOMPARE(request.headers.value("accept"), "application/json");
    // Nothing compressed, which could unpack to far more than it seems.
    QCOMPARE(request.headers.value("accept-encoding"), "identity");
    const QByteArray agent = request.headers.value("user-agent");
    QVERIFY2(QRegularExpression(u"^Orlenby/\\d+\\.\\d+\\.\\d+ \\( \\S+ \\)$"_s)
                 .match(QString::fromLatin1(agent))
                 .hasMatch(),
             agent.constData());

    QCOMPARE(answer.releases.size(), 2);
    const MusicBrainz::Release &release = answer.releases.first();
    QCOMPARE(release.id, u"8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c001"_s);
    QCOMPARE(release.title, u"Northern Lights"_s);
    // The names as credited, not the artists' own, with their join phrases.
    QCOMPARE(release.artist, u"Alpha & Beta"_s);
    QCOMPARE(release.date, u"1998-03-02"_s);
    QCOMPARE(release.country, u"GB"_s);
    // The medium that holds the disc, not the first; a track without a length of its own
    // takes its recording's.
    QCOMPARE(release.tracks.size(), 2);
    QCOMPARE(release.tracks.at(0), (Track{1, u"Aurora"_s, u"Alpha & Beta"_s, 60000, 2, {}}));
    QCOMPARE(release.tracks.at(1),
             (Track{2, u"Polar Night"_s, u"Alpha feat. Gamma"_s, 240000, 2, {}}));
    // A release without the disc among its media's: the first medium.
    QCOMPARE(answer.releases.at(1).tracks.size(), 2);
    QCOMPARE(answer.releases.at(1).artist, u"Alpha & Beta"_s);
}

void TestMusicBrainz::fallBackToToc_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("byId");

    QTest::newRow("unknown disc ID") << 404 << QByteArray(R"({"error": "Not Found"})");
    QTest::newRow("a disc ID without releases")
        << 200 << QByteArray(R"({"id": "x", "releases": []})");
    // Left out when asked, but a server may answer with one all the same.
    QTest::newRow("a CD stub") << 200 << recorded(u"cdstub.json"_s);
}

void TestMusicBrainz::fallBackToToc()
{
    QFETCH(int, status);
    QFETCH(QByteArray, byId);
    Server server([&](const Server::Request &request) {
        if (request.target.startsWith("/ws/2/discid/-?"))
            return Server::Response{200, recorded(u"toc.json"_s)};
        return Server::Response{status, byId};
    });
    const MusicBrainz::Answer answer = MusicBrainz::lookUpNow(at(server), discId(), toc);
    QVERIFY(!answer.problem);
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.requests.at(1).target,
             "/ws/2/discid/-?toc=1+2+22650+150+4650&inc=recordings+artist-credits&cdstubs=no&"
             "fmt=json");
    QCOMPARE(answer.releases.size(), 1);
    QCOMPARE(answer.releases.first().title, u"Found by Its TOC"_s);
    QCOMPARE(answer.releases.first().tracks.at(1).length, 241000);
}

void TestMusicBrainz::notInMusicBrainz_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toc");
    QTest::addColumn<int>("requests");

    const QByteArray none = R"({"release-count": 0, "release-offset": 0, "releases": []})";
    QTest::newRow("404 by ID and by TOC")
        << 404 << QByteArray(R"({"error": "Not Found"})") << toc << 2;
    QTest::newRow("no releases either way") << 200 << none << toc << 2;
    QTest::newRow("a CD stub either way") << 200 << recorded(u"cdstub.json"_s) << toc << 2;
    QTest::newRow("404 by ID, no TOC to search by")
        << 404 << QByteArray(R"({"error": "Not Found"})") << QString() << 1;
}

// A disc MusicBrainz does not know is said so, not as a fault of the server.
void TestMusicBrainz::notInMusicBrainz()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, toc);
    QFETCH(int, requests);
    Server server([&](const Server::Request &) { return Server::Response{status, body}; });
    const MusicBrainz::Answer answer = MusicBrainz::lookUpNow(at(server), discId(), toc);
    QVERIFY(answer.problem);
    QCOMPARE(answer.problem->reason, u"this disc is not in MusicBrainz"_s);
    QVERIFY(answer.problem->subject.isEmpty()); // the caller names the disc as it was named
    QVERIFY(answer.releases.isEmpty());
    QCOMPARE(server.requests.size(), requests);
}

void TestMusicBrainz::releasesThatDoNotRead_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason"); // empty: it reads

    const QString id = u"MusicBrainz's release 0c7d5f1e-1111-4a2b-8c3d-000000000009 does not "
                       "read: "_s;
    QTest::newRow("as it should be") << answerWith() << QString();
    QTest::newRow("a title that is an object")
        << answerWith(u"title"_s, R"({"text": "T"})") << id + u"its title is not text"_s;
    QTest::newRow("an empty title")
        << answerWith(u"title"_s, R"("  ")") << id + u"its title is empty"_s;
    QTest::newRow("an artist credit that is a number")
        << answerWith(u"artist-credit"_s, "7")
        << id + u"its artist credit is not a list of names"_s;
    QTest::newRow("a credit without a name") << answerWith(u"artist-credit"_s, R"([{"name": 3}])")
                                             << id + u"its artist credit is not a list of names"_s;
    QTest::newRow("media that are not objects")
        << answerWith(u"media"_s, "[1, 2]") << id + u"its media are not objects"_s;
    QTest::newRow("no media") << answerWith(u"media"_s, "[]") << id + u"it has no media"_s;
    QTest::newRow("media that are text")
        << answerWith(u"media"_s, R"("CD")") << id + u"its media are not a list"_s;
    QTest::newRow("a disc without tracks")
        << answerWith(u"media"_s, R"([{"position": 1, "tracks": []}])")
        << id + u"its disc has no tracks"_s;
    QTest::newRow("a disc with no track list")
        << answerWith(u"media"_s, R"([{"position": 1}])") << id + u"its disc has no tracks"_s;
    QTest::newRow("a track without a title")
        << answerWith(u"media"_s, R"([{"tracks": [{"title": {}}]}])")
        << id + u"track 1 has no title"_s;
    QTest::newRow("a length that is text")
        << answerWith(u"media"_s, R"([{"tracks": [{"title": "a", "length": "4:00"}]}])")
        << id + u"track 1's length is not a number"_s;
    QTest::newRow("no ID") << answerWith(u"id"_s, "null")
                           << u"MusicBrainz's release number 1 does not read: it has no ID"_s;
    QTest::newRow("a release that is a number")
        << QByteArray(R"({"releases": [5]})")
        << u"MusicBrainz's release number 1 is not an object"_s;
    // One release that does not read beside one that does: the one that does.
    QTest::newRow("one of two") << answerOf({release(u"title"_s, "[]"), release()}) << QString();
    QTest::newRow("more lists than a disc's releases could hold")
        << "{\"releases\": [" + QByteArray(60000, '[') + "]}"
        << u"MusicBrainz's answer holds more than a disc's releases could"_s;
    QTest::newRow("more values than a disc's releases could hold")
        << "{\"releases\": [" + QByteArray("1,").repeated(600000) + "1]}"
        << u"MusicBrainz's answer holds more than a disc's releases could"_s;
    // Brackets and commas in text are text.
    QTest::newRow("brackets in a title")
        << answerWith(u"title"_s, '"' + QByteArray("[,\\\"").repeated(100000) + '"') << QString();
}

void TestMusicBrainz::releasesThatDoNotRead()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    const MusicBrainz::Answer answer = MusicBrainz::parse(json, discId());
    if (reason.isEmpty()) {
        QVERIFY2(!answer.problem, qPrintable(answer.problem ? answer.problem->reason : QString()));
        QCOMPARE(answer.releases.size(), 1);
        QCOMPARE(answer.releases.first().tracks.size(), 1);
    } else {
        QVERIFY(answer.problem);
        QCOMPARE(answer.problem->reason, reason);
        QVERIFY(answer.releases.isEmpty());
    }
}

void TestMusicBrainz::badAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>")
                              << u"MusicBrainz's answer is not JSON"_s;
    QTest::newRow("JSON of another shape")
        << 200 << QByteArray(R"({"releases": 3})") << u"MusicBrainz's answer names no releases"_s;
    QTest::newRow("an array") << 200 << QByteArray("[1, 2]")
                              << u"MusicBrainz's answer is not JSON"_s;
    QTest::newRow("busy") << 503 << QByteArray("{}")
                          << u"MusicBrainz answered with HTTP status 503"_s;
}

void TestMusicBrainz::badAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    Server server([&](const Server::Request &) { return Server::Response{status, body}; });
    const MusicBrainz::Answer answer = MusicBrainz::lookUpNow(at(server), discId(), toc);
    QVERIFY(answer.problem);
    QCOMPARE(answer.problem->reason, reason);
    QVERIFY(answer.problem->subject.startsWith(server.url()));
    QVERIFY(answer.releases.isEmpty());
}

void TestMusicBrainz::timeOut()
{
    Server server([](const Server::Request &) { return Server::Response::silence(); });
    MusicBrainz::Settings settings = at(server);
    settings.timeoutMs = 300;
    const MusicBrainz::Answer answer = MusicBrainz::lookUpNow(settings, discId(), toc);
    QVERIFY(answer.problem);
    QCOMPARE(answer.problem->reason, u"MusicBrainz did not answer within 0.3 s"_s);
    QCOMPARE(server.requests.size(), 1);
}

void TestMusicBrainz::redirects_data()
{
    QTest::addColumn<bool>("cover");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a look-up sent round and round")
        << false << 301 << u"MusicBrainz's answer was still a redirect after 5 requests"_s;
    QTest::newRow("a cover sent round and round")
        << true << 307 << u"The Cover Art Archive's answer was still a redirect after 5 requests"_s;
}

// Redirects are followed by the program, each through the one-request-a-second gate, and only
// so far.
void TestMusicBrainz::redirects()
{
    QFETCH(bool, cover);
    QFETCH(int, status);
    QFETCH(QString, reason);
    Server server([&](const Server::Request &request) {
        return Server::Response{status, {}, "text/plain", request.target};
    });
    std::optional<Problem> problem;
    if (cover)
        problem = MusicBrainz::frontCoverNow(at(server), u"8f0ae1c4"_s).problem;
    else
        problem = MusicBrainz::lookUpNow(at(server), discId(), toc).problem;
    QVERIFY(problem);
    QCOMPARE(problem->reason, reason);
    QCOMPARE(server.requests.size(), 5);
    for (qsizetype i = 1; i < server.requests.size(); ++i)
        QVERIFY2(server.requests.at(i).atMs - server.requests.at(i - 1).atMs >= 900,
                 qPrintable(
                     QString::number(server.requests.at(i).atMs - server.requests.at(i - 1).atMs)));
}

void TestMusicBrainz::gate()
{
    MusicBrainzGate gate;
    QCOMPARE(gate.reserve({}, u"a"_s, 5000, 1000), 0);
    // The next request to the same server waits out the second; another server does not.
    QCOMPARE(gate.reserve({}, u"a"_s, 5200, 1000), 800);
    QCOMPARE(gate.reserve({}, u"b"_s, 5200, 1000), 0);
    // Requests made at once queue up a second apart.
    QCOMPARE(gate.reserve({}, u"a"_s, 5200, 1000), 1800);
    QCOMPARE(gate.reserve({}, u"a"_s, 9000, 1000), 0);
}

// Two gates on one folder stand for two runs of the program: each sees the other's requests.
void TestMusicBrainz::gateAcrossRuns()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(MusicBrainzGate::fileName));
    MusicBrainzGate one, two;
    QCOMPARE(one.reserve(folder.path(), u"a"_s, 5000, 1000), 0);
    QCOMPARE(two.reserve(folder.path(), u"a"_s, 5200, 1000), 800);
    QCOMPARE(one.reserve(folder.path(), u"a"_s, 5200, 1000), 1800);
    QCOMPARE(two.reserve(folder.path(), u"b"_s, 5200, 1000), 0);
    const auto kept = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    QCOMPARE(kept(), "7000 a\n5200 b\n");
    // Requests whose second is over are forgotten.
    QCOMPARE(MusicBrainzGate().reserve(folder.path(), u"c"_s, 7500, 1000), 0);
    QCOMPARE(kept(), "7000 a\n7500 c\n");

    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Lines that do not read, and a time far ahead (a clock that was set back), count for
    // nothing.
    write("12ab c\n\n5400\n" + QByteArray::number(5000 + MusicBrainzGate::maxAheadMs + 1) +
          " d\n5200 e\n");
    QCOMPARE(MusicBrainzGate().reserve(folder.path(), u"c"_s, 5000, 1000), 0);
    QCOMPARE(MusicBrainzGate().reserve(folder.path(), u"d"_s, 5000, 1000), 0);
    QCOMPARE(MusicBrainzGate().reserve(folder.path(), u"e"_s, 5000, 1000), 1200);
    QCOMPARE(kept(), "5000 c\n5000 d\n6200 e\n");
    // A link in the file's place is not followed.
    QVERIFY(QFile::remove(path));
    const QString target = folder.filePath(u"elsewhere"_s);
    QVERIFY(QFile::link(target, path));
    QCOMPARE(MusicBrainzGate().reserve(folder.path(), u"e"_s, 5000, 1000), 0);
    QVERIFY(!QFile::exists(target));
    // A folder others may write into is not used.
    QVERIFY(QDir(folder.path()).mkdir(u"open"_s));
    QVERIFY(QFile::setPermissions(folder.filePath(u"open"_s), QFile::Permissions(0x7777)));
    QCOMPARE(MusicBrainzGate().reserve(folder.filePath(u"open"_s), u"f"_s, 5000, 1000), 0);
    QVERIFY(QDir(folder.filePath(u"open"_s)).isEmpty());
}

void TestMusicBrainz::cover_data()
{
    QTest::addColumn<bool>("redirect");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");

    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, '\x7F') + '\0';
    QTest::newRow("picture") << false << QByteArray("image/jpeg") << jpeg << QString();
    QTest::newRow("after a redirect") << true << QByteArray("image/jpeg") << jpeg << QString();
    QTest::newRow("too large") << false << QByteArray("image/jpeg") << jpeg + QByteArray(20000, 'x')
                               << u"The Cover Art Archive's answer is larger than 20000 bytes"_s;
    QTest::newRow("too large after a redirect")
        << true << QByteArray("image/jpeg") << jpeg + QByteArray(20000, 'x')
        << u"The Cover Art Archive's answer is larger than 20000 bytes"_s;
    QTest::newRow("not a picture")
        << false << QByteArray("text/html") << QByteArray("<html>no</html>")
        << u"the Cover Art Archive's answer is not a JPEG, PNG, GIF or WebP picture"_s;
}

void TestMusicBrainz::cover()
{
    QFETCH(bool, redirect);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    const QString id = u"8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c001"_s;
    Server server([&](const Server::Request &request) {
        if (redirect && request.target.endsWith("/front"))
            return Server::Response{307, {}, "text/plain", "/files/front-1200.jpg"};
        return Server::Response{200, body, type};
    });
    MusicBrainz::Settings settings = at(server);
    settings.maxCoverBytes = 20000;
    const MusicBrainz::Cover cover = MusicBrainz::frontCoverNow(settings, id);
    QCOMPARE(server.requests.first().target, "/release/" + id.toLatin1() + "/front");
    QCOMPARE(server.requests.size(), redirect ? 2 : 1);
    // A picture is asked for as anything, not as JSON.
    for (const Server::Request &request : server.requests)
        QVERIFY(!request.headers.value("accept").contains("json"));
    if (reason.isEmpty()) {
        QVERIFY(!cover.problem);
        QCOMPARE(cover.bytes, body);
    } else {
        QVERIFY(cover.problem);
        QCOMPARE(cover.problem->reason, reason);
        QVERIFY(cover.bytes.isEmpty());
    }
}

void TestMusicBrainz::commandLine()
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, '\1');
    Server server([&](const Server::Request &request) {
        if (request.target.startsWith("/release/"))
            return Server::Response{200, png, "image/png"};
        return Server::Response{200, recorded(u"discid.json"_s)};
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cover = dir.filePath(u"front.png"_s);
    const Run run = finish(start(server, dir.path(), {u"--cover"_s, cover}));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             u"Album: Northern Lights\nArtist: Alpha & Beta\n1. Aurora  1:00\n"
             "2. Polar Night \u2014 Alpha feat. Gamma  4:00\nTotal: 5:00 (2 tracks)\n"
             "MusicBrainz disc ID: az9JLhYBH_X9joNJsZiFF.sbzwo-\nTOC: 1+2+22650+150+4650\n"
             "MusicBrainz release: 8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c001 (1998-03-02, GB)\n"_s);
    QCOMPARE(run.err, u"orlenby: note: other releases of this disc: "
                      "8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c002\n"_s);
    QFile file(cover);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), png);
    QCOMPARE(server.requests.size(), 2);
}

void TestMusicBrainz::commandLineFailures_data()
{
    QTest::addColumn<int>("lookUpStatus"); // a redirect goes back to where it came from
    QTest::addColumn<QByteArray>("lookUp");
    QTest::addColumn<int>("coverStatus");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out"); // a part of standard output
    QTest::addColumn<QString>("err"); // all of standard error, the server's address as "URL"

    const QString discIdUrl = u"orlenby: URL/ws/2/discid/az9JLhYBH_X9joNJsZiFF.sbzwo-?inc="
                              "recordings+artist-credits&cdstubs=no&fmt=json: "_s;
    const QString notThere =
        u"orlenby: toc:1 2 22650 150 4650: this disc is not in MusicBrainz\n"_s;
    const QString release = u"MusicBrainz's release 0c7d5f1e-1111-4a2b-8c3d-000000000009 does not "
                            "read: "_s;
    QTest::newRow("MusicBrainz busy")
        << 503 << QByteArray("{}") << 200 << QStringList() << 1 << QString()
        << discIdUrl + u"MusicBrainz answered with HTTP status 503\n"_s;
    QTest::newRow("not in MusicBrainz") << 404 << QByteArray(R"({"error": "Not Found"})") << 200
                                        << QStringList() << 1 << QString() << notThere;
    QTest::newRow("no release anywhere") << 200 << QByteArray(R"({"releases": []})") << 200
                                         << QStringList() << 1 << QString() << notThere;
    QTest::newRow("a CD stub") << 200 << recorded(u"cdstub.json"_s) << 200 << QStringList() << 1
                               << QString() << notThere;
    QTest::newRow("a release of the wrong types")
        << 200 << QByteArray(R"({"releases": [{"id": "0c7d5f1e-1111-4a2b-8c3d-000000000009",
              "title": {"t": 1}, "media": [1, "two"], "artist-credit": 7}]})")
        << 200 << QStringList() << 1 << QString()
        << discIdUrl + release + u"its title is not text\n"_s;
    QTest::newRow("a release without tracks")
        << 200 << answerWith(u"media"_s, R"([{"position": 1, "tracks": []}])") << 200
        << QStringList{u"--json"_s} << 1 << QString()
        << discIdUrl + release + u"its disc has no tracks\n"_s;
    QTest::newRow("a redirect loop")
        << 308 << QByteArray() << 200 << QStringList() << 1 << QString()
        << discIdUrl + u"MusicBrainz's answer was still a redirect after 5 requests\n"_s;
    // The tracks are out before the cover is asked for.
    QTest::newRow("no cover") << 200 << recorded(u"toc.json"_s) << 404
                              << QStringList{u"--cover"_s, u"front.jpg"_s} << 1
                              << u"Album: Found by Its TOC\n"_s
                              << u"orlenby: URL/release/0c7d5f1e-1111-4a2b-8c3d-000000000003/"
                                 "front: the Cover Art Archive has no front cover for it\n"_s;
    QTest::newRow("json") << 200 << recorded(u"toc.json"_s) << 200 << QStringList{u"--json"_s} << 0
                          << u"\"musicBrainzRelease\": \"0c7d5f1e-1111-4a2b-8c3d-000000000003\""_s
                          << QString();
}

// One line and exit status 1 for each failure.
void TestMusicBrainz::commandLineFailures()
{
    QFETCH(int, lookUpStatus);
    QFETCH(QByteArray, lookUp);
    QFETCH(int, coverStatus);
    QFETCH(QStringList, options);
    QFETCH(int, exit);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Server server([&](const Server::Request &request) {
        if (request.target.startsWith("/release/"))
            return Server::Response(coverStatus, "{}");
        if (lookUpStatus / 100 == 3)
            return Server::Response(lookUpStatus, {}, "text/plain", request.target);
        return Server::Response(lookUpStatus, lookUp);
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = finish(start(server, dir.path(), options));
    QCOMPARE(run.err, QString(err).replace(u"URL"_s, server.url()));
    QCOMPARE(run.status, exit);
    QVERIFY(run.out.contains(out));
    QVERIFY(!QFile::exists(dir.filePath(u"front.jpg"_s)));
    QVERIFY(server.requests.size() <= 5);
}

void TestMusicBrainz::hugeAnswers_data()
{
    QTest::addColumn<QByteArray>("what"); // which answer is the hostile one
    QTest::addColumn<QString>("err");

    const QString discIdUrl = u"orlenby: URL/ws/2/discid/az9JLhYBH_X9joNJsZiFF.sbzwo-?inc="
                              "recordings+artist-credits&cdstubs=no&fmt=json: "_s;
    QTest::newRow("4 GB of JSON, chunked")
        << QByteArray("endless look-up")
        << discIdUrl + u"MusicBrainz's answer is larger than 4194304 bytes\n"_s;
    QTest::newRow("4 GB announced")
        << QByteArray("announced")
        << discIdUrl + u"MusicBrainz's answer is larger than 4194304 bytes\n"_s;
    // Within the size allowed, yet a JSON reader would build half a gigabyte from it.
    QTest::newRow("nested lists") << QByteArray("nested")
                                  << discIdUrl + u"MusicBrainz's answer holds more than a disc's "
                                                 "releases could\n"_s;
    QTest::newRow("a 4 GB cover, chunked")
        << QByteArray("endless cover")
        << u"orlenby: note: other releases of this disc: 8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c002\n"
           "orlenby: URL/release/8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c001/front: The Cover Art "
           "Archive's answer is larger than 31457280 bytes\n"_s;
}

// Whatever the server sends, the run ends on one line having held less than 100 MB.
void TestMusicBrainz::hugeAnswers()
{
    QFETCH(QByteArray, what);
    QFETCH(QString, err);
    Server server([&](const Server::Request &request) {
        if (request.target.startsWith("/release/"))
            return Server::Response::endlessOf("image/jpeg");
        if (what == "endless look-up")
            return Server::Response::endlessOf();
        if (what == "announced") {
            Server::Response response(200, QByteArray(1000, ' '));
            response.announced = qint64(4) << 30;
            return response;
        }
        if (what == "nested") {
            return Server::Response(200, "{\"releases\": [" +
                                             QByteArray("[[[[]]]],").repeated(400000) + "[]]}");
        }
        return Server::Response(200, recorded(u"discid.json"_s));
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList cover{u"--cover"_s, dir.filePath(u"front.jpg"_s)};
    const Run run =
        finish(start(server, dir.path(), what == "endless cover" ? cover : QStringList()));
    QCOMPARE(run.err, QString(err).replace(u"URL"_s, server.url()));
    QCOMPARE(run.status, 1);
    const double peak = childrenPeakMb();
    qInfo("largest run so far: %.1f MB", peak);
#ifndef ORLENBY_SANITIZED
    QVERIFY2(peak < 100, qPrintable(QString::number(peak)));
#endif
}

// Two runs started together keep to one request a second between them, as the server sees it.
void TestMusicBrainz::twoRunsTogether()
{
    Server server(
        [](const Server::Request &) { return Server::Response(200, recorded(u"discid.json"_s)); });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess *first = start(server, dir.path(), {});
    QProcess *second = start(server, dir.path(), {});
    const Run one = finish(first);
    const Run two = finish(second);
    QCOMPARE(one.status, 0);
    QCOMPARE(two.status, 0);
    QCOMPARE(server.requests.size(), 2);
    const qint64 apart = server.requests.at(1).atMs - server.requests.at(0).atMs;
    QVERIFY2(apart >= 900, qPrintable(QString::number(apart)));
}

QTEST_GUILESS_MAIN(TestMusicBrainz)
#include "tst_MusicBrainz.moc"
