#pragma once

#include <QColor>
#include <QWidget>

// A rectangle, rounded rectangle or circle drawn on the window: a plate behind a group of
// controls, or an outline. It takes no mouse input, so it never hides what lies under it.
class ShapeWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Form form READ form WRITE setForm)
    Q_PROPERTY(bool filled READ filled WRITE setFilled)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)

public:
    enum Form { Rectangle, RoundedRectangle, Circle };
    Q_ENUM(Form)

    explicit ShapeWidget(QWidget *parent = nullptr);

    [[nodiscard]] Form form() const { return mForm; }
    void setForm(Form form);
    [[nodiscard]] bool filled() const { return mFilled; }
    void setFilled(bool filled);
    [[nodiscard]] QColor fillColor() const { return mFillColor; }
    void setFillColor(const QColor &colour);
    [[nodiscard]] QColor borderColor() const { return mBorderColor; }
    void setBorderColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form mForm = Rectangle;
    bool mFilled = true;
    QColor mFillColor = Qt::black;
    QColor mBorderColor = Qt::black;
};
