#include "widgets/PresetsDialog.h"

#include "model/FinePositions.h"
#include "widgets/TabOrder.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

PresetsDialog::PresetsDialog(const PaperFrame &frame, const LayoutFields::Texts &fields,
                             const LabelSettings &label, const QString &userFile, QWidget *parent)
    : QDialog(parent), mFrame(frame), mFields(fields), mLabel(label), mUserFile(userFile),
      mList(new QListWidget(this)), mDescription(new QLabel(this)), mName(new QLineEdit(this)),
      mApply(new QPushButton(u"&Apply"_s, this)),
      mSave(new QPushButton(u"&Save current as"_s, this))
{
    setObjectName(u"frmPresets"_s);
    setWindowTitle(u"Layout Presets"_s);
    mList->setObjectName(u"lstPresets"_s);
    mDescription->setObjectName(u"lblDescription"_s);
    mDescription->setWordWrap(true);
    mDescription->setTextFormat(Qt::PlainText);
    mDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    mDescription->setMinimumHeight(110);
    mName->setObjectName(u"txtPresetName"_s);
    mName->setPlaceholderText(u"Name for the current fields"_s);
    mApply->setObjectName(u"cmdApply"_s);
    mSave->setObjectName(u"cmdSaveAs"_s);
    auto *cancel = new QPushButton(u"Cancel"_s, this);
    cancel->setObjectName(u"cmdCancel"_s);
    auto *help = new QLabel(LayoutPresets::help(), this);
    help->setObjectName(u"lblHelp"_s);
    help->setWordWrap(true);
    help->setTextFormat(Qt::PlainText);

    auto *save = new QHBoxLayout;
    save->addWidget(mName, 1);
    save->addWidget(mSave);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mApply);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mList, 1);
    layout->addWidget(mDescription);
    layout->addWidget(help);
    layout->addLayout(save);
    layout->addLayout(buttons);
    resize(520, 560);

    connect(mList, &QListWidget::currentRowChanged, this, &PresetsDialog::showCurrent);
    connect(mList, &QListWidget::itemDoubleClicked, this, &PresetsDialog::apply);
    connect(mApply, &QPushButton::clicked, this, &PresetsDialog::apply);
    connect(mSave, &QPushButton::clicked, this, &PresetsDialog::saveCurrent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    reload({});
    // As the dialog reads: the list, the name and its button, then Apply and Cancel.
    TabOrder::chain({mList, mName, mSave, mApply, cancel});
}

void PresetsDialog::reload(const QString &select)
{
    mPresets = LayoutPresets::all(mUserFile);
    mList->clear();
    int row = 0;
    for (int i = 0; i < mPresets.size(); ++i) {
        const LayoutPreset &p = mPresets[i];
        const QString prefix = p.kind == LayoutPreset::Kind::LabelSheet ? u"Label sheet: "_s
                               : p.kind == LayoutPreset::Kind::Cover    ? u"Case: "_s
                                                                        : u"Yours: "_s;
        mList->addItem(prefix + p.name);
        if (!select.isEmpty() && p.name == select)
            row = i;
    }
    mList->setCurrentRow(row);
    showCurrent();
}

const LayoutPreset *PresetsDialog::current() const
{
    const int row = mList->currentRow();
    return row >= 0 && row < mPresets.size() ? &mPresets[row] : nullptr;
}

void PresetsDialog::showCurrent()
{
    const LayoutPreset *p = current();
    mApply->setEnabled(false);
    if (!p) {
        mDescription->clear();
        return;
    }
    const PresetApplication a = LayoutPresets::apply(*p, mFrame, mFields, mLabel);
    QStringList lines{p->description};
    const QStringList listed = LayoutPresets::listing({*p});
    if (!listed.isEmpty())
        lines << u"On the paper: "_s + listed.first().section(u'\t', 3);
    QStringList set;
    for (const LayoutField &f : LayoutFields::all())
        if (a.fields[std::size_t(f.line)] != mFields[std::size_t(f.line)])
            set << u"%1 %2"_s.arg(QString(f.accessible), a.fields[std::size_t(f.line)]);
    if (!set.isEmpty())
        lines << u"Sets on %1: %2."_s.arg(mFrame.name, set.join(u", "_s));
    if (a.rounding > 0.05)
        lines << u"The fields hold whole millimetres (up to %1 mm off the sheet); the "
                 u"fraction is kept beside them and printed while they stay as set."_s.arg(
                     QString::number(a.rounding, 'f', 2));
    if (!a.fits())
        lines << u"Does not fit: "_s + a.problems.join(u"; "_s) + u'.';
    mDescription->setText(lines.join(u'\n'));
    mApply->setEnabled(a.fits());
}

void PresetsDialog::apply()
{
    const LayoutPreset *p = current();
    if (!p)
        return;
    PresetApplication a = LayoutPresets::apply(*p, mFrame, mFields, mLabel);
    if (!a.fits())
        return;
    mApplied = std::move(a);
    accept();
}

void PresetsDialog::saveCurrent()
{
    QString why;
    const std::optional<LayoutPreset> preset = LayoutPresets::fromFields(
        mName->text(), mFields, mLabel, mFrame, &why, FinePositions::inForce().remainders(mFields));
    if (!preset) {
        mDescription->setText(u"Not saved: %1."_s.arg(why));
        mName->setFocus();
        return;
    }
    const FileResult written = LayoutPresets::saveUser(mUserFile, *preset);
    if (!written) {
        mDescription->setText(u"Not saved: %1."_s.arg(written.error));
        return;
    }
    mName->clear();
    reload(preset->name);
    Q_EMIT presetSaved(preset->name);
}
