/*
 * Edits the words of a cover's three parts on a working copy, mText, and draws the current part
 * beside the controls. The album fields and the block list write straight to mText, while the
 * panel edits a copy of its own: changes made here are handed to it with setText, and its changes
 * come back whole through blockChanged. mLoading is raised while code fills the fields or the
 * list, so that the slots this sets off return at once. Edits to the words restart a short timer
 * that ends in redraw; a new part or new tracks redraw at once. The background picture is kept
 * between redraws, so that an edit usually repaints only the words.
 */
#include "widgets/TextDialog.h"

#include "model/page/DiscLabel.h"
#include "model/page/PageDescription.h"
#include "model/page/PageRenderer.h"
#include "model/page/TextItems.h"
#include "model/page/WordContrast.h"
#include "model/pictures/PictureCache.h"
#include "platform/ColourDialog.h"
#include "platform/MessageBoxes.h"
#include "widgets/FocusStyle.h"
#include "widgets/TabOrder.h"
#include "widgets/TextBlockPanel.h"
#include "widgets/WindowFonts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The buddy link makes the letter after & in the text a shortcut that moves the focus to that
// control.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

// mNewAlbum is settled here from the words given: an album that opens with a title or an artist is
// not recoloured by typing. The part is clamped because it indexes mViews and mText.parts.
TextDialog::TextDialog(const CoverText &text, int part, const Views &views,
                       const LabelSettings &label, ColourDialog *colours, QWidget *parent)
    : QDialog(parent), mText(text), mApplied(text),
      mNewAlbum(text.title.isEmpty() && text.artist.isEmpty()),
      mPart(std::clamp(part, 0, CoverText::partCount - 1)), mViews(views), mLabel(label),
      mRedraw(new QTimer(this)), mPartBox(new QComboBox(this)), mTitle(new QLineEdit(this)),
      mArtist(new QLineEdit(this)), mSpine(new QLineEdit(this)), mBlocks(new QListWidget(this)),
      mAdd(new QPushButton(u"&Add"_s, this)), mRemove(new QPushButton(u"Re&move"_s, this)),
      mTrackList(new QPushButton(u"Track list"_s, this)), mPanel(new TextBlockPanel(this)),
      mButtons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)),
      mViewLabel(new QLabel(this))
{
    FocusStyle::install();
    setObjectName(u"frmText"_s);
    setWindowTitle(u"Text"_s);
    setFont(WindowFonts::sansSerif(8.25));
    mPanel->setColourDialog(colours);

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
    mTrackList->setObjectName(u"cmdTrackList"_s);
    mTrackList->setCheckable(true);
    mTrackList->setToolTip(u"The album's track list on the back cover: its font, colour, "
                           u"columns and place."_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // could then press one of these instead of a button of the button box.
    for (QPushButton *b : {mAdd, mRemove, mTrackList})
        b->setAutoDefault(false);
    // The view fits the screen it opens on: beside the controls on a small or scaled screen
    // the dialog would otherwise run off it.
    const QRect screen =
        (parent && parent->screen() ? parent->screen() : this->screen())->availableGeometry();
    // The smaller of what the width and the height leave decides. An available area of 1024 by 728
    // leaves 384 and 468, so the side is 384, or viewSide if that is less. It stays at 150 even
    // where the screen leaves less than that.
    mSide = std::clamp(std::min(screen.width() - 640, screen.height() - 260), 150, viewSide);
    mViewLabel->setObjectName(u"lblView"_s);
    // The 4 extra pixels leave 2 on each side of the largest view for the frame.
    mViewLabel->setFixedSize(mSide + 4, mSide + 4);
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
    blocksLayout->addWidget(mTrackList, 3, 0, 1, 2);
    mBlocks->setMinimumHeight(mBlocks->fontMetrics().lineSpacing() * 3);

    auto *left = new QVBoxLayout;
    auto *partRow = new QHBoxLayout;
    partRow->addWidget(caption(u"&Part:"_s, mPartBox, this));
    partRow->addWidget(mPartBox, 1);
    left->addLayout(partRow);
    left->addWidget(album);
    left->addWidget(blocks, 1);

    // The chosen block.
    auto *settings = new QGroupBox(u"Block"_s, this);
    auto *settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(mPanel);

    auto *viewColumn = new QVBoxLayout;
    viewColumn->addWidget(mViewLabel);
    auto *viewNote = new QLabel(u"As it will print."_s, this);
    viewColumn->addWidget(viewNote);
    viewColumn->addStretch();

    mButtons->setObjectName(u"buttons"_s);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(settings, 1);
    columns->addLayout(viewColumn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(mButtons);

    // The controls each version had first, then the buttons, then what came later.
    TabOrder::chain(QList<QWidget *>{mPartBox, mTitle, mArtist, mSpine, mBlocks, mAdd, mRemove} +
                    mPanel->firstControls() + TabOrder::buttons(*mButtons) +
                    QList<QWidget *>{mTrackList} + mPanel->laterControls());

    mRedraw->setSingleShot(true);
    mRedraw->setInterval(redrawDelay);
    connect(mRedraw, &QTimer::timeout, this, &TextDialog::redraw);
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &TextDialog::reject);
    connect(mButtons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &TextDialog::apply);
    // Set before the signal is connected, so that setPart does not run while the dialog is half
    // built; fillBlocks and redraw below do the first fill.
    mPartBox->setCurrentIndex(mPart);
    connect(mPartBox, &QComboBox::currentIndexChanged, this, &TextDialog::setPart);
    for (QLineEdit *edit : {mTitle, mArtist, mSpine})
        connect(edit, &QLineEdit::textChanged, this, &TextDialog::albumChanged);
    connect(mBlocks, &QListWidget::currentRowChanged, this, &TextDialog::showBlock);
    connect(mAdd, &QPushButton::clicked, this, &TextDialog::addBlock);
    connect(mRemove, &QPushButton::clicked, this, &TextDialog::removeBlock);
    // clicked comes from the user and not from setChecked, so showBlock and chooseTrackList can
    // set the button without coming back here. Switching it off leaves the list with no current
    // row, and showBlock then gives the panel no block.
    connect(mTrackList, &QPushButton::clicked, this, [this](bool on) {
        if (on)
            chooseTrackList();
        else
            showBlock();
    });
    connect(mPanel, &TextBlockPanel::changed, this, &TextDialog::blockChanged);

    // The panel needs the words before fillBlocks, which tells it the part and block to show from
    // them.
    mPanel->setText(mText);
    showAlbum();
    fillBlocks();
    redraw();
    // Never larger than the screen leaves room for, title bar and window frame included.
    resize(sizeHint()
               .boundedTo(screen.size() - QSize(frameRoom, titleBarRoom))
               .expandedTo(minimumSizeHint()));
    // Most often the dialog is opened to type the album's title.
    mTitle->setFocus(Qt::OtherFocusReason);
}

TextDialog::~TextDialog() = default;

// Serves both the combo box's signal and calls from code. With part 0 current, setPart(1) only
// moves the box; its signal calls this again, now with box and part agreeing, and that inner call
// does the work. An index out of range, such as the -1 of a box with no choice, is ignored.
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

// The list's signal runs showBlock, which brings the panel along. Asking for the row that is
// already current sends no signal and changes nothing.
void TextDialog::setBlock(int index)
{
    mBlocks->setCurrentRow(index);
}

// A view's box may have a negative width or height; only its extent counts here, so -120 by 118
// gives 120 by 118. The result can still be empty, which redraw checks before dividing by it.
QSizeF TextDialog::box() const
{
    const QSizeF b = mViews[std::size_t(mPart)].box;
    return {std::abs(b.width()), std::abs(b.height())};
}

void TextDialog::showAlbum()
{
    // Without the guard the first setText would run albumChanged, which copies all three fields
    // into mText and would overwrite the artist and spine with what their fields held before.
    mLoading = true;
    mTitle->setText(mText.title);
    mArtist->setText(mText.artist);
    mSpine->setText(mText.spine);
    mLoading = false;
    // The hint is made from a copy with its spine cleared, so it shows what spineWords gives when
    // the field is left empty, even while the user has words of their own there.
    CoverText automatic = mText;
    automatic.spine.clear();
    const QString spine = automatic.spineWords();
    mSpine->setPlaceholderText(spine.isEmpty() ? u"ARTIST \u2014 TITLE"_s : spine);
}

void TextDialog::albumChanged()
{
    if (mLoading)
        return;
    // Has to be read before the fields are copied into mText, or the first typed letter would
    // already count as there.
    const bool wasEmpty = mText.title.isEmpty() && mText.artist.isEmpty();
    mText.title = mTitle->text();
    mText.artist = mArtist->text();
    mText.spine = mSpine->text();
    // A new album: the first words typed into an empty title and artist give every block and
    // the track list black or white, whichever reads on the pictures under them.
    if (wasEmpty && mNewAlbum && !(mText.title.isEmpty() && mText.artist.isEmpty())) {
        // Cleared at the first recolouring, so that emptying both fields and typing again leaves
        // colours chosen since then alone.
        mNewAlbum = false;
        makeReadable(mText, mViews, mLabel);
    }
    CoverText automatic = mText;
    automatic.spine.clear();
    const QString spine = automatic.spineWords();
    mSpine->setPlaceholderText(spine.isEmpty() ? u"ARTIST \u2014 TITLE"_s : spine);
    // blockChanged replaces the whole of mText with the panel's copy; without this the next change
    // in the panel would bring back the old title, artist and spine.
    mPanel->setText(mText);
    scheduleRedraw();
}

// Rebuilds the list for the current part and keeps the row number where it can. Row 4 becomes row
// 2 in a part with three blocks, no row becomes row 0, and an empty part has none.
void TextDialog::fillBlocks()
{
    // Read before clear(), which loses the current row.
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
    mTrackList->setEnabled(mPart == 1);
    // Called outright because setCurrentRow sends no signal when the row stays the same, as in an
    // empty part where it remains -1; the panel and buttons would then still show the former part.
    showBlock();
}

void TextDialog::showBlock()
{
    if (mLoading)
        return;
    const QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    const int row = mBlocks->currentRow();
    mTrackList->setChecked(false);
    // The part goes to the panel before the block, since a block index, or trackList, has a
    // meaning only within a part.
    mPanel->setPart(mPart, box(), mLabel);
    mPanel->setBlock(row);
    // Only blocks with words of their own can be removed; removeBlock makes the same test again.
    mRemove->setEnabled(row >= 0 && row < blocks.size() &&
                        blocks[row].words == TextBlock::Words::Own);
}

void TextDialog::chooseTrackList()
{
    // setPart ends in showBlock, which unchecks the track list button, so the button is checked
    // only after it.
    if (mPart != 1)
        setPart(1);
    mTrackList->setChecked(true);
    // No block chosen: a click on any of them goes back to it.
    mLoading = true;
    // Unguarded, this would run showBlock, which would uncheck the button again.
    mBlocks->setCurrentRow(-1);
    mLoading = false;
    mPanel->setPart(mPart, box(), mLabel);
    mPanel->setBlock(TextBlockPanel::trackList);
    mRemove->setEnabled(false);
}

void TextDialog::blockChanged()
{
    if (mLoading)
        return;
    const int row = mBlocks->currentRow();
    const QList<TextBlock> &before = mText.parts[std::size_t(mPart)];
    // Kept as a value because before refers into mText, which the next line replaces.
    const bool wasShown = row >= 0 && row < before.size() && before[row].shown;
    mText = mPanel->text();
    const QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    // With the track list chosen the row is -1 and no name needs changing.
    if (row >= 0 && row < blocks.size() && wasShown != blocks[row].shown) {
        QString name = mText.blockName(mPart, row);
        if (!blocks[row].shown)
            name += u" (hidden)"_s;
        // Only the item's name is changed. Refilling the list would run showBlock and set the
        // panel's part and block again in the middle of the user's edit.
        mBlocks->item(row)->setText(name);
    }
    scheduleRedraw();
}

// Recolours just the listed blocks, and the track list if asked, in mText alone; the caller passes
// the result on to the panel. The picture is drawn afresh at the scale WordContrast names, not
// taken from the view on screen.
void TextDialog::makeReadable(int part, const QList<int> &blocks, bool trackList)
{
    const QSizeF b = mViews[std::size_t(part)].box;
    WordContrast::makeReadable(mText, part, blocks, trackList,
                               background(part, WordContrast::pixelsPerMm),
                               QSizeF(std::abs(b.width()), std::abs(b.height())), mLabel);
}

// The block is appended first, since makeReadable finds it by index: in a part that had two blocks
// it is number 2.
void TextDialog::addBlock()
{
    mText.parts[std::size_t(mPart)] << CoverText::freeBlock(mPart);
    // A new block starts in black or white, whichever reads on the picture under it.
    makeReadable(mPart, {int(mText.parts[std::size_t(mPart)].size()) - 1}, false);
    // Before fillBlocks, so that the panel already has the new block when its row is chosen.
    // fillBlocks keeps the former row, which is why the last one is selected afterwards.
    mPanel->setText(mText);
    fillBlocks();
    mBlocks->setCurrentRow(mBlocks->count() - 1);
    mPanel->wordsControl()->setFocus(Qt::OtherFocusReason);
    scheduleRedraw();
}

// After the removal fillBlocks clamps the old row: removing row 2 of three selects row 1, and
// removing row 0 selects the block that moved up into its place.
void TextDialog::removeBlock()
{
    const int row = mBlocks->currentRow();
    QList<TextBlock> &blocks = mText.parts[std::size_t(mPart)];
    if (row < 0 || row >= blocks.size() || blocks[row].words != TextBlock::Words::Own)
        return;
    blocks.removeAt(row);
    mPanel->setText(mText);
    fillBlocks();
    mBlocks->setFocus(Qt::OtherFocusReason);
    scheduleRedraw();
}

// Sends the words out and leaves the dialog open. mApplied is brought up to date before the
// signal, so a slot that looks at the dialog finds it already so.
void TextDialog::apply()
{
    mApplied = mText;
    Q_EMIT applied(mText);
}

// The background does not depend on the tracks, so this redraw can reuse it; the tracks are drawn
// only in the back cover's view.
void TextDialog::setTracks(const TrackList &tracks)
{
    mTracks = tracks;
    redraw();
}

// Cancel, Esc and closing the window all come through here. Any answer but Ok keeps the dialog
// open with its edits; with no mMessages set, it closes without asking.
void TextDialog::reject()
{
    // Esc that closes a list's popup is the list's, not the dialog's.
    if (QApplication::activePopupWidget())
        return;
    if (hasChanges() && mMessages &&
        mMessages->confirm(this, u"Discard the changes?"_s, windowTitle()) !=
            MessageBoxes::Answer::Ok)
        return;
    QDialog::reject();
}

void TextDialog::keyPressEvent(QKeyEvent *event)
{
    // A list whose popup just closed on this Esc keeps the dialog open.
    if (event->key() == Qt::Key_Escape && QApplication::activePopupWidget()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Starting a running timer sets it back to its full delay, so a run of typed letters gives one
// redraw, redrawDelay after the last of them.
void TextDialog::scheduleRedraw()
{
    mRedraw->start();
}

QImage TextDialog::background(double pixelsPerMm) const
{
    return background(mPart, pixelsPerMm);
}

// The palette's window colour is passed on so that the corners outside a round label blend into
// the dialog.
QImage TextDialog::background(int part, double pixelsPerMm) const
{
    return partPicture(mViews[std::size_t(part)], part, mLabel, pixelsPerMm,
                       palette().color(QPalette::Window));
}

// Paints one part's picture without its words, from the arguments alone, so it also works for
// parts other than the current one. A box without area gives a null image.
QImage TextDialog::partPicture(const View &view, int part, const LabelSettings &label,
                               double pixelsPerMm, const QColor &around)
{
    const QSizeF size(std::abs(view.box.width()), std::abs(view.box.height()));
    if (size.isEmpty())
        return {};
    QImage image((size * pixelsPerMm).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Dots per metre must agree with the scale of the pixel size above: at 4 pixels per mm a 120
    // mm side is 480 pixels and this is 4000. Copies of the image keep the value, so the words
    // redraw paints later use the same scale.
    const int dpm = int(std::lround(pixelsPerMm * 1000.0));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    const bool disc = part == 2 && label.isDisc();
    // The paper is white; around a round label the dialog shows through, as in the pane.
    image.fill(disc ? around : QColor(Qt::white));
    PageDescription page;
    if (part == 2)
        DiscLabel::addLabel(page, view.picture, 0, 0, size.width(), label);
    else
        page.addPicture(view.picture, 0, 0, size.width(), size.height());
    // For Stretch the item is used as it was added. Other modes change its place and crop from the
    // picture's pixel size; the loop stops at the first picture item.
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
        // The picture is stretched over the whole image, covering whatever was painted before, so
        // its own pixel size does not matter.
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), view.shown);
    }
    return image;
}

// Recolours every block of all parts, with the track list on the back cover only, each against its
// own picture. albumChanged uses it for a new album, where parts not on view need readable words
// too.
void TextDialog::makeReadable(CoverText &text, const Views &views, const LabelSettings &label)
{
    for (int part = 0; part < CoverText::partCount; ++part) {
        QList<int> all;
        for (qsizetype i = 0; i < text.parts[std::size_t(part)].size(); ++i)
            all << int(i);
        const View &view = views[std::size_t(part)];
        WordContrast::makeReadable(
            text, part, all, part == 1,
            partPicture(view, part, label, WordContrast::pixelsPerMm, QColor(Qt::white)),
            QSizeF(std::abs(view.box.width()), std::abs(view.box.height())), label);
    }
}

void TextDialog::redraw()
{
    // A redraw still waiting on the timer would only paint the same words again.
    mRedraw->stop();
    const QSizeF size = box();
    if (size.isEmpty()) {
        mView = QImage();
        mViewLabel->setPixmap(QPixmap());
        mViewLabel->setText(u"The layout fields give this part no size."_s);
        return;
    }
    const double ratio = devicePixelRatioF();
    // The tighter direction sets the scale, so the whole part fits. With mSide 300, a box of 120
    // by 118 mm and a device ratio of 2, the smaller of 2.5 and about 2.54 is doubled to 5 pixels
    // per mm, giving 600 by 590 pixels.
    const double perMm = std::min(mSide / size.width(), mSide / size.height()) * ratio;
    const QSize pixels = (size * perMm).toSize();
    // The part is compared as well as the size, since two parts can come out equally large. The
    // kept picture holds good as long as mViews and mLabel are unchanged since it was made.
    if (mBackgroundPart != mPart || mBackground.size() != pixels) {
        mBackground = background(perMm);
        mBackgroundPart = mPart;
    }
    // The words go on a copy; painted on mBackground itself they would pile up with each redraw.
    QImage image = mBackground.copy();
    PageDescription words;
    TextItems::add(words, mText, mPart, QRectF(QPointF(0, 0), size), mLabel);
    if (mPart == 1)
        TextItems::addTracks(words, mTracks, mText, QRectF(QPointF(0, 0), size));
    if (!words.items.isEmpty()) {
        PictureCache cache(0);
        QPainter painter(&image);
        (void)PageRenderer(cache).paint(painter, words);
    }
    mView = image;
    QPixmap pixmap = QPixmap::fromImage(image);
    // Tells Qt that the pixels are device pixels: the 600 by 590 image of the example takes 300 by
    // 295 in the label, sharp and within its fixed size.
    pixmap.setDevicePixelRatio(ratio);
    mViewLabel->setPixmap(pixmap);
}
