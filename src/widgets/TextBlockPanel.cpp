/*
 * Edits one text block of a cover, or the style of its track list, through two tabs of controls.
 * The setters store the text, part or block and call showValues(), which fills the controls from
 * mText; a change by the user runs edited(), which writes the controls back into mText and emits
 * changed(). mLoading is on while code fills the controls, so that filling them is not taken for
 * an edit. Places are stored as fractions of the part and shown in millimetres, with mBox as the
 * part's size.
 */
#include "widgets/TextBlockPanel.h"

#include "model/page/TextItems.h"
#include "platform/ColourDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The arc start box's value for "centred", below every angle it takes.
constexpr double kCentred = -361.0;

// A box rounds its value to its decimals, so what it shows can differ a little from what the block
// holds. edited() allows for that with half of the last digit: 0.05 at one decimal, 0.005 at two.
QDoubleSpinBox *numberBox(const QString &name, double low, double high, int decimals,
                          const QString &suffix, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    return box;
}

// The buddy is what gets the focus when the letter marked with & in the caption is pressed
// together with Alt.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton *colourButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Inside a dialog a push button is otherwise auto-default, and Enter could open the colour
    // dialog instead of accepting the window.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The controls are made as children of the panel; adding them to a page's layout later moves them
// to that page. Ranges, texts and layouts are set before the signals are connected, so none of
// that setup reaches edited().
TextBlockPanel::TextBlockPanel(QWidget *parent)
    : QWidget(parent), mPages(new QTabWidget(this)), mWords(new QPlainTextEdit(this)),
      mFont(new QFontComboBox(this)), mSize(numberBox(u"spnSize"_s, TextStyle::smallestPoints,
                                                      TextStyle::largestPoints, 1, u" pt"_s, this)),
      mFit(new QCheckBox(u"F&it between smallest and size"_s, this)),
      mMinimum(numberBox(u"spnMinimum"_s, TextStyle::smallestPoints, TextStyle::largestPoints, 1,
                         u" pt"_s, this)),
      mBold(new QCheckBox(u"&Bold"_s, this)), mItalic(new QCheckBox(u"Itali&c"_s, this)),
      mColourButton(colourButton(u"C&olour..."_s, u"cmdColour"_s, this)),
      mAlign(new QComboBox(this)), mShown(new QCheckBox(u"S&hown"_s, this)),
      mCurved(new QCheckBox(u"Cur&ved"_s, this)),
      mTurned(new QCheckBox(u"Rea&ds bottom to top"_s, this)),
      mAngle(numberBox(u"spnAngle"_s, -360, 360, 1, u"°"_s, this)),
      mOutline(new QCheckBox(u"O&utline"_s, this)),
      mOutlineColourButton(colourButton(u"Colour..."_s, u"cmdOutlineColour"_s, this)),
      mOutlineWidth(
          numberBox(u"spnOutlineWidth"_s, 0.05, TextOutline::widestMm, 2, u" mm"_s, this)),
      mShadow(new QCheckBox(u"Shadow"_s, this)),
      mShadowColourButton(colourButton(u"Colour..."_s, u"cmdShadowColour"_s, this)),
      mShadowRight(numberBox(u"spnShadowRight"_s, -TextShadow::farthestMm, TextShadow::farthestMm,
                             2, u" mm"_s, this)),
      mShadowDown(numberBox(u"spnShadowDown"_s, -TextShadow::farthestMm, TextShadow::farthestMm, 2,
                            u" mm"_s, this)),
      mArcInset(numberBox(u"spnArcInset"_s, 0, 60, 1, u" mm"_s, this)),
      mArcStart(numberBox(u"spnArcStart"_s, kCentred, 360, 1, u"°"_s, this)),
      mArcSpan(numberBox(u"spnArcSpan"_s, 1, 360, 1, u"°"_s, this)), mColumns(new QSpinBox(this))
{
    setObjectName(u"TextBlockPanel"_s);
    mPages->setObjectName(u"tabBlock"_s);
    mWords->setObjectName(u"txtWords"_s);
    // Tab moves on to the next control instead of typing a tab character into the words.
    mWords->setTabChangesFocus(true);
    mFont->setObjectName(u"cboFont"_s);
    mFont->setFontFilters(QFontComboBox::AllFonts);
    // A long family name would make the whole window as wide.
    mFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mFont->setMinimumContentsLength(14);
    mSize->setSingleStep(1.0);
    mMinimum->setSingleStep(1.0);
    mFit->setObjectName(u"chkFit"_s);
    mBold->setObjectName(u"chkBold"_s);
    mItalic->setObjectName(u"chkItalic"_s);
    mAlign->setObjectName(u"cboAlign"_s);
    // The order must match the numbers of TextStyle::Align, because showValues() and edited()
    // convert between index and alignment by a plain cast.
    mAlign->addItems({u"Left"_s, u"Centre"_s, u"Right"_s});
    mShown->setObjectName(u"chkShown"_s);
    mCurved->setObjectName(u"chkCurved"_s);
    mCurved->setToolTip(u"Along the round label's edge; off: straight in its place."_s);
    mTurned->setObjectName(u"chkTurned"_s);
    static constexpr const char *placeNames[4] = {"spnLeft", "spnTop", "spnWidth", "spnHeight"};
    // The index has a meaning elsewhere: 0 left, 1 top, 2 width, 3 height. The range of 0 to 1 is
    // just a start; showPlace() sets the real one from the part's size.
    for (std::size_t i = 0; i < mPlace.size(); ++i) {
        mPlace[i] = numberBox(QString::fromLatin1(placeNames[i]), 0, 1, 1, u" mm"_s, this);
    }
    mAngle->setToolTip(u"Turns the words clockwise about the centre of their place."_s);
    // Stepping up from 360 goes on at -360, so the arrows can turn the words round and round.
    mAngle->setWrapping(true);
    mOutline->setObjectName(u"chkOutline"_s);
    mOutline->setToolTip(u"A line round each letter, so the words stand out of the picture."_s);
    mShadow->setObjectName(u"chkShadow"_s);
    mArcInset->setToolTip(u"How far the outer line keeps from the label's edge."_s);
    // A spin box shows its special text at its minimum, here kCentred. Angles start at -360, so no
    // real angle is shown as this word.
    mArcStart->setSpecialValueText(u"centred"_s);
    mArcStart->setToolTip(u"Where the words' span begins, clockwise from the label's top."_s);
    mArcSpan->setToolTip(u"How much of the label's round the words may take."_s);
    mColumns->setObjectName(u"spnColumns"_s);
    mColumns->setRange(0, TrackListStyle::mostColumns);
    // Shown for 0, the minimum, which stands for no fixed number of columns.
    mColumns->setSpecialValueText(u"as fit"_s);

    // The first page: what the Text dialog always showed.
    auto *first = new QWidget(mPages);
    auto *form = new QFormLayout(first);
    form->setContentsMargins(4, 4, 4, 4);
    // The field is three to eight lines tall plus 12 pixels: with a line spacing of 15 that is 57
    // to 132 pixels.
    mWords->setMinimumHeight(mWords->fontMetrics().lineSpacing() * 3 + 12);
    mWords->setMaximumHeight(mWords->fontMetrics().lineSpacing() * 8 + 12);
    form->addRow(caption(u"&Words:"_s, mWords, first), mWords);
    form->addRow(caption(u"&Font:"_s, mFont, first), mFont);
    form->addRow(caption(u"Si&ze:"_s, mSize, first), mSize);
    form->addRow(QString(), mFit);
    form->addRow(caption(u"Small&est:"_s, mMinimum, first), mMinimum);
    auto *look = new QHBoxLayout;
    look->addWidget(mBold);
    look->addWidget(mItalic);
    look->addWidget(mColourButton);
    look->addStretch();
    form->addRow(QString(), look);
    form->addRow(caption(u"Ali&gn:"_s, mAlign, first), mAlign);
    auto *switches = new QHBoxLayout;
    switches->addWidget(mShown);
    switches->addWidget(mCurved);
    switches->addWidget(mTurned);
    switches->addStretch();
    form->addRow(QString(), switches);
    auto *place = new QGridLayout;
    static constexpr const char *placeCaptions[4] = {"left", "top", "width", "height"};
    // Two by two, each caption above its box: for index 3 the caption is in row 2, the box in row
    // 3, both in column 1.
    for (int i = 0; i < 4; ++i) {
        place->addWidget(new QLabel(QString::fromLatin1(placeCaptions[i]), first), (i / 2) * 2,
                         i % 2);
        place->addWidget(mPlace[std::size_t(i)], (i / 2) * 2 + 1, i % 2);
    }
    form->addRow(caption(u"P&lace (mm):"_s, mPlace[0], first), place);

    // The second page: the turn, the outline and shadow, the arc's place, the columns.
    auto *second = new QWidget(mPages);
    auto *more = new QFormLayout(second);
    more->setContentsMargins(4, 4, 4, 4);
    more->addRow(caption(u"A&ngle:"_s, mAngle, second), mAngle);
    auto *outline = new QHBoxLayout;
    outline->addWidget(mOutline);
    outline->addWidget(mOutlineColourButton);
    outline->addStretch();
    more->addRow(QString(), outline);
    more->addRow(caption(u"Outline width:"_s, mOutlineWidth, second), mOutlineWidth);
    auto *shadow = new QHBoxLayout;
    shadow->addWidget(mShadow);
    shadow->addWidget(mShadowColourButton);
    shadow->addStretch();
    more->addRow(QString(), shadow);
    more->addRow(caption(u"Shadow right:"_s, mShadowRight, second), mShadowRight);
    more->addRow(caption(u"Shadow down:"_s, mShadowDown, second), mShadowDown);
    more->addRow(caption(u"Arc from edge:"_s, mArcInset, second), mArcInset);
    more->addRow(caption(u"Arc start:"_s, mArcStart, second), mArcStart);
    more->addRow(caption(u"Arc span:"_s, mArcSpan, second), mArcSpan);
    more->addRow(caption(u"Columns:"_s, mColumns, second), mColumns);

    mPages->addTab(first, u"Words"_s);
    mPages->addTab(second, u"Turn, outline, arc"_s);
    mColumns->setToolTip(u"The track list's columns."_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPages);

    // A colour has no control that signals its change, so these buttons go through chooseColour(),
    // which calls edited() itself.
    connect(mColourButton, &QPushButton::clicked, this,
            [this] { chooseColour(mColour, mColourButton); });
    connect(mOutlineColourButton, &QPushButton::clicked, this,
            [this] { chooseColour(mOutlineColour, mOutlineColourButton); });
    connect(mShadowColourButton, &QPushButton::clicked, this,
            [this] { chooseColour(mShadowColour, mShadowColourButton); });
    connect(mWords, &QPlainTextEdit::textChanged, this, &TextBlockPanel::edited);
    connect(mFont, &QFontComboBox::currentFontChanged, this, &TextBlockPanel::edited);
    connect(mAlign, &QComboBox::currentIndexChanged, this, &TextBlockPanel::edited);
    for (QDoubleSpinBox *box :
         {mSize, mMinimum, mPlace[0], mPlace[1], mPlace[2], mPlace[3], mAngle, mOutlineWidth,
          mShadowRight, mShadowDown, mArcInset, mArcStart, mArcSpan})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TextBlockPanel::edited);
    connect(mColumns, &QSpinBox::valueChanged, this, &TextBlockPanel::edited);
    for (QCheckBox *box : {mFit, mBold, mItalic, mShown, mCurved, mTurned, mOutline, mShadow})
        connect(box, &QCheckBox::toggled, this, &TextBlockPanel::edited);
    // Brings values, colour swatches and enabled states into line before a setter is first called.
    showValues();
}

