// What orlenby.ini keeps of each part beyond its fill: its picture's placement by hand, with
// the picture it was made for, and its colour; what a start takes back of them, and what a
// value that does not read leaves.
#include "TestFolder.h"
#include "model/document/Document.h"
#include "model/document/PicturePlacement.h"
#include "model/settings/SettingsStore.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

PartPicture placed(const QString &origin)
{
    PartPicture p;
    p.origin = origin;
    p.cropOffset = {-0.25, 0.75};
    p.zoom = 3.5;
    p.quarterTurns = 1;
    p.mirrored = true;
    return p;
}

bool samePlacement(const PartPicture &a, const PartPicture &b)
{
    return a.cropOffset == b.cropOffset && a.zoom == b.zoom && a.quarterTurns == b.quarterTurns &&
           a.mirrored == b.mirrored;
}

} // namespace

class TestPartLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptInAGroupAPart();
    void takenBackForItsPicture_data();
    void takenBackForItsPicture();
    void valuesThatDoNotRead_data();
    void valuesThatDoNotRead();
};

void TestPartLook::keptInAGroupAPart()
{
    TestFolder folder;
    Document document;
    document.setPicture(CoverPart::Back, placed({}));
    document.setBackground(CoverPart::Label, QColor(0x12, 0x34, 0x56));
    QVERIFY(document.looksChanged());
    QVERIFY(document.saveLooks().ok);
    QVERIFY(!document.looksChanged());
    const QByteArray ini = folder.read(u"orlenby.ini"_s);
    QVERIFY2(ini.contains("[back part]\npicture=\nacross=-0.25\ndown=0.75\nzoom=3.5\nturn=90\n"
                          "mirrored=yes\ncolour=none\n"),
             ini.constData());
    QVERIFY2(ini.contains("[label part]\npicture=\nacross=0\ndown=0\nzoom=1\nturn=0\n"
                          "mirrored=no\ncolour=#123456\n"),
             ini.constData());
    // Back, as it was.
    Document again;
    again.load();
    QVERIFY(samePlacement(again.picture(CoverPart::Back), placed({})));
    QCOMPARE(again.background(CoverPart::Label), QColor(0x12, 0x34, 0x56));
    QVERIFY(!again.background(CoverPart::Front).isValid());
    QVERIFY(PicturePlacement::isDefault(again.picture(CoverPart::Front)));
    QVERIFY(!again.looksChanged());
}

// The pictures go back to the program's own at start: a placement made for another picture
// is not theirs, unless the folder's working copies are printed as the window left them.
void TestPartLook::takenBackForItsPicture_data()
{
    QTest::addColumn<QString>("madeFor");
    QTest::addColumn<int>("looks");
    QTest::addColumn<bool>("placementBack");
    const int shown = int(Document::Looks::ShownPictures), stored = int(Document::Looks::AsStored);
    QTest::newRow("the part's own picture") << QString() << shown << true;
    QTest::newRow("a picture the window no longer shows")
        << u"/music/front.jpg"_s << shown << false;
    QTest::newRow("printed as left in the folder") << u"/music/front.jpg"_s << stored << true;
}

void TestPartLook::takenBackForItsPicture()
{
    QFETCH(QString, madeFor);
    QFETCH(int, looks);
    QFETCH(bool, placementBack);
    TestFolder folder;
    {
        Document document;
        document.setPicture(CoverPart::Front, placed(madeFor));
        document.setBackground(CoverPart::Front, QColor(Qt::red));
        QVERIFY(document.saveLooks().ok);
    }
    Document document;
    document.load(Document::Looks(looks));
    QCOMPARE(samePlacement(document.picture(CoverPart::Front), placed({})), placementBack);
    if (!placementBack)
        QVERIFY(PicturePlacement::isDefault(document.picture(CoverPart::Front)));
    // The colour is the part's, whatever it shows.
    QCOMPARE(document.background(CoverPart::Front), QColor(Qt::red));
    // The picture itself is not taken from the file.
    QVERIFY(document.picture(CoverPart::Front).origin.isEmpty());
}

void TestPartLook::valuesThatDoNotRead_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("turns");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("zoom past the most") << QByteArray("zoom=9\nturn=270\n") << 1.0 << 3 << QColor();
    QTest::newRow("turn not a quarter") << QByteArray("turn=45\nzoom=2\n") << 2.0 << 0 << QColor();
    QTest::newRow("colour with alpha")
        << QByteArray("colour=#80ff0000\nzoom=1.5\n") << 1.5 << 0 << QColor();
    QTest::newRow("colour a name") << QByteArray("colour=teal\n") << 1.0 << 0 << QColor();
    QTest::newRow("colour in capitals")
        << QByteArray("colour=#FF8000\n") << 1.0 << 0 << QColor(0xff, 0x80, 0x00);
    QTest::newRow("offset past the edge")
        << QByteArray("across=2\nturn=180\n") << 1.0 << 2 << QColor();
}

void TestPartLook::valuesThatDoNotRead()
{
    QFETCH(QByteArray, group);
    QFETCH(double, zoom);
    QFETCH(int, turns);
    QFETCH(QColor, colour);
    TestFolder folder;
    folder.write(u"orlenby.ini"_s, "[front part]\npicture=\n" + group);
    Document document;
    document.load();
    const PartPicture &p = document.picture(CoverPart::Front);
    QCOMPARE(p.zoom, zoom);
    QCOMPARE(p.quarterTurns, turns);
    QCOMPARE(p.cropOffset, QPointF());
    QCOMPARE(document.background(CoverPart::Front), colour);
}

QTEST_GUILESS_MAIN(TestPartLook)
#include "tst_PartLook.moc"
