#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// A picture pane: shows its picture stretched over the whole pane, proportions not kept.
// It keeps only a copy scaled for display, never the full-size picture.
class PicturePane : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool framed READ framed WRITE setFramed)

public:
    explicit PicturePane(QWidget *parent = nullptr);

    // Takes a display copy of the picture, scaled down to at most twice the pane's size.
    void setPicture(const QImage &picture);
    // Takes an already scaled display copy as it is.
    void setDisplayCopy(const QImage &copy);
    [[nodiscard]] QImage displayCopy() const { return mCopy; }
    // The largest copy worth keeping for this pane (covers high-DPI screens).
    [[nodiscard]] QSize displaySize() const;

    // How the display copy is shown (the label as it will print); none: as it is.
    using Look = std::function<QImage(const QImage &)>;
    void setLook(Look look);
    // What the pane paints.
    [[nodiscard]] QImage shownImage() const { return mLook ? mShown : mCopy; }

    [[nodiscard]] bool framed() const { return mFramed; }
    void setFramed(bool framed);

Q_SIGNALS:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage mCopy;
    Look mLook;
    QImage mShown; // mCopy as mLook shows it
    bool mFramed = false;
};
