// Spin buttons: a click reads the field's number at that moment, steps it by one, stops at the
// range's ends and writes plain decimal. Text that is not a whole number in range starts from
// its leading whole number (0 when there is none), clamped into the range.
#include "FakePlatform.h"
#include "TestFolder.h"
#include "app/MainWindow.h"
#include "widgets/SpinButton.h"

#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSpinButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepped_data();
    void stepped();
    void clickingTheArrows_data();
    void clickingTheArrows();
    void keyboardArrows();
    void keysInTheField_data();
    void keysInTheField();
    void buddyCanChange();
    void holdingAnArrowRepeats();
    void boundToItsFieldWithItsRange_data();
    void boundToItsFieldWithItsRange();
};

void TestSpinButton::stepped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");

    QTest::newRow("plain") << u"15"_s << 0 << 50 << u"16"_s << u"14"_s;
    QTest::newRow("at the top stops") << u"50"_s << 0 << 50 << u"50"_s << u"49"_s;
    QTest::newRow("at the bottom stops") << u"0"_s << 0 << 50 << u"1"_s << u"0"_s;
    QTest::newRow("negative range") << u"-10"_s << -10 << 100 << u"-9"_s << u"-10"_s;
    QTest::newRow("negative in range") << u"-3"_s << -10 << 100 << u"-2"_s << u"-4"_s;
    QTest::newRow("down through zero") << u"0"_s << -10 << 100 << u"1"_s << u"-1"_s;
    QTest::newRow("negative below a zero range") << u"-5"_s << 0 << 50 << u"1"_s << u"0"_s;
    QTest::newRow("beyond the top") << u"999"_s << 0 << 50 << u"50"_s << u"49"_s;
    QTest::newRow("beyond the bottom") << u"-99"_s << -10 << 100 << u"-9"_s << u"-10"_s;
    QTest::newRow("huge") << u"99999999999999999999"_s << 0 << 200 << u"200"_s << u"199"_s;
    QTest::newRow("fraction") << u"15.7"_s << 0 << 50 << u"16"_s << u"14"_s;
    QTest::newRow("negative fraction") << u"-2.5"_s << -10 << 100 << u"-1"_s << u"-3"_s;
    QTest::newRow("comma fraction") << u"15,7"_s << 0 << 50 << u"16"_s << u"14"_s;
    QTest::newRow("letters") << u"abc"_s << 0 << 50 << u"1"_s << u"0"_s;
    QTest::newRow("letters, negative range") << u"abc"_s << -10 << 100 << u"1"_s << u"-1"_s;
    QTest::newRow("empty") << u""_s << 0 << 200 << u"1"_s << u"0"_s;
    QTest::newRow("number then text") << u"12mm"_s << 0 << 50 << u"13"_s << u"11"_s;
    QTest::newRow("text then number") << u"mm12"_s << 0 << 50 << u"1"_s << u"0"_s;
    QTest::newRow("blanks around") << u"  20  "_s << 0 << 50 << u"21"_s << u"19"_s;
    QTest::newRow("plus sign") << u"+7"_s << 0 << 50 << u"8"_s << u"6"_s;
    QTest::newRow("leading zeros") << u"007"_s << 0 << 50 << u"8"_s << u"6"_s;
    QTest::newRow("minus alone") << u"-"_s << -10 << 100 << u"1"_s << u"-1"_s;
    QTest::newRow("exponent is not read") << u"1e3"_s << 0 << 200 << u"2"_s << u"0"_s;
}

void TestSpinButton::stepped()
{
    QFETCH(QString, text);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QCOMPARE(SpinButton::stepped(text, +1, minimum, maximum), up);
    QCOMPARE(SpinButton::stepped(text, -1, minimum, maximum), down);
}

// The same cases through real mouse clicks on a real spin button beside a real field.
void TestSpinButton::clickingTheArrows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("afterUp");
    QTest::addColumn<QString>("afterUpUpDown");

    QTest::newRow("typed value") << u"15"_s << 0 << 50 << u"16"_s << u"16"_s;
    QTest::newRow("top") << u"49"_s << 0 << 50 << u"50"_s << u"49"_s;
    QTest::newRow("bottom of a negative range") << u"-10"_s << -10 << 100 << u"-9"_s << u"-9"_s;
    QTest::newRow("text") << u"abc"_s << 0 << 50 << u"1"_s << u"1"_s;
    QTest::newRow("beyond") << u"300"_s << 0 << 200 << u"200"_s << u"199"_s;
}

