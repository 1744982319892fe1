// A part's picture placed by hand and its colour, from the window's side: the pane menu's
// entries are undo steps named after the part, orlenby.ini follows them and their undo, the
// pane shows what prints, and the command line prints a saved project's crop as the window
// showed it.
#include "FakePlatform.h"
#include "ImageDifference.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "commands/EditCommands.h"
#include "commands/FillCommands.h"
#include "commands/LayoutCommands.h"
#include "commands/PlacementCommands.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/document/LabelSettings.h"
#include "model/document/PicturePlacement.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"
#include "model/project/ProjectFile.h"
#include "model/settings/SettingsStore.h"
#include "widgets/PicturePane.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kYellow = 0xffff00;

// 400 x 200 pixels: red top left, green top right, blue bottom left, yellow bottom right.
QString quadrants(const QString &folder)
{
    QImage picture(400, 200, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(0, 0, 200, 100, QColor(kRed));
    p.fillRect(200, 0, 200, 100, QColor(kGreen));
    p.fillRect(0, 100, 200, 100, QColor(kBlue));
    p.fillRect(200, 100, 200, 100, QColor(kYellow));
    p.end();
    const QString path = folder + u"/quadrants.png"_s;
    picture.save(path, "PNG");
    return path;
}

// The colour of the fixture at a pixel of its file; none near a border between colours.
std::optional<QRgb> quadrantAt(QPointF pixel)
{
    if (std::abs(pixel.x() - 200) < 12 || std::abs(pixel.y() - 100) < 12 || pixel.x() < 0 ||
        pixel.y() < 0 || pixel.x() > 400 || pixel.y() > 200)
        return std::nullopt;
    return pixel.x() < 200 ? (pixel.y() < 100 ? kRed : kBlue)
                           : (pixel.y() < 100 ? kGreen : kYellow);
}

// The pane's bottom corners hold its warning marks, drawn over the picture.
bool underAMark(QPointF share)
{
    return share.y() > 0.85 && (share.x() < 0.15 || share.x() > 0.85);
}

// The nearest of the fixture's colours, or white, to what was drawn.
QRgb nearest(QRgb c)
{
    QRgb best = 0xffffff;
    int bestDistance = INT_MAX;
    for (const QRgb candidate : {kRed, kGreen, kBlue, kYellow, QRgb(0xffffff), QRgb(0xff00ff)}) {
        const int d = std::abs(qRed(c) - qRed(candidate)) +
                      std::abs(qGreen(c) - qGreen(candidate)) +
                      std::abs(qBlue(c) - qBlue(candidate));
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

QString hex(QRgb c)
{
    return QString::number(c & 0xffffff, 16);
}

QRectF frontBox(const Document &document)
{
    const PrintJobs::Result made =
        PrintJobs::page(PrintJobs::Job::Front, document.printFields(),
                        PrintJobs::Pictures::of(document.content()), PageOrientation::Portrait);
    for (const PageDescription::Item &item : made.page.items)
        if (item.kind == PageDescription::Item::Kind::Box)
            return item.mm.normalized();
    return {};
}

QAction *entry(const std::unique_ptr<QMenu> &menu, const QString &name)
{
    return menu ? menu->findChild<QAction *>(name) : nullptr;
}

} // namespace

class TestPlacementWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsOfTheirOwn_data();
    void stepsOfTheirOwn();
    void menuKeepsItsEntriesFirst();
    void paneShowsWhatPrints();
    void commandLinePrintsTheWindowsCrop();
    void projectOpensPlaced();
    void labelPlacedInItsBleed();
};

void TestPlacementWiring::stepsOfTheirOwn_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("action"); // a pane menu entry, or "drag" as a canvas pans
    QTest::addColumn<QString>("step");
    QTest::newRow("turn front") << 0 << u"paneMenu_TurnRight"_s << u"Turn Front Cover Picture"_s;
    QTest::newRow("mirror back") << 1 << u"paneMenu_Mirror"_s << u"Mirror Back Cover Picture"_s;
    QTest::newRow("centre label") << 2 << u"paneMenu_Centre"_s << u"Centre CD Label Picture"_s;
    QTest::newRow("colour front") << 0 << u"paneMenu_BackgroundColour"_s << u"Front Cover Colour"_s;
    QTest::newRow("no colour back")
        << 1 << u"paneMenu_NoBackgroundColour"_s << u"Back Cover Colour"_s;
    QTest::newRow("drag front") << 0 << u"drag"_s << u"Move Front Cover Picture"_s;
}

