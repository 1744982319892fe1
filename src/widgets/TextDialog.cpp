#include "widgets/TextDialog.h"

#include "model/page/DiscLabel.h"
#include "model/page/PageDescription.h"
#include "model/page/PageRenderer.h"
#include "model/page/TextItems.h"
#include "model/pictures/PictureCache.h"
#include "platform/ColourDialog.h"
#include "widgets/FocusStyle.h"
#include "widgets/TabOrder.h"
#include "widgets/WindowFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QDoubleSpinBox *pointsBox(const QString &name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(TextStyle::smallestPoints, TextStyle::largestPoints);
    box->setDecimals(1);
    box->setSingleStep(1.0);
    box->setSuffix(u" pt"_s);
    return box;
}

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

TextDialog::TextDialog(const CoverText &text, int part, const Views &views,
                       const LabelSettings &label, ColourDialog *colours, QWidget *parent)
    : QDialog(parent), mText(text), mPart(std::clamp(part, 0, CoverText::partCount - 1)),
      mViews(views), mLabel(label), mColours(colours), mRedraw(new QTimer(this)),
      mPartBox(new QComboBox(this)), mTitle(new QLineEdit(this)), mArtist(new QLineEdit(this)),
      mSpine(new QLineEdit(this)), mBlocks(new QListWidget(this)),
      mAdd(new QPushButton(u"&Add"_s, this)), mRemove(new QPushButton(u"Re&move"_s, this)),
      mWords(new QPlainTextEdit(this)), mFont(new QFontComboBox(this)),
      mSize(pointsBox(u"spnSize"_s, this)),
      mFit(new QCheckBox(u"F&it between smallest and size"_s, this)),
      mMinimum(pointsBox(u"spnMinimum"_s, this)), mBold(new QCheckBox(u"&Bold"_s, this)),
      mItalic(new QCheckBox(u"Itali&c"_s, this)),
      mColourButton(new QPushButton(u"C&olour..."_s, this)), mAlign(new QComboBox(this)),
      mShown(new QCheckBox(u"S&hown"_s, this)), mCurved(new QCheckBox(u"Cur&ved"_s, this)),
      mTurned(new QCheckBox(u"Rea&ds bottom to top"_s, this)), mViewLabel(new QLabel(this))
{
    FocusStyle::install();
    setObjectName(u"frmText"_s);
    setWindowTitle(u"Text"_s);
    setFont(WindowFonts::sansSerif(8.25));

    mPartBox->setObjectName(u"cboPart"_s);
    mPartBox->addItems({u"Front Cover"_s, u"Back Cover"_s, u"CD Label"_s});
    mTitle->setObjectName(u"txtTitle"_s);
    mArtist->setObjectName(u"txtArtist"_s);
    mSpine->setObjectName(u"txtSpine"_s);
    for (QLineEdit *edit : {mTitle, mArtist, mSpine})
        edit->setMaxLength(CoverText::maximumLength);
    mBlocks->setObjectName(u"lstBlocks"_s);
    mAdd->setObjectName(u"cmdAdd"_s);
    mRemove->setObjectName(u"cmdRemove"_s);
    for (QPushButton *b : {mAdd, mRemove})
        b->setAutoDefault(false);
    mWords->setObjectName(u"txtWords"_s);
    mWords->setTabChangesFocus(true);
    mFont->setObjectName(u"cboFont"_s);
    mFont->setFontFilters(QFontComboBox::AllFonts);
    mFit->setObjectName(u"chkFit"_s);
    mBold->setObjectName(u"chkBold"_s);
    mItalic->setObjectName(u"chkItalic"_s);
    mColourButton->setObjectName(u"cmdColour"_s);
    mColourButton->setAutoDefault(false);
    mAlign->setObjectName(u"cboAlign"_s);
    mAlign->addItems({u"Left"_s, u"Centre"_s, u"Right"_s});
    mShown->setObjectName(u"chkShown"_s);
    mCurved->setObjectName(u"chkCurved"_s);
    mCurved->setToolTip(u"Along the round label's edge; off: straight in its place."_s);
    mTurned->setObjectName(u"chkTurned"_s);
    static constexpr const char *placeNames[4] = {"spnLeft", "spnTop", "spnWidth", "spnHeight"};
    for (std::size_t i = 0; i < mPlace.size(); ++i) {
        mPlace[i] = new QDoubleSpinBox(this);
        mPlace[i]->setObjectName(QString::fromLatin1(placeNames[i]));
        mPlace[i]->setDecimals(1);
        mPlace[i]->setSuffix(u" mm"_s);
    }
    mViewLabel->setObjectName(u"lblView"_s);
    mViewLabel->setFixedSize(viewSide + 4, viewSide + 4);
    mViewLabel->setAlignment(Qt::AlignCenter);
    mViewLabel->setFrameShape(QFrame::StyledPanel);

    // The album's words.
    auto *album = new QGroupBox(u"Album"_s, this);
    auto *albumForm = new QFormLayout(album);
    albumForm->addRow(caption(u"&Title:"_s, mTitle, album), mTitle);
    albumForm->addRow(caption(u"A&rtist:"_s, mArtist, album), mArtist);
    albumForm->addRow(caption(u"&Spine:"_s, mSpine, album), mSpine);
    auto *note = new QLabel(u"These words appear on every part that shows them: the title and "
                            u"artist blocks and both spines."_s,
                            album);
    note->setWordWrap(true);
    albumForm->addRow(note);

    // The part's blocks.
    auto *blocks = new QGroupBox(u"Blocks of this part"_s, this);
    auto *blocksLayout = new QGridLayout(blocks);
    blocksLayout->addWidget(caption(u"Bloc&ks:"_s, mBlocks, blocks), 0, 0, 1, 2);
    blocksLayout->addWidget(mBlocks, 1, 0, 1, 2);
    blocksLayout->addWidget(mAdd, 2, 0);
    blocksLayout->addWidget(mRemove, 2, 1);

    auto *left = new QVBoxLayout;
    auto *partRow = new QHBoxLayout;
    partRow->addWidget(caption(u"&Part:"_s, mPartBox, this));
    partRow->addWidget(mPartBox, 1);
    left->addLayout(partRow);
    left->addWidget(album);
    left->addWidget(blocks, 1);

    // The chosen block.
    auto *settings = new QGroupBox(u"Block"_s, this);
    auto *form = new QFormLayout(settings);
    mWords->setMinimumHeight(mWords->fontMetrics().lineSpacing() * 4 + 12);
    mWords->setMaximumHeight(mWords->fontMetrics().lineSpacing() * 8 + 12);
    form->addRow(caption(u"&Words:"_s, mWords, settings), mWords);
    form->addRow(caption(u"&Font:"_s, mFont, settings), mFont);
    form->addRow(caption(u"Si&ze:"_s, mSize, settings), mSize);
    form->addRow(QString(), mFit);
    form->addRow(caption(u"Small&est:"_s, mMinimum, settings), mMinimum);
    auto *look = new QHBoxLayout;
    look->addWidget(mBold);
    look->addWidget(mItalic);
    look->addWidget(mColourButton);
    look->addStretch();
    form->addRow(QString(), look);
    form->addRow(caption(u"Ali&gn:"_s, mAlign, settings), mAlign);
    auto *switches = new QHBoxLayout;
    switches->addWidget(mShown);
    switches->addWidget(mCurved);
    switches->addWidget(mTurned);
    switches->addStretch();
    form->addRow(QString(), switches);
    auto *place = new QGridLayout;
    static constexpr const char *placeCaptions[4] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        place->addWidget(new QLabel(QString::fromLatin1(placeCaptions[i]), settings), (i / 2) * 2,
                         i % 2);
        place->addWidget(mPlace[std::size_t(i)], (i / 2) * 2 + 1, i % 2);
    }
    form->addRow(caption(u"P&lace (mm):"_s, mPlace[0], settings), place);

    auto *viewColumn = new QVBoxLayout;
    viewColumn->addWidget(mViewLabel);
    auto *viewNote = new QLabel(u"As it will print."_s, this);
    viewColumn->addWidget(viewNote);
    viewColumn->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"buttons"_s);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(settings, 1);
    columns->addLayout(viewColumn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    TabOrder::chain(QList<QWidget *>{mPartBox,  mTitle,    mArtist,  mSpine,  mBlocks,
                                     mAdd,      mRemove,   mWords,   mFont,   mSize,
                                     mFit,      mMinimum,  mBold,    mItalic, mColourButton,
                                     mAlign,    mShown,    mCurved,  mTurned, mPlace[0],
                                     mPlace[1], mPlace[2], mPlace[3]} +
                    TabOrder::buttons(*buttons));

    mRedraw->setSingleShot(true);
    mRedraw->setInterval(redrawDelay);
    connect(mRedraw, &QTimer::timeout, this, &TextDialog::redraw);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mPartBox->setCurrentIndex(mPart);
    connect(mPartBox, &QComboBox::currentIndexChanged, this, &TextDialog::setPart);
    for (QLineEdit *edit : {mTitle, mArtist, mSpine})
        connect(edit, &QLineEdit::textChanged, this, &TextDialog::albumChanged);
    connect(mBlocks, &QListWidget::currentRowChanged, this, &TextDialog::showBlock);
    connect(mAdd, &QPushButton::clicked, this, &TextDialog::addBlock);
    connect(mRemove, &QPushButton::clicked, this, &TextDialog::removeBlock);
    connect(mColourButton, &QPushButton::clicked, this, &TextDialog::chooseColour);
    connect(mWords, &QPlainTextEdit::textChanged, this, &TextDialog::blockChanged);
    connect(mFont, &QFontComboBox::currentFontChanged, this, &TextDialog::blockChanged);
    connect(mAlign, &QComboBox::currentIndexChanged, this, &TextDialog::blockChanged);
    for (QDoubleSpinBox *box : {mSize, mMinimum, mPlace[0], mPlace[1], mPlace[2], mPlace[3]})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TextDialog::blockChanged);
    for (QCheckBox *box : {mFit, mBold, mItalic, mShown, mCurved, mTurned})
        connect(box, &QCheckBox::toggled, this, &TextDialog::blockChanged);

    showAlbum();
    fillBlocks();
    redraw();
    // Most often the dialog is opened to type the album's title.
    mTitle->setFocus(Qt::OtherFocusReason);
}

