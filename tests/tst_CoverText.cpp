// The words on the covers as the document keeps them: orlenby.ini's text groups read back as
// written, values that do not read, the spine's automatic words, the blocks placed on each
// part of a page, and what the document says when they change.
#include "TestFolder.h"
#include "model/common/PageOrientation.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/document/LabelSettings.h"
#include "model/page/PrintJobs.h"
#include "model/page/TextItems.h"
#include "model/project/ProjectJson.h"
#include "model/settings/IniFile.h"
#include "model/settings/SettingsStore.h"
#include "model/text/CoverText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Kind = PageDescription::Item::Kind;

CoverText everySetting()
{
    CoverText t = CoverText::defaults();
    t.title = u"Evening Tide\nSide \\A\\"_s;
    t.artist = u"Quiet Harbour Quartet = 4"_s;
    t.spine = u"青い列車 — قطار"_s;
    TextBlock own = CoverText::freeBlock(1);
    own.text = u"Line one\n\nLine three; # not a comment"_s;
    own.box = QRectF(0.125, 0.5, 0.25, 0.375);
    own.style.family = u"DejaVu Serif"_s;
    own.style.points = 11.5;
    own.style.minimumPoints = 4.25;
    own.style.fit = false;
    own.style.italic = true;
    own.style.colour = QColor(0x12, 0x34, 0x56);
    own.style.align = TextStyle::Align::Right;
    t.parts[1] << own;
    t.parts[1][0].turned = true;
    t.parts[2][1].curved = false;
    t.parts[0][1].shown = false;
    return t;
}

IniFile roundTrip(const CoverText &text, IniFile file = IniFile(u"test"_s))
{
    CoverText::settings().write(text, file);
    return IniFile::parse(file.toText(), u"orlenby.ini"_s);
}

PrintFields startFields()
{
    PrintFields fields;
    for (const LayoutField &f : LayoutFields::all())
        fields[f.line] = f.defaultText;
    return fields;
}

} // namespace

