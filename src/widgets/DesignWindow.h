#pragma once

#include "model/document/CoverPart.h"
#include "model/document/Document.h"
#include "model/page/DesignItem.h"

#include <QDialog>
#include <QMetaObject>
#include <functional>
#include <memory>

class ColourDialog;
class DesignCanvas;
class DocumentHistory;
class MessageBoxes;
class TextBlockPanel;

namespace Ui {
class frmDesign;
}

// One part of the cover shown large, to place its items by hand: the canvas in the middle, a
// zoom bar above it, and beside it the selected item's place, size and angle, the album's
// words and the part's blocks (the words' own controls, TextBlockPanel), its picture's crop and
// turn and its colour. What is done here goes into the document at once,
// so the main window's fields and panes follow; OK (Return) and closing the window keep it,
// Cancel and Esc put the document back as it was, asking first when anything changed.
class DesignWindow : public QDialog
{
    Q_OBJECT

public:
    // history may be null: the canvas then makes its changes without steps of their own.
    DesignWindow(Document &document, DocumentHistory *history, CoverPart part,
                 MessageBoxes &messages, ColourDialog *colours, QWidget *parent = nullptr);
    ~DesignWindow() override;

    [[nodiscard]] CoverPart part() const { return mPart; }
    // "Front Cover", "Back Cover", "CD Label": as the title and undo name it.
    [[nodiscard]] static QString partTitle(CoverPart part);
    // The document differs from what it held when the window opened.
    [[nodiscard]] bool changed() const;
    // The document as the window found it.
    [[nodiscard]] const Document::Content &before() const { return mBefore; }

    // The item list's row chosen, in the canvas's order (the picture first, then the shown
    // blocks, the track list); -1 for none.
    [[nodiscard]] int selected() const;
    void select(int row);

    [[nodiscard]] DesignCanvas &canvas() const { return *mCanvas; }

    // Text... opens the Text dialog at the part (the album's words and blocks, all parts at
    // once); the window asks the caller to open it.
    using EditWords = std::function<void(CoverPart part)>;
    void setEditWords(EditWords edit) { mEditWords = std::move(edit); }

public Q_SLOTS:
    void accept() override;
    // Asks "Discard the changes?" when anything changed; on yes the document is put back.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void documentChanged(Document::Part part);
    void fillItems();
    void selectionChanged();
    void showItem();
    void itemTyped();
    void showZoom(double percent);
    void enlargePicture(int percent);
    void showPicture();
    void showWords();
    void albumTyped();
    void addBlock();
    // Gives the part's blocks (by index) and, with trackList, the track list black or white,
    // whichever reads on what the part prints under them.
    void makeReadable(CoverText &text, CoverPart part, const QList<int> &blocks,
                      bool trackList) const;
    void removeBlock();
    void chooseBackground();
    void showBackground();

    std::unique_ptr<Ui::frmDesign> mUi;
    Document &mDocument;
    CoverPart mPart;
    MessageBoxes &mMessages;
    ColourDialog *mColours;
    Document::Content mBefore;
    EditWords mEditWords;
    DesignCanvas *mCanvas;
    TextBlockPanel *mWords;
    // The panel's own change on its way into the document: the panel holds it already.
    bool mApplyingWords = false;
    // What each row of the item list stands for.
    QList<DesignItem> mItems;
    bool mLoading = false;
    // The album had no title or artist when the window opened: the first typed are a new
    // album's, whose words all take black or white.
    bool mNewAlbum = false;
    bool mDone = false;
    bool mSplit = false; // the splitter's first sizes are set
    int mPanelWidth = 0; // what the side panel needs with the words' controls shown
    QMetaObject::Connection mFollow;
};
