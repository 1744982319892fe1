#pragma once

#include "model/page/SheetPhoto.h"
#include "model/page/SheetScanner.h"
#include "model/printer/AlignmentStore.h"

#include <QDialog>
#include <QLocale>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Options > Printer Alignment...: prints the alignment sheet on the printer in force, takes the
// four distances measured on it (in the user's locale), shows the correction they give in plain
// words and the one stored now, and saves or removes the printer's entry. The readings can also
// come from a photo or a scan of the sheet, shown beside them with what was found drawn over it.
class AlignmentDialog : public QDialog
{
    Q_OBJECT

public:
    // Prints the sheet; returns an empty text, or why it was not printed.
    using PrintSheet = std::function<QString()>;
    // The photo the user chooses; none when cancelled.
    using ChoosePhoto = std::function<std::optional<QString>()>;
    // A scan of the sheet (SheetScanner::scan in the program).
    using ScanSheet = std::function<SheetScanner::Result()>;

    AlignmentDialog(const QString &printer, QSizeF paper, AlignmentStore &store,
                    PrintSheet printSheet, QWidget *parent = nullptr,
                    const QLocale &locale = QLocale());

    // What the dialog says now: the computed correction or why the readings cannot be right,
    // the stored correction, and the outcome of the last print or save.
    [[nodiscard]] QString correctionText() const;
    [[nodiscard]] QString storedText() const;
    [[nodiscard]] QString statusText() const;

    // Where "Read a Photo of the Sheet..." and "Scan the Sheet..." get their picture; each
    // button is greyed until it has one.
    void setPhotoSources(ChoosePhoto choosePhoto, ScanSheet scanSheet);
    // What the last photo or scan gave, drawn beside the readings.
    [[nodiscard]] const SheetPhoto::Result &photoResult() const { return mPhotoResult; }

private:
    void readingsChanged();
    void printSheet();
    void save();
    void reset();
    void showStored();
    void readPhoto();
    void scanSheet();
    void showPhoto(const SheetPhoto::Result &result, const QString &source);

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
    ChoosePhoto mChoosePhoto;
    ScanSheet mScanSheet;
    QPushButton *mReadPhoto = nullptr;
    QPushButton *mScan = nullptr;
    QLabel *mPhoto = nullptr;
    SheetPhoto::Result mPhotoResult;
};