TextBlockPanel::~TextBlockPanel() = default;

QList<QWidget *> TextBlockPanel::firstControls() const
{
    return {mWords, mFont,  mSize,   mFit,    mMinimum,  mBold,     mItalic,   mColourButton,
            mAlign, mShown, mCurved, mTurned, mPlace[0], mPlace[1], mPlace[2], mPlace[3]};
}

// Tab passes over controls on a page that is not open, so the tab bar comes first: it is the way
// to the ones after it.
QList<QWidget *> TextBlockPanel::laterControls() const
{
    return {mPages->tabBar(),
            mAngle,
            mOutline,
            mOutlineWidth,
            mOutlineColourButton,
            mShadow,
            mShadowColourButton,
            mShadowRight,
            mShadowDown,
            mArcInset,
            mArcStart,
            mArcSpan,
            mColumns};
}

QWidget *TextBlockPanel::wordsControl() const
{
    return mWords;
}

// Reloads the controls without emitting changed(), as mLoading holds edited() back; a caller can
// set the text in answer to changed() without starting a loop.
void TextBlockPanel::setText(const CoverText &text)
{
    mText = text;
    showValues();
}

// A part outside the range goes to the nearest end, so -1 becomes 0, which keeps it usable as an
// index into the parts. A box given with negative sides counts by its size, since the conversion
// to millimetres needs positive lengths.
void TextBlockPanel::setPart(int part, const QSizeF &box, const LabelSettings &label)
{
    mPart = std::clamp(part, 0, CoverText::partCount - 1);
    mBox = QSizeF(std::abs(box.width()), std::abs(box.height()));
    mLabel = label;
    showValues();
}

