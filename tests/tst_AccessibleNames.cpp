// What a screen reader announces for the main window's controls.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "widgets/PicturePane.h"
#include "widgets/SpinButton.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QString announced(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}
} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void everyControlIsNamed();
    void spinButtonIsASpinBox_data();
    void spinButtonIsASpinBox();
};

void TestAccessibleNames::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    const auto row = [](const char *control, const char *name) {
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(name);
    };
    row("Image1", "Front cover picture");
    row("Image2", "Back cover picture");
    row("Image3", "CD label picture");
    row("txtFx", "Front cover left (mm)");
    row("txtFy", "Front cover top (mm)");
    row("txtFh", "Front cover height (mm)");
    row("txtFw", "Front cover width (mm)");
    row("txtRx", "Back cover left (mm)");
    row("txtRy", "Back cover top (mm)");
    row("txtRh", "Back cover height (mm)");
    row("txtRw", "Back cover width (mm)");
    row("txtXcoord", "CD label left (mm)");
    row("txtYcoord", "CD label top (mm)");
    row("txtOffset", "CD label diameter (mm)");
    row("UpDown3", "Front cover left up/down");
    row("UpDown8", "Front cover width up/down");
    row("UpDown6", "Back cover top up/down");
    row("UpDown10", "Back cover height up/down");
    row("UpDown1", "CD label left up/down");
    row("UpDown11", "CD label diameter up/down");
    row("cmdOpenfront", "Open Front");
    row("cmdExit", "Exit ");
}

void TestAccessibleNames::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);

    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    auto *w = window.findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(announced(w), name);
}

// Each spin button is named after the field it is bound to, so a missing or crossed pairing
// shows here too.
void TestAccessibleNames::everyControlIsNamed()
{
    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    QStringList unnamed;
    QSet<QString> names;
    const auto check = [&](QWidget *w) {
        const QString name = announced(w);
        if (name.trimmed().isEmpty())
            unnamed << w->objectName();
        else if (names.contains(name))
            unnamed << w->objectName() + u" (same name as another control)"_s;
        names.insert(name);
    };
    for (auto *w : window.findChildren<QLineEdit *>())
        check(w);
    for (auto *w : window.findChildren<PicturePane *>())
        check(w);
    for (auto *w : window.findChildren<QPushButton *>())
        check(w);
    for (auto *spin : window.findChildren<SpinButton *>()) {
        check(spin);
        QVERIFY(spin->buddy());
        QCOMPARE(announced(spin).section(u" up/down"_s, 0, 0) + u" (mm)"_s,
                 announced(spin->buddy()));
    }
    QCOMPARE(unnamed, QStringList());
}

// Screen readers step a field through its spin button's actions, within the same range.
void TestAccessibleNames::spinButtonIsASpinBox_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("after");

    const QString up = QAccessibleActionInterface::increaseAction();
    const QString down = QAccessibleActionInterface::decreaseAction();
    QTest::newRow("up") << u"UpDown3"_s << u"15"_s << up << 15 << u"16"_s;
    QTest::newRow("down") << u"UpDown3"_s << u"15"_s << down << 15 << u"14"_s;
    QTest::newRow("down at the label's minimum")
        << u"UpDown1"_s << u"-10"_s << down << -10 << u"-10"_s;
    QTest::newRow("up from text") << u"UpDown7"_s << u"abc"_s << up << 0 << u"1"_s;
}

void TestAccessibleNames::spinButtonIsASpinBox()
{
    QFETCH(QString, spin);
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(int, before);
    QFETCH(QString, after);

    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    auto *button = window.findChild<SpinButton *>(spin);
    QVERIFY(button && button->buddy());
    button->buddy()->setText(text);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), before);
    QCOMPARE(value->minimumValue().toInt(), button->minimum());
    QCOMPARE(value->maximumValue().toInt(), button->maximum());
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(action));
    iface->actionInterface()->doAction(action);
    QCOMPARE(button->buddy()->text(), after);
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_AccessibleNames.moc"
