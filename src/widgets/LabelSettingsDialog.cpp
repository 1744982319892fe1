#include "widgets/LabelSettingsDialog.h"

#include "platform/MessageBoxes.h"
#include "widgets/TabOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// A millimetre box that takes any number typed, so that a value out of range can be refused
// with a word instead of being clamped or dropped as the keys are pressed; the arrows stay
// within the range.
class MillimetreBox : public QDoubleSpinBox
{
public:
    MillimetreBox(const QString &what, double minimum, double maximum, QWidget *parent)
        : QDoubleSpinBox(parent), mWhat(what), mMinimum(minimum), mMaximum(maximum)
    {
        setRange(-99999.0, 99999.0);
        setDecimals(1);
        setSuffix(u" mm"_s);
    }

    [[nodiscard]] QString what() const { return mWhat; }
    [[nodiscard]] double minimum() const { return mMinimum; }
    [[nodiscard]] double maximum() const { return mMaximum; }
    [[nodiscard]] bool inRange() const { return value() >= mMinimum && value() <= mMaximum; }
    [[nodiscard]] double lastGood() const { return mGood; }
    void keep() { mGood = value(); }
    void putBack() { setValue(mGood); }
    void start(double v)
    {
        setValue(std::clamp(v, mMinimum, mMaximum));
        keep();
    }

    void stepBy(int steps) override
    {
        QDoubleSpinBox::stepBy(steps);
        setValue(std::clamp(value(), mMinimum, mMaximum));
        keep();
    }

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (isReadOnly())
            return enabled;
        if (value() > mMinimum)
            enabled |= StepDownEnabled;
        if (value() < mMaximum)
            enabled |= StepUpEnabled;
        return enabled;
    }

private:
    QString mWhat;
    double mMinimum, mMaximum;
    double mGood = 0.0;
};

LabelSettingsDialog::LabelSettingsDialog(const LabelSettings &settings, MessageBoxes &messages,
                                         QWidget *parent)
    : QDialog(parent), mOriginal(settings), mMessages(messages), mShape(new QComboBox(this)),
      mNoHole(new QCheckBox(u"No hole (full-face label, printing on the disc)"_s, this)),
      mHole(new MillimetreBox(u"The hole's diameter"_s, LabelSettings::minimumHole,
                              LabelSettings::maximumHole, this)),
      mBleed(new MillimetreBox(u"The bleed"_s, 0.0, LabelSettings::maximumBleed, this)),
      mCutLines(new QCheckBox(u"Print cut circles (for plain paper)"_s, this))
{
    setObjectName(u"frmLabelSettings"_s);
    setWindowTitle(u"Label Shape"_s);
    mShape->setObjectName(u"cboShape"_s);
    mShape->addItem(u"Square, as designed"_s);
    mShape->addItem(u"Disc: round, with its hole"_s);
    mNoHole->setObjectName(u"chkNoHole"_s);
    mHole->setObjectName(u"spnHole"_s);
    mBleed->setObjectName(u"spnBleed"_s);
    mBleed->setSingleStep(0.5);
    mBleed->setToolTip(u"How far the picture runs past the label's edge and into its hole, so "
                       u"a die-cut label shows no white rim."_s);
    mCutLines->setObjectName(u"chkCutLines"_s);

    mShape->setCurrentIndex(settings.isDisc() ? 1 : 0);
    mNoHole->setChecked(!settings.hole);
    mHole->start(settings.hole.value_or(LabelSettings::defaultHole));
    mBleed->start(settings.bleed);
    mCutLines->setChecked(settings.cutLines);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"buttons"_s);
    mCancel = buttons->button(QDialogButtonBox::Cancel);
    auto *form = new QFormLayout;
    form->addRow(u"Label shape:"_s, mShape);
    form->addRow(u"Hole diameter:"_s, mHole);
    form->addRow(QString(), mNoHole);
    form->addRow(u"Bleed:"_s, mBleed);
    form->addRow(QString(), mCutLines);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Top to bottom, as the rows read; the buttons as their box lays them out.
    TabOrder::chain(QList<QWidget *>{mShape, mHole, mNoHole, mBleed, mCutLines} +
                    TabOrder::buttons(*buttons));

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mShape, &QComboBox::currentIndexChanged, this, &LabelSettingsDialog::updateEnabled);
    connect(mNoHole, &QCheckBox::toggled, this, &LabelSettingsDialog::updateEnabled);
    for (MillimetreBox *box : {mHole, mBleed})
        connect(box, &QAbstractSpinBox::editingFinished, this, [this, box] { leftBox(*box); });
    updateEnabled();
}

LabelSettingsDialog::~LabelSettingsDialog() = default;

void LabelSettingsDialog::updateEnabled()
{
    const bool disc = mShape->currentIndex() == 1;
    mNoHole->setEnabled(disc);
    mHole->setEnabled(disc && !mNoHole->isChecked());
    mBleed->setEnabled(disc);
    mCutLines->setEnabled(disc);
}

bool LabelSettingsDialog::check(MillimetreBox &box)
{
    if (!box.isEnabled() || box.inRange()) {
        box.keep();
        return true;
    }
    const QLocale locale;
    const QString typed = box.textFromValue(box.value());
    box.putBack();
    mMessages.inform(this,
                     u"%1 is from %2 to %3 mm; %4 mm is not.\n\nIt stays at %5 mm."_s.arg(
                         box.what(), locale.toString(box.minimum()), locale.toString(box.maximum()),
                         typed, box.textFromValue(box.lastGood())),
                     windowTitle(), MessageBoxes::Icon::Exclamation);
    box.setFocus(Qt::OtherFocusReason);
    box.selectAll();
    return false;
}

void LabelSettingsDialog::leftBox(MillimetreBox &box)
{
    // Leaving for Cancel, or for another window, is not the moment for a message: OK checks
    // again.
    const QWidget *next = QApplication::focusWidget();
    if (next && (next == mCancel || !isAncestorOf(next)))
        return;
    if (!check(box)) {
        mJustRefused = true;
        QTimer::singleShot(0, this, [this] { mJustRefused = false; });
    }
}

void LabelSettingsDialog::accept()
{
    if (mJustRefused) {
        mJustRefused = false;
        return;
    }
    for (MillimetreBox *box : {mHole, mBleed})
        if (!check(*box))
            return;
    QDialog::accept();
}

LabelSettings LabelSettingsDialog::settings() const
{
    LabelSettings s = mOriginal;
    s.shape =
        mShape->currentIndex() == 1 ? LabelSettings::Shape::Disc : LabelSettings::Shape::Square;
    s.hole = mNoHole->isChecked()
                 ? std::nullopt
                 : std::optional<double>(mHole->inRange() ? mHole->value() : mHole->lastGood());
    // An unchanged hole keeps its exact value (the spin box shows tenths).
    if (mOriginal.hole && s.hole && std::abs(*mOriginal.hole - *s.hole) < 0.05)
        s.hole = mOriginal.hole;
    s.bleed = mBleed->inRange() ? mBleed->value() : mBleed->lastGood();
    if (std::abs(mOriginal.bleed - s.bleed) < 0.05)
        s.bleed = mOriginal.bleed;
    s.cutLines = mCutLines->isChecked();
    return s;
}