void TestSpinButton::clickingTheArrows()
{
    QFETCH(QString, text);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, afterUp);
    QFETCH(QString, afterUpUpDown);

    QWidget window;
    QLineEdit field(&window);
    SpinButton spin(&window);
    spin.setGeometry(40, 0, 16, 19);
    spin.setMinimum(minimum);
    spin.setMaximum(maximum);
    spin.setBuddy(&field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPoint up(8, 4), down(8, 15);
    field.setText(text);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, up);
    QCOMPARE(field.text(), afterUp);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, up);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, down);
    QCOMPARE(field.text(), afterUpUpDown);
    // Only the field's text changes.
    QVERIFY(!field.isModified());
}

void TestSpinButton::keyboardArrows()
{
    QLineEdit field;
    SpinButton spin;
    spin.setMaximum(50);
    spin.setBuddy(&field);
    field.setText(u"7"_s);
    QTest::keyClick(&spin, Qt::Key_Up);
    QCOMPARE(field.text(), u"8"_s);
    QTest::keyClick(&spin, Qt::Key_Down);
    QTest::keyClick(&spin, Qt::Key_Down);
    QCOMPARE(field.text(), u"6"_s);
}

// In the field itself: Up and Down step as the arrows do, Page Up and Page Down ten times,
// from the same leading number and within the same range.
void TestSpinButton::keysInTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");

    const int none = Qt::NoModifier;
    QTest::newRow("up") << u"15"_s << 0 << 50 << int(Qt::Key_Up) << none << u"16"_s;
    QTest::newRow("down") << u"15"_s << 0 << 50 << int(Qt::Key_Down) << none << u"14"_s;
    QTest::newRow("page up") << u"15"_s << 0 << 50 << int(Qt::Key_PageUp) << none << u"25"_s;
    QTest::newRow("page down") << u"15"_s << 0 << 50 << int(Qt::Key_PageDown) << none << u"5"_s;
    QTest::newRow("page up stops at the top")
        << u"45"_s << 0 << 50 << int(Qt::Key_PageUp) << none << u"50"_s;
    QTest::newRow("page down stops at the bottom")
        << u"-3"_s << -10 << 100 << int(Qt::Key_PageDown) << none << u"-10"_s;
    QTest::newRow("page down through zero")
        << u"4"_s << -10 << 100 << int(Qt::Key_PageDown) << none << u"-6"_s;
    QTest::newRow("up at the top stays")
        << u"200"_s << 0 << 200 << int(Qt::Key_Up) << none << u"200"_s;
    QTest::newRow("beyond the top, page down")
        << u"999"_s << 0 << 200 << int(Qt::Key_PageDown) << none << u"190"_s;
    QTest::newRow("leading number")
        << u"12mm"_s << 0 << 50 << int(Qt::Key_PageUp) << none << u"22"_s;
    QTest::newRow("fraction") << u"15.7"_s << 0 << 50 << int(Qt::Key_Up) << none << u"16"_s;
    QTest::newRow("letters") << u"abc"_s << 0 << 50 << int(Qt::Key_PageUp) << none << u"10"_s;
    QTest::newRow("empty, negative range")
        << u""_s << -10 << 100 << int(Qt::Key_Down) << none << u"-1"_s;
    QTest::newRow("keypad up") << u"15"_s << 0 << 50 << int(Qt::Key_Up) << int(Qt::KeypadModifier)
                               << u"16"_s;
    // Other keys and keys with a modifier are the field's own.
    QTest::newRow("shift+up is not a step")
        << u"15"_s << 0 << 50 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << u"15"_s;
    QTest::newRow("ctrl+page up is not a step")
        << u"15"_s << 0 << 50 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << u"15"_s;
    QTest::newRow("a digit is typed") << u"15"_s << 0 << 50 << int(Qt::Key_7) << none << u"157"_s;
}

void TestSpinButton::keysInTheField()
{
    QFETCH(QString, text);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);

    QWidget window;
    QLineEdit field(&window);
    SpinButton spin(&window);
    spin.setMinimum(minimum);
    spin.setMaximum(maximum);
    spin.setBuddy(&field);
    field.setText(text);
    QTest::keyClick(&field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field.text(), after);
    // The spin button's own keys give the same answer.
    field.setText(text);
    QTest::keyClick(&spin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field.text(), key == Qt::Key_7 ? text : after);
}

