// The Text dialog keeps what was typed: an Esc that closes the Part list's popup leaves the
// dialog open, Cancel and Esc with changes ask "Discard the changes?" first (a scripted message
// box answers), Apply hands the words over and leaves nothing to discard. Its block panel says
// changed() for the user's edits only and edits the track list's own style. The dialog fits a
// screen of 800 x 600 logical pixels (1600 x 1200 at twice the scale) with its buttons on it.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "widgets/TextBlockPanel.h"
#include "widgets/TextDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

TextDialog::Views noPictures()
{
    TextDialog::Views views;
    views[0].box = QSizeF(120, 120);
    views[1].box = QSizeF(150, 118);
    views[2].box = QSizeF(117, 117);
    return views;
}

template <class T> T *child(const QWidget &parent, const QString &name)
{
    auto *w = parent.findChild<T *>(name);
    if (!w)
        qFatal("no %s", qPrintable(name));
    return w;
}

} // namespace

class tst_TextDialogKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escClosesThePartListOnly()
    {
        TestFolder folder(false);
        FakeMessageBoxes messages;
        TextDialog d(CoverText::defaults(), 0, noPictures(), LabelSettings(), nullptr);
        d.setMessages(&messages);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(child<QLineEdit>(d, u"txtTitle"_s), u"Blue Train"_s);
        auto *parts = child<QComboBox>(d, u"cboPart"_s);
        parts->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The key reaching the dialog while the list is open is the list's.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(d.isVisible());
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(d.text().title, u"Blue Train"_s);
    }

    // What Esc and Cancel do, with and without changes, and what the question's answer keeps.
    void discardIsAsked_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QList<MessageBoxes::Answer>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        using A = MessageBoxes::Answer;
        QTest::newRow("Esc, nothing changed")
            << false << false << false << QList<A>{} << false << true;
        QTest::newRow("Esc, changes kept")
            << true << false << false << QList<A>{A::Cancel} << true << false;
        QTest::newRow("Esc, changes discarded")
            << true << false << false << QList<A>{A::Ok} << true << true;
        QTest::newRow("Cancel, changes kept")
            << true << false << true << QList<A>{A::Cancel} << true << false;
        QTest::newRow("Cancel, changes discarded")
            << true << false << true << QList<A>{A::Ok} << true << true;
        QTest::newRow("Cancel after Apply") << true << true << true << QList<A>{} << false << true;
    }
    void discardIsAsked()
    {
        QFETCH(bool, change);
        QFETCH(bool, apply);
        QFETCH(bool, byButton);
        QFETCH(QList<MessageBoxes::Answer>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        TestFolder folder(false);
        FakeMessageBoxes messages;
        messages.answers = answers;
        TextDialog d(CoverText::defaults(), 1, noPictures(), LabelSettings(), nullptr);
        d.setMessages(&messages);
        QSignalSpy applied(&d, &TextDialog::applied);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        if (change) // on another part than the one shown at the end
            QTest::keyClicks(child<QLineEdit>(d, u"txtArtist"_s), u"Quiet Harbour"_s);
        d.setPart(2);
        auto *buttons = child<QDialogButtonBox>(d, u"buttons"_s);
        if (apply) {
            buttons->button(QDialogButtonBox::Apply)->click();
            QCOMPARE(applied.size(), 1);
            QCOMPARE(applied.first().first().value<CoverText>().artist, u"Quiet Harbour"_s);
        }
        if (byButton)
            buttons->button(QDialogButtonBox::Cancel)->click();
        else
            QTest::keyClick(child<QWidget>(d, u"cboPart"_s), Qt::Key_Escape);
        QCOMPARE(messages.shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(messages.shown.first().text, u"Discard the changes?"_s);
            QVERIFY(messages.shown.first().confirm);
        }
        QCOMPARE(!d.isVisible(), closed);
        if (closed)
            QCOMPARE(d.result(), int(QDialog::Rejected));
        else
            QCOMPARE(d.text().artist, u"Quiet Harbour"_s);
    }

    // Setting values says nothing; each edit by the user says changed() once, with the value
    // in text().
    void panelSaysWhatTheUserChanged()
    {
        TextBlockPanel panel;
        QSignalSpy changed(&panel, &TextBlockPanel::changed);
        CoverText text = CoverText::defaults();
        text.parts[0][0].angle = 30;
        panel.setText(text);
        panel.setPart(0, QSizeF(120, 120), LabelSettings());
        panel.setBlock(0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(child<QDoubleSpinBox>(panel, u"spnAngle"_s)->value(), 30.0);
        QCOMPARE(panel.text(), text);
        child<QDoubleSpinBox>(panel, u"spnAngle"_s)->setValue(-45);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(panel.text().parts[0][0].angle, -45.0);
        child<QCheckBox>(panel, u"chkOutline"_s)->setChecked(true);
        QVERIFY(panel.text().parts[0][0].outline.on);
        QVERIFY(child<QDoubleSpinBox>(panel, u"spnOutlineWidth"_s)->isEnabled());
        // A straight block has no arc to move.
        QVERIFY(!child<QDoubleSpinBox>(panel, u"spnArcStart"_s)->isEnabled());

        // The label's curved title: its arc moves, "centred" takes the start away again.
        LabelSettings disc;
        disc.shape = LabelSettings::Shape::Disc;
        panel.setPart(2, QSizeF(117, 117), disc);
        panel.setBlock(0);
        auto *start = child<QDoubleSpinBox>(panel, u"spnArcStart"_s);
        QVERIFY(start->isEnabled());
        QVERIFY(!child<QDoubleSpinBox>(panel, u"spnAngle"_s)->isEnabled());
        QCOMPARE(start->text(), u"centred"_s);
        start->setValue(20);
        QCOMPARE(panel.text().parts[2][0].arcStart, std::optional<double>(20.0));
        start->setValue(start->minimum());
        QCOMPARE(panel.text().parts[2][0].arcStart, std::nullopt);
        child<QDoubleSpinBox>(panel, u"spnArcInset"_s)->setValue(9);
        QCOMPARE(panel.text().parts[2][0].arcInset, 9.0);
    }

    // The track list: its colour, columns and place are its own once set, and only then.
    void panelEditsTheTrackList()
    {
        FakeColourDialog colours;
        colours.answers = {QColor(Qt::darkRed)};
        TextBlockPanel panel;
        panel.setColourDialog(&colours);
        CoverText text = CoverText::defaults();
        text.parts[1][0].style.colour = Qt::white;
        panel.setText(text);
        panel.setPart(1, QSizeF(150, 118), LabelSettings());
        panel.setBlock(TextBlockPanel::trackList);
        auto *left = child<QDoubleSpinBox>(panel, u"spnLeft"_s);
        QVERIFY(left->isEnabled());
        // Between the spines: 6.5 mm of spine and 2 mm of margin.
        QCOMPARE(left->value(), 8.5);
        child<QCheckBox>(panel, u"chkBold"_s)->setChecked(true);
        QCOMPARE(panel.text().tracks.colour, std::nullopt);
        QCOMPARE(panel.text().tracks.box, QRectF());
        QCOMPARE(panel.text().trackStyle().colour, QColor(Qt::white));
        child<QPushButton>(panel, u"cmdColour"_s)->click();
        QCOMPARE(panel.text().tracks.colour, std::optional<QColor>(QColor(Qt::darkRed)));
        child<QSpinBox>(panel, u"spnColumns"_s)->setValue(2);
        QCOMPARE(panel.text().tracks.columns, 2);
        child<QDoubleSpinBox>(panel, u"spnHeight"_s)->setValue(50);
        child<QDoubleSpinBox>(panel, u"spnTop"_s)->setValue(59);
        QCOMPARE(panel.text().tracks.box.y(), 0.5);
        // The blocks themselves were not touched.
        QCOMPARE(panel.text().parts, text.parts);
    }

    // The back cover's view shows the track list in its own colour once it has one.
    void trackListInTheView()
    {
        TestFolder folder(false);
        FakeColourDialog colours;
        colours.answers = {QColor(255, 0, 0)};
        TextDialog d(CoverText::defaults(), 1, noPictures(), LabelSettings(), &colours);
        QList<Track> tracks;
        for (int i = 0; i < 6; ++i)
            tracks.append({0, u"Song %1"_s.arg(i + 1), {}, 90'000, 1, {}});
        d.setTracks(TrackList::fromTracks(tracks));
        const auto red = [](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                }
            return n;
        };
        QCOMPARE(red(d.view()), 0);
        d.chooseTrackList();
        child<QPushButton>(d, u"cmdColour"_s)->click();
        QCOMPARE(d.text().tracks.colour, std::optional<QColor>(QColor(255, 0, 0)));
        d.redraw();
        QVERIFY(red(d.view()) > 50);
        // A block chosen again: its own controls, the list's colour kept.
        d.setBlock(0);
        QVERIFY(!child<QPushButton>(d, u"cmdTrackList"_s)->isChecked());
        QCOMPARE(d.text().parts[1][0].style.colour, QColor(Qt::black));
    }

    // At every part the dialog fits each screen with room for a title bar, and its buttons lie
    // inside it: 1280 x 800 at 1x and 1600 x 1200 at 2x (800 x 600 logical pixels), the two
    // screens main() gives the offscreen platform.
    void fitsTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("part");
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (qsizetype s = 0; s < screens.size(); ++s)
            for (int part = 0; part < CoverText::partCount; ++part)
                QTest::addRow("%s, %s", qPrintable(screens[s]->name()),
                              qPrintable(CoverText::partName(part)))
                    << int(s) << part;
    }
    void fitsTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(int, part);
        TestFolder folder(false);
        QScreen *on = QGuiApplication::screens().at(screen);
        QWidget parent;
        parent.setScreen(on);
        TextDialog d(CoverText::defaults(), part, noPictures(), LabelSettings(), nullptr, &parent);
        d.setScreen(on);
        const QSize room = on->availableGeometry().size() - QSize(0, TextDialog::titleBarRoom);
        const QSize size = d.size().expandedTo(d.minimumSizeHint());
        QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
                 qPrintable(u"%1 x %2 on %3 x %4 at %5x"_s.arg(size.width())
                                .arg(size.height())
                                .arg(room.width())
                                .arg(room.height() + 30)
                                .arg(on->devicePixelRatio())));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(room.width() >= d.width() && room.height() >= d.height());
        for (QAbstractButton *b : child<QDialogButtonBox>(d, u"buttons"_s)->buttons()) {
            const QRect at(b->mapTo(&d, QPoint(0, 0)), b->size());
            QVERIFY2(d.rect().contains(at), qPrintable(b->text()));
        }
    }
};

// Two screens for the offscreen platform: the small ones the dialog must fit.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screens.json"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(R"({"screens": [
            {"name": "1280x800", "x": 0, "y": 0, "width": 1280, "height": 800,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "1600x1200 at 2x", "x": 1280, "y": 0, "width": 800, "height": 600,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    tst_TextDialogKeys test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_TextDialogKeys.moc"