// An index outside the part's list is accepted: current() then returns null, and the controls that
// need a block are disabled.
void TextBlockPanel::setBlock(int index)
{
    mBlock = index;
    showValues();
}

// The index is checked at each call, because setText() and setPart() can swap in a shorter list
// while mBlock stays the same. The pointer leads into mText, so it must not be kept across a
// change of the text.
const TextBlock *TextBlockPanel::current() const
{
    const QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    return mBlock >= 0 && mBlock < blocks.size() ? &blocks[mBlock] : nullptr;
}

// Taking the element from a non-const QList detaches it from other copies, so edits made through
// this pointer stay in this panel's text.
TextBlock *TextBlockPanel::current()
{
    QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    return mBlock >= 0 && mBlock < blocks.size() ? &blocks[mBlock] : nullptr;
}

// Without a block the controls show the values of a default-constructed TextBlock. The track list
// takes its style from trackStyle(), while the settings it does not have are still filled and then
// disabled by updateEnabled().
void TextBlockPanel::showValues()
{
    mLoading = true;
    const TextBlock *b = current();
    const TextBlock none;
    const TextBlock &block = b ? *b : none;
    const bool tracks = onTracks();
    const TextStyle style = tracks ? mText.trackStyle() : block.style;
    const bool own = !tracks && block.words == TextBlock::Words::Own;
    // Words that come from the title, artist or spine are not editable here: the field stays empty
    // and a placeholder says where they are typed.
    mWords->setPlainText(own ? block.text : QString());
    mWords->setPlaceholderText(
        tracks || own                             ? QString()
        : block.words == TextBlock::Words::Title  ? u"The album's title, typed above."_s
        : block.words == TextBlock::Words::Artist ? u"The album's artist, typed above."_s
                                                  : u"The spine's words, typed above."_s);
    if (!style.family.isEmpty())
        mFont->setCurrentFont(QFont(style.family));
    else
        mFont->setCurrentFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Kept so that edited() can tell a newly chosen family from the one the box shows for a style
    // that names none.
    mShownFamily = mFont->currentFont().family();
    mSize->setValue(style.points);
    // The limit goes first, so that the smallest size can never be shown above the size itself.
    mMinimum->setMaximum(style.points);
    mMinimum->setValue(style.minimumPoints);
    mFit->setChecked(style.fit);
    mBold->setChecked(style.bold);
    mItalic->setChecked(style.italic);
    mColour = style.colour;
    mAlign->setCurrentIndex(int(style.align));
    mShown->setChecked(block.shown);
    mCurved->setChecked(block.curved);
    mTurned->setChecked(block.turned);
    // Brings the angle into -360 to 360 without changing the turn: 450 becomes -270, while 270
    // stays as it is.
    mAngle->setValue(std::remainder(block.angle, 720.0));
    mOutline->setChecked(block.outline.on);
    mOutlineColour = block.outline.colour;
    mOutlineWidth->setValue(block.outline.mm);
    mShadow->setChecked(block.shadow.on);
    mShadowColour = block.shadow.colour;
    mShadowRight->setValue(block.shadow.offset.x());
    mShadowDown->setValue(block.shadow.offset.y());
    mArcInset->setValue(block.arcInset);
    mArcSpan->setValue(block.arcSpan);
    // Brings the start into -180 to 180, so 270 is shown as -90; a block without a start shows
    // "centred".
    mArcStart->setValue(block.arcStart ? std::remainder(*block.arcStart, 360.0) : kCentred);
    mColumns->setValue(mText.tracks.columns);
    // Loading ends here because showPlace() below sets and clears the same flag. It is a plain
    // bool, not a count, so a call from inside this stretch would end the loading early.
    mLoading = false;
    showColour(mColour, mColourButton);
    showColour(mOutlineColour, mOutlineColourButton);
    showColour(mShadowColour, mShadowColourButton);
    updateEnabled();
    showPlace();
}

