// The model's rooms include one way, bottom to top: each file of src/model/ may include its own
// room and the rooms below it, never one above it or one beside it (docs/architecture.md).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The rooms by level, bottom first. Rooms on one level sit side by side: none includes another.
const QList<QStringList> &levels()
{
    // The list is built on the first call and shared from then on. A room's level is its index
    // here, from common at 0 through the four rooms at 2 to project at 5, so moving a row changes
    // what its rooms may include.
    static const QList<QStringList> rooms = {
        {u"common"_s},   {u"settings"_s}, {u"pictures"_s, u"tracks"_s, u"text"_s, u"printer"_s},
        {u"document"_s}, {u"page"_s},     {u"project"_s},
    };
    return rooms;
}

// The level of a room; -1 for a folder that is no room of the model.
int levelOf(const QString &room)
{
    // Goes from the bottom up and returns at the first match, so a room must stand in one row
    // alone. For "printer" the scan passes levels 0 and 1 and returns 2.
    for (qsizetype level = 0; level < levels().size(); ++level)
        if (levels().at(level).contains(room))
            return int(level);
    return -1;
}

// Every include between rooms that runs against the order, as "room/File.h:line: why", the
// files relative to model (the folder that holds the rooms), in the order of their paths.
QStringList breaches(const QString &model)
{
    // Anchored at the start of the line, so an include behind comment slashes does not count,
    // while blanks around the # are allowed. The captured part is the first folder after model/:
    // "model/page/P.h" gives page.
    static const QRegularExpression include(uR"(^\s*#\s*include\s*"model/([^/"]*)/)"_s);
    const QDir root(model);
    QStringList files;
    QDirIterator it(model, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    // A directory iterator promises no order. Sorting makes the breaches come out the same way on
    // each run, so they can be compared with a fixed list.
    files.sort();

    QStringList out;
    for (const QString &file : files) {
        const QString room = file.section(u'/', 0, 0);
        // For a file straight in the model folder, such as "A.h", section() would hand back the
        // file's own name as its room. The test for a slash gives it -1 instead.
        const int level = file.contains(u'/') ? levelOf(room) : -1;
        // Without a level there is nothing to measure the includes against, so the file gets this
        // one line and its content is not read.
        if (level < 0) {
            out << u"%1: %2 is no room of the model; give it its place in the order"_s.arg(
                file, file.contains(u'/') ? room : u"the model's own folder"_s);
            continue;
        }
        QFile source(root.filePath(file));
        // An unreadable file counts as a breach. Skipping it silently would let the source tree
        // pass unchecked.
        if (!source.open(QIODevice::ReadOnly)) {
            out << u"%1: cannot be read: %2"_s.arg(file, source.errorString());
            continue;
        }
        int line = 0;
        while (!source.atEnd()) {
            // Counted before the match, so numbers start at 1 and lines without an include count
            // too: an include after one blank line is reported at 2.
            ++line;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(source.readLine()));
            if (!m.hasMatch())
                continue;
            const QString to = m.captured(1);
            const int toLevel = levelOf(to);
            const QString where = u"%1:%2: %3 includes %4"_s.arg(file).arg(line).arg(room, to);
            // The unknown room has to be tested first: its -1 is lower than any real level and
            // would otherwise pass as a room below. A room on the same level is allowed only if it
            // is the file's own.
            if (toLevel < 0)
                out << where + u", which is no room of the model"_s;
            else if (toLevel > level)
                out << where + u", a room above it"_s;
            else if (toLevel == level && to != room)
                out << where + u", a room beside it"_s;
        }
    }
    return out;
}

} // namespace

class TestModelRoomOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sourceTree();
    void rules_data();
    void rules();
};

