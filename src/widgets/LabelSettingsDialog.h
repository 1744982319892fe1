#pragma once

#include "model/LabelSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// Label and fold-line settings: the label's shape, its hole (or none), the bleed, cut circles
// and the tray card's fold lines. The dialog edits a value; the caller stores it on OK.
class LabelSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LabelSettingsDialog(const LabelSettings &settings, QWidget *parent = nullptr);

    // The settings as the controls show them.
    [[nodiscard]] LabelSettings settings() const;

private:
    void updateEnabled();

    LabelSettings mOriginal;
    QComboBox *mShape;
    QCheckBox *mNoHole;
    QDoubleSpinBox *mHole;
    QDoubleSpinBox *mBleed;
    QCheckBox *mCutLines;
    QCheckBox *mFoldLines;
};