TextDialog::~TextDialog() = default;

void TextDialog::setPart(int part)
{
    if (part < 0 || part >= CoverText::partCount)
        return;
    if (mPartBox->currentIndex() != part) {
        mPartBox->setCurrentIndex(part); // comes back here
        return;
    }
    if (part == mPart)
        return;
    mPart = part;
    fillBlocks();
    redraw();
}

int TextDialog::block() const
{
    return mBlocks->currentRow();
}

void TextDialog::setBlock(int index)
{
    mBlocks->setCurrentRow(index);
}

QSizeF TextDialog::box() const
{
    const QSizeF b = mViews[std::size_t(mPart)].box;
    return {std::abs(b.width()), std::abs(b.height())};
}

const TextBlock *TextDialog::current() const
{
    const int row = mBlocks->currentRow();
    const QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    return row >= 0 && row < blocks.size() ? &blocks[row] : nullptr;
}

TextBlock *TextDialog::current()
{
    const int row = mBlocks->currentRow();
    QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    return row >= 0 && row < blocks.size() ? &blocks[row] : nullptr;
}

void TextDialog::showAlbum()
{
    mLoading = true;
    mTitle->setText(mText.title);
    mArtist->setText(mText.artist);
    mSpine->setText(mText.spine);
    mLoading = false;
    CoverText automatic = mText;
    automatic.spine.clear();
    const QString spine = automatic.spineWords();
    mSpine->setPlaceholderText(spine.isEmpty() ? u"ARTIST \u2014 TITLE"_s : spine);
}

