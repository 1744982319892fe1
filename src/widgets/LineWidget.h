#pragma once

#include <QColor>
#include <QWidget>

// A straight horizontal line one pixel (or lineWidth pixels) thick across the widget's width.
class LineWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(int lineWidth READ lineWidth WRITE setLineWidth)

public:
    explicit LineWidget(QWidget *parent = nullptr);
    [[nodiscard]] QColor lineColor() const { return mColor; }
    void setLineColor(const QColor &colour);
    [[nodiscard]] int lineWidth() const { return mWidth; }
    void setLineWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mColor = Qt::black;
    int mWidth = 1;
};
