/*
 * Lets the user find a layout preset, see what it does on the paper in force, and apply it or save
 * the current fields as a new one. reload() fills mPresets and the list row for row, filter()
 * hides rows, and a change of selection ends in showCurrent(), which turns a trial run of
 * LayoutPresets::apply into text, a drawing and the state of Apply. The trial depends on mFrame,
 * so switchPaper() refreshes everything drawn from it. apply() leaves its result in mApplied and
 * mAppliedPreset and closes the dialog.
 */
#include "widgets/PresetsDialog.h"

#include "model/document/FinePositions.h"
#include "model/document/SheetLabels.h"
#include "widgets/SheetDrawing.h"
#include "widgets/TabOrder.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = LayoutPreset::Kind;

constexpr QSizeF kA4(210.0, 297.0);
constexpr QSizeF kLetter(215.9, 279.4);

// Compares width with width and height with height, without trying the sides swapped, so both
// sizes must be upright. The tolerance of 1 mm absorbs rounding: 216 x 279 counts as Letter (off
// by 0.1 and 0.4), while A4 and Letter stay apart by 5.9 mm in width.
bool samePaper(QSizeF a, QSizeF b)
{
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

QString paperName(QSizeF upright)
{
    if (samePaper(upright, kA4))
        return u"A4"_s;
    if (samePaper(upright, kLetter))
        return u"Letter"_s;
    return u"%1 x %2 mm"_s.arg(LayoutPresets::millimetres(upright.width()),
                               LayoutPresets::millimetres(upright.height()));
}

// The paper in force as the dialog names it: "A4", "Letter", else the printer's own name.
QString paperName(const PaperFrame &frame)
{
    // The upright size is compared, so a landscape sheet is still recognised; the orientation is
    // told separately by orientationName().
    const QSizeF upright = frame.upright();
    return samePaper(upright, kA4) || samePaper(upright, kLetter) ? paperName(upright) : frame.name;
}

QString orientationName(QPageLayout::Orientation o)
{
    return o == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s;
}

QString listPrefix(const LayoutPreset &p)
{
    // The kind is tested before the paper, so a user's preset reads "Yours:" even when it names a
    // paper.
    if (p.kind == Kind::User)
        return u"Yours: "_s;
    if (p.kind == Kind::Cover)
        return u"Case: "_s;
    return p.paper ? paperName(*p.paper) + u" sheet: "_s : u"Label sheet: "_s;
}

} // namespace