void TestPlacementWiring::stepsOfTheirOwn()
{
    QFETCH(int, pane);
    QFETCH(QString, action);
    QFETCH(QString, step);
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    QTemporaryDir dir;
    QVERIFY(window.layoutCommands().openPictureFile(pane, quadrants(dir.path())));
    Document &document = window.document();
    const CoverPart part = *CoverParts::fromIndex(pane);
    // Something to centre and a colour to take away; cropped, so that there is room to move.
    QVERIFY(window.fillCommands().setMode(pane, PictureFill::Mode::Crop).done());
    PartPicture moved = document.picture(part);
    moved.cropOffset = {0.5, 0};
    moved.zoom = 2;
    document.setPicture(part, moved);
    document.setBackground(CoverPart::Back, QColor(Qt::magenta));
    window.history().seal();
    const Document::Content before = document.content();
    const QString iniBefore = QString::fromUtf8(folder.read(u"orlenby.ini"_s));

    fake.colours.answers << QColor(0x10, 0x20, 0x30);
    if (action == "drag"_L1) {
        const std::optional<PicturePlacement> placed = window.placementCommands().placement(pane);
        QVERIFY(placed);
        const DocumentHistory::Step drag = window.history().step(
            DocumentHistory::placementName(PicturePlacement::Change::Move, pane));
        document.setPicture(part, placed->panned({-10, 0}));
        // A drag is many moves, one step.
        document.setPicture(part, window.placementCommands().placement(pane)->panned({-5, 0}));
    } else {
        const std::unique_ptr<QMenu> menu = window.paneMenu(pane);
        QAction *chosen = entry(menu, action);
        QVERIFY(chosen);
        QVERIFY(chosen->isEnabled());
        chosen->trigger();
    }
    QVERIFY(document.content() != before);
    QCOMPARE(window.history().undoName(), step);
    const Document::Content after = document.content();
    // orlenby.ini holds the change ...
    const QString iniAfter = QString::fromUtf8(folder.read(u"orlenby.ini"_s));
    QVERIFY(iniAfter != iniBefore);
    // (as the folder's print reads it: the window's start takes a placement back only for the
    // part's own picture)
    Document read;
    read.load(Document::Looks::AsStored);
    QCOMPARE(read.background(part), document.background(part));
    QCOMPARE(read.picture(part).quarterTurns, document.picture(part).quarterTurns);

    // ... and one undo takes it back, in the file too; redo again.
    QVERIFY(window.editCommands().undo().done());
    QVERIFY(document.content() == before);
    QCOMPARE(QString::fromUtf8(folder.read(u"orlenby.ini"_s)), iniBefore);
    QVERIFY(window.editCommands().redo().done());
    QVERIFY(document.content() == after);
    QCOMPARE(fake.colours.shown, action == "paneMenu_BackgroundColour"_L1 ? 1 : 0);
}

void TestPlacementWiring::menuKeepsItsEntriesFirst()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    for (int pane = 0; pane < PictureFill::paneCount; ++pane) {
        const std::unique_ptr<QMenu> menu = window.paneMenu(pane);
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.at(0)->text(), u"&Stretch to Box"_s);
        QCOMPARE(actions.at(4)->text(), u"&Text..."_s);
        QVERIFY(actions.at(5)->isSeparator());
        QCOMPARE(actions.at(6)->text(), u"Turn &Right"_s);
        // Nothing to centre nor a colour to take away at start.
        QVERIFY(!entry(menu, u"paneMenu_Centre"_s)->isEnabled());
        QVERIFY(!entry(menu, u"paneMenu_NoBackgroundColour"_s)->isEnabled());
    }
    // The colour dialog cancelled changes nothing and makes no step.
    fake.colours.answers << std::nullopt;
    entry(window.paneMenu(0), u"paneMenu_BackgroundColour"_s)->trigger();
    QCOMPARE(fake.colours.shown, 1);
    QVERIFY(!window.history().canUndo());
    QVERIFY(!window.document().background(CoverPart::Front).isValid());
}

