/*
 * Steps the whole number in a text field from mouse presses, a repeat timer and keys. These paths
 * meet in step(), which reads the field afresh, lets stepped() work out the new text and writes it
 * back, so freshly typed text counts at once. mPressed holds the direction for the timer and for
 * the sunken look of the arrow.
 */
#include "widgets/SpinButton.h"

#include "widgets/SpinButtonAccessible.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPen>
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>

SpinButton::SpinButton(QWidget *parent) : QWidget(parent), mRepeat(new QTimer(this))
{
    setFocusPolicy(Qt::TabFocus);
    SpinButtonAccessible::install();
    // The first repeat comes 400 ms after the press; from then on the interval is 60 ms.
    // mousePressEvent() sets 400 again for the next press.
    connect(mRepeat, &QTimer::timeout, this, [this] {
        mRepeat->setInterval(60);
        step(mPressed);
    });
}

void SpinButton::setBuddy(QLineEdit *field)
{
    // The old field is released first, or its keys would go on stepping the new one.
    if (mBuddy)
        mBuddy->removeEventFilter(this);
    mBuddy = field;
    if (mBuddy)
        mBuddy->installEventFilter(this);
}

// Reads up to the first character that is no digit, so "12 mm" gives 12. In a range of 0 to 100, "
// -5" gives 0 and "250" gives 100.
int SpinButton::startValue(const QString &text, int minimum, int maximum)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 n = 0;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        // Saturate: anything this large is beyond every range anyway.
        if (n < 100000000)
            n = n * 10 + (text.at(i).unicode() - u'0');
        ++i;
    }
    if (negative)
        n = -n;
    return int(std::clamp<qint64>(n, minimum, maximum));
}

// The start is clamped before the step: in 0 to 100, "250" with -1 gives 99, and "95" with +10
// stops at 100.
QString SpinButton::stepped(const QString &text, int delta, int minimum, int maximum)
{
    const int start = startValue(text, minimum, maximum);
    return QString::number(qBound(minimum, start + delta, maximum));
}

// A delta of 0 or a missing field changes nothing; otherwise mValue follows the text written.
void SpinButton::step(int delta)
{
    if (!mBuddy || delta == 0)
        return;
    const QString text = stepped(mBuddy->text(), delta, mMinimum, mMaximum);
    mValue = text.toInt();
    mBuddy->setText(text);
}

void SpinButton::stepUp()
{
    step(+1);
}

void SpinButton::stepDown()
{
    step(-1);
}

QSize SpinButton::sizeHint() const
{
    return {16, 19};
}

void SpinButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const int half = height() / 2;
    const QRect up(0, 0, width(), half);
    // The lower half takes the odd pixel: a height of 19 splits into 9 and 10.
    const QRect down(0, half, width(), height() - half);
    // Both arrows get boxes of the same size, so an odd height does not make one arrow smaller
    // than the other (at 150 % the difference showed).
    const QRect upArrow = QRect(0, 0, width(), half).adjusted(3, 1, -3, -1);
    const QRect downArrow = QRect(0, height() - half, width(), half).adjusted(3, 1, -3, -1);
    for (const auto &[r, arrowBox, arrow, sign] :
         {std::tuple{up, upArrow, QStyle::PE_IndicatorArrowUp, 1},
          std::tuple{down, downArrow, QStyle::PE_IndicatorArrowDown, -1}}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = r;
        button.state |= mPressed == sign ? QStyle::State_Sunken : QStyle::State_Raised;
        p.drawPrimitive(QStyle::PE_PanelButtonBevel, button);
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = arrowBox;
        p.drawPrimitive(arrow, opt);
    }
    // Too small for the style's faint focus mark, which most styles do not draw on a plain
    // widget anyway: a frame in the highlight colour shows where the keyboard is, over a skin
    // or not.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), focusFrameWidth));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so an inset of half its width keeps the whole frame
        // inside the widget.
        const int half = focusFrameWidth / 2;
        p.drawRect(rect().adjusted(half, half, -half, -half));
    }
}

void SpinButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mPressed = event->position().y() < height() / 2.0 ? +1 : -1;
    step(mPressed);
    mRepeat->start(400);
    update();
}

void SpinButton::mouseReleaseEvent(QMouseEvent *)
{
    mPressed = 0;
    mRepeat->stop();
    update();
}

// The keypad flag is let through, so arrow and page keys on the keypad step too.
int SpinButton::keySteps(const QKeyEvent &event)
{
    // With a modifier held the key means something else (selecting text, a shortcut).
    if (event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return 0;
    switch (event.key()) {
    case Qt::Key_Up: return +1;
    case Qt::Key_Down: return -1;
    case Qt::Key_PageUp: return +pageSteps;
    case Qt::Key_PageDown: return -pageSteps;
    default: return 0;
    }
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    if (const int steps = keySteps(*event))
        step(steps);
    else
        QWidget::keyPressEvent(event);
}

bool SpinButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mBuddy && event->type() == QEvent::KeyPress) {
        if (const int steps = keySteps(*static_cast<QKeyEvent *>(event))) {
            step(steps);
            // True keeps the key from the field itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
