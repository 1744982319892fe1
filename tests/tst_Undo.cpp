// Undo and redo in the window: every kind of change to the document is one named step that
// undo takes back and redo makes again, pictures included; typing in a field is one step; the
// keys work inside a field without its own undo getting in the way; the bound on steps and on
// kept pictures.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "commands/BookletCommands.h"
#include "commands/EditCommands.h"
#include "commands/LabelCommands.h"
#include "commands/LayoutCommands.h"
#include "commands/TextCommands.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/document/PictureFill.h"
#include "model/pictures/KeptPictures.h"
#include "model/settings/SettingsStore.h"
#include "platform/ScratchFolder.h"
#include "ui_frmMain.h"
#include "widgets/PicturePane.h"
#include "widgets/PreviewEngine.h"
#include "widgets/TextDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct Fixture
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window{fake.platform()};
    Fixture()
    {
        window.load();
        window.SWBPrintEngine->setPreviewer([](PreviewEngine &) {});
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(true);
        window.commonDialog2().printer = printer;
    }
    QLineEdit *field(const char *name)
    {
        return window.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QAction *undo() { return window.findChild<QAction *>(u"mnuEdit_0"_s); }
    QAction *redo() { return window.findChild<QAction *>(u"mnuEdit_1"_s); }
    // A picture of one colour, as a file the user might open.
    QString picture(const QString &name, QColor colour)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.file(name);
        image.save(path, "PNG");
        return path;
    }
    std::array<QImage, 3> shown()
    {
        std::array<QImage, 3> out;
        for (int i = 0; i < 3; ++i)
            out[std::size_t(i)] = window.layoutCommands().panes()[std::size_t(i)]->shownImage();
        return out;
    }
};

using Change = std::function<void(Fixture &)>;

// Types into a field as a person would, the focus going there first.
void typeInto(Fixture &fx, const char *name, const QString &text)
{
    QLineEdit *f = fx.field(name);
    f->setFocus();
    QTest::keyClicks(f, text);
}

void chooseListedPreset(Fixture &fx)
{
    fx.window.labelCommands().setShow([](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
        const auto found = list->findItems(u"Avery L6015, upper label"_s, Qt::MatchEndsWith);
        if (found.size() != 1)
            return false;
        list->setCurrentItem(found.first());
        dialog.findChild<QPushButton *>(u"cmdApply"_s)->click();
        return dialog.result() == QDialog::Accepted;
    });
    fx.window.menuClicked("mnuOptions"_L1, 5);
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyChangeUndoesAndRedoes_data();
    void everyChangeUndoesAndRedoes();
    void nothingToUndo();
    void typingInOneFieldIsOneStep();
    void keysInAField();
    void keysElsewhereInTheWindow();
    void aNewChangeDropsWhatRedoHad();
    void undoKeepsOrlenbyIniInStep();
    void oldestStepsGo();
    void keptPicturesStayWithinTheirBudget();
    void keptPicturesCountWhatTheyHold();
    void fiftyLargePicturesStayWithinTheLimit();
    void leftoverFoldersOfAKilledWindowGo();
    void modifiedFollowsTheSavedStep();
};

