#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLabel;
class QToolButton;
class QWidget;

// The row of a part shown in its pane and the way to another: the disc in the label pane, in
// the corners outside the round label, or the booklet's page in the front pane. "Disc 2 / 3"
// at the top left, arrows at the bottom left and right. Hidden while there is only one, so the
// pane is as designed. The arrows take no focus: the pane's menu entries (and their keys, where
// they have some) reach the same commands.
class DiscSwitch : public QObject
{
    Q_OBJECT

public:
    // noun: what is switched, as the caption and the controls' names say it ("Disc": lblDisc,
    // cmdDiscPrevious, cmdDiscNext); keys: the previous and next entries' keys for the tips,
    // none to leave them out.
    explicit DiscSwitch(QWidget *pane, const QString &noun = QStringLiteral("Disc"),
                        const QStringList &keys = {QStringLiteral("Ctrl+PgUp"),
                                                   QStringLiteral("Ctrl+PgDown")});

    // Which one of how many is shown.
    void setDiscs(int shown, int count);

Q_SIGNALS:
    void previous();
    void next();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *mPane;
    QString mNoun;
    QLabel *mCaption;
    QToolButton *mPrevious;
    QToolButton *mNext;
};
