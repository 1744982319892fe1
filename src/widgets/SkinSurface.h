#pragma once

#include <QPixmap>
#include <QWidget>

// A window's client area: its own background colour, and over it the skin picture drawn at the
// top-left corner at its own size, neither stretched nor tiled, behind every control.
class SkinSurface : public QWidget
{
    Q_OBJECT

public:
    explicit SkinSurface(QWidget *parent = nullptr);
    void setBackgroundPicture(const QPixmap &picture);
    [[nodiscard]] QPixmap backgroundPicture() const { return mPicture; }
    void clearBackgroundPicture() { setBackgroundPicture(QPixmap()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap mPicture;
};