void TestPlacementWiring::paneShowsWhatPrints()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    QTemporaryDir dir;
    QVERIFY(window.layoutCommands().openPictureFile(0, quadrants(dir.path())));
    QVERIFY(window.fillCommands().setMode(0, PictureFill::Mode::Fit).done());
    fake.colours.answers << QColor(Qt::magenta);
    entry(window.paneMenu(0), u"paneMenu_BackgroundColour"_s)->trigger();
    entry(window.paneMenu(0), u"paneMenu_TurnRight"_s)->trigger();
    entry(window.paneMenu(0), u"paneMenu_Mirror"_s)->trigger();

    auto *pane = window.findChild<PicturePane *>(u"Image1"_s);
    const QImage shown = pane->grab().toImage();
    const QRectF box = frontBox(window.document());
    const PrintJobs::Result made = PrintJobs::page(
        PrintJobs::Job::Front, window.document().printFields(),
        PrintJobs::Pictures::of(window.document().content()), PageOrientation::Portrait);
    const int perMm = 4;
    QImage page(int((box.right() + 5) * perMm), int((box.bottom() + 5) * perMm),
                QImage::Format_RGB32);
    page.setDotsPerMeterX(perMm * 1000);
    page.setDotsPerMeterY(perMm * 1000);
    page.fill(Qt::white);
    {
        PictureCache cache;
        QPainter painter(&page);
        PageRenderer(cache).paint(painter, made.page);
    }
    // Fitted and turned, the picture stands in the middle half with colour either side;
    // turned right then mirrored, red is at its top left and blue at its top right.
    int compared = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const QPointF share((i + 0.5) / 8, (j + 0.5) / 8);
            if (underAMark(share))
                continue;
            const QRgb inPane = nearest(
                shown.pixel(int(share.x() * shown.width()), int(share.y() * shown.height())));
            const QRgb printed =
                nearest(page.pixel(int((box.left() + share.x() * box.width()) * perMm),
                                   int((box.top() + share.y() * box.height()) * perMm)));
            QVERIFY2(inPane == printed,
                     qPrintable(u"at %1,%2: pane %3, page %4"_s.arg(share.x()).arg(share.y()).arg(
                         hex(inPane), hex(printed))));
            ++compared;
        }
    QCOMPARE(nearest(shown.pixel(shown.width() / 20, shown.height() / 2)), QRgb(0xff00ff));
    QCOMPARE(nearest(shown.pixel(shown.width() * 4 / 10, shown.height() / 10)), kRed);
    QCOMPARE(nearest(shown.pixel(shown.width() * 6 / 10, shown.height() / 10)), kBlue);
    QCOMPARE(compared, 62);
}

void TestPlacementWiring::commandLinePrintsTheWindowsCrop()
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("pdftoppm is not installed");
    TestFolder folder;
    FakePlatform fake;
    QTemporaryDir dir;
    const QString project = dir.filePath(u"album.orlenby"_s);
    QImage shown;
    QRectF box;
    std::optional<PicturePlacement> placed;
    {
        MainWindow window{fake.platform()};
        window.load();
        QVERIFY(window.layoutCommands().openPictureFile(0, quadrants(dir.path())));
        QVERIFY(window.fillCommands().setMode(0, PictureFill::Mode::Crop).done());
        // As a canvas would: a drag, a zoom about a point, then a turn from the menu.
        Document &document = window.document();
        PartPicture p =
            window.placementCommands().placement(0)->panned({-20, 0}); // towards the right
        document.setPicture(CoverPart::Front, p);
        placed = window.placementCommands().placement(0);
        document.setPicture(CoverPart::Front, placed->zoomed(1.5, {30, 90}));
        entry(window.paneMenu(0), u"paneMenu_TurnRight"_s)->trigger();
        QVERIFY(!PicturePlacement::isDefault(document.picture(CoverPart::Front)));
        placed = window.placementCommands().placement(0);
        box = frontBox(document);
        shown = window.findChild<PicturePane *>(u"Image1"_s)->grab().toImage();
        QVERIFY(ProjectFile::save(document.content(), project, ProjectFile::Mode::Linked).ok);
    }

    const QString pdf = dir.filePath(u"front.pdf"_s);
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(
        {"front", "--project", QFile::encodeName(project), "--pdf", QFile::encodeName(pdf)});
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    const PrintRun::Outcome printed = PrintRun::carryOut(parsed.request);
    QVERIFY2(printed.status == 0, qPrintable(printed.message));
    QProcess raster;
    raster.start(u"pdftoppm"_s,
                 {u"-r"_s, u"100"_s, u"-png"_s, u"-singlefile"_s, pdf, dir.filePath(u"page"_s)});
    QVERIFY(raster.waitForFinished(60000) && raster.exitCode() == 0);
    const QImage page(dir.filePath(u"page.png"_s));
    QVERIFY(!page.isNull());
    const double perMm = 100 / 25.4;

    // Where the file's pixels should land, from the placement the window held; each point
    // well inside one colour of the fixture is that colour in the PDF and in the pane.
    const QTransform toFile = placed->transform().inverted();
    int compared = 0;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            const QPointF share((i + 0.5) / 12, (j + 0.5) / 12);
            if (underAMark(share))
                continue;
            const QPointF inBox(share.x() * box.width(), share.y() * box.height());
            const std::optional<QRgb> expected = quadrantAt(toFile.map(inBox));
            if (!expected)
                continue;
            const QRgb inPdf = nearest(page.pixel(int((box.left() + inBox.x()) * perMm),
                                                  int((box.top() + inBox.y()) * perMm)));
            const QRgb inPane = nearest(
                shown.pixel(int(share.x() * shown.width()), int(share.y() * shown.height())));
            QVERIFY2(inPdf == *expected && inPane == *expected,
                     qPrintable(u"at %1,%2 mm: expected %3, PDF %4, pane %5"_s.arg(inBox.x())
                                    .arg(inBox.y())
                                    .arg(hex(*expected), hex(inPdf), hex(inPane))));
            ++compared;
        }
    QVERIFY2(compared > 60, qPrintable(QString::number(compared)));

    // A print of the folder's own pictures takes the placement as the window left it.
    const QString folderPdf = dir.filePath(u"folder.pdf"_s);
    const PrintCommandLine::Parsed fromFolder =
        PrintCommandLine::parse({"front", "--pdf", QFile::encodeName(folderPdf)});
    QVERIFY2(fromFolder.error.isEmpty(), qPrintable(fromFolder.error));
    const PrintRun::Outcome folderPrinted = PrintRun::carryOut(fromFolder.request);
    QVERIFY2(folderPrinted.status == 0, qPrintable(folderPrinted.message));
    raster.start(u"pdftoppm"_s, {u"-r"_s, u"100"_s, u"-png"_s, u"-singlefile"_s, folderPdf,
                                 dir.filePath(u"folder"_s)});
    QVERIFY(raster.waitForFinished(60000) && raster.exitCode() == 0);
    const QImage folderPage(dir.filePath(u"folder.png"_s));
    QCOMPARE(folderPage.size(), page.size());
    QVERIFY2(maxDifference(folderPage, page) <= 2,
             qPrintable(QString::number(maxDifference(folderPage, page))));
}

