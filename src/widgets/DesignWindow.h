#pragma once

#include "model/document/CoverPart.h"
#include "model/document/Document.h"

#include <QDialog>
#include <QMetaObject>
#include <functional>
#include <memory>

class ColourDialog;
class MessageBoxes;
class PicturePane;
class QLabel;
class QScrollArea;

namespace Ui {
class frmDesign;
}

// One part of the cover shown large, to place its items by hand: the canvas in the middle, a
// zoom bar above it, and beside it the selected item's place, size and angle, the part's words,
// its picture's crop and turn and its colour. What is done here goes into the document at once,
// so the main window's fields and panes follow; OK (Return) and closing the window keep it,
// Cancel and Esc put the document back as it was, asking first when anything changed.
class DesignWindow : public QDialog
{
    Q_OBJECT

public:
    // An item of the part, in the order the item list shows them.
    enum class Item { Box, Block };

    DesignWindow(Document &document, CoverPart part, MessageBoxes &messages, ColourDialog *colours,
                 const PicturePane *pane, QWidget *parent = nullptr);
    ~DesignWindow() override;

    [[nodiscard]] CoverPart part() const { return mPart; }
    // "Front Cover", "Back Cover", "CD Label": as the title and undo name it.
    [[nodiscard]] static QString partTitle(CoverPart part);
    // The document differs from what it held when the window opened.
    [[nodiscard]] bool changed() const;
    // The document as the window found it.
    [[nodiscard]] const Document::Content &before() const { return mBefore; }

    // The item list's row chosen (0 the box, then the part's blocks in order); -1 for none.
    [[nodiscard]] int selected() const;
    void select(int row);

    // The canvas the window shows in its middle; the window owns it from here.
    void setCanvas(QWidget *canvas);
    [[nodiscard]] QWidget *canvas() const { return mCanvas; }

    // The words of the part are edited in a dialog of their own for now; the window asks the
    // caller to open it.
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
    void documentChanged(Document::Part part, int index);
    void fillItems();
    void showItem();
    void itemTyped();
    void setZoom(int percent);
    void fit();
    void realSize();
    [[nodiscard]] double realPixelsPerMm() const;
    void drawPlaceholder();
    void turnPicture();
    void mirrorPicture();
    void centrePicture();
    void enlargePicture(int percent);
    void showPicture();
    [[nodiscard]] QSizeF box() const;

    std::unique_ptr<Ui::frmDesign> mUi;
    Document &mDocument;
    CoverPart mPart;
    MessageBoxes &mMessages;
    ColourDialog *mColours;
    const PicturePane *mPane;
    Document::Content mBefore;
    EditWords mEditWords;
    QWidget *mCanvas = nullptr;
    // Until the canvas is there: the part as its pane shows it, at the zoom chosen.
    QScrollArea *mPlaceholder = nullptr;
    QLabel *mPlaceholderImage = nullptr;
    bool mLoading = false;
    bool mDone = false;
    bool mFitted = false;
    QMetaObject::Connection mFollow;
};