void TestUndo::everyChangeUndoesAndRedoes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("name");
    const auto row = [](const char *tag, const char *name, Change c) {
        QTest::newRow(tag) << c << QString::fromLatin1(name);
    };
    row("typed field", "Front Cover Left", [](Fixture &fx) { typeInto(fx, "txtFx", u"7"_s); });
    row("label field", "CD Label Diameter",
        [](Fixture &fx) { typeInto(fx, "txtOffset", u"\b\b\b80"_s); });
    row("spin button", "Back Cover Top", [](Fixture &fx) {
        QTest::mouseClick(fx.window.findChild<QWidget *>(u"UpDown6"_s), Qt::LeftButton, {},
                          QPoint(5, 2));
    });
    row("front picture", "Front Cover Picture", [](Fixture &fx) {
        fx.fake.files.answers << fx.picture(u"red.png"_s, Qt::red);
        fx.window.run(Command::OpenFront);
    });
    row("label picture", "CD Label Picture", [](Fixture &fx) {
        fx.fake.files.answers << fx.picture(u"blue.png"_s, Qt::blue);
        fx.window.run(Command::OpenLabel);
    });
    row("fill", "Back Cover Fill", [](Fixture &fx) { fx.window.menuClicked("mnuFill"_L1, 6); });
    row("fold lines", "Fold Lines", [](Fixture &fx) { fx.window.menuClicked("mnuOptions"_L1, 7); });
    row("label settings", "Label Shape", [](Fixture &fx) {
        LabelSettings label = fx.window.document().label();
        label.cutLines = !label.cutLines;
        fx.window.document().setLabel(label);
    });
    row("text dialog", "Text", [](Fixture &fx) {
        fx.window.textCommands().setShow([](QDialog &dialog) {
            auto *title = dialog.findChild<QLineEdit *>(u"txtTitle"_s);
            QTest::keyClicks(title, u"Blue Train"_s);
            return true;
        });
        fx.window.menuClicked("mnuOptions"_L1, 8);
    });
    row("track list", "Track List", [](Fixture &fx) {
        fx.window.document().setTracks(
            TrackList::fromTracks({Track{1, u"Moment's Notice"_s, {}, 548000, 1, {}},
                                   Track{2, u"Locomotion"_s, {}, 434000, 1, {}}}));
    });
    row("booklet", "Booklet", [](Fixture &fx) {
        fx.window.bookletCommands().setShow([](QDialog &dialog) {
            auto *kind = dialog.findChild<QComboBox *>(u"cboBookletKind"_s);
            kind->setCurrentIndex(kind->findData(int(BookletSettings::Kind::Folded)));
            return true;
        });
        fx.window.menuClicked("mnuOptions"_L1, 11);
    });
    row("preset", "Preset", chooseListedPreset);
    row("layout file", "Load Settings", [](Fixture &fx) {
        fx.folder.write(u"mine.cfg"_s, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
        fx.fake.files.answers << fx.folder.file(u"mine.cfg"_s);
        fx.window.menuClicked("mnuFile"_L1, 4);
    });
    row("reset all", "Reset All", [](Fixture &fx) {
        fx.fake.messages.answers << MessageBoxes::Answer::Ok;
        fx.window.run(Command::ResetAll);
    });
}

void TestUndo::everyChangeUndoesAndRedoes()
{
    QFETCH(Change, change);
    QFETCH(QString, name);
    Fixture fx;
    fx.window.show();
    fx.window.history().reset();
    // A picture opened before the change, so that undo has one to put back.
    fx.fake.files.answers << fx.picture(u"before.png"_s, Qt::yellow);
    fx.window.run(Command::OpenFront);
    fx.field("txtRx")->setText(u"10"_s);
    fx.window.history().reset();

    const Document::Content before = fx.window.document().content();
    const auto picturesBefore = fx.shown();
    const auto originsBefore = fx.window.layoutCommands().pictureOrigins();
    change(fx);
    const Document::Content after = fx.window.document().content();
    const auto picturesAfter = fx.shown();
    QVERIFY(after != before || picturesAfter != picturesBefore);
    QVERIFY(fx.undo()->isEnabled());
    QCOMPARE(fx.undo()->text(), u"&Undo "_s + name);
    QCOMPARE(fx.window.history().undoSteps(), 1);

    fx.undo()->trigger();
    QVERIFY(fx.window.document().content() == before);
    QVERIFY(fx.shown() == picturesBefore);
    QCOMPARE(fx.window.layoutCommands().pictureOrigins(), originsBefore);
    QVERIFY(!fx.undo()->isEnabled());
    QCOMPARE(fx.redo()->text(), u"&Redo "_s + name);
    // The fields show the document.
    for (const LayoutField &f : LayoutFields::all())
        QCOMPARE(fx.window.findChild<QLineEdit *>(QString(f.widget))->text(),
                 before.positions[std::size_t(f.line)].text);

    fx.redo()->trigger();
    QVERIFY(fx.window.document().content() == after);
    QVERIFY(fx.shown() == picturesAfter);
    QVERIFY(!fx.redo()->isEnabled());
    QCOMPARE(fx.undo()->text(), u"&Undo "_s + name);
    // Only the questions the change itself asked; nothing failed.
    for (const FakeMessageBoxes::Shown &m : fx.fake.messages.shown)
        QVERIFY2(m.confirm, qPrintable(m.text));
}

