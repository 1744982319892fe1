#include "widgets/FocusStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QStyleOption>

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), frameWidth));
    painter->setBrush(Qt::NoBrush);
    const qreal in = frameInset + frameWidth / 2.0;
    painter->drawRect(QRectF(option->rect).adjusted(in, in, -in, -in));
    painter->restore();
}

QIcon FocusStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                               const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(standardPixmap(icon, option, widget));
    return QProxyStyle::standardIcon(icon, option, widget);
}

void FocusStyle::install()
{
    if (qobject_cast<FocusStyle *>(QApplication::style()))
        return;
    // The application owns the new style, and the new style the one it stands over.
    QApplication::setStyle(new FocusStyle(QApplication::style()->name()));
}
