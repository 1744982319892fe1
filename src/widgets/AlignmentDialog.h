#pragma once

#include "model/alignment/AlignmentStore.h"

#include <QDialog>
#include <QLocale>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Options > Printer Alignment...: prints the alignment sheet on the printer in force, takes the
// four distances measured on it (in the user's locale), shows the correction they give in plain
// words and the one stored now, and saves or removes the printer's entry.
class AlignmentDialog : public QDialog
{
    Q_OBJECT

public:
    // Prints the sheet; returns an empty text, or why it was not printed.
    using PrintSheet = std::function<QString()>;

    AlignmentDialog(const QString &printer, QSizeF paper, AlignmentStore &store,
                    PrintSheet printSheet, QWidget *parent = nullptr,
                    const QLocale &locale = QLocale());

    // What the dialog says now: the computed correction or why the readings cannot be right,
    // the stored correction, and the outcome of the last print or save.
    [[nodiscard]] QString correctionText() const;
    [[nodiscard]] QString storedText() const;
    [[nodiscard]] QString statusText() const;

private:
    void readingsChanged();
    void printSheet();
    void save();
    void reset();
    void showStored();

    QString mPrinter;
    QSizeF mPaper;
    AlignmentStore &mStore;
    PrintSheet mPrintSheet;
    QLocale mLocale;
    QLineEdit *mFields[4] = {};
    QLabel *mCorrection = nullptr;
    QLabel *mStored = nullptr;
    QLabel *mStatus = nullptr;
    QPushButton *mSave = nullptr;
    QPushButton *mReset = nullptr;
    PrinterAlignment::Readings mReadings;
};