void TextDialog::albumChanged()
{
    if (mLoading)
        return;
    mText.title = mTitle->text();
    mText.artist = mArtist->text();
    mText.spine = mSpine->text();
    CoverText automatic = mText;
    automatic.spine.clear();
    const QString spine = automatic.spineWords();
    mSpine->setPlaceholderText(spine.isEmpty() ? u"ARTIST \u2014 TITLE"_s : spine);
    scheduleRedraw();
}

void TextDialog::fillBlocks()
{
    const int keep = mBlocks->currentRow();
    mLoading = true;
    mBlocks->clear();
    const QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        QString name = mText.blockName(mPart, int(i));
        if (!blocks[i].shown)
            name += u" (hidden)"_s;
        mBlocks->addItem(name);
    }
    mLoading = false;
    mBlocks->setCurrentRow(blocks.isEmpty() ? -1 : std::clamp(keep, 0, int(blocks.size()) - 1));
    showBlock();
}

void TextDialog::showBlock()
{
    if (mLoading)
        return;
    mLoading = true;
    const TextBlock *b = current();
    const TextBlock none;
    const TextBlock &block = b ? *b : none;
    const bool own = block.words == TextBlock::Words::Own;
    mWords->setPlainText(own ? block.text : QString());
    mWords->setPlaceholderText(
        own                                       ? QString()
        : block.words == TextBlock::Words::Title  ? u"The album's title, typed above."_s
        : block.words == TextBlock::Words::Artist ? u"The album's artist, typed above."_s
                                                  : u"The spine's words, typed above."_s);
    if (!block.style.family.isEmpty())
        mFont->setCurrentFont(QFont(block.style.family));
    else
        mFont->setCurrentFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    mShownFamily = mFont->currentFont().family();
    mSize->setValue(block.style.points);
    mMinimum->setMaximum(block.style.points);
    mMinimum->setValue(block.style.minimumPoints);
    mFit->setChecked(block.style.fit);
    mBold->setChecked(block.style.bold);
    mItalic->setChecked(block.style.italic);
    mColour = block.style.colour;
    mAlign->setCurrentIndex(int(block.style.align));
    mShown->setChecked(block.shown);
    mCurved->setChecked(block.curved);
    mTurned->setChecked(block.turned);
    mLoading = false;
    showColour();
    updateEnabled();
    showPlace();
}