void TestUndo::nothingToUndo()
{
    Fixture fx;
    QCOMPARE(fx.undo()->text(), u"&Undo"_s);
    QCOMPARE(fx.redo()->text(), u"&Redo"_s);
    QVERIFY(!fx.undo()->isEnabled());
    QVERIFY(!fx.redo()->isEnabled());
    QCOMPARE(fx.undo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(fx.redo()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    QVERIFY(fx.redo()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // Cancelled dialogs and the same value again are no steps.
    fx.fake.files.answers << std::nullopt;
    fx.window.run(Command::OpenFront);
    fx.window.labelCommands().setShow([](QDialog &) { return false; });
    fx.window.run(Command::LayoutPresets);
    fx.window.menuClicked("mnuFill"_L1, 0); // stretch, as it is
    fx.field("txtFx")->setText(fx.field("txtFx")->text());
    QVERIFY(!fx.undo()->isEnabled());
}

// The typing in a field is one step until the focus leaves it; typing back to where it was is
// no step at all.
void TestUndo::typingInOneFieldIsOneStep()
{
    Fixture fx;
    fx.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&fx.window));
    DocumentHistory &history = fx.window.history();
    typeInto(fx, "txtFx", u"\b\b42"_s);
    QCOMPARE(history.undoSteps(), 1);
    typeInto(fx, "txtFy", u"1"_s); // the focus left txtFx
    QCOMPARE(history.undoSteps(), 2);
    typeInto(fx, "txtFx", u"3"_s); // back again: a step of its own
    QCOMPARE(history.undoSteps(), 3);
    QCOMPARE(fx.undo()->text(), u"&Undo Front Cover Left"_s);

    fx.undo()->trigger();
    QCOMPARE(fx.field("txtFx")->text(), u"42"_s);
    fx.undo()->trigger();
    QCOMPARE(fx.field("txtFy")->text(), u"15"_s);
    fx.undo()->trigger();
    QCOMPARE(fx.field("txtFx")->text(), u"15"_s);

    // A change of another kind between two bursts of typing ends the first.
    fx.window.history().reset();
    typeInto(fx, "txtRw", u"1"_s);
    fx.window.menuClicked("mnuFill"_L1, 1);
    fx.field("txtRw")->setFocus();
    QTest::keyClicks(fx.field("txtRw"), u"2"_s);
    QCOMPARE(history.undoSteps(), 3);

    fx.window.history().reset();
    typeInto(fx, "txtRh", u"5\b"_s);
    QCOMPARE(history.undoSteps(), 0);
}

// Ctrl+Z in a field undoes the document's last step, which holds that field's typing; the
// field's own undo would take back a character at a time and leave the document behind.
void TestUndo::keysInAField()
{
    Fixture fx;
    fx.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&fx.window));
    fx.window.menuClicked("mnuFill"_L1, 2);
    QLineEdit *f = fx.field("txtFw");
    typeInto(fx, "txtFw", u"\b\b\b99"_s);
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->text(), u"120"_s);
    QCOMPARE(fx.window.document().text(LayoutRecord::Fw), u"120"_s);
    QCOMPARE(fx.window.document().fillMode(0), PictureFill::Mode::Crop);
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx.window.document().fillMode(0), PictureFill::Mode::Stretch);
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier); // nothing left: nothing happens
    QCOMPARE(f->text(), u"120"_s);
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fx.window.document().fillMode(0), PictureFill::Mode::Crop);
    QTest::keyClick(f, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f->text(), u"99"_s);
    // Other keys still edit the field.
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f, u"5"_s);
    QCOMPARE(f->text(), u"5"_s);
}

void TestUndo::keysElsewhereInTheWindow()
{
    Fixture fx;
    fx.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&fx.window));
    fx.window.menuClicked("mnuFill"_L1, 9);
    auto *button = fx.window.findChild<QPushButton *>(u"cmdPrint1"_s);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx.window.document().fillMode(2), PictureFill::Mode::Stretch);
    QTest::keyClick(button, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fx.window.document().fillMode(2), PictureFill::Mode::Fit);
}

void TestUndo::aNewChangeDropsWhatRedoHad()
{
    Fixture fx;
    fx.window.menuClicked("mnuFill"_L1, 1);
    fx.window.menuClicked("mnuFill"_L1, 5);
    fx.undo()->trigger();
    QVERIFY(fx.redo()->isEnabled());
    fx.window.menuClicked("mnuFill"_L1, 9);
    QVERIFY(!fx.redo()->isEnabled());
    QCOMPARE(fx.undo()->text(), u"&Undo CD Label Fill"_s);
    fx.undo()->trigger();
    QCOMPARE(fx.undo()->text(), u"&Undo Front Cover Fill"_s);
}

// What orlenby.ini remembers follows undo and redo, as it followed the change.
void TestUndo::undoKeepsOrlenbyIniInStep()
{
    Fixture fx;
    fx.window.menuClicked("mnuFill"_L1, 2);
    fx.window.menuClicked("mnuOptions"_L1, 7);
    QCOMPARE(SettingsStore().read<PictureFill>().mode(0), PictureFill::Mode::Crop);
    fx.undo()->trigger();
    QVERIFY(!SettingsStore().read<LabelSettings>().foldLines);
    fx.undo()->trigger();
    QCOMPARE(SettingsStore().read<PictureFill>().mode(0), PictureFill::Mode::Stretch);
    fx.redo()->trigger();
    QCOMPARE(SettingsStore().read<PictureFill>().mode(0), PictureFill::Mode::Crop);
}

