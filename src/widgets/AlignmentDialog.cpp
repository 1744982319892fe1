/*
 * Turns four distances measured on a printed sheet into a correction and stores it for the
 * printer. Whether typed, stored earlier or taken from a photo or a scan, the readings go through
 * the four text fields, whose textChanged signal runs readingsChanged(). That method parses the
 * texts, fills mReadings, words the correction and decides whether Save is enabled, so save() can
 * use mReadings as they are. Printing the sheet, choosing a photo and scanning are functions
 * handed in by the caller. A successful save or reset closes the dialog.
 */
#include "widgets/AlignmentDialog.h"

#include "widgets/TabOrder.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *wrappingLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text, so that a printer name or an error message containing markup characters is shown
    // as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The store is kept by reference and must outlive the dialog. The fields get their stored values
// last, because setText() runs readingsChanged(), which uses mCorrection and mSave.
AlignmentDialog::AlignmentDialog(const QString &printer, QSizeF paper, AlignmentStore &store,
                                 PrintSheet printSheet, QWidget *parent, const QLocale &locale)
    : QDialog(parent), mPrinter(printer), mPaper(paper), mStore(store),
      mPrintSheet(std::move(printSheet)), mLocale(locale)
{
    setObjectName(u"frmAlignment"_s);
    setWindowTitle(u"Printer Alignment"_s);
    // The readings and buttons on the left; a photo, once read, on their right.
    auto *columns = new QHBoxLayout(this);
    auto *layout = new QVBoxLayout;
    columns->addLayout(layout, 1);
    mPhoto = new QLabel(this);
    mPhoto->setObjectName(u"lblPhoto"_s);
    mPhoto->setAlignment(Qt::AlignCenter);
    mPhoto->hide();
    columns->addWidget(mPhoto, 0, Qt::AlignTop);

    auto *intro = wrappingLabel(u"lblIntro"_s, this);
    // One arg() call with all three texts replaces them in a single pass, so a printer name that
    // itself contains "%2" stays as it is.
    intro->setText(
        u"Printer: %1, paper %2 by %3 mm\n\nPrinters seldom put things exactly where they are "
        "told. Print the alignment sheet, measure where its two crosses landed with a ruler, and "
        "type the four distances below, or read them from a photo or a scan of the sheet: from "
        "then "
        "on everything printed on this printer and this paper is moved and scaled to land where "
        "its fields say."_s.arg(printer, mLocale.toString(paper.width(), 'f', 1),
                                mLocale.toString(paper.height(), 'f', 1)));
    layout->addWidget(intro);

    auto *print = new QPushButton(u"&Print Alignment Sheet"_s, this);
    print->setObjectName(u"cmdPrintSheet"_s);
    connect(print, &QPushButton::clicked, this, &AlignmentDialog::printSheet);
    // A camera or a scanner instead of a ruler: the same four readings.
    mReadPhoto = new QPushButton(u"Read a P&hoto of the Sheet..."_s, this);
    mReadPhoto->setObjectName(u"cmdReadPhoto"_s);
    mReadPhoto->setEnabled(false);
    connect(mReadPhoto, &QPushButton::clicked, this, &AlignmentDialog::readPhoto);
    mScan = new QPushButton(u"S&can the Sheet..."_s, this);
    mScan->setObjectName(u"cmdScanSheet"_s);
    mScan->setEnabled(false);
    connect(mScan, &QPushButton::clicked, this, &AlignmentDialog::scanSheet);
    layout->addWidget(print, 0, Qt::AlignLeft);
    auto *sources = new QHBoxLayout;
    sources->addWidget(mReadPhoto);
    sources->addWidget(mScan);
    sources->addStretch();
    layout->addLayout(sources);
    mStatus = wrappingLabel(u"lblStatus"_s, this);
    mStatus->hide();
    layout->addWidget(mStatus);
    auto *measured = wrappingLabel(u"lblMeasured"_s, this);
    measured->setText(u"Measured on the sheet, from the paper's edges to the centres of the "
                      "crosses, in millimetres:"_s);
    layout->addWidget(measured);

    // The expected distances appear only as placeholders: a field left alone still has an empty
    // text and is not taken for a measured value.
    const PrinterAlignment::Readings want = PrinterAlignment::expected(paper);
    // The order A left, A top, B left, B top becomes the index order of mFields, on which
    // readingsChanged(), the stored values and showPhoto() rely.
    const std::pair<QString, std::pair<QString, double>> fields[] = {
        {u"txtALeft"_s, {u"A from the &left edge:"_s, want.aLeft}},
        {u"txtATop"_s, {u"A from the &top edge:"_s, want.aTop}},
        {u"txtBLeft"_s, {u"B from the l&eft edge:"_s, want.bLeft}},
        {u"txtBTop"_s, {u"B from the t&op edge:"_s, want.bTop}},
    };
    auto *form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(fields[i].first);
        // What a perfect printer gives, as the sheet says beside the mark.
        edit->setPlaceholderText(
            u"%1 mm on a perfect printer"_s.arg(mLocale.toString(fields[i].second.second, 'f', 1)));
        connect(edit, &QLineEdit::textChanged, this, &AlignmentDialog::readingsChanged);
        form->addRow(fields[i].second.first, edit);
        mFields[i] = edit;
    }
    layout->addLayout(form);

    mCorrection = wrappingLabel(u"lblCorrection"_s, this);
    layout->addWidget(mCorrection);
    mStored = wrappingLabel(u"lblStored"_s, this);
    layout->addWidget(mStored);

    auto *buttons = new QDialogButtonBox(this);
    mSave = buttons->addButton(u"&Save"_s, QDialogButtonBox::AcceptRole);
    mSave->setObjectName(u"cmdSave"_s);
    mReset = buttons->addButton(u"&Reset"_s, QDialogButtonBox::ResetRole);
    mReset->setObjectName(u"cmdReset"_s);
    mReset->setToolTip(u"Back to no correction for this printer"_s);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(u"cmdCancel"_s);
    // Save and Reset are connected through their own clicked signals and the button box's accepted
    // signal is left unconnected, so that the dialog stays open when the store reports an error.
    connect(mSave, &QPushButton::clicked, this, &AlignmentDialog::save);
    connect(mReset, &QPushButton::clicked, this, &AlignmentDialog::reset);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // As the dialog reads: the sheet's button, the four readings, then the buttons as shown.
    TabOrder::chain(
        QList<QWidget *>{print, mReadPhoto, mScan, mFields[0], mFields[1], mFields[2], mFields[3]} +
        TabOrder::buttons(*buttons));

    // The readings stored now, to start from or compare with.
    if (const std::optional<AlignmentStore::Entry> entry = mStore.entry(mPrinter)) {
        const double values[] = {entry->readings.aLeft, entry->readings.aTop, entry->readings.bLeft,
                                 entry->readings.bTop};
        for (int i = 0; i < 4; ++i)
            mFields[i]->setText(mLocale.toString(values[i], 'f', 1));
    }
    showStored();
    // Needed when nothing is stored: no textChanged has come then, and Save would still be enabled
    // and the correction blank.
    readingsChanged();
    setMinimumWidth(460);
}

