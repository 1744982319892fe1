#pragma once

#include "model/document/LabelSettings.h"

#include <QDialog>

class MessageBoxes;
class MillimetreBox;
class QCheckBox;
class QComboBox;
class QPushButton;

// The label's settings: its shape, its hole (or none), the bleed and cut circles. The dialog
// edits a value; the caller stores it on OK. A typed value out of range is refused with a
// message and the last good one comes back, rather than being bent silently into the range.
// The back cover's fold lines are not here: they belong to the back cover's own menus.
class LabelSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    LabelSettingsDialog(const LabelSettings &settings, MessageBoxes &messages,
                        QWidget *parent = nullptr);
    ~LabelSettingsDialog() override;

    // The settings as the controls show them.
    [[nodiscard]] LabelSettings settings() const;

    // Closes only when every value is in its range.
    void accept() override;

private:
    void updateEnabled();
    // Says so and puts the last good value back when the box holds one out of its range;
    // false then.
    bool check(MillimetreBox &box);
    void leftBox(MillimetreBox &box);

    LabelSettings mOriginal;
    MessageBoxes &mMessages;
    QComboBox *mShape;
    QCheckBox *mNoHole;
    MillimetreBox *mHole;
    MillimetreBox *mBleed;
    QCheckBox *mCutLines;
    QPushButton *mCancel = nullptr;
    // A value refused as the box was left with Enter: the same key press must not close.
    bool mJustRefused = false;
};
