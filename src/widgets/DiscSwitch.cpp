#include "widgets/DiscSwitch.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

DiscSwitch::DiscSwitch(QWidget *pane)
    : QObject(pane), mPane(pane), mCaption(new QLabel(pane)), mPrevious(new QToolButton(pane)),
      mNext(new QToolButton(pane))
{
    mCaption->setObjectName(u"lblDisc"_s);
    mCaption->setMargin(1);
    QFont small = mCaption->font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    else
        small.setPixelSize(std::max(8, small.pixelSize() * 85 / 100));
    mCaption->setFont(small);
    mPrevious->setObjectName(u"cmdDiscPrevious"_s);
    mNext->setObjectName(u"cmdDiscNext"_s);
    mPrevious->setArrowType(Qt::LeftArrow);
    mNext->setArrowType(Qt::RightArrow);
    for (QToolButton *b : {mPrevious, mNext}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
    }
    mPrevious->setToolTip(u"Previous disc (Ctrl+PgUp)"_s);
    mNext->setToolTip(u"Next disc (Ctrl+PgDown)"_s);
    connect(mPrevious, &QToolButton::clicked, this, &DiscSwitch::previous);
    connect(mNext, &QToolButton::clicked, this, &DiscSwitch::next);
    pane->installEventFilter(this);
    setDiscs(1, 1);
}

void DiscSwitch::setDiscs(int shown, int count)
{
    const bool several = count > 1;
    mCaption->setText(u"Disc %1 / %2"_s.arg(shown).arg(count));
    mCaption->setAccessibleName(u"Disc %1 of %2 shown"_s.arg(shown).arg(count));
    mPrevious->setEnabled(shown > 1);
    mNext->setEnabled(shown < count);
    for (QWidget *w : {static_cast<QWidget *>(mCaption), static_cast<QWidget *>(mPrevious),
                       static_cast<QWidget *>(mNext)})
        w->setVisible(several);
    place();
}

bool DiscSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mPane && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void DiscSwitch::place()
{
    // In the corners the round label leaves free: a square of side s in a corner stays clear
    // of a circle filling the pane while s is below about 0.29 of the pane's side.
    const int side = std::min(mPane->width(), mPane->height());
    const int button = std::max(12, side * 11 / 100);
    mCaption->adjustSize();
    mCaption->move(0, 0);
    mPrevious->setGeometry(0, mPane->height() - button, button, button);
    mNext->setGeometry(mPane->width() - button, mPane->height() - button, button, button);
    mCaption->raise();
    mPrevious->raise();
    mNext->raise();
}