// True when the four place boxes apply. The track list needs just a part with a size; a block must
// also be no spine and not run along the edge of a disc.
bool TextBlockPanel::placed() const
{
    if (onTracks())
        return !mBox.isEmpty();
    const TextBlock *b = current();
    // The place applies where the words stand straight in their share of the part.
    const bool curvedOnDisc = b && b->isArc() && mPart == 2 && mLabel.isDisc() && b->curved;
    return b && !b->isSpine() && !curvedOnDisc && !mBox.isEmpty();
}

// The place as fractions of the part. While the track list has no box of its own, the area comes
// from TextItems::trackArea() and is divided by the part's size, so the caller must make sure that
// mBox is not empty: an area starting 15 mm into a part 150 mm wide gives 0.1.
QRectF TextBlockPanel::placeShare() const
{
    if (onTracks()) {
        if (!mText.tracks.box.isNull())
            return mText.tracks.box;
        // Between the spines, as fractions of the back cover.
        const QRectF whole(QPointF(0, 0), mBox);
        const QRectF area = TextItems::trackArea(mText.tracks, whole);
        return {area.x() / mBox.width(), area.y() / mBox.height(), area.width() / mBox.width(),
                area.height() / mBox.height()};
    }
    const TextBlock *b = current();
    return b ? b->box : QRectF();
}

