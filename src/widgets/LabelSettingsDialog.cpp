#include "widgets/LabelSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

LabelSettingsDialog::LabelSettingsDialog(const LabelSettings &settings, QWidget *parent)
    : QDialog(parent), mOriginal(settings), mShape(new QComboBox(this)),
      mNoHole(new QCheckBox(u"No hole (full-face label, printing on the disc)"_s, this)),
      mHole(new QDoubleSpinBox(this)), mBleed(new QDoubleSpinBox(this)),
      mCutLines(new QCheckBox(u"Print cut circles (for plain paper)"_s, this)),
      mFoldLines(new QCheckBox(u"Print the back cover's spine fold lines"_s, this))
{
    setObjectName(u"frmLabelSettings"_s);
    setWindowTitle(u"Label Shape"_s);
    mShape->setObjectName(u"cboShape"_s);
    mShape->addItem(u"Square, as designed"_s);
    mShape->addItem(u"Disc: round, with its hole"_s);
    mNoHole->setObjectName(u"chkNoHole"_s);
    mHole->setObjectName(u"spnHole"_s);
    mHole->setRange(LabelSettings::minimumHole, LabelSettings::maximumHole);
    mHole->setDecimals(1);
    mHole->setSuffix(u" mm"_s);
    mBleed->setObjectName(u"spnBleed"_s);
    mBleed->setRange(0.0, LabelSettings::maximumBleed);
    mBleed->setDecimals(1);
    mBleed->setSingleStep(0.5);
    mBleed->setSuffix(u" mm"_s);
    mBleed->setToolTip(u"How far the picture runs past the label's edge and into its hole, so "
                       u"a die-cut label shows no white rim."_s);
    mCutLines->setObjectName(u"chkCutLines"_s);
    mFoldLines->setObjectName(u"chkFoldLines"_s);

    mShape->setCurrentIndex(settings.isDisc() ? 1 : 0);
    mNoHole->setChecked(!settings.hole);
    mHole->setValue(settings.hole.value_or(LabelSettings::defaultHole));
    mBleed->setValue(settings.bleed);
    mCutLines->setChecked(settings.cutLines);
    mFoldLines->setChecked(settings.foldLines);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"buttons"_s);
    auto *form = new QFormLayout;
    form->addRow(u"Label shape:"_s, mShape);
    form->addRow(u"Hole diameter:"_s, mHole);
    form->addRow(QString(), mNoHole);
    form->addRow(u"Bleed:"_s, mBleed);
    form->addRow(QString(), mCutLines);
    form->addRow(QString(), mFoldLines);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mShape, &QComboBox::currentIndexChanged, this, &LabelSettingsDialog::updateEnabled);
    connect(mNoHole, &QCheckBox::toggled, this, &LabelSettingsDialog::updateEnabled);
    updateEnabled();
}

void LabelSettingsDialog::updateEnabled()
{
    const bool disc = mShape->currentIndex() == 1;
    mNoHole->setEnabled(disc);
    mHole->setEnabled(disc && !mNoHole->isChecked());
    mBleed->setEnabled(disc);
    mCutLines->setEnabled(disc);
}

LabelSettings LabelSettingsDialog::settings() const
{
    LabelSettings s = mOriginal;
    s.shape =
        mShape->currentIndex() == 1 ? LabelSettings::Shape::Disc : LabelSettings::Shape::Square;
    s.hole = mNoHole->isChecked() ? std::nullopt : std::optional<double>(mHole->value());
    // An unchanged hole keeps its exact value (the spin box shows tenths).
    if (mOriginal.hole && s.hole && std::abs(*mOriginal.hole - *s.hole) < 0.05)
        s.hole = mOriginal.hole;
    s.bleed = mBleed->value();
    if (std::abs(mOriginal.bleed - s.bleed) < 0.05)
        s.bleed = mOriginal.bleed;
    s.cutLines = mCutLines->isChecked();
    s.foldLines = mFoldLines->isChecked();
    return s;
}
