/*
 * Links neighbouring widgets in Tab order and lists a button box's buttons in layout order. Layout
 * items that hold no button, such as stretches, are skipped; a list shorter than two links
 * nothing.
 */
#include "widgets/TabOrder.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLayout>

void TabOrder::chain(const QList<QWidget *> &widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

QList<QWidget *> TabOrder::buttons(const QDialogButtonBox &box)
{
    QList<QWidget *> shown;
    if (const QLayout *layout = box.layout())
        for (int i = 0; i < layout->count(); ++i)
            if (auto *button = qobject_cast<QAbstractButton *>(layout->itemAt(i)->widget()))
                shown << button;
    return shown;
}
