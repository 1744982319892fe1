// orlenby.ini and the one move of the earlier files into it: a folder an earlier version left
// starts with the same values, its files untouched and never read again; a folder that cannot
// be written keeps the earlier values for the run; each owner replaces only its own group; a
// file that cannot be read whole is not rewritten.
#include "FileFaults.h"
#include "TestFolder.h"
#include "model/document/EarlierSettings.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/PictureFill.h"
#include "model/settings/RememberedSettings.h"
#include "model/settings/SettingsFile.h"
#include "model/settings/SettingsStore.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

using Mode = PictureFill::Mode;
Q_DECLARE_METATYPE(LabelSettings)
Q_DECLARE_METATYPE(PictureFill)
Q_DECLARE_METATYPE(FinePositions)
Q_DECLARE_METATYPE(RememberedSettings::Values)

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the program's start does, before any settings are read.
    void initTestCase() { EarlierSettings::install(); }
    void earlierFilesMoveIn_data();
    void earlierFilesMoveIn();
    void movedOnlyOnce();
    void unwritableFolderKeepsTheEarlierValues();
    void eachOwnerReplacesItsGroup();
    void unreadableFileIsNotRewritten();
};

namespace {

// Files as the earlier version wrote them: a disc label with no hole and cut circles, the
// front picture fitted, a preset's fraction on the label's left, an A5 printer and a folder.
const QByteArray kLabelIni =
    "[label]\nshape=disc\nhole=none\nbleed=0\ncutLines=true\n\n[back]\nfoldLines=false\n";
const QByteArray kFillIni = "[fill]\nfront=fit\nback=stretch\nlabel=stretch\n";
const QByteArray kFineIni = "[finepos]\ntxtXcoord=46 0.5\ntxtOffset=117 -0.25\n";
const QByteArray kSettingsIni = "[printer]\nname=Office\npaper=A5\npaperWidth=148\n"
                                "paperHeight=210\norientation=landscape\n\n[files]\nfolder=";

struct Expected
{
    LabelSettings label;
    PictureFill fill;
    FinePositions fine;
    RememberedSettings::Values remembered;
};

Expected earlierValues(const QString &folder)
{
    Expected e;
    e.label.shape = LabelSettings::Shape::Disc;
    e.label.hole = std::nullopt;
    e.label.cutLines = true;
    e.fill.setMode(0, Mode::Fit);
    e.fine.entries[LayoutRecord::Xcoord] = FinePositions::Entry{u"46"_s, 0.5};
    e.fine.entries[LayoutRecord::Offset] = FinePositions::Entry{u"117"_s, -0.25};
    e.remembered.printer = RememberedSettings::Printer{u"Office"_s, u"A5"_s, QSizeF(148, 210),
                                                       PageOrientation::Landscape};
    e.remembered.folder = folder;
    return e;
}

void writeEarlierFiles(const QString &folder, const QStringList &which)
{
    const auto put = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    if (which.contains(u"label.ini"_s))
        put(u"label.ini"_s, kLabelIni);
    if (which.contains(u"fill.ini"_s))
        put(u"fill.ini"_s, kFillIni);
    if (which.contains(u"finepos.ini"_s))
        put(u"finepos.ini"_s, kFineIni);
    if (which.contains(u"settings.ini"_s))
        put(u"settings.ini"_s, kSettingsIni + QFile::encodeName(folder) + '\n');
}

void compareInForce(const Expected &want)
{
    QCOMPARE(SettingsStore().read<LabelSettings>(), want.label);
    QCOMPARE(SettingsStore().read<PictureFill>(), want.fill);
    QCOMPARE(SettingsStore().read<FinePositions>(), want.fine);
    QCOMPARE(RememberedSettings::read(RememberedSettings::path()), want.remembered);
}

} // namespace

void TestSettingsFile::earlierFilesMoveIn_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("damage"); // appended to label.ini: one value that does not read
    const QStringList all{u"label.ini"_s, u"fill.ini"_s, u"finepos.ini"_s, u"settings.ini"_s};
    QTest::newRow("all four") << all << QByteArray();
    QTest::newRow("label and fill") << QStringList{u"label.ini"_s, u"fill.ini"_s} << QByteArray();
    QTest::newRow("remembered settings only") << QStringList{u"settings.ini"_s} << QByteArray();
    QTest::newRow("a damaged value keeps its default")
        << QStringList{u"label.ini"_s} << "bleed=9\n"_ba;
    QTest::newRow("none") << QStringList() << QByteArray();
}

// Each value the earlier files held is in force, the others are the defaults, and the earlier
// files stay byte for byte; with none of them nothing is written.
void TestSettingsFile::earlierFilesMoveIn()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, damage);
    TestFolder folder(false);
    writeEarlierFiles(folder.path(), files);
    if (!damage.isEmpty())
        folder.write(u"label.ini"_s, kLabelIni + damage);
    const QByteArray before = FileFaults::snapshot(folder.path());

    const Expected earlier = earlierValues(folder.path());
    Expected want;
    if (files.contains(u"label.ini"_s))
        want.label = earlier.label;
    if (files.contains(u"fill.ini"_s))
        want.fill = earlier.fill;
    if (files.contains(u"finepos.ini"_s))
        want.fine = earlier.fine;
    if (files.contains(u"settings.ini"_s))
        want.remembered = earlier.remembered;
    if (!damage.isEmpty())
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(u"label\\.ini:9: label settings: bleed=9 ignored"_s));
    compareInForce(want);

    QCOMPARE(folder.exists(u"orlenby.ini"_s), !files.isEmpty());
    // Nothing else was written, nothing changed.
    QFile::remove(folder.file(u"orlenby.ini"_s));
    QCOMPARE(FileFaults::snapshot(folder.path()), before);
}