class tst_CoverText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackWhatItWrites()
    {
        const CoverText t = everySetting();
        QCOMPARE(CoverText::settings().read(roundTrip(t)), t);
        // Written again over itself, nothing is left of the longer version.
        CoverText shorter = t;
        shorter.parts[1].removeLast();
        shorter.parts[0].clear();
        QCOMPARE(CoverText::settings().read(roundTrip(shorter, roundTrip(t))), shorter);
    }

    // Each of the later choices (a turn, an outline, a shadow, an arc's place, the track list's
    // own style) comes back from orlenby.ini and from a project; a block that keeps what
    // earlier versions drew writes none of their keys, so older versions read the file as
    // they wrote it.
    void laterChoicesKept_data()
    {
        using Change = std::function<void(CoverText &)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("group");
        QTest::newRow("angle") << Change([](CoverText &t) { t.parts[0][0].angle = -37.5; })
                               << u"angle"_s << u"text.front.1"_s;
        QTest::newRow("outline") << Change([](CoverText &t) {
            t.parts[0][0].outline = {true, QColor(0x10, 0x20, 0x30), 0.75};
        }) << u"outline.width"_s << u"text.front.1"_s;
        QTest::newRow("outline colour alone")
            << Change([](CoverText &t) { t.parts[0][0].outline.colour = QColor(0xff, 0x80, 0x00); })
            << u"outline.colour"_s << u"text.front.1"_s;
        QTest::newRow("shadow") << Change([](CoverText &t) {
            t.parts[0][0].shadow = {true, QColor(0x40, 0x00, 0x00, 0x80), QPointF(-0.5, 1.25)};
        }) << u"shadow.offset"_s << u"text.front.1"_s;
        QTest::newRow("arc inset") << Change([](CoverText &t) { t.parts[2][0].arcInset = 8.5; })
                                   << u"arc.inset"_s << u"text.label.1"_s;
        QTest::newRow("arc span") << Change([](CoverText &t) { t.parts[2][1].arcSpan = 300; })
                                  << u"arc.span"_s << u"text.label.2"_s;
        QTest::newRow("arc start") << Change([](CoverText &t) { t.parts[2][0].arcStart = 12.25; })
                                   << u"arc.start"_s << u"text.label.1"_s;
        QTest::newRow("arc start at the top")
            << Change([](CoverText &t) { t.parts[2][0].arcStart = 0.0; }) << u"arc.start"_s
            << u"text.label.1"_s;
        QTest::newRow("track list") << Change([](CoverText &t) {
            t.tracks.family = u"DejaVu Serif"_s;
            t.tracks.colour = QColor(0xfa, 0xfb, 0xfc);
            t.tracks.points = 14;
            t.tracks.minimumPoints = 7.5;
            t.tracks.fit = false;
            t.tracks.bold = true;
            t.tracks.italic = true;
            t.tracks.columns = 2;
            t.tracks.box = QRectF(0.1, 0.5, 0.8, 0.45);
        }) << u"columns"_s << u"text.tracks"_s;
        QTest::newRow("track list colour alone")
            << Change([](CoverText &t) { t.tracks.colour = QColor(Qt::white); }) << u"colour"_s
            << u"text.tracks"_s;
        QTest::newRow("track list in the sans-serif font")
            << Change([](CoverText &t) { t.tracks.family = QString(); }) << u"family"_s
            << u"text.tracks"_s;
    }
    void laterChoicesKept()
    {
        QFETCH(std::function<void(CoverText &)>, change);
        QFETCH(QString, key);
        QFETCH(QString, group);
        CoverText t = everySetting();
        const IniFile before = roundTrip(t);
        QVERIFY(!before.group(group) || !before.group(group)->entry(key));
        change(t);
        const IniFile file = roundTrip(t);
        QCOMPARE(CoverText::settings().read(file), t);
        QVERIFY(file.group(group) && file.group(group)->entry(key));
        Document::Content content;
        content.text = t;
        QStringList notes;
        QCOMPARE(ProjectJson::fromJson(ProjectJson::toJson(content), notes).text, t);
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join(u'\n')));
    }

    // An outline's width as a person may type it into orlenby.ini.
    void outlineWidthAsTyped_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("mm");
        QTest::newRow("mm") << "0.5"_ba << 0.5;
        QTest::newRow("mm named") << " 0.5 mm"_ba << 0.5;
        QTest::newRow("points") << "0.72pt"_ba << 0.254;
        QTest::newRow("too wide keeps the default") << "9"_ba << TextOutline().mm;
        QTest::newRow("not a number") << "thin"_ba << TextOutline().mm;
    }
    void outlineWidthAsTyped()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, mm);
        const CoverText t = CoverText::settings().read(
            IniFile::parse("[text]\nfront.blocks=1\n[text.front.1]\noutline.width=" + value + '\n',
                           u"orlenby.ini"_s));
        QCOMPARE(t.parts[0].size(), 1);
        QVERIFY2(std::abs(t.parts[0][0].outline.mm - mm) < 1e-9,
                 qPrintable(QString::number(t.parts[0][0].outline.mm)));
    }

    // A project of an earlier version, without the later members, reads as that version drew.
    void projectWithoutLaterChoices()
    {
        Document::Content content;
        content.text = everySetting();
        QJsonObject json = ProjectJson::toJson(content);
        QJsonObject text = json.value("text"_L1).toObject();
        text.remove("trackList"_L1);
        QJsonObject blocks = text.value("blocks"_L1).toObject();
        for (const QString &part : blocks.keys()) {
            QJsonArray list = blocks.value(part).toArray();
            for (qsizetype i = 0; i < list.size(); ++i) {
                QJsonObject b = list[i].toObject();
                for (const char *key : {"angle", "outline", "shadow", "arc"})
                    b.remove(QLatin1StringView(key));
                list[i] = b;
            }
            blocks.insert(part, list);
        }
        text.insert("blocks"_L1, blocks);
        json.insert("text"_L1, text);
        QStringList notes;
        QCOMPARE(ProjectJson::fromJson(json, notes).text, everySetting());
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join(u'\n')));
    }

    // Words come back exactly as typed, line breaks of either kind included, as a project
    // keeps them; what files of earlier versions hold reads as it did.
    void wordsAsTyped_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("carriage return") << u"Blue\rTrain"_s;
        QTest::newRow("CR LF") << u"Blue\r\nTrain"_s;
        QTest::newRow("backslashes") << u"C:\\music\\r\\n"_s;
        QTest::newRow("ends in a backslash") << u"Blue\\"_s;
    }
    void wordsAsTyped()
    {
        QFETCH(QString, words);
        CoverText t = everySetting();
        t.title = words;
        t.parts[0][0].words = TextBlock::Words::Own;
        t.parts[0][0].text = words;
        QTemporaryDir dir;
        const SettingsStore store(dir.filePath(u"orlenby.ini"_s));
        QVERIFY(store.write(t).ok);
        QCOMPARE(store.read<CoverText>(), t);
        Document::Content content;
        content.text = t;
        QStringList notes;
        QCOMPARE(ProjectJson::fromJson(ProjectJson::toJson(content), notes).text,
                 store.read<CoverText>());
    }

    void earlierWordsReadAsBefore_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("words");
        QTest::newRow("plain") << "Blue Train"_ba << u"Blue Train"_s;
        QTest::newRow("line feed") << "Blue\\nTrain"_ba << u"Blue\nTrain"_s;
        QTest::newRow("backslash") << "A \\\\ B"_ba << u"A \\ B"_s;
        QTest::newRow("a backslash before another letter") << "\\x"_ba << u"x"_s;
        QTest::newRow("a backslash at the end") << "Blue\\"_ba << u"Blue\\"_s;
    }
    void earlierWordsReadAsBefore()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, words);
        const CoverText t = CoverText::settings().read(
            IniFile::parse("[text]\ntitle=" + value + '\n', u"orlenby.ini"_s));
        QCOMPARE(t.title, words);
    }

    void startsWithTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("frontBlocks");
        QTest::newRow("no file") << QByteArray() << 2;
        QTest::newRow("other groups only") << "[fill]\nfront=fit\n"_ba << 2;
        QTest::newRow("album words only") << "[text]\ntitle=X\n"_ba << 2;
        QTest::newRow("front emptied") << "[text]\nfront.blocks=0\n"_ba << 0;
    }
    void startsWithTheDefaults()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, frontBlocks);
        const CoverText t = CoverText::settings().read(IniFile::parse(ini, u"orlenby.ini"_s));
        QCOMPARE(t.parts[0].size(), frontBlocks);
        QCOMPARE(t.parts[1], CoverText::defaults().parts[1]);
        QCOMPARE(t.parts[2], CoverText::defaults().parts[2]);
    }

    // A value that does not read keeps the block's default for that setting only.
    void ignoresValuesThatDoNotRead_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("size") << u"size=twelve"_s;
        QTest::newRow("size too large") << u"size=4000"_s;
        QTest::newRow("box") << u"box=0,0,1"_s;
        QTest::newRow("box empty") << u"box=0,0,0,1"_s;
        QTest::newRow("place") << u"place=sideways"_s;
        QTest::newRow("colour") << u"colour=#zzzzzz"_s;
        QTest::newRow("flag") << u"bold=perhaps"_s;
        QTest::newRow("later version's key") << u"shadow=soft"_s;
    }
    void ignoresValuesThatDoNotRead()
    {
        QFETCH(QString, line);
        const QByteArray ini =
            "[text]\nfront.blocks=1\n[text.front.1]\nwords=own\ntext=Hi\n" + line.toUtf8() + '\n';
        const CoverText t = CoverText::settings().read(IniFile::parse(ini, u"orlenby.ini"_s));
        QCOMPARE(t.parts[0].size(), 1);
        TextBlock expected;
        expected.text = u"Hi"_s;
        QCOMPARE(t.parts[0][0], expected);
    }

    void savesBesideTheOtherSettings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"orlenby.ini"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[fill]\nfront=crop\n");
        file.close();
        const CoverText t = everySetting();
        QVERIFY(SettingsStore(path).write(t).ok);
        QCOMPARE(SettingsStore(path).read<CoverText>(), t);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("[fill]\nfront=crop\n"));
    }

    void spineWords_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("spine");
        QTest::addColumn<QString>("printed");
        QTest::newRow("both") << u"Quartet"_s << u"Tide"_s << QString() << u"Quartet — Tide"_s;
        QTest::newRow("artist only") << u"Quartet"_s << u" "_s << QString() << u"Quartet"_s;
        QTest::newRow("title only") << QString() << u"Tide"_s << QString() << u"Tide"_s;
        QTest::newRow("own words") << u"Quartet"_s << u"Tide"_s << u"Vol. 2"_s << u"Vol. 2"_s;
        QTest::newRow("nothing") << QString() << QString() << QString() << QString();
    }
    void spineWords()
    {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, spine);
        CoverText t;
        t.artist = artist;
        t.title = title;
        t.spine = spine;
        QTEST(t.spineWords(), "printed");
    }

    // With no words typed the pages are the designed ones, item for item.
    void noWordsNoItems()
    {
        const PrintJobs::Pictures pictures(u"f.jpg"_s, u"b.jpg"_s, u"l.jpg"_s);
        LabelSettings disc;
        disc.shape = LabelSettings::Shape::Disc;
        for (const LabelSettings &label : {LabelSettings(), disc})
            for (const PrintJobs::Job job : {PrintJobs::Job::Front, PrintJobs::Job::Back,
                                             PrintJobs::Job::FrontAndBack, PrintJobs::Job::CdLabel})
                QCOMPARE(
                    PrintJobs::page(job, startFields(), pictures, PageOrientation::Portrait, label,
                                    CoverText::defaults())
                        .page,
                    PrintJobs::page(job, startFields(), pictures, PageOrientation::Portrait, label)
                        .page);
    }

    void placesEachPartsWords()
    {
        CoverText t = CoverText::defaults();
        t.title = u"Tide"_s;
        t.artist = u"Quartet"_s;
        const QRectF front(10, 20, 120, 100);
        PageDescription page;
        TextItems::add(page, t, 0, front, LabelSettings());
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items[0].words.text, u"Tide"_s);
        QCOMPARE(page.items[0].words.name, u"front cover title"_s);
        const QRectF share = t.parts[0][0].box;
        QCOMPARE(page.items[0].mm, QRectF(10 + 120 * share.x(), 20 + 100 * share.y(),
                                          120 * share.width(), 100 * share.height()));

        // A mirrored box (drawn from its far edge) places the words the right way round.
        PageDescription mirrored;
        TextItems::add(mirrored, t, 0, QRectF(130, 120, -120, -100), LabelSettings());
        QCOMPARE(mirrored.items[0].mm, page.items[0].mm);
    }

    void spinesFollowTheBacksWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("strip");
        QTest::newRow("tray card") << 150.0 << 6.5;
        QTest::newRow("twice as wide") << 300.0 << 13.0;
        QTest::newRow("narrower") << 138.0 << 5.98;
    }
    void spinesFollowTheBacksWidth()
    {
        QFETCH(double, width);
        QFETCH(double, strip);
        CoverText t = CoverText::defaults();
        t.artist = u"Quartet"_s;
        t.parts[1][1].turned = true;
        PageDescription page;
        TextItems::add(page, t, 1, QRectF(5, 7, width, 118), LabelSettings());
        QCOMPARE(page.items.size(), 2);
        const PageDescription::Item &left = page.items[0], &right = page.items[1];
        QCOMPARE(left.words.place, TextBlock::Place::SpineLeft);
        QCOMPARE(left.words.text, u"Quartet"_s);
        QVERIFY(!left.words.turned);
        QVERIFY(right.words.turned);
        QCOMPARE(left.mm.left(), 5.0);
        QVERIFY(qAbs(left.mm.width() - strip) < 1e-9);
        QVERIFY(qAbs(right.mm.right() - (5 + width)) < 1e-9);
        QVERIFY(qAbs(right.mm.width() - strip) < 1e-9);
        QCOMPARE(left.mm.height(), 118.0);
    }

    void labelWordsCurveOnlyOnTheDisc_data()
    {
        QTest::addColumn<bool>("disc");
        QTest::addColumn<bool>("curved");
        QTest::addColumn<bool>("hole");
        QTest::addColumn<bool>("arc");
        QTest::newRow("square label") << false << true << true << false;
        QTest::newRow("disc") << true << true << true << true;
        QTest::newRow("disc without hole") << true << true << false << true;
        QTest::newRow("disc, straight") << true << false << true << false;
    }
    void labelWordsCurveOnlyOnTheDisc()
    {
        QFETCH(bool, disc);
        QFETCH(bool, curved);
        QFETCH(bool, hole);
        QFETCH(bool, arc);
        CoverText t = CoverText::defaults();
        t.title = u"Tide"_s;
        t.parts[2][0].curved = curved;
        LabelSettings label;
        label.shape = disc ? LabelSettings::Shape::Disc : LabelSettings::Shape::Square;
        if (!hole)
            label.hole.reset();
        const QRectF square(40, 50, 116, 116);
        PageDescription page;
        TextItems::add(page, t, 2, square, label);
        QCOMPARE(page.items.size(), 1); // the artist is empty
        const PageDescription::Item &item = page.items[0];
        QCOMPARE(item.words.place, arc ? TextBlock::Place::ArcTop : TextBlock::Place::Box);
        if (arc) {
            QCOMPARE(item.mm, square);
            QCOMPARE(item.hole.isNull(), !hole);
            if (hole)
                QCOMPARE(item.hole.center(), square.center());
        } else {
            QVERIFY(square.contains(item.mm));
        }
    }

    void documentSaysWhatChanged()
    {
        Document document;
        QSignalSpy spy(&document, &Document::changed);
        CoverText t = document.coverText();
        t.parts[1][0].turned = true;
        document.setCoverText(t);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst(), (QVariantList{QVariant::fromValue(Document::Part::Text), 1}));
        t.title = u"Tide"_s;
        t.parts[2].clear();
        document.setCoverText(t);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst(), (QVariantList{QVariant::fromValue(Document::Part::Text), -1}));
        document.setCoverText(t);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(document.content().text, t);
    }

    // A change of several parts' words is told once, and undone as one step; the track list's
    // style alone is told as the back cover's.
    void severalPartsOneStep()
    {
        TestFolder folder(false);
        Document document;
        DocumentHistory history(document);
        QSignalSpy spy(&document, &Document::changed);
        CoverText t = document.coverText();
        t.parts[0][0].angle = 10;
        t.parts[2][0].arcInset = 6;
        document.setCoverText(t);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst(), (QVariantList{QVariant::fromValue(Document::Part::Text), -1}));
        QCOMPARE(history.undoSteps(), 1);
        t.tracks.columns = 2;
        document.setCoverText(t);
        QCOMPARE(spy.takeFirst(), (QVariantList{QVariant::fromValue(Document::Part::Text), 1}));
        QCOMPARE(history.undoSteps(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_CoverText)
#include "tst_CoverText.moc"