void TestModelRoomOrder::sourceTree()
{
    // Fails when the variable is not set, since the path would otherwise become /src/model at the
    // root of the disk.
    const QString source = qEnvironmentVariable("ORLENBY_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "ORLENBY_SOURCE_DIR names the source tree");
    const QString model = source + u"/src/model"_s;
    // Every room is there: a tree that moved or lost a room is not passed for want of files.
    for (const QStringList &level : levels())
        for (const QString &room : level)
            QVERIFY2(!QDir(model + u'/' + room).entryList({u"*.h"_s}, QDir::Files).isEmpty(),
                     qPrintable(u"src/model/%1 holds no header"_s.arg(room)));
    // The paths come back relative to the model folder. The prefix makes them relative to the
    // source tree for the failure message.
    QStringList found = breaches(model);
    for (QString &line : found)
        line.prepend(u"src/model/"_s);
    QVERIFY2(found.isEmpty(), qPrintable(u"\n"_s + found.join(u'\n')));
}

// Each row is one file of a small model: its path below model/, its text, and the complete list of
// breaches it must give. An empty list means the includes are allowed.
void TestModelRoomOrder::rules_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("own room") << u"text/A.h"_s << u"#include \"model/text/B.h\"\n"_s
                              << QStringList();
    QTest::newRow("rooms below")
        << u"page/A.cpp"_s
        << u"#include \"model/document/D.h\"\n#include \"model/printer/P.h\"\n"
           "#include \"model/pictures/Q.h\"\n#include \"model/text/T.h\"\n"
           "#include \"model/tracks/R.h\"\n#include \"model/settings/S.h\"\n"
           "#include \"model/common/C.h\"\n"_s
        << QStringList();
    QTest::newRow("project on top")
        << u"project/A.cpp"_s << u"#include \"model/page/P.h\"\n#include \"model/document/D.h\"\n"_s
        << QStringList();
    QTest::newRow("not the model")
        << u"common/A.h"_s
        << u"#include \"platform/Problem.h\"\n#include <QString>\n#include \"A.h\"\n"_s
        << QStringList();
    QTest::newRow("words set on the page")
        << u"text/Setter.h"_s
        << u"#pragma once\n\n#include \"model/text/Words.h\"\n#include \"model/page/Page.h\"\n"_s
        << QStringList{u"text/Setter.h:4: text includes page, a room above it"_s};
    QTest::newRow("settings know no document")
        << u"settings/Files.cpp"_s << u"#include \"model/document/PaneFiles.h\"\n"_s
        << QStringList{u"settings/Files.cpp:1: settings includes document, a room above it"_s};
    QTest::newRow("common is the floor")
        << u"common/A.h"_s << u"#include \"model/settings/IniFile.h\"\n"_s
        << QStringList{u"common/A.h:1: common includes settings, a room above it"_s};
    // The fourth include is of printer itself, so four includes of level 2 give three breaches.
    QTest::newRow("side by side")
        << u"printer/Sheet.cpp"_s
        << u"#include \"model/pictures/Loader.h\"\n#include \"model/text/Words.h\"\n"
           "#include \"model/tracks/List.h\"\n#include \"model/printer/Store.h\"\n"_s
        << QStringList{u"printer/Sheet.cpp:1: printer includes pictures, a room beside it"_s,
                       u"printer/Sheet.cpp:2: printer includes text, a room beside it"_s,
                       u"printer/Sheet.cpp:3: printer includes tracks, a room beside it"_s};
    QTest::newRow("spaced and commented")
        << u"pictures/A.cpp"_s
        << u"// #include \"model/page/Commented.h\"\n  #  include \"model/page/P.h\" // why\n"_s
        << QStringList{u"pictures/A.cpp:2: pictures includes page, a room above it"_s};
    QTest::newRow("a folder that is no room")
        << u"alignment/A.h"_s << u"#include \"model/common/C.h\"\n"_s
        << QStringList{u"alignment/A.h: alignment is no room of the model; give it its place in "
                       "the order"_s};
    QTest::newRow("an include of no room")
        << u"page/A.h"_s << u"\n#include \"model/alignment/Store.h\"\n"_s
        << QStringList{u"page/A.h:2: page includes alignment, which is no room of the model"_s};
    QTest::newRow("a file outside the rooms")
        << u"A.h"_s << u""_s
        << QStringList{u"A.h: the model's own folder is no room of the model; give it its place "
                       "in the order"_s};
    // The room is the first folder of the path, however deep the file lies, so text/inner/ is held
    // to the rules of text.
    QTest::newRow("deeper folders")
        << u"text/inner/A.h"_s << u"#include \"model/document/D.h\"\n"_s
        << QStringList{u"text/inner/A.h:1: text includes document, a room above it"_s};
}

void TestModelRoomOrder::rules()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    // A fresh folder for each row, so no file of an earlier row can add to the list; it is removed
    // when the row ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"model/"_s + file);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(out.write(text.toUtf8()) == text.toUtf8().size());
    // The text has to leave the file's buffer here, as breaches() opens the same path through
    // another QFile.
    out.close();
    // A file the checker must not read: only headers and sources count.
    QFile other(dir.filePath(u"model/text/notes.txt"_s));
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // Read as a source, this line would be a breach, text including project, and would turn up in
    // the comparison of each row.
    other.write("#include \"model/project/P.h\"\n");
    other.close();

    QCOMPARE(breaches(dir.filePath(u"model"_s)), expected);
}

QTEST_GUILESS_MAIN(TestModelRoomOrder)
#include "tst_ModelRoomOrder.moc"