// Once orlenby.ini is there, the earlier files are not read again; the values are those moved.
void TestSettingsFile::movedOnlyOnce()
{
    TestFolder folder(false);
    writeEarlierFiles(folder.path(),
                      {u"label.ini"_s, u"fill.ini"_s, u"finepos.ini"_s, u"settings.ini"_s});
    (void)SettingsStore().read<LabelSettings>();
    const QByteArray moved = folder.read(u"orlenby.ini"_s);
    QVERIFY(moved.startsWith("[file]\nversion=1\n"));
    QVERIFY2(moved.contains("\n[label]\nshape=disc\nhole=none\nbleed=0\ncutLines=true\n"),
             moved.constData());

    folder.write(u"label.ini"_s, "shape=square\n");
    folder.write(u"fill.ini"_s, "front=crop\n");
    QFile::remove(folder.file(u"finepos.ini"_s));
    QFile::remove(folder.file(u"settings.ini"_s));
    compareInForce(earlierValues(folder.path()));
    QCOMPARE(folder.read(u"orlenby.ini"_s), moved);
}

// A program folder on a read-only disk: orlenby.ini cannot be made, said once in the log; the
// earlier files' values hold all the same, and a save says it failed.
void TestSettingsFile::unwritableFolderKeepsTheEarlierValues()
{
    TestFolder outside(false);
    const QString disk = outside.file(u"disk"_s);
    FileFaults::SmallDisk small(disk, 300);
    if (!small.error().isEmpty())
        QSKIP(qPrintable(small.error()));
    ProgramFolder::setPath(disk);
    writeEarlierFiles(disk, {u"label.ini"_s, u"fill.ini"_s, u"finepos.ini"_s, u"settings.ini"_s});
    QVERIFY(small.makeReadOnly());

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"orlenby\\.ini not written: .*Read-only file system.* - "
                                         "the settings of the earlier files hold"_s));
    compareInForce(earlierValues(disk));
    compareInForce(earlierValues(disk)); // tried once a run: no second warning
    QVERIFY(!QFileInfo::exists(disk + u"/orlenby.ini"_s));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"orlenby\\.ini not written"_s));
    LabelSettings square;
    QVERIFY(!SettingsStore().write(square));
    QCOMPARE(SettingsStore().read<LabelSettings>(), earlierValues(disk).label);
    ProgramFolder::setPath(outside.path());
}

// A save replaces its own group and keeps the rest: the other owners' values, a later
// version's group and keys, comments. The first save in a folder of earlier files moves them.
void TestSettingsFile::eachOwnerReplacesItsGroup()
{
    TestFolder folder(false);
    writeEarlierFiles(folder.path(), {u"fill.ini"_s});
    LabelSettings label;
    label.foldLines = true;
    QVERIFY(SettingsStore().write(label));
    QCOMPARE(SettingsStore().read<PictureFill>(), earlierValues(folder.path()).fill);

    QByteArray text = folder.read(u"orlenby.ini"_s);
    text.replace("[label]\n", "[label]\n; mine\nlater=1\n");
    text += "\n[later]\nx=1\n";
    folder.write(u"orlenby.ini"_s, text);
    label.bleed = 1.5;
    QVERIFY(SettingsStore().write(label));
    PictureFill fill;
    QVERIFY(SettingsStore().write(fill));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"later=1 ignored \\(unknown"_s));
    QCOMPARE(SettingsStore().read<LabelSettings>(), label);
    QCOMPARE(folder.read(u"orlenby.ini"_s),
             "[file]\nversion=1\n; made from an earlier version's fill.ini, no longer read\n\n"
             "[fill]\nfront=stretch\nback=stretch\nlabel=stretch\n\n[label]\n; mine\nlater=1\n"
             "shape=square\nhole=41\nbleed=1.5\ncutLines=false\nfoldLines=true\n\n"
             "[later]\nx=1\n"_ba);
}

void TestSettingsFile::unreadableFileIsNotRewritten()
{
    TestFolder folder(false);
    const QByteArray big = "[fill]\nfront=crop\n" + QByteArray(SettingsFile::maximumSize, ';');
    folder.write(u"orlenby.ini"_s, big);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"orlenby\\.ini not read: larger than 64 KB"_s));
    QCOMPARE(SettingsStore().read<PictureFill>(), PictureFill());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"orlenby\\.ini is not rewritten"_s));
    const FileResult saved = SettingsStore().write(LabelSettings());
    QVERIFY(!saved);
    QVERIFY2(saved.error.contains(u"could not be read whole (larger than 64 KB)"_s),
             qPrintable(saved.error));
    QCOMPARE(folder.read(u"orlenby.ini"_s), big);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_SettingsFile.moc"
