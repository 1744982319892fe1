#pragma once

#include <QWidget>

class QLineEdit;
class QTimer;

// A vertical pair of arrows bound to a text field. A click reads the field's number at that
// moment, steps it by one within the range and writes it back as plain decimal text. The keys
// do the same, on the spin button and on its field: Up and Down one step, Page Up and Page
// Down ten.
class SpinButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit SpinButton(QWidget *parent = nullptr);

    // Binds the field, and watches its keys, so the arrows work where the typing happens.
    void setBuddy(QLineEdit *field);
    [[nodiscard]] QLineEdit *buddy() const { return mBuddy; }
    [[nodiscard]] int minimum() const { return mMinimum; }
    void setMinimum(int v) { mMinimum = v; }
    [[nodiscard]] int maximum() const { return mMaximum; }
    void setMaximum(int v) { mMaximum = v; }
    [[nodiscard]] int value() const { return mValue; }
    void setValue(int v) { mValue = v; }

    void stepUp();
    void stepDown();
    // Page Up and Page Down step this many times at once.
    static constexpr int pageSteps = 10;
    // The frame drawn round the arrows while they have the focus, in pixels.
    static constexpr int focusFrameWidth = 2;

    // The number a step starts from: the text's leading whole number (blanks before it and a
    // sign allowed), 0 when there is none, clamped into the range.
    [[nodiscard]] static int startValue(const QString &text, int minimum, int maximum);
    // The text after one step of +1 or -1 from the given text; stops at the range's ends.
    [[nodiscard]] static QString stepped(const QString &text, int delta, int minimum, int maximum);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(int delta);
    // The steps a key makes: +1, -1, +10, -10, or 0 for a key that does not step.
    [[nodiscard]] static int keySteps(const QKeyEvent &event);

    QLineEdit *mBuddy = nullptr;
    QTimer *mRepeat = nullptr;
    int mMinimum = 0;
    int mMaximum = 100;
    int mValue = 0;
    int mPressed = 0; // +1 up arrow held, -1 down arrow held
};