void TextBlockPanel::showPlace()
{
    const bool on = placed();
    const QRectF share = on ? placeShare() : QRectF();
    // From fractions to millimetres: 0.25 of a part 120 mm wide is shown as 30.
    const double values[4] = {share.x() * mBox.width(), share.y() * mBox.height(),
                              share.width() * mBox.width(), share.height() * mBox.height()};
    const double limits[4] = {mBox.width(), mBox.height(), mBox.width(), mBox.height()};
    // Changing a range can change the value and so signal an edit, which must not be written back
    // as a new place.
    mLoading = true;
    for (std::size_t i = 0; i < mPlace.size(); ++i) {
        // A spine or an arc has its place from the part: the boxes show a dash then.
        mPlace[i]->setSpecialValueText(on ? QString() : u"\u2014"_s);
        // The range comes before the value, which would otherwise be cut to the old range. Left
        // and top start at 0, width and height at 1 mm, and the upper limit is never below 1, so
        // it cannot fall under the lower one. With both ends at -1 the value is the minimum, which
        // brings up the dash.
        if (on)
            mPlace[i]->setRange(i < 2 ? 0.0 : 1.0, std::max(limits[i], 1.0));
        else
            mPlace[i]->setRange(-1.0, -1.0);
        mPlace[i]->setValue(on ? values[i] : -1.0);
        mPlace[i]->setEnabled(on);
    }
    mLoading = false;
}

