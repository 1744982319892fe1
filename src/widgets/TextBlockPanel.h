#pragma once

#include "model/document/LabelSettings.h"
#include "model/text/CoverText.h"

#include <QSizeF>
#include <QWidget>
#include <array>

class ColourDialog;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The controls of one item of a part's words: a block (its words, font, sizes, colour, place,
// turn, outline and shadow, an arc's distance from the edge, start and span) or the back
// cover's track list (font, sizes, colour, columns, place). The Text dialog and the design
// view's side panel both show it. It edits a copy of the words: set them, the part and the
// item; it says changed() after each change the user makes, and text() then holds it. Setting
// values never says changed().
class TextBlockPanel : public QWidget
{
    Q_OBJECT

public:
    // The item index of the back cover's track list.
    static constexpr int trackList = -2;

    explicit TextBlockPanel(QWidget *parent = nullptr);
    ~TextBlockPanel() override;

    // The colour dialog the colour buttons ask; none: they do nothing.
    void setColourDialog(ColourDialog *colours) { mColours = colours; }

    // Every part's words; the controls show the current item's values.
    void setText(const CoverText &text);
    [[nodiscard]] const CoverText &text() const { return mText; }
    // The part (0 front, 1 back, 2 label), its box as it prints (mm; places are shown in mm
    // of it) and the label's shape (an arc curves only on a round label).
    void setPart(int part, const QSizeF &box, const LabelSettings &label);
    [[nodiscard]] int part() const { return mPart; }
    // A block of the part by index, trackList (the back cover only), or -1 for none.
    void setBlock(int index);
    [[nodiscard]] int block() const { return mBlock; }

    // The controls in the order Tab takes them: those of the first page, and the later ones
    // (the page's tabs, then the second page).
    [[nodiscard]] QList<QWidget *> firstControls() const;
    [[nodiscard]] QList<QWidget *> laterControls() const;
    // The first control of the words, for a new block.
    [[nodiscard]] QWidget *wordsControl() const;

Q_SIGNALS:
    void changed();

private:
    void showValues();
    void edited();
    void showPlace();
    void updateEnabled();
    void chooseColour(QColor &colour, QPushButton *button);
    void showColour(const QColor &colour, QPushButton *button);
    [[nodiscard]] bool placed() const;
    [[nodiscard]] QRectF placeShare() const;
    [[nodiscard]] TextBlock *current();
    [[nodiscard]] const TextBlock *current() const;
    [[nodiscard]] bool onTracks() const { return mBlock == trackList && mPart == 1; }

    CoverText mText;
    int mPart = 0;
    int mBlock = -1;
    QSizeF mBox;
    LabelSettings mLabel;
    ColourDialog *mColours = nullptr;
    bool mLoading = false;
    QColor mColour, mOutlineColour, mShadowColour;
    QString mShownFamily; // the font the combo box showed for the item

    QTabWidget *mPages;
    QPlainTextEdit *mWords;
    QFontComboBox *mFont;
    QDoubleSpinBox *mSize;
    QCheckBox *mFit;
    QDoubleSpinBox *mMinimum;
    QCheckBox *mBold;
    QCheckBox *mItalic;
    QPushButton *mColourButton;
    QComboBox *mAlign;
    QCheckBox *mShown;
    QCheckBox *mCurved;
    QCheckBox *mTurned;
    std::array<QDoubleSpinBox *, 4> mPlace; // left, top, width, height
    QDoubleSpinBox *mAngle;
    QCheckBox *mOutline;
    QPushButton *mOutlineColourButton;
    QDoubleSpinBox *mOutlineWidth;
    QCheckBox *mShadow;
    QPushButton *mShadowColourButton;
    QDoubleSpinBox *mShadowRight;
    QDoubleSpinBox *mShadowDown;
    QDoubleSpinBox *mArcInset;
    QDoubleSpinBox *mArcStart;
    QDoubleSpinBox *mArcSpan;
    QSpinBox *mColumns;
};