bool TextDialog::placed() const
{
    const TextBlock *b = current();
    // The place applies where the words stand straight in their share of the part.
    const bool curvedOnDisc = b && b->isArc() && mPart == 2 && mLabel.isDisc() && b->curved;
    return b && !b->isSpine() && !curvedOnDisc && !box().isEmpty();
}

void TextDialog::showPlace()
{
    const TextBlock *b = current();
    const bool on = placed();
    const QSizeF size = box();
    const QRectF share = on ? b->box : QRectF();
    const double values[4] = {share.x() * size.width(), share.y() * size.height(),
                              share.width() * size.width(), share.height() * size.height()};
    const double limits[4] = {size.width(), size.height(), size.width(), size.height()};
    mLoading = true;
    for (std::size_t i = 0; i < mPlace.size(); ++i) {
        // A spine or an arc has its place from the part: the boxes show a dash then.
        mPlace[i]->setSpecialValueText(on ? QString() : u"\u2014"_s);
        if (on)
            mPlace[i]->setRange(i < 2 ? 0.0 : 1.0, std::max(limits[i], 1.0));
        else
            mPlace[i]->setRange(-1.0, -1.0);
        mPlace[i]->setValue(on ? values[i] : -1.0);
        mPlace[i]->setEnabled(on);
    }
    mLoading = false;
}

void TextDialog::updateEnabled()
{
    const TextBlock *b = current();
    const bool any = b != nullptr;
    const bool own = any && b->words == TextBlock::Words::Own;
    mWords->setEnabled(own);
    mRemove->setEnabled(own);
    for (QWidget *w : std::initializer_list<QWidget *>{mFont, mSize, mFit, mBold, mItalic,
                                                       mColourButton, mAlign, mShown})
        w->setEnabled(any);
    mMinimum->setEnabled(any && b->style.fit);
    mCurved->setEnabled(any && b->isArc());
    mTurned->setEnabled(any && b->isSpine());
}

void TextDialog::blockChanged()
{
    if (mLoading)
        return;
    TextBlock *b = current();
    if (!b)
        return;
    const bool wasShown = b->shown;
    if (b->words == TextBlock::Words::Own)
        b->text = mWords->toPlainText().left(CoverText::maximumLength);
    const QString family = mFont->currentFont().family();
    // The system's font stays "the system's font" unless another is chosen.
    if (!(b->style.family.isEmpty() && family == mShownFamily))
        b->style.family = family;
    b->style.points = mSize->value();
    mMinimum->setMaximum(mSize->value());
    b->style.minimumPoints = std::min(mMinimum->value(), b->style.points);
    b->style.fit = mFit->isChecked();
    b->style.bold = mBold->isChecked();
    b->style.italic = mItalic->isChecked();
    b->style.colour = mColour;
    b->style.align = TextStyle::Align(std::clamp(mAlign->currentIndex(), 0, 2));
    b->shown = mShown->isChecked();
    b->curved = mCurved->isChecked();
    b->turned = mTurned->isChecked();
    const QSizeF size = box();
    if (!size.isEmpty() && mPlace[0]->isEnabled()) {
        const double w = mPlace[2]->value(), h = mPlace[3]->value();
        const double x = std::min(mPlace[0]->value(), size.width() - w);
        const double y = std::min(mPlace[1]->value(), size.height() - h);
        const QRectF fractions(std::max(x, 0.0) / size.width(), std::max(y, 0.0) / size.height(),
                               w / size.width(), h / size.height());
        // Values unchanged in the boxes (shown in tenths) keep the exact fractions.
        const QRectF shown(b->box.x() * size.width(), b->box.y() * size.height(),
                           b->box.width() * size.width(), b->box.height() * size.height());
        const auto near = [](double a, double c) { return std::abs(a - c) < 0.05; };
        if (!(near(shown.x(), mPlace[0]->value()) && near(shown.y(), mPlace[1]->value()) &&
              near(shown.width(), w) && near(shown.height(), h)))
            b->box = fractions;
    }
    if (wasShown != b->shown) {
        const int row = mBlocks->currentRow();
        QString name = mText.blockName(mPart, row);
        if (!b->shown)
            name += u" (hidden)"_s;
        mBlocks->item(row)->setText(name);
    }
    updateEnabled();
    if (placed() != mPlace[0]->isEnabled())
        showPlace();
    scheduleRedraw();
}