// A project opened in the window places each picture as it was saved and takes its colours;
// a picture the project names that is not found is shown as the pane's own, centred.
void TestPlacementWiring::projectOpensPlaced()
{
    TestFolder folder;
    FakePlatform fake;
    QTemporaryDir dir;
    Document::Content saved;
    saved.parts[0].picture.origin = quadrants(dir.path());
    saved.parts[0].picture.fill = PictureFill::Mode::Crop;
    saved.parts[0].picture.cropOffset = {0.5, 0};
    saved.parts[0].picture.quarterTurns = 3;
    saved.parts[1].picture.origin = dir.filePath(u"gone.png"_s);
    saved.parts[1].picture.mirrored = true;
    saved.parts[2].background = QColor(0x44, 0x88, 0xcc);
    const QString project = dir.filePath(u"album.orlenby"_s);
    QVERIFY(ProjectFile::save(saved, project, ProjectFile::Mode::Linked).ok);

    MainWindow window{fake.platform()};
    window.load();
    window.openProject(project);
    const Document &document = window.document();
    QCOMPARE(document.picture(CoverPart::Front).quarterTurns, 3);
    QCOMPARE(document.picture(CoverPart::Front).cropOffset, QPointF(0.5, 0));
    QVERIFY(PicturePlacement::isDefault(document.picture(CoverPart::Back)));
    QCOMPARE(document.background(CoverPart::Label), QColor(0x44, 0x88, 0xcc));
    QVERIFY(!window.history().canUndo());
    QCOMPARE(window.findChild<PicturePane *>(u"Image1"_s)->placement().quarterTurns, 3);
    // What the next start remembers follows the project.
    Document read;
    read.load(Document::Looks::AsStored);
    QCOMPARE(read.picture(CoverPart::Front).quarterTurns, 3);
    QCOMPARE(read.background(CoverPart::Label), QColor(0x44, 0x88, 0xcc));
}

// A round label's picture runs past its edge by the bleed: a drag or a turn is worked out on
// the box the page draws it in.
void TestPlacementWiring::labelPlacedInItsBleed()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    window.load();
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    label.bleed = 2;
    window.document().setLabel(label);
    const PrintJobs::Result made = PrintJobs::page(
        PrintJobs::Job::CdLabel, window.document().printFields(),
        PrintJobs::Pictures::of(window.document().content()), PageOrientation::Portrait, label);
    const auto picture = std::find_if(made.page.items.cbegin(), made.page.items.cend(),
                                      [](const PageDescription::Item &item) {
                                          return item.kind == PageDescription::Item::Kind::Picture;
                                      });
    QVERIFY(picture != made.page.items.cend());
    const std::optional<PicturePlacement> placed = window.placementCommands().placement(2);
    QVERIFY(placed);
    QCOMPARE(placed->box().size(), picture->mm.normalized().size());
}

QTEST_MAIN(TestPlacementWiring)
#include "tst_PlacementWiring.moc"
