/*
 * Presents a spin button to Qt's accessibility as a value and a set of actions. Qt calls factory()
 * for an object and gets an interface for spin buttons alone. The value is then read from and
 * written to the bound field, while the two step actions go through the button's own stepUp() and
 * stepDown().
 */
#include "widgets/SpinButtonAccessible.h"

#include "widgets/SpinButton.h"

#include <QLineEdit>

namespace {
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(SpinButton::staticMetaObject.className()))
        if (auto *spin = qobject_cast<SpinButton *>(object))
            return new SpinButtonAccessible(spin);
    return nullptr;
}
} // namespace

SpinButtonAccessible::SpinButtonAccessible(SpinButton *spin)
    : QAccessibleWidget(spin, QAccessible::SpinBox)
{}

void SpinButtonAccessible::install()
{
    // A function-local static is initialised once, so the factory is registered a single time
    // however many spin buttons call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed)
}

SpinButton *SpinButtonAccessible::spin() const
{
    // The cast holds because the constructor takes nothing but a SpinButton.
    return static_cast<SpinButton *>(widget());
}

void *SpinButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast picks out the value base before the pointer becomes void, as the two bases lie at
    // different addresses in the object.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString SpinButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return spin()->buddy() ? spin()->buddy()->text() : QString();
    return QAccessibleWidget::text(t);
}

QVariant SpinButtonAccessible::currentValue() const
{
    const SpinButton *s = spin();
    return s->buddy() ? SpinButton::startValue(s->buddy()->text(), s->minimum(), s->maximum())
                      : s->value();
}

// A value outside the range is clamped before it is written; without a field nothing happens.
void SpinButtonAccessible::setCurrentValue(const QVariant &value)
{
    SpinButton *s = spin();
    if (s->buddy())
        s->buddy()->setText(QString::number(qBound(s->minimum(), value.toInt(), s->maximum())));
}

QVariant SpinButtonAccessible::maximumValue() const
{
    return spin()->maximum();
}

QVariant SpinButtonAccessible::minimumValue() const
{
    return spin()->minimum();
}

QVariant SpinButtonAccessible::minimumStepSize() const
{
    return 1;
}

QStringList SpinButtonAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                            << QAccessibleActionInterface::decreaseAction();
}

void SpinButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == QAccessibleActionInterface::increaseAction())
        spin()->stepUp();
    else if (actionName == QAccessibleActionInterface::decreaseAction())
        spin()->stepDown();
    else
        QAccessibleWidget::doAction(actionName);
}
