// The track list kept in tracks.json between runs, as the document loads it: odd, damaged and
// hostile files never stop the rest of the document from loading, a list of the wrong shape is
// left out whole, and what a newer version adds is passed over.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/tracks/TrackListJson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// "title|artist" of the album, then "disc/number title|artist|length|file" a track, one a line;
// "-" for a length that is not known.
QString describe(const TrackList &list)
{
    QStringList lines{list.title + u'|' + list.artist};
    for (const TrackList::Disc &disc : list.discs) {
        if (disc.tracks.isEmpty())
            lines << u"%1/-"_s.arg(disc.number);
        for (const Track &track : disc.tracks)
            lines << u"%1/%2 %3|%4|%5|%6"_s.arg(disc.number)
                         .arg(track.number)
                         .arg(track.title, track.artist,
                              track.length ? QString::number(*track.length) : u"-"_s, track.file);
    }
    return lines.join(u'\n');
}

// A list of the given number of tracks over discs of at most perDisc tracks.
QByteArray manyTracks(int count, int perDisc)
{
    QJsonArray discs;
    for (int first = 0; first < count; first += perDisc) {
        QJsonArray tracks;
        for (int i = first; i < std::min(count, first + perDisc); ++i)
            tracks.append(QJsonObject{{u"title"_s, u"T%1"_s.arg(i)}, {u"length"_s, 1000}});
        discs.append(QJsonObject{{u"tracks"_s, tracks}});
    }
    return QJsonDocument(QJsonObject{{u"discs"_s, discs}}).toJson(QJsonDocument::Compact);
}

Document::Content withoutTracks(Document::Content content)
{
    content.tracks = {};
    return content;
}

} // namespace

class TestTrackListJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptFile_data();
    void keptFile();
    void tooMany_data();
    void tooMany();
    void longTexts();
    void notAFile_data();
    void notAFile();
    void roundTrip();
    void dateAndGenre();
};

void TestTrackListJson::keptFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("loaded"); // describe(), empty when nothing is loaded

    const QByteArray good =
        R"({"title":"Alb","artist":"Band","discs":[{"number":1,"tracks":[)"
        R"({"number":1,"title":"One","artist":"","length":61000,"file":""}]}]})";
    QTest::newRow("as written") << good << u"Alb|Band\n1/1 One||61000|"_s;

    // Not a list at all.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not JSON") << QByteArray("title = Alb\n") << QString();
    QTest::newRow("cut short") << good.left(good.size() / 2) << QString();
    QTest::newRow("binary") << QByteArray("\0\x01\xff\xfe{}", 6) << QString();
    QTest::newRow("an array") << QByteArray("[{\"title\":\"Alb\"}]") << QString();
    QTest::newRow("a number") << QByteArray("42") << QString();
    QTest::newRow("null") << QByteArray("null") << QString();
    QTest::newRow("bad UTF-8 in a string") << QByteArray(R"({"title":"Caf)"
                                                         "\xe9"
                                                         R"("})")
                                           << QString();
    QTest::newRow("nested past the parser's depth")
        << QByteArray("{\"x\":") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
        << QString();

    // Of the wrong shape: refused whole.
    QTest::newRow("title a number") << QByteArray(R"({"title":5})") << QString();
    QTest::newRow("discs an object")
        << QByteArray(R"({"title":"A","discs":{"tracks":[]}})") << QString();
    QTest::newRow("a disc a string") << QByteArray(R"({"discs":["CD1"]})") << QString();
    QTest::newRow("tracks a string") << QByteArray(R"({"discs":[{"tracks":"One"}]})") << QString();
    QTest::newRow("a track a string")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"One"},"Two"]}]})") << QString();
    QTest::newRow("an artist an array")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"One","artist":["A","B"]}]}]})")
        << QString();
    QTest::newRow("a length as text")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"One","length":"3:45"}]}]})") << QString();
    QTest::newRow("a length negative")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"One","length":-1}]}]})") << QString();
    QTest::newRow("a length in fractions")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"One","length":1000.5}]}]})") << QString();
    QTest::newRow("a length past any album")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"One","length":1e300}]}]})") << QString();
    QTest::newRow("disc 0") << QByteArray(R"({"discs":[{"number":0,"tracks":[]}]})") << QString();
    QTest::newRow("disc 1000") << QByteArray(R"({"discs":[{"number":1000,"tracks":[]}]})")
                               << QString();
    QTest::newRow("disc number as text")
        << QByteArray(R"({"discs":[{"number":"2","tracks":[]}]})") << QString();
    QTest::newRow("track number negative")
        << QByteArray(R"({"discs":[{"tracks":[{"number":-3,"title":"One"}]}]})") << QString();

    // Odd but readable.
    QTest::newRow("keys a newer version adds")
        << QByteArray(R"({"version":7,"title":"Alb","cover":{"url":"x"},"discs":[{"name":"Live",)"
                      R"("number":2,"tracks":[{"title":"One","isrc":"X","lyrics":["la"],)"
                      R"("length":1000,"rating":4.5}]}],"discId":"abc","toc":"1+1+300+150"})")
        << u"Alb|\n2/1 One||1000|"_s;
    QTest::newRow("nulls and gaps")
        << QByteArray(R"({"title":null,"discs":[{"tracks":[{"title":"One","length":null},)"
                      R"({"title":"Two"},{}]}]})")
        << u"|\n1/1 One||-|\n1/2 Two||-|\n1/3 ||-|"_s;
    QTest::newRow("no discs") << QByteArray(R"({"title":"Only a title"})") << u"Only a title|"_s;
    QTest::newRow("an empty disc") << QByteArray(R"({"discs":[{"number":3}]})") << u"|\n3/-"_s;
    QTest::newRow("a byte-order mark") << "\xef\xbb\xbf" + good << u"Alb|Band\n1/1 One||61000|"_s;
    QTest::newRow("text beyond the Basic Plane")
        << QByteArray(R"({"discs":[{"tracks":[{"title":"\ud83c\udfb5 \u6771\u4eac"}]}]})")
        << u"|\n1/1 \U0001F3B5 \u6771\u4eac||-|"_s;
}