// Most conditions are read from the block, not from the check boxes, so edited() has to store its
// changes before calling this. The angle and the arc settings exclude each other: an arc applies
// to a curved arc block on part 2 of a disc label, an angle to a block that is neither that nor a
// spine.
void TextBlockPanel::updateEnabled()
{
    const TextBlock *b = current();
    const bool tracks = onTracks();
    const bool any = b != nullptr || tracks;
    const bool block = b != nullptr && !tracks;
    const bool own = block && b->words == TextBlock::Words::Own;
    const bool arc = block && b->isArc() && mPart == 2 && mLabel.isDisc() && b->curved;
    const bool straight = block && !b->isSpine() && !arc;
    mWords->setEnabled(own);
    for (QWidget *w :
         std::initializer_list<QWidget *>{mFont, mSize, mFit, mBold, mItalic, mColourButton})
        w->setEnabled(any);
    for (QWidget *w : std::initializer_list<QWidget *>{mAlign, mShown, mOutline, mShadow})
        w->setEnabled(block);
    mMinimum->setEnabled(any && mFit->isChecked());
    mCurved->setEnabled(block && b->isArc());
    mTurned->setEnabled(block && b->isSpine());
    mAngle->setEnabled(straight);
    for (QWidget *w : std::initializer_list<QWidget *>{mOutlineWidth, mOutlineColourButton})
        w->setEnabled(block && b->outline.on);
    for (QWidget *w :
         std::initializer_list<QWidget *>{mShadowColourButton, mShadowRight, mShadowDown})
        w->setEnabled(block && b->shadow.on);
    for (QWidget *w : std::initializer_list<QWidget *>{mArcInset, mArcStart, mArcSpan})
        w->setEnabled(arc);
    mColumns->setEnabled(tracks);
}

