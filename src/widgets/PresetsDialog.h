#pragma once

#include "model/LayoutPresets.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Options > Layout Presets: a list of label sheets, case sizes and the user's own presets, what
// the chosen one is and whether it fits the paper in force, and Apply, Save current as and
// Cancel. The dialog changes nothing itself: after Apply (accepted) the caller takes applied()
// into the fields and the label settings.
class PresetsDialog : public QDialog
{
    Q_OBJECT

public:
    PresetsDialog(const PaperFrame &frame, const LayoutFields::Texts &fields,
                  const LabelSettings &label, const QString &userFile, QWidget *parent = nullptr);

    // What Apply chose; none before Apply.
    [[nodiscard]] const std::optional<PresetApplication> &applied() const { return mApplied; }
    [[nodiscard]] const QList<LayoutPreset> &presets() const { return mPresets; }

Q_SIGNALS:
    void presetSaved(const QString &name);

private:
    void reload(const QString &select);
    void showCurrent();
    void apply();
    void saveCurrent();
    [[nodiscard]] const LayoutPreset *current() const;

    PaperFrame mFrame;
    LayoutFields::Texts mFields;
    LabelSettings mLabel;
    QString mUserFile;
    QList<LayoutPreset> mPresets;
    std::optional<PresetApplication> mApplied;

    QListWidget *mList;
    QLabel *mDescription;
    QLineEdit *mName;
    QPushButton *mApply;
    QPushButton *mSave;
};
