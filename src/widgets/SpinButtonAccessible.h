#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class SpinButton;

// How assistive technology sees a spin button: a spin box whose value is its field's number,
// with increase and decrease actions that step it as the arrows do.
class SpinButtonAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SpinButtonAccessible(SpinButton *spin);

    // Registers the interface with Qt's accessibility; safe to call more than once.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;

    [[nodiscard]] QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    [[nodiscard]] QVariant maximumValue() const override;
    [[nodiscard]] QVariant minimumValue() const override;
    [[nodiscard]] QVariant minimumStepSize() const override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    [[nodiscard]] SpinButton *spin() const;
};
