#pragma once

#include "model/document/LayoutPresets.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SheetDrawing;

// Options > Layout Presets: a list of label sheets, case sizes and the user's own presets with a
// filter over it (maker and sheet code), what the chosen one is, where it prints on the paper in
// force and whether it fits, a way to the paper a sheet is made for, and Apply, Save current as
// and Cancel. The dialog changes nothing itself: after Apply (accepted) the caller takes
// applied() into the fields and the label settings; a paper chosen here is the caller's to keep
// or undo.
class PresetsDialog : public QDialog
{
    Q_OBJECT

public:
    // Puts the paper of the upright size in the orientation into force and gives its frame;
    // none, with why, when the printer does not take it.
    using SwitchPaper = std::function<std::optional<PaperFrame>(
        QSizeF upright, QPageLayout::Orientation orientation, QString *why)>;

    PresetsDialog(const PaperFrame &frame, const LayoutFields::Texts &fields,
                  const LabelSettings &label, const QString &userFile, QWidget *parent = nullptr,
                  SwitchPaper switchPaper = {});

    // The fractions of a millimetre the jobs add to the fields now (a preset's still in force),
    // kept in a preset saved from them.
    void setFine(const std::array<double, LayoutFields::size> &fine) { mFine = fine; }

    // What Apply chose; none before Apply.
    [[nodiscard]] const std::optional<PresetApplication> &applied() const { return mApplied; }
    // The preset Apply chose (a label of a sheet loads its whole sheet); none before Apply.
    [[nodiscard]] const std::optional<LayoutPreset> &appliedPreset() const
    {
        return mAppliedPreset;
    }
    // Opens on the sheet in force: the label of sheet sheetId that the fields hold, with the
    // labels used on it; nothing changes when the fields hold none of its labels.
    void showInForce(const QString &sheetId, const QList<int> &used);
    // Whether Print CD Label is to print the whole sheet of the label applied (every label,
    // or those chosen then), rather than that label alone as before.
    void setWholeSheet(bool whole);
    [[nodiscard]] bool wholeSheet() const;
    [[nodiscard]] const QList<LayoutPreset> &presets() const { return mPresets; }
    [[nodiscard]] const PaperFrame &frame() const { return mFrame; }
    // Whether the paper was switched from here.
    [[nodiscard]] bool paperSwitched() const { return mPaperSwitched; }

Q_SIGNALS:
    void presetSaved(const QString &name);

private:
    void reload(const QString &select);
    void filter();
    void markFits();
    void showCurrent();
    void showPaper();
    void showDrawing(const LayoutPreset *p);
    void switchPaper();
    void apply();
    void saveCurrent();
    [[nodiscard]] const LayoutPreset *current() const;

    PaperFrame mFrame;
    LayoutFields::Texts mFields;
    std::array<double, LayoutFields::size> mFine{};
    LabelSettings mLabel;
    QString mUserFile;
    SwitchPaper mSwitchPaper;
    bool mPaperSwitched = false;
    QList<LayoutPreset> mPresets;
    std::optional<PresetApplication> mApplied;
    std::optional<LayoutPreset> mAppliedPreset;
    QList<LayoutPreset> mSheets;
    QString mUsedSheet;
    QList<int> mUsed;

    QLineEdit *mFilter;
    QListWidget *mList;
    QLabel *mDescription;
    QLabel *mPaper;
    QPushButton *mPaperButton;
    QLineEdit *mName;
    QPushButton *mApply;
    QPushButton *mSave;
    SheetDrawing *mDrawing;
    QLabel *mSheetNote;
    QCheckBox *mWhole;
};
