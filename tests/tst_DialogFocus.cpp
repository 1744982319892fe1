// The newer dialogs take the focus in the order they are read. (The main window's designed
// order, and that each stop shows its focus, is tested with its form.)
#include "FakePlatform.h"
#include "TestFolder.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/document/LayoutPresets.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PaperFrame.h"
#include "widgets/AlignmentDialog.h"
#include "widgets/LabelSettingsDialog.h"
#include "widgets/PresetsDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestDialogFocus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogsReadInOrder_data();
    void dialogsReadInOrder();
};

namespace {

// The rows name their stops by object name. A widget without one is given by its button text, the
// & mark removed, or else by its class name, so that a failure message still tells which stop is
// meant.
QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().remove(u'&');
    return QString::fromLatin1(w->metaObject()->className());
}

} // namespace

void TestDialogFocus::dialogsReadInOrder_data()
{
    // Picks the dialog in the switch of dialogsReadInOrder(); a value other than 0 and 1 gives the
    // alignment dialog.
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QStringList>("first"); // the stops before the dialog's buttons
    QTest::newRow("Label Shape") << 0
                                 << QStringList{u"cboShape"_s, u"spnHole"_s, u"chkNoHole"_s,
                                                u"spnBleed"_s, u"chkCutLines"_s};
    QTest::newRow("Layout Presets") << 1 << QStringList{u"txtFilter"_s, u"lstPresets"_s};
    QTest::newRow("Printer Alignment") << 2
                                       << QStringList{u"cmdPrintSheet"_s, u"txtALeft"_s,
                                                      u"txtATop"_s, u"txtBLeft"_s, u"txtBTop"_s};
}

// Tab goes top to bottom and, along a row, left to right, through every control once.
void TestDialogFocus::dialogsReadInOrder()
{
    QFETCH(int, dialog);
    QFETCH(QStringList, first);
    TestFolder folder(false);
    FakeMessageBoxes messages;
    AlignmentStore store;
    LabelSettings disc;
    // A disc has a hole to set. With a square label the hole's box is disabled, Tab would pass it
    // by and the expected spnHole stop would be missing.
    disc.shape = LabelSettings::Shape::Disc;
    // Declared after the message boxes, the store and the settings, so the dialog is destroyed
    // before them.
    std::unique_ptr<QDialog> shown;
    switch (dialog) {
    case 0: shown = std::make_unique<LabelSettingsDialog>(disc, messages); break;
    case 1:
        shown = std::make_unique<PresetsDialog>(
            PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait),
            LayoutFields::defaults(), LabelSettings(), LayoutPresets::userFilePath());
        break;
    default:
        shown = std::make_unique<AlignmentDialog>(u"Office"_s, QSizeF(210, 297), store,
                                                  [] { return QString(); });
    }
    shown->show();
    // Without an active window there is no focus widget to send Tab to.
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    QWidget *start = shown->findChild<QWidget *>(first.first());
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walk{start};
    // The walk ends when Tab comes back to the start. The bound ends it too when the order runs
    // into a loop that leaves the start out.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // A spin box's focus rests in its line edit.
        while (now && now->parentWidget() && now->parentWidget() != shown.get() &&
               qobject_cast<QAbstractSpinBox *>(now->parentWidget()))
            now = now->parentWidget();
        if (now == start)
            break;
        walk << now;
    }
    QStringList names;
    for (const QWidget *w : walk)
        names << nameOf(w);
    QCOMPARE(names.mid(0, first.size()), first);
    // More stops than the listed ones have to follow, so the dialog's buttons are known to be part
    // of the walk.
    QVERIFY2(names.size() > first.size(), qPrintable(names.join(u", "_s)));
    for (qsizetype i = 1; i < walk.size(); ++i) {
        // Both rectangles are taken in the dialog's coordinates, since the widgets may sit in
        // different parents.
        const QRect before(walk[i - 1]->mapTo(shown.get(), QPoint()), walk[i - 1]->size());
        const QRect after(walk[i]->mapTo(shown.get(), QPoint()), walk[i]->size());
        // QRect's bottom() is the last row inside: a widget with top 10 and height 20 has bottom
        // 29, so the next one's centre must be at 30 or lower. Otherwise the two must overlap in
        // height and the next one must start at or past the right edge.
        const bool lowerRow = after.center().y() > before.bottom();
        const bool sameRowOnTheRight = after.top() <= before.bottom() &&
                                       after.bottom() >= before.top() &&
                                       after.left() >= before.right();
        QVERIFY2(lowerRow || sameRowOnTheRight, qPrintable(u"%1 comes after %2: %3"_s.arg(
                                                    names[i], names[i - 1], names.join(u", "_s))));
    }
}

QTEST_MAIN(TestDialogFocus)
#include "tst_DialogFocus.moc"
