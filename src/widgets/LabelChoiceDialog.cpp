/*
 * Asks which labels of a sheet to print. The constructor turns the offer into a sentence, a
 * drawing of the sheet and one check box per label, with the used ones left unticked. Each toggle
 * runs update, which takes the ticked numbers from chosen, marks them in the drawing and allows
 * Print only when there are some. Label numbers start at 1, while the list of boxes starts at 0.
 */
#include "widgets/LabelChoiceDialog.h"

#include "widgets/SheetDrawing.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

LabelChoiceDialog::LabelChoiceDialog(const LabelChoice &offer, QWidget *parent)
    : QDialog(parent), mDrawing(new SheetDrawing(this))
{
    setObjectName(u"frmLabelChoice"_s);
    setWindowTitle(u"Print CD Label"_s);
    const LayoutPreset &sheet = offer.sheet.sheet;
    auto *says = new QLabel(this);
    says->setObjectName(u"lblLabelChoice"_s);
    says->setWordWrap(true);
    // A sheet name holding markup characters is shown as it is written.
    says->setTextFormat(Qt::PlainText);
    says->setText(
        offer.used.isEmpty() ? u"%1: which labels of the sheet to print?"_s.arg(sheet.name)
        : offer.used.size() == 1
            ? u"%1: label %2 of the sheet is printed already; the rest are ticked."_s.arg(
                  sheet.name, SheetLabels::text(offer.used))
            : u"%1: labels %2 of the sheet are printed already; the rest are ticked."_s.arg(
                  sheet.name, SheetLabels::text(offer.used)));
    // A sheet without a paper size is drawn as A4, and one that says nothing of a hole passes on
    // an empty value.
    mDrawing->setSheet(sheet.paper.value_or(QSizeF(210, 297)), sheet.places,
                       sheet.hole.value_or(std::nullopt));
    mDrawing->setUsed(offer.used);
    mDrawing->setMinimumSize(150, 200);

    auto *boxes = new QGridLayout;
    // Five labels or more go in two columns, filled row by row: label 5 starts the third row.
    const int across = offer.sheet.count() > 4 ? 2 : 1;
    for (int n = 1; n <= offer.sheet.count(); ++n) {
        auto *box = new QCheckBox(SheetLabels::name(offer.sheet, n), this);
        // "&1" ... for the first nine.
        if (n <= 9)
            box->setText(u"Label &%1"_s.arg(n) +
                         SheetLabels::name(offer.sheet, n).mid(QStringLiteral("label 1").size()));
        box->setObjectName(u"chkLabel%1"_s.arg(n));
        // Ticked before the signal is connected, because update uses mPrint, which is not set
        // until the buttons are made below.
        box->setChecked(!offer.used.contains(n));
        connect(box, &QCheckBox::toggled, this, &LabelChoiceDialog::update);
        boxes->addWidget(box, (n - 1) / across, (n - 1) % across);
        mLabels << box;
    }
    auto *buttons = new QDialogButtonBox(this);
    mPrint = buttons->addButton(u"&Print"_s, QDialogButtonBox::AcceptRole);
    mPrint->setObjectName(u"cmdPrint"_s);
    QPushButton *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"cmdCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(says);
    side->addLayout(boxes);
    side->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(mDrawing, 1);
    row->addLayout(side, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    // Brings the drawing and Print in line with the first ticks; if every label is used, Print
    // starts disabled.
    update();
}

QList<int> LabelChoiceDialog::chosen() const
{
    QList<int> out;
    // Gives label numbers in rising order: ticks on the first and third box give 1 and 3.
    for (qsizetype i = 0; i < mLabels.size(); ++i)
        if (mLabels[i]->isChecked())
            out << int(i) + 1;
    return out;
}

// Hides QWidget::update within this class, so calling it by this name does not ask for a repaint
// of the dialog.
void LabelChoiceDialog::update()
{
    const QList<int> ticked = chosen();
    mDrawing->setMarked(ticked);
    mPrint->setEnabled(!ticked.isEmpty());
}
