// The MusicBrainz look-up and the Cover Art Archive download, against a small HTTP server of
// the test's own on 127.0.0.1 that answers as those services do; and "orlenby tracks
// --musicbrainz" run as a script would run it, pointed at that server.
#include "model/tracks/MusicBrainz.h"
#include "model/tracks/TocReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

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
        int status;
        QByteArray body;
        QByteArray type;
        QByteArray location; // a redirect's target
        bool silent = false;
    };

    explicit Server(std::function<Response(const Request &)> route) : mRoute(std::move(route))
    {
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
        out += "Content-Length: " + QByteArray::number(response.body.size()) +
               "\r\nConnection: close\r\n\r\n" + response.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer mServer;
    QHash<QTcpSocket *, QByteArray> mHeads;
    std::function<Response(const Request &)> mRoute;
};

MusicBrainz::Settings at(const Server &server)
{
    MusicBrainz::Settings settings;
    settings.server = QUrl(server.url());
    settings.coverArtServer = QUrl(server.url());
    return settings;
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
    void badAnswers_data();
    void badAnswers();
    void timeOut();
    void gate();
    void cover_data();
    void cover();
    void commandLine();
    void commandLineFailures_data();
    void commandLineFailures();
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
                             "?inc=recordings+artist-credits&fmt=json");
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
             "/ws/2/discid/-?toc=1+2+22650+150+4650&inc=recordings+artist-credits&fmt=json");
    QCOMPARE(answer.releases.size(), 1);
    QCOMPARE(answer.releases.first().title, u"Found by Its TOC"_s);
    QCOMPARE(answer.releases.first().tracks.at(1).length, 241000);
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

void TestMusicBrainz::gate()
{
    MusicBrainz::Gate gate;
    QCOMPARE(gate.reserve(u"a"_s, 5000, 1000), 0);
    // The next request to the same server waits out the second; another server does not.
    QCOMPARE(gate.reserve(u"a"_s, 5200, 1000), 800);
    QCOMPARE(gate.reserve(u"b"_s, 5200, 1000), 0);
    // Requests made at once queue up a second apart.
    QCOMPARE(gate.reserve(u"a"_s, 5200, 1000), 1800);
    QCOMPARE(gate.reserve(u"a"_s, 9000, 1000), 0);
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
    QProcess process;
    process.start(QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s),
                  {u"--folder"_s, dir.path(), u"tracks"_s, u"toc:1 2 22650 150 4650"_s,
                   u"--musicbrainz"_s, u"--musicbrainz-server"_s, server.url(),
                   u"--coverart-server"_s, server.url(), u"--cover"_s, cover});
    // The server answers in this process: wait with its event loop running.
    QSignalSpy finished(&process, &QProcess::finished);
    QVERIFY(finished.wait(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             u"Album: Northern Lights\nArtist: Alpha & Beta\n1. Aurora  1:00\n"
             "2. Polar Night \u2014 Alpha feat. Gamma  4:00\nTotal: 5:00 (2 tracks)\n"
             "MusicBrainz disc ID: az9JLhYBH_X9joNJsZiFF.sbzwo-\nTOC: 1+2+22650+150+4650\n"
             "MusicBrainz release: 8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c001 (1998-03-02, GB)\n"_s);
    QCOMPARE(err, u"orlenby: note: other releases of this disc: "
                  "8f0ae1c4-3b9d-4c52-9d0e-2b7a61f0c002\n"_s);
    QFile file(cover);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), png);
    QCOMPARE(server.requests.size(), 2);
}

void TestMusicBrainz::commandLineFailures_data()
{
    QTest::addColumn<int>("lookUpStatus");
    QTest::addColumn<QByteArray>("lookUp");
    QTest::addColumn<int>("coverStatus");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out"); // a part of standard output
    QTest::addColumn<QString>("err"); // all of standard error, the server's address as "URL"

    const QString discIdPath = u"/ws/2/discid/az9JLhYBH_X9joNJsZiFF.sbzwo-?inc=recordings+"
                               "artist-credits&fmt=json"_s;
    QTest::newRow("MusicBrainz busy")
        << 503 << QByteArray("{}") << 200 << QStringList() << 1 << QString()
        << u"orlenby: URL"_s + discIdPath + u": MusicBrainz answered with HTTP status 503\n"_s;
    QTest::newRow("no release anywhere")
        << 200 << QByteArray(R"({"releases": []})") << 200 << QStringList() << 1 << QString()
        << u"orlenby: toc:1 2 22650 150 4650: MusicBrainz knows no release of this disc\n"_s;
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
        return Server::Response(lookUpStatus, lookUp);
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QDir(qEnvironmentVariable("ORLENBY_PROGRAM_DIR")).filePath(u"orlenby"_s),
                  QStringList{u"--folder"_s, dir.path(), u"tracks"_s, u"toc:1 2 22650 150 4650"_s,
                              u"--musicbrainz"_s, u"--musicbrainz-server"_s, server.url(),
                              u"--coverart-server"_s, server.url()} +
                      options);
    QSignalSpy finished(&process, &QProcess::finished);
    QVERIFY(finished.wait(60000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString(err).replace(u"URL"_s, server.url()));
    QCOMPARE(process.exitCode(), exit);
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(out));
    QVERIFY(!QFile::exists(dir.filePath(u"front.jpg"_s)));
}

QTEST_GUILESS_MAIN(TestMusicBrainz)
#include "tst_MusicBrainz.moc"