PresetsDialog::PresetsDialog(const PaperFrame &frame, const LayoutFields::Texts &fields,
                             const LabelSettings &label, const QString &userFile, QWidget *parent,
                             SwitchPaper switchPaper)
    : QDialog(parent), mFrame(frame), mFields(fields), mLabel(label), mUserFile(userFile),
      mSwitchPaper(std::move(switchPaper)), mFilter(new QLineEdit(this)),
      mList(new QListWidget(this)), mDescription(new QLabel(this)), mPaper(new QLabel(this)),
      mPaperButton(new QPushButton(this)), mName(new QLineEdit(this)),
      mApply(new QPushButton(u"&Apply"_s, this)),
      mSave(new QPushButton(u"&Save current as"_s, this)), mDrawing(new SheetDrawing(this)),
      mSheetNote(new QLabel(this)), mWhole(new QCheckBox(u"Print the &whole sheet"_s, this))
{
    setObjectName(u"frmPresets"_s);
    setWindowTitle(u"Layout Presets"_s);
    auto *find = new QLabel(u"&Find:"_s, this);
    find->setBuddy(mFilter);
    mFilter->setObjectName(u"txtFilter"_s);
    mFilter->setPlaceholderText(u"maker and sheet code, e.g. Herma 5115 or Avery L7676"_s);
    mFilter->setClearButtonEnabled(true);
    mList->setObjectName(u"lstPresets"_s);
    mDescription->setObjectName(u"lblDescription"_s);
    mDescription->setWordWrap(true);
    // Plain text is set because a label otherwise guesses the format, and a preset name or typed
    // filter with angle brackets could be taken for markup.
    mDescription->setTextFormat(Qt::PlainText);
    mDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    mDescription->setMinimumHeight(130);
    mPaper->setObjectName(u"lblPaper"_s);
    mPaper->setWordWrap(true);
    mPaper->setTextFormat(Qt::PlainText);
    mPaperButton->setObjectName(u"cmdPaper"_s);
    mPaperButton->hide();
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

    auto *search = new QHBoxLayout;
    search->addWidget(find);
    search->addWidget(mFilter, 1);
    auto *paper = new QHBoxLayout;
    paper->addWidget(mPaper, 1);
    paper->addWidget(mPaperButton);
    auto *save = new QHBoxLayout;
    save->addWidget(mName, 1);
    save->addWidget(mSave);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mApply);
    buttons->addWidget(cancel);
    // The sheet's drawing beside the list and its figures, so that the dialog grows no taller.
    mDrawing->setToolTip(u"The sheet as it lies in the printer: the label the fields take "
                         u"is filled, labels printed before are grey."_s);
    auto *chosen = new QVBoxLayout;
    chosen->addWidget(mList, 1);
    chosen->addWidget(mDescription);
    auto *beside = new QHBoxLayout;
    beside->addLayout(chosen, 3);
    auto *drawn = new QVBoxLayout;
    drawn->addWidget(mDrawing, 1);
    mSheetNote->setObjectName(u"lblSheet"_s);
    mSheetNote->setWordWrap(true);
    mSheetNote->setTextFormat(Qt::PlainText);
    drawn->addWidget(mSheetNote);
    mWhole->setObjectName(u"chkWholeSheet"_s);
    mWhole->setToolTip(u"Print CD Label then prints every label of the sheet, or those you "
                       u"choose before printing; unticked, the label applied alone."_s);
    // Reached by its access key; the tab order of the designed controls stays as it was.
    mWhole->setFocusPolicy(Qt::ClickFocus);
    // Hidden until showDrawing() meets a label that belongs to a known sheet.
    mWhole->hide();
    drawn->addWidget(mWhole);
    beside->addLayout(drawn, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(beside, 1);
    layout->addLayout(paper);
    layout->addWidget(help);
    layout->addLayout(save);
    layout->addLayout(buttons);
    // Whole on a small screen, and at twice the scale on a large one.
    QSize size(760, 640);
    // Each side is capped on its own at nine tenths of the free screen: with 1024 x 600 available
    // the limit is 922 x 540, so the dialog opens at 760 x 540.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);

    // Reading order: the filter, the list, the paper, the name to save under, the buttons.
    TabOrder::chain({mFilter, mList, mPaperButton, mName, mSave, mApply, cancel});
    mFilter->setFocus();

    connect(mFilter, &QLineEdit::textChanged, this, &PresetsDialog::filter);
    connect(mList, &QListWidget::currentRowChanged, this, &PresetsDialog::showCurrent);
    // A double click gets past the state of the Apply button, which is why apply() tests the fit
    // again.
    connect(mList, &QListWidget::itemDoubleClicked, this, &PresetsDialog::apply);
    connect(mPaperButton, &QPushButton::clicked, this, &PresetsDialog::switchPaper);
    connect(mApply, &QPushButton::clicked, this, &PresetsDialog::apply);
    connect(mSave, &QPushButton::clicked, this, &PresetsDialog::saveCurrent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showPaper();
    // Runs last, as it needs the widgets and mFrame in place; the empty name selects the first
    // row.
    reload({});
}

// Selects the label of the sheet in force that the current fields stand on and passes on which
// labels are used up. It searches mSheets and mPresets, so it relies on the reload() done by the
// constructor.
void PresetsDialog::showInForce(const QString &sheetId, const QList<int> &used)
{
    mUsedSheet = sheetId;
    mUsed = used;
    const std::optional<LayoutPreset> sheet = LayoutPresets::sheetOf(mSheets, sheetId);
    if (!sheet)
        return;
    const std::optional<SheetLabels::InForce> in =
        SheetLabels::inForce(*sheet, mFrame, PrintFields{mFields, mFine});
    // When the fields match none of the sheet's labels, its first label is chosen instead.
    const int place = in ? in->at : 1;
    for (int i = 0; i < mPresets.size(); ++i)
        if (mPresets[i].sheet == sheet->id && mPresets[i].place == place) {
            mList->setCurrentRow(i);
            mList->scrollToItem(mList->item(i));
            break;
        }
    // Called directly because setCurrentRow() emits nothing if the row was already current, and
    // the drawing must still pick up the used labels stored above.
    showCurrent();
}

void PresetsDialog::setWholeSheet(bool whole)
{
    mWhole->setChecked(whole);
}

// The tick outlasts hiding the box, so the answer does not depend on which preset is selected.
bool PresetsDialog::wholeSheet() const
{
    return mWhole->isChecked();
}

// Draws a label with its whole sheet when that sheet is known, a lone label sheet preset as its
// single label, and nothing for other presets or for null.
void PresetsDialog::showDrawing(const LayoutPreset *p)
{
    mSheetNote->clear();
    mWhole->hide();
    if (!p) {
        mDrawing->clear();
        return;
    }
    const std::optional<LayoutPreset> sheet =
        p->sheet.isEmpty() ? std::nullopt : LayoutPresets::sheetOf(mSheets, p->sheet);
    // A preset that names no paper is drawn on the paper in force, and one that says nothing of
    // the hole gets the current label's.
    const QSizeF paper = p->paper.value_or(mFrame.upright());
    const std::optional<double> hole = p->hole.value_or(mLabel.hole);
    if (sheet) {
        mDrawing->setSheet(paper, sheet->places, hole);
        mDrawing->setMarked({p->place});
        // Used labels are recorded for one sheet only; the numbers would mean other labels on any
        // other sheet, so there the list is empty.
        mDrawing->setUsed(sheet->id == mUsedSheet ? mUsed : QList<int>());
        mWhole->show();
        mSheetNote->setText(u"Label %1 of the %2 of %3."_s.arg(p->place)
                                .arg(sheet->places.size())
                                .arg(sheet->name));
    } else if (p->label && p->kind == Kind::LabelSheet) {
        mDrawing->setSheet(paper, {*p->label}, hole);
        mDrawing->setMarked({1});
        mDrawing->setUsed({});
    } else {
        mDrawing->clear();
    }
}

void PresetsDialog::reload(const QString &select)
{
    // A sheet is shown through its labels: choosing any of them loads the whole sheet.
    mPresets = LayoutPresets::all(mUserFile);
    // The sheets are copied out before they are removed from mPresets; afterwards sheetOf() can
    // find them only in mSheets.
    mSheets.clear();
    for (const LayoutPreset &p : std::as_const(mPresets))
        if (p.isSheet())
            mSheets << p;
    // From here on index i in mPresets and row i in the list mean the same preset. current(),
    // filter() and markFits() depend on that, so the two must be filled together.
    mPresets.removeIf([](const LayoutPreset &p) { return p.isSheet(); });
    // Clearing and filling the list would otherwise call showCurrent() while the rows and mPresets
    // disagree. The block lasts through filter() below, which calls showCurrent() itself.
    const QSignalBlocker quiet(mList);
    mList->clear();
    int row = 0;
    for (int i = 0; i < mPresets.size(); ++i) {
        const LayoutPreset &p = mPresets[i];
        mList->addItem(listPrefix(p) + p.name);
        // If several presets bear the name, the last one is selected; if none does, row 0 stays.
        if (!select.isEmpty() && p.name == select)
            row = i;
    }
    markFits();
    mList->setCurrentRow(row);
    filter();
}

void PresetsDialog::filter()
{
    const QString text = mFilter->text();
    int first = -1;
    for (int i = 0; i < mPresets.size(); ++i) {
        const bool shown = LayoutPresets::matches(mPresets[i], text);
        // Rows are hidden, not taken out, so that row numbers keep matching mPresets.
        mList->setRowHidden(i, !shown);
        if (shown && first < 0)
            first = i;
    }
    // A selection that is still visible is kept while typing; otherwise the first match takes
    // over, or no row at all (-1) when nothing matches.
    const int row = mList->currentRow();
    if (row < 0 || mList->isRowHidden(row))
        mList->setCurrentRow(first);
    // Needed even when the row did not change: without a match the description quotes the filter
    // text, which has just changed, and during reload() the list's signals are blocked.
    showCurrent();
}

// Presets that do not fit the paper in force are greyed, yet can be chosen: the dialog says
// why and offers their paper.
void PresetsDialog::markFits()
{
    for (int i = 0; i < mPresets.size(); ++i) {
        // A trial run against the paper and fields in force; only its verdict and problems are
        // used. It must be repeated whenever mFrame changes.
        const PresetApplication a = LayoutPresets::apply(mPresets[i], mFrame, mFields, mLabel);
        QListWidgetItem *item = mList->item(i);
        item->setForeground(a.fits() ? palette().brush(QPalette::Active, QPalette::Text)
                                     : palette().brush(QPalette::Disabled, QPalette::Text));
        item->setToolTip(
            a.fits() ? QString()
                     : u"Does not fit %1: %2"_s.arg(paperName(mFrame), a.problems.join(u"; "_s)));
    }
}

// Null when no row is selected or the selected one is filtered out, so a hidden preset cannot be
// applied. The pointer goes into mPresets and is void after reload().
const LayoutPreset *PresetsDialog::current() const
{
    const int row = mList->currentRow();
    return row >= 0 && row < mPresets.size() && !mList->isRowHidden(row) ? &mPresets[row] : nullptr;
}

void PresetsDialog::showPaper()
{
    const QMarginsF m = mFrame.printable;
    // Margins below 0.005 mm count as none. Only left and top matter here, being the corner the
    // fields are measured from.
    const QString area =
        m.left() < 0.005 && m.top() < 0.005
            ? u"printed to its edges"_s
            : u"its printable area starts %1 mm in from the left edge and %2 mm down"_s.arg(
                  LayoutPresets::millimetres(m.left()), LayoutPresets::millimetres(m.top()));
    mPaper->setText(
        u"Paper: %1, %2; %3."_s.arg(paperName(mFrame), orientationName(mFrame.orientation), area));
}

void PresetsDialog::showCurrent()
{
    const LayoutPreset *p = current();
    // Both buttons start out off, so the early returns below leave Apply disabled; only a preset
    // that fits turns it on at the end.
    mApply->setEnabled(false);
    mPaperButton->hide();
    showDrawing(p);
    if (!p) {
        mDescription->setText(mFilter->text().trimmed().isEmpty()
                                  ? QString()
                                  : u"No preset matches \u201c%1\u201d. Type part of the maker's "
                                    u"name or the sheet's code."_s.arg(mFilter->text().trimmed()));
        return;
    }
    const PresetApplication a = LayoutPresets::apply(*p, mFrame, mFields, mLabel);
    QStringList lines{p->description};
    const QStringList listed = LayoutPresets::listing({*p});
    // The listing is tab separated; the first three columns are dropped and the rest of the line
    // is shown.
    if (!listed.isEmpty())
        lines << u"On the sheet (mm from the paper's top-left corner): "_s +
                     listed.first().section(u'\t', 3);

    if (a.otherPaper) {
        // Figures worked out for paper the preset is not made for mean nothing to a user (a
        // wrap centred on portrait paper would start left of its edge): say what it needs.
        const QSizeF need = p->paper.value_or(mFrame.upright());
        // Size and orientation are judged apart, since either alone or both together may be wrong,
        // and the text and the button name just what has to change.
        const bool otherSize = !samePaper(need, mFrame.upright());
        const bool turn = p->orientation != mFrame.orientation;
        if (otherSize)
            lines << u"Made for %1 paper; the paper in force is %2."_s.arg(paperName(need),
                                                                           paperName(mFrame));
        if (turn) {
            // The front is measured if the preset has one, else the back. Centred on paper too
            // narrow for it, half the excess hangs over the left edge: 242 mm on 210 mm paper
            // starts (242 - 210) / 2 = 16 mm outside.
            const std::optional<QRectF> wide = p->front ? p->front : p->back;
            const double across = mFrame.upright().width();
            if (wide && p->orientation == QPageLayout::Landscape && wide->width() > across)
                lines << u"It is %1 mm wide, wider than %2 paper in portrait (%3 mm): it would "
                         u"start %4 mm left of the paper's edge. Turned to landscape it fits, "
                         u"centred."_s.arg(
                             LayoutPresets::millimetres(wide->width()), paperName(mFrame),
                             LayoutPresets::millimetres(across),
                             LayoutPresets::millimetres((wide->width() - across) / 2));
            else
                lines << u"It needs the paper in %1."_s.arg(orientationName(p->orientation));
        }
        // Without a callback to switch the paper the text still says what is needed, but no button
        // is offered.
        if (mSwitchPaper) {
            mPaperButton->setText(
                otherSize && turn
                    ? u"Use %1 &paper in %2"_s.arg(paperName(need), orientationName(p->orientation))
                : otherSize ? u"Use %1 &paper"_s.arg(paperName(need))
                            : u"Turn the &paper to %1"_s.arg(orientationName(p->orientation)));
            mPaperButton->show();
        }
        mDescription->setText(lines.join(u'\n'));
        return;
    }

    QStringList exact, whole;
    bool fractions = false;
    for (const LayoutField &f : LayoutFields::all()) {
        const auto i = std::size_t(f.line);
        // Lines without a remainder are left out of the figures.
        if (!a.remainders[i])
            continue;
        exact << u"%1 %2"_s.arg(QString(f.accessible), LayoutPresets::millimetres(a.exact(f.line)));
        whole << a.fields[i];
        // One remainder above 0.005 mm in either direction is enough: 0.3 or -0.3 brings the note
        // on fractions, 0.004 does not.
        fractions |= std::abs(*a.remainders[i]) > 0.005;
    }
    if (!exact.isEmpty()) {
        const QMarginsF m = mFrame.printable;
        lines << u"Prints on %1 at: %2 (mm from the corner of the printable area%3)."_s.arg(
            paperName(mFrame), exact.join(u", "_s),
            m.left() < 0.005 && m.top() < 0.005
                ? u", here the paper's own corner"_s
                : u", %1 mm right and %2 mm down from the paper's"_s.arg(
                      LayoutPresets::millimetres(m.left()), LayoutPresets::millimetres(m.top())));
        if (fractions)
            lines << u"The fields show whole millimetres (%1); the fractions are kept beside "
                     u"them, so the items print at these figures while the fields show those "
                     u"values."_s.arg(whole.join(u", "_s));
    }
    if (!a.fits())
        lines << u"Does not fit: "_s + a.problems.join(u"; "_s) + u'.';
    mDescription->setText(lines.join(u'\n'));
    // A preset on the right paper can still fail to fit; its problems are then listed and Apply
    // stays off.
    mApply->setEnabled(a.fits());
}

// Asks the callback for the paper the preset needs. The frame that comes back replaces mFrame, as
// the printer's printable area may differ from what was known before.
void PresetsDialog::switchPaper()
{
    const LayoutPreset *p = current();
    if (!p || !mSwitchPaper)
        return;
    QString why;
    const std::optional<PaperFrame> frame =
        mSwitchPaper(p->paper.value_or(mFrame.upright()), p->orientation, &why);
    // On failure the old frame stays in force and the reason takes the place of the description
    // until the selection or filter changes.
    if (!frame) {
        mDescription->setText(u"The paper was not changed: %1."_s.arg(why));
        return;
    }
    // Must precede the three refreshes, which all read mFrame.
    mFrame = *frame;
    mPaperSwitched = true;
    showPaper();
    markFits();
    showCurrent();
    // showCurrent() may just have hidden the button that was clicked; the focus moves on to the
    // likely next step.
    if (mApply->isEnabled())
        mApply->setFocus();
}

void PresetsDialog::apply()
{
    const LayoutPreset *p = current();
    if (!p)
        return;
    PresetApplication a = LayoutPresets::apply(*p, mFrame, mFields, mLabel);
    if (!a.fits())
        return;
    // Result and preset are stored before accept(), so they are ready when the dialog reports that
    // it closed. The preset is copied, which keeps it independent of mPresets.
    mApplied = std::move(a);
    mAppliedPreset = *p;
    accept();
}

// Saves the current fields, not the selected preset, under the typed name. Either failure leaves
// that name in its box for another try, and the dialog stays open in any case.
void PresetsDialog::saveCurrent()
{
    QString why;
    const std::optional<LayoutPreset> preset =
        LayoutPresets::fromFields(mName->text(), mFields, mLabel, mFrame, &why, mFine);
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
    // Emptied before the reload, since a filter left in place could hide the new preset and move
    // the selection off it.
    mFilter->clear();
    reload(preset->name);
    // Sent last, when the new preset is already on file and in the list.
    Q_EMIT presetSaved(preset->name);
}
