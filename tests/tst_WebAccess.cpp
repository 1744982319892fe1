// The look-up's way to the web when the network module is not there (this test does not link
// it, and it is not installed where the program looks): every request ends, later, in one
// failure that names the service and the missing part, never in a crash or no answer at all.
#include "model/tracks/WebAccess.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWebAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutItsModule();
};

void TestWebAccess::withoutItsModule()
{
    WebAccess web;
    WebAccess::Hop hop;
    hop.url = QUrl(u"http://127.0.0.1:9/ws/2/discid/x"_s);
    hop.service = u"MusicBrainz"_s;
    int answers = 0;
    WebAccess::Answer got;
    web.get(hop, [&](const WebAccess::Answer &answer) {
        ++answers;
        got = answer;
    });
    QCOMPARE(answers, 0); // never from inside get()
    QTRY_COMPARE(answers, 1);
    QVERIFY(got.failure);
    QVERIFY2(got.failure->startsWith(u"MusicBrainz could not be reached: "_s),
             qPrintable(*got.failure));
    // A module installed where the program looks is found, and port 9 refuses the request.
    if (got.failure->contains(u"refused"_s, Qt::CaseInsensitive))
        QSKIP("a network module is installed on this machine");
    QVERIFY2(got.failure->contains(u"missing"_s), qPrintable(*got.failure));
    QCOMPARE(got.status, 0);
    QVERIFY(got.body.isEmpty());
    QTest::qWait(50);
    QCOMPARE(answers, 1);
}

QTEST_GUILESS_MAIN(TestWebAccess)
#include "tst_WebAccess.moc"