// Far more changes than are kept: the newest steps stay, at least a hundred of them, and undo
// stops at the oldest one kept.
void TestUndo::oldestStepsGo()
{
    Fixture fx;
    DocumentHistory &history = fx.window.history();
    QVERIFY(history.limit() >= 100);
    const int changes = history.limit() + 50;
    for (int i = 1; i <= changes; ++i) {
        fx.field("txtRx")->setText(QString::number(i % 200));
        history.seal();
    }
    QCOMPARE(history.undoSteps(), history.limit());
    while (fx.undo()->isEnabled())
        fx.undo()->trigger();
    QCOMPARE(fx.field("txtRx")->text(), QString::number((changes - history.limit()) % 200));

    history.setLimit(100);
    QCOMPARE(history.undoSteps(), 0);
    QVERIFY(history.canRedo());
    for (int i = 0; i < 150; ++i) {
        fx.window.menuClicked("mnuFill"_L1, i % 2 ? 1 : 2);
    }
    QCOMPARE(history.undoSteps(), 100);
}

// The pictures undo keeps go with the steps that need them; past the budget the oldest
// steps go, and their pictures with them.
void TestUndo::leftoverFoldersOfAKilledWindowGo()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto make = [&](const QString &file) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    };
    make(u".undo-a1B2c3/picture1"_s);
    make(u".project-Zz9Yy8/1/front.jpg"_s);
    make(u".help-q1w2e3/orlenby.qhc"_s);
    make(u".undo-note/picture1"_s); // not a name the window gives its folder
    make(u"orlenby-x1y2z3/front.jpg"_s);
    make(u"elsewhere/photo.jpg"_s);
    // A link by the right name is never followed: what it leads to stays.
    QVERIFY(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u".undo-LINK01"_s)));

    const QStringList removed{u".help-q1w2e3"_s, u".project-Zz9Yy8"_s, u".undo-a1B2c3"_s};
    QCOMPARE(ScratchFolder::removeLeftovers(dir.path()), removed);
    for (const QString &gone : removed)
        QVERIFY(!QFileInfo::exists(dir.filePath(gone)));
    QVERIFY(QFileInfo::exists(dir.filePath(u"orlenby-x1y2z3/front.jpg"_s)));
    QVERIFY(QFileInfo::exists(dir.filePath(u".undo-note/picture1"_s)));
    QVERIFY(QFileInfo::exists(dir.filePath(u"elsewhere/photo.jpg"_s)));
    // A window running now keeps its own folder until it is done with it.
    KeptPictures running(dir.path());
    make(u"tmp1"_s);
    QVERIFY(!running.keep(dir.filePath(u"tmp1"_s)).isEmpty());
}

void TestUndo::keptPicturesStayWithinTheirBudget()
{
    Fixture fx;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::cyan};
    for (const QColor &c : colours) {
        fx.fake.files.answers << fx.picture(c.name() + u".png"_s, c);
        fx.window.run(Command::OpenFront);
    }
    const KeptPictures &kept = fx.window.editCommands().keptPictures();
    QCOMPARE(kept.files().size(), colours.size());
    // Undone steps keep their pictures for redo; a new change lets them go.
    fx.undo()->trigger();
    fx.undo()->trigger();
    QCOMPARE(kept.files().size(), colours.size());
    fx.window.menuClicked("mnuFill"_L1, 1);
    QCOMPARE(kept.files().size(), colours.size() - 2);

    const QStringList before = kept.files();
    // Red's copy and green's cost: the undo wrote the pane's working copy anew from green's,
    // which is no longer a link to it.
    const qint64 one = QFileInfo(before.first()).size();
    QCOMPARE(kept.bytes(), 2 * one);
    fx.window.editCommands().setPictureBudget(one);
    QCOMPARE(kept.files().size(), 1);
    for (const QString &gone : before)
        QCOMPARE(QFileInfo::exists(gone), kept.files().contains(gone));
    // The pane's picture stays, the rest of the document can still be undone.
    QCOMPARE(fx.shown()[0].pixelColor(1, 1), QColor(Qt::green));
}

