#pragma once

#include "model/document/LabelSettings.h"
#include "model/document/PictureFill.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackList.h"

#include <QDialog>
#include <QImage>
#include <QSizeF>
#include <array>

class ColourDialog;
class MessageBoxes;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class TextBlockPanel;

// The words on the covers, one part at a time: the album's title, artist and spine words, the
// part's blocks and the chosen block's settings (TextBlockPanel), the back cover's track list,
// with a view of the part as it will print. The dialog edits a value; the caller puts it into
// the document on OK, and on Apply (applied()). Cancel or Esc with changes asks first whether
// to discard them, when there is a message box to ask with.
class TextDialog : public QDialog
{
    Q_OBJECT

public:
    // What the view shows of a part: its picture file, how it fills the box, the box in mm.
    struct View
    {
        QString picture;
        PictureFill::Mode fill = PictureFill::Mode::Stretch;
        QSizeF box;
        // What the pane shows, for when the file cannot be read (stretched to the box).
        QImage shown;
    };
    using Views = std::array<View, CoverText::partCount>;

    // The view's largest side in pixels.
    static constexpr int viewSide = 320;
    // What the window's title bar and frame may take of the screen's height (pixels).
    static constexpr int titleBarRoom = 40;
    // The window frame's two sides.
    static constexpr int frameRoom = 16;
    // Typing waits this long (ms) for the next key before the view is drawn again.
    static constexpr int redrawDelay = 120;

    TextDialog(const CoverText &text, int part, const Views &views, const LabelSettings &label,
               ColourDialog *colours, QWidget *parent = nullptr);
    ~TextDialog() override;

    // The words as the controls hold them, every part's.
    [[nodiscard]] CoverText text() const { return mText; }
    [[nodiscard]] int part() const { return mPart; }
    void setPart(int part);
    // The block chosen in the list; -1 for none.
    [[nodiscard]] int block() const;
    void setBlock(int index);
    // The view as last drawn, and drawing it now instead of after the delay.
    [[nodiscard]] QImage view() const { return mView; }
    void redraw();
    // The album's track list, shown on the back cover's view as it prints.
    void setTracks(const TrackList &tracks);
    // Where "Discard the changes?" is asked; none: Cancel discards without asking.
    void setMessages(MessageBoxes *messages) { mMessages = messages; }
    // Whether the words differ from those last applied (or given).
    [[nodiscard]] bool hasChanges() const { return mText != mApplied; }
    // The back cover's track list chosen instead of a block.
    void chooseTrackList();

    void reject() override;

    // A part's picture as it fills its box, without words, at pixelsPerMm; around fills what
    // lies around a round label.
    [[nodiscard]] static QImage partPicture(const View &view, int part, const LabelSettings &label,
                                            double pixelsPerMm, const QColor &around);
    // Every block and the track list in black or white, whichever reads on the pictures under
    // them: a new album's words.
    static void makeReadable(CoverText &text, const Views &views, const LabelSettings &label);

Q_SIGNALS:
    // Apply: the words as they stand, to be put into the document now.
    void applied(const CoverText &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showAlbum();
    void fillBlocks();
    void showBlock();
    void blockChanged();
    void albumChanged();
    void addBlock();
    void removeBlock();
    void apply();
    void scheduleRedraw();
    // The picture of the part as filled, at the view's scale; kept until the part changes.
    [[nodiscard]] QImage background(double pixelsPerMm) const;
    [[nodiscard]] QImage background(int part, double pixelsPerMm) const;
    // Black or white for the part's blocks (and its track list), by the picture under them.
    void makeReadable(int part, const QList<int> &blocks, bool trackList);
    [[nodiscard]] QSizeF box() const;
    [[nodiscard]] TextBlock *current();
    [[nodiscard]] const TextBlock *current() const;

    CoverText mText;
    CoverText mApplied;
    TrackList mTracks;
    bool mNewAlbum; // no title and no artist yet
    int mPart = 0;
    Views mViews;
    LabelSettings mLabel;
    MessageBoxes *mMessages = nullptr;
    bool mLoading = false;
    QImage mBackground;
    int mBackgroundPart = -1;
    int mSide = viewSide; // the view's largest side on this screen
    QImage mView;
    QTimer *mRedraw;

    QComboBox *mPartBox;
    QLineEdit *mTitle;
    QLineEdit *mArtist;
    QLineEdit *mSpine;
    QListWidget *mBlocks;
    QPushButton *mAdd;
    QPushButton *mRemove;
    QPushButton *mTrackList;
    TextBlockPanel *mPanel;
    QDialogButtonBox *mButtons;
    QLabel *mViewLabel;
};
