// The list of recent projects in orlenby.ini: newest first, each file once, ten at most, and
// the other groups of the file left as they were.
#include "TestFolder.h"
#include "model/settings/RecentProjects.h"
#include "model/settings/SettingsFile.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestRecentProjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newestFirstEachOnceTenAtMost();
    void keptInItsOwnGroup();
    void readLeniently();
};

void TestRecentProjects::newestFirstEachOnceTenAtMost()
{
    TestFolder folder;
    QStringList list;
    for (int i = 1; i <= 12; ++i)
        list = RecentProjects::with(list, folder.file(u"p%1.orlenby"_s.arg(i)));
    QCOMPARE(list.size(), RecentProjects::maximum);
    QCOMPARE(list.first(), folder.file(u"p12.orlenby"_s));
    QCOMPARE(list.last(), folder.file(u"p3.orlenby"_s));
    // Opened again: to the front, not twice.
    list = RecentProjects::with(list, folder.file(u"p7.orlenby"_s));
    QCOMPARE(list.size(), RecentProjects::maximum);
    QCOMPARE(list.first(), folder.file(u"p7.orlenby"_s));
    QCOMPARE(list.count(folder.file(u"p7.orlenby"_s)), 1);
    QCOMPARE(list[1], folder.file(u"p12.orlenby"_s));
    // A relative name is kept as the absolute path it stands for.
    QVERIFY(QFileInfo(RecentProjects::with({}, u"x.orlenby"_s).first()).isAbsolute());
}

void TestRecentProjects::keptInItsOwnGroup()
{
    TestFolder folder;
    folder.write(u"orlenby.ini"_s, "[file]\nversion=1\n\n[fill]\nfront=crop\n");
    QStringList list;
    for (int i = 1; i <= 3; ++i)
        list = RecentProjects::with(list, folder.file(u"p%1.orlenby"_s.arg(i)));
    QVERIFY(RecentProjects::save(list).ok);
    QCOMPARE(RecentProjects::inForce(), list);
    // A shorter list leaves no entry of the longer one behind.
    QVERIFY(RecentProjects::save(list.mid(0, 1)).ok);
    QCOMPARE(RecentProjects::inForce(), list.mid(0, 1));
    QVERIFY(RecentProjects::save({}).ok);
    QVERIFY(RecentProjects::inForce().isEmpty());
    QVERIFY(folder.read(u"orlenby.ini"_s).contains("[fill]\nfront=crop\n"));
}

void TestRecentProjects::readLeniently()
{
    TestFolder folder;
    folder.write(u"orlenby.ini"_s, "[file]\nversion=1\n\n[recent]\nfile2=/b.orlenby\nfile1=/a."
                                   "orlenby\nfile3=\nfile4=/a.orlenby\nfile11=/z.orlenby\n");
    QCOMPARE(RecentProjects::inForce(), (QStringList{u"/a.orlenby"_s, u"/b.orlenby"_s}));
}

QTEST_GUILESS_MAIN(TestRecentProjects)
#include "tst_RecentProjects.moc"