// A kept link costs nothing until the file it shares is replaced, and then its size once,
// however many times it was kept.
void TestUndo::keptPicturesCountWhatTheyHold()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shown = dir.filePath(u"tmp1"_s);
    const auto write = [&](const QByteArray &bytes) {
        QFile f(dir.filePath(u"new"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        QVERIFY(::rename(QFile::encodeName(f.fileName()).constData(),
                         QFile::encodeName(shown).constData()) == 0);
    };
    write(QByteArray(5000, 'a'));
    KeptPictures kept(dir.path());
    QVERIFY(!kept.keep(shown).isEmpty());
    QVERIFY(!kept.keep(shown).isEmpty());
    QCOMPARE(kept.bytes(), 0);
    write(QByteArray(300, 'b'));
    QCOMPARE(kept.bytes(), 5000);
    QVERIFY(!kept.keep(shown).isEmpty());
    QCOMPARE(kept.bytes(), 5000);
    write(QByteArray(10, 'c'));
    QCOMPARE(kept.bytes(), 5300);
    QVERIFY(kept.limit() > 0);
    QVERIFY(kept.limit() <= KeptPictures::largestLimit);
    kept.release({});
    QCOMPARE(kept.bytes(), 0);
    QVERIFY(kept.files().isEmpty());
}

// Fifty large pictures opened one after another: what undo's folder takes on the disk never
// passes the bound; the oldest steps went, and undo walks back through the rest, each showing
// the picture it had, to the oldest one kept.
void TestUndo::fiftyLargePicturesStayWithinTheLimit()
{
    Fixture fx;
    const auto colour = [](int i) {
        return QColor::fromHsv((i * 7) % 360, 200, 50 + i * 4).toRgb();
    };
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    const qint64 onePicture = qint64(image.width()) * image.height() * 3;
    const qint64 budget = 6 * onePicture;
    fx.window.editCommands().setPictureBudget(budget);
    const KeptPictures &kept = fx.window.editCommands().keptPictures();
    // What the folder takes, as the disk sees it: each file whose every name is in it.
    const auto onDisk = [&] {
        qint64 total = 0;
        for (const QString &f : kept.files()) {
            struct stat st
            {
            };
            if (::stat(QFile::encodeName(f).constData(), &st) == 0 && st.st_nlink == 1)
                total += st.st_size;
        }
        return total;
    };
    const int count = 50;
    for (int i = 0; i < count; ++i) {
        image.fill(colour(i));
        const QString path = fx.folder.file(u"large%1.png"_s.arg(i));
        QVERIFY(image.save(path, "PNG", 100));
        fx.fake.files.answers << path;
        fx.window.run(Command::OpenFront);
        QCOMPARE(fx.shown()[0].pixel(1, 1), colour(i).rgb());
        QVERIFY2(onDisk() <= budget, qPrintable(QString::number(onDisk())));
    }
    DocumentHistory &history = fx.window.history();
    QVERIFY(history.undoSteps() >= 5);
    QVERIFY(history.undoSteps() < count);
    int at = count - 1;
    while (fx.undo()->isEnabled()) {
        fx.undo()->trigger();
        --at;
        QCOMPARE(fx.shown()[0].pixel(1, 1), colour(at).rgb());
    }
    // The first pictures' steps are gone: undo stops at a picture still kept, never at one
    // whose file went.
    QVERIFY(at > 0);
    QCOMPARE(history.redoName(), DocumentHistory::pictureName(0));
}

void TestUndo::modifiedFollowsTheSavedStep()
{
    Fixture fx;
    DocumentHistory &history = fx.window.history();
    QSignalSpy modified(&history, &DocumentHistory::modifiedChanged);
    QVERIFY(!history.isModified());
    fx.window.menuClicked("mnuFill"_L1, 1);
    QVERIFY(history.isModified());
    fx.undo()->trigger();
    QVERIFY(!history.isModified());
    fx.redo()->trigger();
    history.markSaved();
    QVERIFY(!history.isModified());
    fx.undo()->trigger();
    QVERIFY(history.isModified());
    fx.redo()->trigger();
    QVERIFY(!history.isModified());
    QCOMPARE(modified.size(), 6);
    // Typing after a save is a new step, so undo comes back to the saved text.
    typeInto(fx, "txtFx", u"1"_s);
    history.markSaved();
    QTest::keyClicks(fx.field("txtFx"), u"2"_s);
    QVERIFY(history.isModified());
    fx.undo()->trigger();
    QCOMPARE(fx.field("txtFx")->text(), u"151"_s);
    QVERIFY(!history.isModified());
}

QTEST_MAIN(TestUndo)
#include "tst_Undo.moc"