// Writes the controls back in one pass, whichever of them changed. Numbers are stored just where
// the box differs from the held value by at least half its last digit, so touching one control
// does not round the others.
void TextBlockPanel::edited()
{
    if (mLoading)
        return;
    const bool tracks = onTracks();
    TextBlock *b = current();
    if (!b && !tracks)
        return;
    const QString family = mFont->currentFont().family();
    // A size set below the smallest pulls the smallest down: with 10 in that box, a size of 8
    // makes it 8. The box signals this, so edited() then runs once more inside this call.
    mMinimum->setMaximum(mSize->value());
    if (tracks) {
        TrackListStyle &t = mText.tracks;
        // The family and colour stay the back's first block's until another is chosen.
        if (family != mShownFamily)
            t.family = family;
        if (mColour != mText.trackStyle().colour)
            t.colour = mColour;
        t.points = mSize->value();
        t.minimumPoints = std::min(mMinimum->value(), t.points);
        t.fit = mFit->isChecked();
        t.bold = mBold->isChecked();
        t.italic = mItalic->isChecked();
        t.columns = mColumns->value();
    } else {
        // For other kinds of words the field is empty and must not replace the block's text. Own
        // words beyond maximumLength are not stored.
        if (b->words == TextBlock::Words::Own)
            b->text = mWords->toPlainText().left(CoverText::maximumLength);
        // The system's font stays "the system's font" unless another is chosen.
        if (!(b->style.family.isEmpty() && family == mShownFamily))
            b->style.family = family;
        b->style.points = mSize->value();
        b->style.minimumPoints = std::min(mMinimum->value(), b->style.points);
        b->style.fit = mFit->isChecked();
        b->style.bold = mBold->isChecked();
        b->style.italic = mItalic->isChecked();
        b->style.colour = mColour;
        // A combo box without a selection has index -1, which becomes 0 here.
        b->style.align = TextStyle::Align(std::clamp(mAlign->currentIndex(), 0, 2));
        b->shown = mShown->isChecked();
        b->curved = mCurved->isChecked();
        b->turned = mTurned->isChecked();
        // Values unchanged in the boxes (shown in tenths) keep what they hold exactly.
        if (std::abs(std::remainder(b->angle, 720.0) - mAngle->value()) >= 0.05)
            b->angle = mAngle->value();
        b->outline.on = mOutline->isChecked();
        b->outline.colour = mOutlineColour;
        // An outline of 0.353 mm is shown as 0.35; the difference of 0.003 is under the limit, so
        // 0.353 stays.
        if (std::abs(b->outline.mm - mOutlineWidth->value()) >= 0.005)
            b->outline.mm = mOutlineWidth->value();
        b->shadow.on = mShadow->isChecked();
        b->shadow.colour = mShadowColour;
        const QPointF offset(mShadowRight->value(), mShadowDown->value());
        // Both coordinates are replaced together as soon as one of them has moved.
        if (std::abs(b->shadow.offset.x() - offset.x()) >= 0.005 ||
            std::abs(b->shadow.offset.y() - offset.y()) >= 0.005)
            b->shadow.offset = offset;
        if (std::abs(b->arcInset - mArcInset->value()) >= 0.05)
            b->arcInset = mArcInset->value();
        if (std::abs(b->arcSpan - mArcSpan->value()) >= 0.05)
            b->arcSpan = mArcSpan->value();
        // The exact comparison works because kCentred is a whole number and the box's own minimum.
        if (mArcStart->value() == kCentred)
            b->arcStart.reset();
        else if (!b->arcStart ||
                 std::abs(std::remainder(*b->arcStart, 360.0) - mArcStart->value()) >= 0.05)
            b->arcStart = mArcStart->value();
    }
    // The boxes are enabled by showPlace() when they hold a real place; otherwise they hold -1,
    // which must not be stored.
    if (!mBox.isEmpty() && mPlace[0]->isEnabled()) {
        const double w = mPlace[2]->value(), h = mPlace[3]->value();
        // A place that would stick out is moved back inside: in a part 120 mm wide, a left of 90
        // with a width of 50 is stored as 70.
        const double x = std::min(mPlace[0]->value(), mBox.width() - w);
        const double y = std::min(mPlace[1]->value(), mBox.height() - h);
        const QRectF fractions(std::max(x, 0.0) / mBox.width(), std::max(y, 0.0) / mBox.height(),
                               w / mBox.width(), h / mBox.height());
        const QRectF share = placeShare();
        const QRectF shown(share.x() * mBox.width(), share.y() * mBox.height(),
                           share.width() * mBox.width(), share.height() * mBox.height());
        const auto near = [](double a, double c) { return std::abs(a - c) < 0.05; };
        // The place is stored when a box differs from the current place by 0.05 mm or more.
        // Without this test any other edit would give the track list a fixed box, and it would
        // stop following the area worked out by trackArea().
        if (!(near(shown.x(), mPlace[0]->value()) && near(shown.y(), mPlace[1]->value()) &&
              near(shown.width(), w) && near(shown.height(), h))) {
            if (tracks)
                mText.tracks.box = fractions;
            else
                b->box = fractions;
        }
    }
    // The enabled state still tells what showPlace() last decided. An edit such as ticking Curved
    // can change whether a place applies; the boxes are refilled just in that case, not while a
    // number is being typed into them.
    const bool wasPlaced = mPlace[0]->isEnabled();
    updateEnabled();
    if (placed() != wasPlaced)
        showPlace();
    // Sent last, so that a receiver finds the text complete.
    Q_EMIT changed();
}

// The colour is a reference to one of the panel's members, set before edited() runs, since
// edited() reads it from there. Without a colour chooser, or with neither block nor track list to
// edit, the click does nothing; no colour chosen leaves the old one.
void TextBlockPanel::chooseColour(QColor &colour, QPushButton *button)
{
    if (!mColours || (!current() && !onTracks()))
        return;
    if (const std::optional<QColor> chosen = mColours->choose(this)) {
        colour = *chosen;
        showColour(colour, button);
        edited();
    }
}

void TextBlockPanel::showColour(const QColor &colour, QPushButton *button)
{
    QPixmap swatch(16, 12);
    swatch.fill(colour.isValid() ? colour : QColor(Qt::black));
    {
        // The inner block ends the painter before the pixmap is made into an icon.
        QPainter p(&swatch);
        p.setPen(palette().color(QPalette::WindowText));
        // The outline is drawn one pixel to the right of and below a rectangle's size, so 15 x 11
        // stays inside the 16 x 12 swatch.
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    }
    button->setIcon(QIcon(swatch));
    // The opacity is named just when it matters: #rrggbb for an opaque colour, #aarrggbb for
    // others.
    button->setToolTip(colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
}
