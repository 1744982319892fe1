#pragma once

#include <QObject>

class QLabel;
class QToolButton;
class QWidget;

// The disc shown in the label pane and the way to another, in the pane's corners outside the
// round label: "Disc 2 / 3" at the top left, arrows at the bottom left and right. Hidden for a
// one-disc album, so the pane is as designed. The arrows take no focus: the pane's menu entries
// and their keys reach the same commands.
class DiscSwitch : public QObject
{
    Q_OBJECT

public:
    explicit DiscSwitch(QWidget *pane);

    // Which disc of how many is shown.
    void setDiscs(int shown, int count);

Q_SIGNALS:
    void previous();
    void next();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *mPane;
    QLabel *mCaption;
    QToolButton *mPrevious;
    QToolButton *mNext;
};
