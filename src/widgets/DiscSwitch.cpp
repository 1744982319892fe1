/*
 * Lays a caption and two arrow buttons over a pane and turns clicks on the arrows into the
 * previous and next signals. A click changes nothing here: the caption, the arrows' enabled state
 * and their visibility follow only from setDiscs. The positions are worked out in place, which
 * runs after each setDiscs and whenever the event filter sees the pane resized.
 */
#include "widgets/DiscSwitch.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

DiscSwitch::DiscSwitch(QWidget *pane, const QString &noun, const QStringList &keys)
    : QObject(pane), mPane(pane), mNoun(noun), mCaption(new QLabel(pane)),
      mPrevious(new QToolButton(pane)), mNext(new QToolButton(pane))
{
    mCaption->setObjectName(u"lbl"_s + noun);
    mCaption->setMargin(1);
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead: 13
    // becomes 11, and never less than 8.
    QFont small = mCaption->font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    else
        small.setPixelSize(std::max(8, small.pixelSize() * 85 / 100));
    mCaption->setFont(small);
    mPrevious->setObjectName(u"cmd%1Previous"_s.arg(noun));
    mNext->setObjectName(u"cmd%1Next"_s.arg(noun));
    mPrevious->setArrowType(Qt::LeftArrow);
    mNext->setArrowType(Qt::RightArrow);
    for (QToolButton *b : {mPrevious, mNext}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
    }
    // A key list that is too short just drops the brackets: "Previous disc (Ctrl+PgUp)" becomes
    // "Previous disc".
    const auto tip = [&keys, lower = noun.toLower()](const QString &which, qsizetype key) {
        const QString text = which + u' ' + lower;
        return key < keys.size() ? u"%1 (%2)"_s.arg(text, keys.at(key)) : text;
    };
    mPrevious->setToolTip(tip(u"Previous"_s, 0));
    mNext->setToolTip(tip(u"Next"_s, 1));
    connect(mPrevious, &QToolButton::clicked, this, &DiscSwitch::previous);
    connect(mNext, &QToolButton::clicked, this, &DiscSwitch::next);
    pane->installEventFilter(this);
    // One of one: everything stays hidden until a larger count is set.
    setDiscs(1, 1);
}

void DiscSwitch::setDiscs(int shown, int count)
{
    const bool several = count > 1;
    mCaption->setText(u"%1 %2 / %3"_s.arg(mNoun).arg(shown).arg(count));
    mCaption->setAccessibleName(u"%1 %2 of %3 shown"_s.arg(mNoun).arg(shown).arg(count));
    // shown counts from 1, so at 1 of 3 only the next arrow works and at 3 of 3 only the previous
    // one.
    mPrevious->setEnabled(shown > 1);
    mNext->setEnabled(shown < count);
    for (QWidget *w : {static_cast<QWidget *>(mCaption), static_cast<QWidget *>(mPrevious),
                       static_cast<QWidget *>(mNext)})
        w->setVisible(several);
    // The new caption may be wider or narrower than the last, so it has to be sized again.
    place();
}

bool DiscSwitch::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event still reaches the pane.
    if (watched == mPane && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void DiscSwitch::place()
{
    // In the corners the round label leaves free: a square of side s in a corner stays clear
    // of a circle filling the pane while s is below about 0.29 of the pane's side.
    const int side = std::min(mPane->width(), mPane->height());
    // A pane 300 pixels on its shorter side gets buttons of 33; the floor of 12 keeps them
    // clickable on a tiny one.
    const int button = std::max(12, side * 11 / 100);
    mCaption->adjustSize();
    mCaption->move(0, 0);
    mPrevious->setGeometry(0, mPane->height() - button, button, button);
    mNext->setGeometry(mPane->width() - button, mPane->height() - button, button, button);
    mCaption->raise();
    mPrevious->raise();
    mNext->raise();
}