// A field given to another spin button no longer steps with the first one's range.
void TestSpinButton::buddyCanChange()
{
    QLineEdit field, other;
    SpinButton spin;
    spin.setMaximum(50);
    spin.setBuddy(&field);
    spin.setBuddy(&other);
    field.setText(u"7"_s);
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(field.text(), u"7"_s);
    other.setText(u"7"_s);
    QTest::keyClick(&other, Qt::Key_PageUp);
    QCOMPARE(other.text(), u"17"_s);
}

void TestSpinButton::holdingAnArrowRepeats()
{
    QWidget window;
    QLineEdit field(&window);
    SpinButton spin(&window);
    spin.setGeometry(40, 0, 16, 19);
    spin.setMaximum(200);
    spin.setBuddy(&field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field.setText(u"10"_s);
    QTest::mousePress(&spin, Qt::LeftButton, {}, QPoint(8, 4));
    QTRY_VERIFY_WITH_TIMEOUT(field.text().toInt() >= 13, 5000);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, QPoint(8, 4));
    const QString released = field.text();
    QTest::qWait(600);
    QCOMPARE(field.text(), released);
}

// Every spin button of the main window: its field, its range, and that it reads the field at
// the moment of the click.
void TestSpinButton::boundToItsFieldWithItsRange_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    const auto row = [](const char *spin, const char *field, int minimum, int maximum) {
        QTest::newRow(spin) << QString::fromLatin1(spin) << QString::fromLatin1(field) << minimum
                            << maximum;
    };
    row("UpDown3", "txtFx", 0, 50);
    row("UpDown4", "txtFy", 0, 50);
    row("UpDown7", "txtFh", 0, 200);
    row("UpDown8", "txtFw", 0, 200);
    row("UpDown5", "txtRx", 0, 50);
    row("UpDown6", "txtRy", 0, 170);
    row("UpDown10", "txtRh", 0, 200);
    row("UpDown9", "txtRw", 0, 200);
    row("UpDown1", "txtXcoord", -10, 100);
    row("UpDown2", "txtYcoord", -10, 100);
    row("UpDown11", "txtOffset", 0, 200);
}

void TestSpinButton::boundToItsFieldWithItsRange()
{
    QFETCH(QString, spin);
    QFETCH(QString, field);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    TestFolder folder;
    FakePlatform fake;
    MainWindow window(fake.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *s = window.findChild<SpinButton *>(spin);
    auto *f = window.findChild<QLineEdit *>(field);
    QVERIFY(s && f);
    QCOMPARE(s->buddy(), f);
    const QPoint up(s->width() / 2, 3), down(s->width() / 2, s->height() - 3);
    QStringList others;
    for (QLineEdit *other : window.findChildren<QLineEdit *>())
        if (other != f)
            others << other->text();

    f->setText(u"15"_s);
    QTest::mouseClick(s, Qt::LeftButton, {}, up);
    QCOMPARE(f->text(), u"16"_s);
    f->setText(QString::number(maximum));
    QTest::mouseClick(s, Qt::LeftButton, {}, up);
    QCOMPARE(f->text(), QString::number(maximum));
    f->setText(QString::number(minimum));
    QTest::mouseClick(s, Qt::LeftButton, {}, down);
    QCOMPARE(f->text(), QString::number(minimum));
    // The keys in the field step with the same range.
    QTest::keyClick(f, Qt::Key_Up);
    QCOMPARE(f->text(), QString::number(minimum + 1));
    QTest::keyClick(f, Qt::Key_PageUp);
    QCOMPARE(f->text(), QString::number(minimum + 11));
    f->setText(QString::number(maximum - 3));
    QTest::keyClick(f, Qt::Key_PageUp);
    QCOMPARE(f->text(), QString::number(maximum));
    // No other field moved.
    QStringList othersAfter;
    for (QLineEdit *other : window.findChildren<QLineEdit *>())
        if (other != f)
            othersAfter << other->text();
    QCOMPARE(othersAfter, others);
}

QTEST_MAIN(TestSpinButton)
#include "tst_SpinButton.moc"