QString AlignmentDialog::correctionText() const
{
    return mCorrection->text();
}

QString AlignmentDialog::storedText() const
{
    return mStored->text();
}

QString AlignmentDialog::statusText() const
{
    return mStatus->text();
}

void AlignmentDialog::readingsChanged()
{
    // Four blank fields are the starting state and get a prompt in black, not an error. Text in
    // one field is enough to have all four parsed, and what fromTexts() rejects is explained in
    // dark red.
    bool empty = true;
    for (QLineEdit *field : mFields)
        empty = empty && field->text().trimmed().isEmpty();
    PrinterAlignment::Problem problem;
    const std::optional<PrinterAlignment> alignment =
        empty ? std::nullopt
              : PrinterAlignment::fromTexts(mFields[0]->text(), mFields[1]->text(),
                                            mFields[2]->text(), mFields[3]->text(), mPaper,
                                            &mReadings, &problem, mLocale);
    mSave->setEnabled(alignment.has_value());
    QPalette palette = mCorrection->palette();
    palette.setColor(QPalette::WindowText,
                     alignment || empty ? QColor(Qt::black) : QColor(0xa0, 0, 0));
    mCorrection->setPalette(palette);
    if (empty)
        mCorrection->setText(u"Type the four distances measured on the sheet, in millimetres."_s);
    else if (alignment)
        mCorrection->setText(
            u"With these readings: this printer %1."_s.arg(alignment->describe(mLocale)));
    else
        mCorrection->setText(problem.message);
}

void AlignmentDialog::printSheet()
{
    // Calling an empty std::function would throw, so a dialog made without one reports "no
    // printer" instead.
    const QString error = mPrintSheet ? mPrintSheet() : u"no printer"_s;
    mStatus->show();
    mStatus->setText(error.isEmpty()
                         ? u"The alignment sheet went to the printer. Measure it as it says and "
                           "type the four distances below."_s
                         : error);
}

void AlignmentDialog::save()
{
    // The paper is stored with the readings because they have a meaning only against its size;
    // showStored() needs it later. After a failure the readings are still in the fields.
    const QString error = mStore.save(mPrinter, {mReadings, mPaper, QDate::currentDate()});
    if (!error.isEmpty()) {
        mStatus->show();
        mStatus->setText(u"Not saved: %1"_s.arg(error));
        return;
    }
    accept();
}

