#pragma once

#include "model/document/BookletSettings.h"

#include <QDialog>

class QComboBox;
class QPlainTextEdit;

// What the front cover booklet is: the single leaf as designed, a folded leaf, or a stapled
// booklet of 4 to 16 pages, and the notes (lyrics, credits) its inside pages carry after the
// track list. The dialog edits a value; the caller stores it on OK.
class BookletDialog : public QDialog
{
    Q_OBJECT

public:
    // shown: the page the front pane shows (1, the front cover, unless another was chosen).
    explicit BookletDialog(const BookletSettings &settings, int shown = 1,
                           QWidget *parent = nullptr);

    // The settings as the controls show them.
    [[nodiscard]] BookletSettings settings() const;
    // Closed with Print...: the settings are to be kept and the booklet printed.
    [[nodiscard]] bool printAsked() const { return mPrintAsked; }
    // The page to show in the front pane, whose picture and words are that page's.
    [[nodiscard]] int shownPage() const;

private:
    void updateEnabled();
    void updatePages();

    QComboBox *mKind;
    QComboBox *mPages;
    QComboBox *mShown;
    QPlainTextEdit *mNotes;
    bool mPrintAsked = false;
};