void TextDialog::addBlock()
{
    mText.parts[std::size_t(mPart)] << CoverText::freeBlock(mPart);
    fillBlocks();
    mBlocks->setCurrentRow(mBlocks->count() - 1);
    mWords->setFocus(Qt::OtherFocusReason);
    scheduleRedraw();
}

void TextDialog::removeBlock()
{
    const int row = mBlocks->currentRow();
    QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    if (row < 0 || row >= blocks.size() || blocks[row].words != TextBlock::Words::Own)
        return;
    blocks.removeAt(row);
    fillBlocks();
    mBlocks->setFocus(Qt::OtherFocusReason);
    scheduleRedraw();
}

void TextDialog::chooseColour()
{
    if (!mColours || !current())
        return;
    if (const std::optional<QColor> chosen = mColours->choose(this)) {
        mColour = *chosen;
        showColour();
        blockChanged();
    }
}

void TextDialog::showColour()
{
    QPixmap swatch(16, 12);
    swatch.fill(mColour.isValid() ? mColour : QColor(Qt::black));
    {
        QPainter p(&swatch);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    }
    mColourButton->setIcon(QIcon(swatch));
    mColourButton->setToolTip(mColour.name());
}

void TextDialog::scheduleRedraw()
{
    mRedraw->start();
}

QImage TextDialog::background(double pixelsPerMm) const
{
    const QSizeF size = box();
    const View &view = mViews[std::size_t(mPart)];
    QImage image((size * pixelsPerMm).toSize(), QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(std::lround(pixelsPerMm * 1000.0));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    const bool disc = mPart == 2 && mLabel.isDisc();
    // The paper is white; around a round label the dialog shows through, as in the pane.
    image.fill(disc ? palette().color(QPalette::Window) : QColor(Qt::white));
    PageDescription page;
    if (mPart == 2)
        DiscLabel::addLabel(page, view.picture, 0, 0, size.width(), mLabel);
    else
        page.addPicture(view.picture, 0, 0, size.width(), size.height());
    if (view.fill != PictureFill::Mode::Stretch)
        for (PageDescription::Item &item : page.items)
            if (item.kind == PageDescription::Item::Kind::Picture) {
                PictureFill::apply(item.mm, item.crop, view.fill,
                                   PictureFill::pixelSize(view.picture));
                break;
            }
    PictureCache cache(1);
    QPainter painter(&image);
    // No working copy yet (a first start): the pane's picture stands in.
    if (!PageRenderer(cache).paint(painter, page).isEmpty() && !view.shown.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), view.shown);
    }
    return image;
}

void TextDialog::redraw()
{
    mRedraw->stop();
    const QSizeF size = box();
    if (size.isEmpty()) {
        mView = QImage();
        mViewLabel->setPixmap(QPixmap());
        mViewLabel->setText(u"The layout fields give this part no size."_s);
        return;
    }
    const double ratio = devicePixelRatioF();
    const double perMm = std::min(viewSide / size.width(), viewSide / size.height()) * ratio;
    const QSize pixels = (size * perMm).toSize();
    if (mBackgroundPart != mPart || mBackground.size() != pixels) {
        mBackground = background(perMm);
        mBackgroundPart = mPart;
    }
    QImage image = mBackground.copy();
    PageDescription words;
    TextItems::add(words, mText, mPart, QRectF(QPointF(0, 0), size), mLabel);
    if (!words.items.isEmpty()) {
        PictureCache cache(0);
        QPainter painter(&image);
        (void)PageRenderer(cache).paint(painter, words);
    }
    mView = image;
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    mViewLabel->setPixmap(pixmap);
}