void TestTrackListJson::keptFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loaded);
    Document::Content plain;
    {
        const TestFolder folder(false);
        Document doc;
        doc.load();
        plain = doc.content();
    }
    const TestFolder folder(false);
    folder.write(u"tracks.json"_s, bytes);
    Document doc;
    doc.load();
    QCOMPARE(describe(doc.tracks()), loaded.isEmpty() ? u"|"_s : loaded);
    // Whatever the list, the rest of the document is what it is without one.
    QCOMPARE(withoutTracks(doc.content()), plain);
}

void TestTrackListJson::tooMany_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("perDisc");
    QTest::addColumn<bool>("loads");

    QTest::newRow("the most on one disc") << TrackList::maxTracks << TrackList::maxTracks << true;
    QTest::newRow("one more on one disc")
        << TrackList::maxTracks + 1 << TrackList::maxTracks + 1 << false;
    QTest::newRow("the most over many discs") << TrackList::maxTracks << 10 << true;
    QTest::newRow("one more over many discs") << TrackList::maxTracks + 1 << 10 << false;
    QTest::newRow("far more") << 100000 << 1000 << false;
    // Empty discs numbered by their place would pass the highest disc number.
    QTest::newRow("more discs than numbers") << 0 << 0 << false;
}

void TestTrackListJson::tooMany()
{
    QFETCH(int, tracks);
    QFETCH(int, perDisc);
    QFETCH(bool, loads);
    const TestFolder folder(false);
    if (perDisc == 0)
        folder.write(u"tracks.json"_s,
                     "{\"discs\":[" + QByteArrayList(TrackList::maxTracks + 1, "{}").join(',') +
                         "]}");
    else
        folder.write(u"tracks.json"_s, manyTracks(tracks, perDisc));
    Document doc;
    doc.load();
    QCOMPARE(doc.tracks().trackCount(), loads ? tracks : 0);
    QCOMPARE(doc.tracks().discs.isEmpty(), !loads);
    if (loads) {
        QCOMPARE(doc.tracks().discs.size(), (tracks + perDisc - 1) / perDisc);
        QCOMPARE(doc.tracks().discs.last().number, int(doc.tracks().discs.size()));
    }
}