void AlignmentDialog::reset()
{
    const QString error = mStore.remove(mPrinter);
    if (!error.isEmpty()) {
        mStatus->show();
        mStatus->setText(u"Not reset: %1"_s.arg(error));
        return;
    }
    accept();
}

// Called once, from the constructor: save() and reset() close the dialog when they succeed, so
// neither has to refresh this text.
void AlignmentDialog::showStored()
{
    const std::optional<AlignmentStore::Entry> entry = mStore.entry(mPrinter);
    mReset->setEnabled(entry.has_value());
    if (!entry) {
        mStored->setText(u"Stored now: no correction; this printer prints as it is told."_s);
        return;
    }
    // Computed with the entry's own paper, not mPaper, since the distances were measured on that
    // sheet.
    const std::optional<PrinterAlignment> alignment =
        PrinterAlignment::fromReadings(entry->readings, entry->paper, nullptr, mLocale);
    QString text = u"Stored now%1: this printer %2."_s.arg(
        entry->date.isValid()
            ? u" (measured %1)"_s.arg(mLocale.toString(entry->date, QLocale::ShortFormat))
            : QString(),
        alignment ? alignment->describe(mLocale) : QString());
    if (!AlignmentStore::samePaper(entry->paper, mPaper))
        text += u" It was measured on paper of %1 by %2 mm and is not used on this paper."_s.arg(
            mLocale.toString(entry->paper.width(), 'f', 1),
            mLocale.toString(entry->paper.height(), 'f', 1));
    mStored->setText(text);
}

void AlignmentDialog::setPhotoSources(ChoosePhoto choosePhoto, ScanSheet scanSheet)
{
    mChoosePhoto = std::move(choosePhoto);
    mScanSheet = std::move(scanSheet);
    // Tests the members, because the parameters have been moved from and their state is
    // unspecified. An empty function greys its button again.
    mReadPhoto->setEnabled(bool(mChoosePhoto));
    mScan->setEnabled(bool(mScanSheet));
}

void AlignmentDialog::readPhoto()
{
    const std::optional<QString> path = mChoosePhoto ? mChoosePhoto() : std::nullopt;
    if (!path)
        return;
    // The reading runs inside this call and blocks the window. Override cursors stack, so each one
    // set needs its own restore, and nothing may return in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetPhoto::Result result = SheetPhoto::read(*path, mPaper);
    QApplication::restoreOverrideCursor();
    showPhoto(result, u"the photo"_s);
}

void AlignmentDialog::scanSheet()
{
    if (!mScanSheet)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetScanner::Result scan = mScanSheet();
    // After a failed scan the empty result only fills the variable and is not shown, so an earlier
    // photo and its readings remain.
    const SheetPhoto::Result result =
        scan.ok() ? SheetPhoto::readPicture(scan.picture, mPaper) : SheetPhoto::Result{};
    QApplication::restoreOverrideCursor();
    if (!scan.ok()) {
        mStatus->show();
        mStatus->setText(scan.error);
        return;
    }
    showPhoto(result, u"the scan"_s);
}

// Keeps the result and shows its picture even when the reading failed. Without a picture the label
// hides and the minimum width returns to 460; a picture 360 wide makes it 460 + 360 + 12 = 832.
void AlignmentDialog::showPhoto(const SheetPhoto::Result &result, const QString &source)
{
    mPhotoResult = result;
    const QImage shown = SheetPhoto::annotated(result, QSize(360, 480));
    mPhoto->setPixmap(QPixmap::fromImage(shown));
    mPhoto->setVisible(!shown.isNull());
    // Room for the readings as before, and the photo beside them.
    setMinimumWidth(460 + (shown.isNull() ? 0 : shown.width() + 12));
    mStatus->show();
    // Only a good result touches the fields, so a failed one leaves typed readings in place.
    if (!result.ok()) {
        mStatus->setText(result.error);
        return;
    }
    // Into the fields as if typed, to a hundredth: the correction and Save follow from them.
    const double values[] = {result.readings.aLeft, result.readings.aTop, result.readings.bLeft,
                             result.readings.bTop};
    // Each changed field runs readingsChanged(), so the correction passes through mixtures of old
    // and new readings until the fourth is set. A reading of 12.346 becomes "12.35", or "12,35"
    // where mLocale has a decimal comma; fromTexts() gets the same locale to read it back.
    for (int i = 0; i < 4; ++i)
        mFields[i]->setText(mLocale.toString(values[i], 'f', 2));
    mStatus->setText(u"Read from %1: the paper's edges in blue, the chessboard corners in "
                     "orange, the crosses' centres in red. Check the correction below and press "
                     "Save."_s.arg(source));
}
