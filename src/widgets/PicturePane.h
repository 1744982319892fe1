#pragma once

#include "model/document/PartPicture.h"
#include "model/document/PictureFill.h"
#include "model/page/PageDescription.h"
#include "model/page/PictureResolution.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <functional>

class QPainter;

// A picture pane: shows its picture as it fills its printed box, drawn over the whole pane.
// Stretched (the designed way) it covers the pane, proportions not kept; fitted or cropped, it
// is placed as in the box and the box is then stretched to the pane, so bands and cut-off
// edges show in the proportions they print with. It keeps only a copy scaled for display,
// never the full-size picture; its tool tip tells the picture's size and how sharp it prints,
// a small mark in its bottom right corner warns of a soft print, and one in its bottom left
// of a stretch that squeezes the picture; a click on that one opens the pane's context menu,
// where Fit and Crop are. A double click elsewhere on it is told, to open the part's design.
class PicturePane : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool framed READ framed WRITE setFramed)

public:
    explicit PicturePane(QWidget *parent = nullptr);

    // Takes a display copy of one of the program's own pictures (the built-in and default
    // ones), scaled down to at most twice the pane's size. Such a blank placeholder is filled
    // like any picture but not rated: its resolution would only be a false alarm.
    void setPicture(const QImage &picture);
    // Takes an already scaled display copy of a picture the user opened as it is; pictureSize
    // is the full picture's pixel size, which the tool tip and the soft-print mark rate. Not
    // rated without one.
    void setDisplayCopy(const QImage &copy, QSize pictureSize = {});
    [[nodiscard]] QImage displayCopy() const { return mCopy; }
    // The largest copy worth keeping for this pane (covers high-DPI screens).
    [[nodiscard]] QSize displaySize() const;
    [[nodiscard]] QSize pictureSize() const { return mPictureSize; }
    // True for a picture the user opened, false for the program's own placeholders.
    [[nodiscard]] bool rated() const { return mRated; }

    // How the picture fills its box, and the box's printed size in mm (empty when the fields
    // give none).
    void setFill(PictureFill::Mode mode, QSizeF boxMm);
    [[nodiscard]] PictureFill::Mode fillMode() const { return mMode; }
    // How the picture was placed in its box by hand (its crop offset, zoom, turn and mirror;
    // the rest of the value is not read) and the colour under it (invalid: the paper's white).
    void setPlacement(const PartPicture &placed, const QColor &background);
    [[nodiscard]] const PartPicture &placement() const { return mPlaced; }
    [[nodiscard]] QColor background() const { return mBackground; }
    [[nodiscard]] QSizeF boxMillimetres() const { return mBoxMm; }
    [[nodiscard]] PictureResolution resolution() const;
    // True while the warning mark shows: the picture prints below PictureResolution::softBelow.
    [[nodiscard]] bool warnsSoft() const { return mRated && resolution().soft(); }
    // True while the squeeze mark shows: stretched more than
    // PictureResolution::noticeableDistortion out of its proportions.
    [[nodiscard]] bool warnsSqueezed() const;
    // Where the squeeze mark is drawn and clicked, in the pane's coordinates.
    [[nodiscard]] QRect squeezeMark() const;

    // How the display copy is shown (the label as it will print); none: as it is.
    using Look = std::function<QImage(const QImage &)>;
    void setLook(Look look);
    // What the pane paints.
    [[nodiscard]] QImage shownImage() const { return mLook ? mShown : mCopy; }

    // The part's words as they will print: Text items in mm of a box of boxMm with its
    // top-left corner at (0, 0), drawn over the picture with the box stretched to the pane as
    // the picture is. An empty page draws none.
    void setWords(const PageDescription &words, QSizeF boxMm);
    [[nodiscard]] const PageDescription &words() const { return mWords; }
    // Paints the items of a page in mm of a box of boxMm onto target, the box stretched to it.
    static void paintWords(QPainter &painter, const PageDescription &words, QSizeF boxMm,
                           const QRectF &target);

    [[nodiscard]] bool framed() const { return mFramed; }
    void setFramed(bool framed);

Q_SIGNALS:
    void pictureChanged();
    // A double click with the left button anywhere but on the squeeze mark.
    void doubleClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void takeCopy(const QImage &copy, QSize pictureSize, bool rated);
    // The pane's picture placed by hand in a box of box mm, as the pane shows it.
    [[nodiscard]] QImage placedImage(QSizeF box) const;
    void describe();

    QImage mCopy;
    QSize mPictureSize;
    bool mRated = false;
    PictureFill::Mode mMode = PictureFill::Mode::Stretch;
    PartPicture mPlaced;
    QColor mBackground;
    QSizeF mBoxMm{0, 0}; // none until the fields give one
    Look mLook;
    QImage mShown; // mCopy as mLook shows it
    bool mFramed = false;
    PageDescription mWords;
    QSizeF mWordsBox;
};