void TestTrackListJson::longTexts()
{
    // Hundreds of kilobytes in each text: cut where no cover would print more, the rest read.
    const QString huge = QString(300'000, u'\u00e9');
    const QJsonObject track{{u"title"_s, huge}, {u"artist"_s, huge}, {u"file"_s, huge}};
    const QJsonObject list{{u"title"_s, huge},
                           {u"artist"_s, u"Band"_s},
                           {u"discs"_s, QJsonArray{QJsonObject{{u"tracks"_s, QJsonArray{track}}}}}};
    const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Compact);
    QVERIFY(bytes.size() < TrackListJson::maxFileBytes);
    const TestFolder folder(false);
    folder.write(u"tracks.json"_s, bytes);
    Document doc;
    doc.load();
    QCOMPARE(doc.tracks().title, huge.left(TrackListJson::maxTextLength));
    QCOMPARE(doc.tracks().artist, u"Band"_s);
    QCOMPARE(doc.tracks().trackCount(), 1);
    QCOMPARE(doc.tracks().discs[0].tracks[0].title.size(), TrackListJson::maxTextLength);
    QCOMPARE(doc.tracks().discs[0].tracks[0].artist.size(), TrackListJson::maxTextLength);

    // A character of two UTF-16 units at the cut is left out whole, not halved.
    const QString note = QString(TrackListJson::maxTextLength - 1, u'x') + u"\U0001F3B5"_s;
    folder.write(u"tracks.json"_s,
                 QJsonDocument(QJsonObject{{u"title"_s, note}}).toJson(QJsonDocument::Compact));
    doc.load();
    QCOMPARE(doc.tracks().title, note.left(TrackListJson::maxTextLength - 1));

    // A file past the size a list can take is not read at all, however valid.
    const QByteArray padded =
        QJsonDocument(QJsonObject{{u"title"_s, u"Alb"_s}, {u"padding"_s, QString(5'000'000, u' ')}})
            .toJson(QJsonDocument::Compact);
    QVERIFY(padded.size() > TrackListJson::maxFileBytes);
    folder.write(u"tracks.json"_s, padded);
    doc.load();
    QCOMPARE(doc.tracks(), TrackList());
}

void TestTrackListJson::notAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("a FIFO no one writes to") << u"fifo"_s;
    QTest::newRow("a link to nothing") << u"dangling"_s;
    QTest::newRow("unreadable") << u"unreadable"_s;
}

void TestTrackListJson::notAFile()
{
    QFETCH(QString, kind);
    const TestFolder folder(false);
    const QString path = folder.file(u"tracks.json"_s);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path + u"/sub"_s));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(folder.file(u"gone.json"_s), path));
    } else {
        folder.write(u"tracks.json"_s, R"({"title":"Alb"})");
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("files without permissions are still readable here (root)");
    }
    Document doc;
    doc.load(); // returns, and loads no list
    QCOMPARE(doc.tracks(), TrackList());
}

void TestTrackListJson::roundTrip()
{
    // What the program writes it reads back as it was: unknown lengths, several discs,
    // a disc ID and a TOC.
    TrackList list;
    list.title = u"Alb \"quoted\"\\ \u6771"_s;
    list.artist = u"Band"_s;
    list.discId = u"TqvKjMu7dMliSfmVEBtrL7sBSno-"_s;
    list.musicBrainzToc = u"1+2+300+150+200"_s;
    list.date = u"1999-05-04"_s;
    list.genre = u"Art Rock"_s;
    list.discs = {{1,
                   {Track{1, u"One"_s, u"Guest"_s, 61'000, 1, u"/m/one.flac"_s},
                    Track{2, u"Two\nlines"_s, {}, std::nullopt, 1, {}}}},
                  {3, {Track{1, u"Three"_s, {}, 0, 3, {}}}}};
    TrackList tocAlone = list;
    tocAlone.discId.clear(); // as a hand-edited file may leave it
    for (const TrackList &written : {list, tocAlone}) {
        const std::optional<TrackList> back = TrackListJson::fromJson(
            QJsonDocument::fromJson(TrackListJson::toBytes(written)).object());
        QVERIFY(back);
        QCOMPARE(*back, written);
    }
}

void TestTrackListJson::dateAndGenre()
{
    // Written only where known: a list without them is the file an older version wrote.
    TrackList list;
    list.title = u"Alb"_s;
    QCOMPARE(TrackListJson::toJson(list).keys(),
             QStringList({u"artist"_s, u"discs"_s, u"length"_s, u"title"_s}));
    // A year typed as a number reads; a genre of another shape reads as none, the list kept.
    const std::optional<TrackList> typed = TrackListJson::fromJson(
        QJsonDocument::fromJson(R"({"title":"Alb","date":1999,"genre":["Rock"]})").object());
    QVERIFY(typed);
    QCOMPARE(typed->title, u"Alb"_s);
    QCOMPARE(typed->date, u"1999"_s);
    QCOMPARE(typed->genre, QString());
    const std::optional<TrackList> huge =
        TrackListJson::fromJson(QJsonDocument::fromJson(R"({"date":1e300})").object());
    QVERIFY(huge);
    QCOMPARE(huge->date, QString());
}

QTEST_GUILESS_MAIN(TestTrackListJson)
#include "tst_TrackListJson.moc"
