#include "widgets/DesignWindow.h"

#include "model/document/PicturePlacement.h"
#include "model/page/DesignItems.h"
#include "model/page/WordContrast.h"
#include "model/settings/PaneFiles.h"
#include "platform/ColourDialog.h"
#include "platform/MessageBoxes.h"
#include "widgets/DesignCanvas.h"
#include "widgets/FocusStyle.h"
#include "widgets/ScreenCentre.h"
#include "widgets/TextBlockPanel.h"
#include "widgets/WindowFonts.h"

#include "ui_frmDesign.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

DesignWindow::DesignWindow(Document &document, DocumentHistory *history, CoverPart part,
                           MessageBoxes &messages, ColourDialog *colours, QWidget *parent)
    : QDialog(parent), mUi(std::make_unique<Ui::frmDesign>()), mDocument(document), mPart(part),
      mMessages(messages), mColours(colours), mBefore(document.content()),
      mCanvas(new DesignCanvas(document, history, part)), mWords(new TextBlockPanel)
{
    FocusStyle::install();
    mUi->setupUi(this);
    setFont(WindowFonts::sansSerif(8.25));
    setWindowTitle(u"Design: "_s + partTitle(mPart));
    mNewAlbum = document.coverText().title.isEmpty() && document.coverText().artist.isEmpty();
    setSizeGripEnabled(true);
    // Return keeps what was done, from wherever the focus is.
    mUi->buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    mCanvas->setObjectName(u"canvas"_s);
    mCanvas->setParent(mUi->canvasArea);
    mUi->layCanvas->addWidget(mCanvas);
    mUi->splBody->setStretchFactor(0, 1);
    mUi->splBody->setStretchFactor(1, 0);
    mUi->spnZoom->setRange(int(DesignCanvas::smallestZoom), int(DesignCanvas::largestZoom));
    mUi->sldEnlarge->setRange(100, int(PicturePlacement::maximumZoom * 100));
    // The canvas takes the focus after the zoom bar, before the side panel.
    setTabOrder(mUi->spnZoom, mCanvas);
    setTabOrder(mCanvas, mUi->cboItem);

    // A spin box takes its value when the typing is done (Return, Tab), not at each key.
    for (QDoubleSpinBox *box : {mUi->spnItemLeft, mUi->spnItemTop, mUi->spnItemWidth,
                                mUi->spnItemHeight, mUi->spnItemAngle})
        connect(box, &QDoubleSpinBox::valueChanged, this, &DesignWindow::itemTyped);
    connect(mUi->cboItem, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!mLoading && row >= 0 && row < mItems.size())
            mCanvas->select(mItems[row]);
    });
    connect(mCanvas, &DesignCanvas::selectionChanged, this, &DesignWindow::selectionChanged);
    connect(mCanvas, &DesignCanvas::itemChanged, this, &DesignWindow::showItem);
    connect(mCanvas, &DesignCanvas::zoomChanged, this, &DesignWindow::showZoom);
    connect(mUi->spnZoom, &QSpinBox::valueChanged, this, [this](int percent) {
        if (!mLoading)
            mCanvas->setZoom(percent);
    });
    connect(mUi->cmdFit, &QPushButton::clicked, mCanvas, &DesignCanvas::zoomToFit);
    connect(mUi->cmdRealSize, &QPushButton::clicked, mCanvas, &DesignCanvas::zoomToRealSize);
    connect(mUi->cmdText, &QPushButton::clicked, this, [this] {
        if (mEditWords)
            mEditWords(mPart);
    });
    connect(mUi->cmdTurn, &QPushButton::clicked, mCanvas, &DesignCanvas::turnPicture);
    connect(mUi->cmdMirror, &QPushButton::clicked, mCanvas, &DesignCanvas::mirrorPicture);
    connect(mUi->cmdCentre, &QPushButton::clicked, mCanvas, &DesignCanvas::centrePicture);
    connect(mUi->sldEnlarge, &QSlider::valueChanged, this, &DesignWindow::enlargePicture);
    connect(mUi->buttons, &QDialogButtonBox::accepted, this, &DesignWindow::accept);
    connect(mUi->buttons, &QDialogButtonBox::rejected, this, &DesignWindow::reject);
    connect(mUi->cmdBackground, &QPushButton::clicked, this, &DesignWindow::chooseBackground);
    connect(mUi->cmdNoBackground, &QPushButton::clicked, this,
            [this] { mDocument.setBackground(mPart, QColor()); });

    // The chosen block's (or the track list's) own controls, as the Text dialog shows them.
    mWords->setObjectName(u"panelWords"_s);
    mWords->setColourDialog(mColours);
    // Below the album's words and the block buttons, above Text...
    mUi->layWords->insertWidget(2, mWords);
    // Place and angle are the item's fields above, in page millimetres: the panel's own rows
    // for them (in the part's millimetres) would say the same twice in other numbers.
    for (const char *name : {"spnLeft", "spnAngle"})
        if (const QWidget *field = mWords->findChild<QWidget *>(QString::fromLatin1(name)))
            for (QLabel *label : mWords->findChildren<QLabel *>())
                if (label->buddy() == field)
                    if (auto *form = qobject_cast<QFormLayout *>(label->parentWidget()->layout()))
                        form->setRowVisible(label, false);
    // The side panel scrolls down; across only where the window is too narrow for its widest
    // page, so that the canvas keeps most of a small or scaled screen.
    mUi->scrPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mPanelWidth =
        mUi->panel->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    mUi->scrPanel->setMinimumWidth(std::min(mPanelWidth, 300));
    for (QLineEdit *edit : {mUi->txtTitle, mUi->txtArtist, mUi->txtSpine}) {
        edit->setMaxLength(CoverText::maximumLength);
        connect(edit, &QLineEdit::textEdited, this, &DesignWindow::albumTyped);
    }
    connect(mUi->cmdAddBlock, &QPushButton::clicked, this, &DesignWindow::addBlock);
    connect(mUi->cmdRemoveBlock, &QPushButton::clicked, this, &DesignWindow::removeBlock);
    connect(mWords, &TextBlockPanel::changed, this, [this] {
        mApplyingWords = true;
        mDocument.setCoverText(mWords->text());
        mApplyingWords = false;
    });

    mFollow = connect(&mDocument, &Document::changed, this,
                      [this](Document::Part changed, int) { documentChanged(changed); });
    fillItems();
    // The picture's box is chosen at first: its fields are the ones most often set here.
    if (!mItems.isEmpty())
        mCanvas->select(mItems.front());
    showPicture();
    showWords();
    showBackground();
    showZoom(mCanvas->zoom());
}

DesignWindow::~DesignWindow()
{
    disconnect(mFollow);
}

QString DesignWindow::partTitle(CoverPart part)
{
    // "front cover" -> "Front Cover", "CD label" -> "CD Label".
    QString title = PaneFiles::caption(CoverParts::index(part));
    bool start = true;
    for (QChar &c : title) {
        if (start)
            c = c.toUpper();
        start = c.isSpace();
    }
    return title;
}

bool DesignWindow::changed() const
{
    return mDocument.content() != mBefore;
}

void DesignWindow::accept()
{
    if (mDone)
        return;
    mDone = true;
    QDialog::accept();
}

void DesignWindow::reject()
{
    if (mDone)
        return;
    if (changed()) {
        if (mMessages.confirm(this, u"Discard the changes?"_s, windowTitle()) !=
            MessageBoxes::Answer::Ok)
            return;
        mDocument.setContent(mBefore);
    }
    mDone = true;
    QDialog::reject();
}

void DesignWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window keeps what was done, as OK does.
    accept();
    event->accept();
}

void DesignWindow::showEvent(QShowEvent *event)
{
    // Never larger than the screen it opens on, so that OK and Cancel stay in reach.
    ScreenCentre::bound(*this, 0.9);
    ScreenCentre::place(*this);
    // The canvas takes what the side panel leaves, more than half; the splitter
    // between them moves where the words' controls want more.
    if (!mSplit) {
        mSplit = true;
        const int across = mUi->splBody->width();
        const int panel = std::min(mPanelWidth, across * 9 / 20);
        mUi->splBody->setSizes({across - panel, panel});
    }
    QDialog::showEvent(event);
}

void DesignWindow::documentChanged(Document::Part part)
{
    // Blocks added, removed, shown or hidden in the Text dialog; a box that now reads or not.
    if (part == Document::Part::Text || part == Document::Part::Field ||
        part == Document::Part::Tracks || part == Document::Part::Label)
        fillItems();
    if (part == Document::Part::Picture)
        showPicture();
    if (part == Document::Part::Colour)
        showBackground();
    if (!mApplyingWords && part != Document::Part::Picture && part != Document::Part::Colour)
        showWords();
}

void DesignWindow::fillItems()
{
    QList<DesignItem> items;
    QStringList names;
    for (const DesignShape &shape : mCanvas->items()) {
        items << shape.item;
        names << shape.name;
    }
    mLoading = true;
    if (items != mItems) {
        mItems = items;
        mUi->cboItem->clear();
        mUi->cboItem->addItems(names);
    } else {
        for (int i = 0; i < names.size(); ++i)
            mUi->cboItem->setItemText(i, names[i]);
    }
    const std::optional<DesignItem> chosen = mCanvas->selectedItem();
    mUi->cboItem->setCurrentIndex(chosen ? int(mItems.indexOf(*chosen)) : -1);
    mLoading = false;
    showItem();
}

int DesignWindow::selected() const
{
    return mUi->cboItem->currentIndex();
}

void DesignWindow::select(int row)
{
    mUi->cboItem->setCurrentIndex(row);
}

void DesignWindow::selectionChanged()
{
    const std::optional<DesignItem> chosen = mCanvas->selectedItem();
    mLoading = true;
    mUi->cboItem->setCurrentIndex(chosen ? int(mItems.indexOf(*chosen)) : -1);
    mLoading = false;
    showItem();
    showWords();
}

void DesignWindow::showWords()
{
    const int p = CoverParts::index(mPart);
    mWords->setText(mDocument.coverText());
    mWords->setPart(p, mDocument.boxSize(mPart), mDocument.label());
    const std::optional<DesignItem> chosen = mCanvas->selectedItem();
    int block = -1;
    if (chosen && chosen->kind == DesignItem::Kind::Words)
        block = chosen->index;
    else if (chosen && chosen->kind == DesignItem::Kind::Tracks)
        block = TextBlockPanel::trackList;
    mWords->setBlock(block);
    // The picture has no words of its own: the panel waits for a block.
    mWords->setEnabled(block != -1);
    mWords->setVisible(block != -1);
    const QList<TextBlock> &blocks = mDocument.words(mPart);
    mUi->cmdRemoveBlock->setEnabled(block >= 0 && block < blocks.size() &&
                                    blocks[block].words == TextBlock::Words::Own);
    // The album's words, unless they are being typed here: the cursor stays where it is.
    const CoverText &text = mDocument.coverText();
    const std::pair<QLineEdit *, QString> album[] = {
        {mUi->txtTitle, text.title}, {mUi->txtArtist, text.artist}, {mUi->txtSpine, text.spine}};
    for (const auto &[edit, words] : album)
        if (edit->text() != words)
            edit->setText(words);
    CoverText automatic = text;
    automatic.spine.clear();
    const QString spine = automatic.spineWords();
    mUi->txtSpine->setPlaceholderText(spine.isEmpty() ? u"ARTIST \u2014 TITLE"_s : spine);
}

void DesignWindow::chooseBackground()
{
    if (!mColours)
        return;
    if (const std::optional<QColor> chosen = mColours->choose(this))
        mDocument.setBackground(mPart, *chosen);
}

void DesignWindow::showBackground()
{
    const QColor colour = mDocument.background(mPart);
    QPixmap swatch(16, 12);
    swatch.fill(colour.isValid() ? colour : QColor(Qt::white));
    {
        QPainter p(&swatch);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        // No colour: the paper, crossed through.
        if (!colour.isValid())
            p.drawLine(swatch.rect().bottomLeft(), swatch.rect().topRight());
    }
    mUi->cmdBackground->setIcon(QIcon(swatch));
    mUi->cmdBackground->setToolTip(colour.isValid() ? colour.name()
                                                    : u"No colour: the paper shows"_s);
    mUi->cmdNoBackground->setEnabled(colour.isValid());
}

void DesignWindow::showItem()
{
    std::optional<DesignShape> shape;
    if (const std::optional<DesignItem> chosen = mCanvas->selectedItem())
        for (const DesignShape &s : mCanvas->items())
            if (s.item == *chosen)
                shape = s;
    const QRectF mm = shape ? shape->mm : QRectF();
    const struct
    {
        QDoubleSpinBox *box;
        double value;
        bool on;
    } rows[] = {
        {mUi->spnItemLeft, mm.left(), shape && shape->movable},
        {mUi->spnItemTop, mm.top(), shape && shape->movable},
        {mUi->spnItemWidth, mm.width(), shape && shape->resizable},
        // A disc is as high as it is wide: its one diameter sizes both.
        {mUi->spnItemHeight, mm.height(),
         shape && shape->resizable &&
             !(shape->item.kind == DesignItem::Kind::Picture && mPart == CoverPart::Label)},
        {mUi->spnItemAngle, shape ? shape->angle : 0.0, shape && shape->turnable},
    };
    mLoading = true;
    for (const auto &row : rows) {
        // What cannot be typed shows a dash; what can shows its value even when it is 0.
        const bool shown = shape.has_value() && (row.on || row.box != mUi->spnItemAngle);
        row.box->setSpecialValueText(shown ? QString() : u"\u2014"_s);
        row.box->setValue(shown ? row.value : row.box->minimum());
        row.box->setEnabled(row.on);
    }
    mLoading = false;
}

void DesignWindow::itemTyped()
{
    if (mLoading)
        return;
    const std::optional<DesignCanvas::Geometry> now = mCanvas->selectedGeometry();
    if (!now)
        return;
    // Shown in tenths: a value left as it was keeps its exact length.
    const auto typed = [](const QDoubleSpinBox *box, double was) {
        return box->isEnabled() && std::abs(box->value() - was) >= 0.05 ? box->value() : was;
    };
    DesignCanvas::Geometry next = *now;
    next.mm = QRectF(typed(mUi->spnItemLeft, now->mm.left()), typed(mUi->spnItemTop, now->mm.top()),
                     typed(mUi->spnItemWidth, now->mm.width()),
                     typed(mUi->spnItemHeight, now->mm.height()));
    next.angle = typed(mUi->spnItemAngle, now->angle);
    if (next != *now)
        mCanvas->setSelectedGeometry(next);
    showItem();
}

void DesignWindow::showZoom(double percent)
{
    mLoading = true;
    mUi->spnZoom->setValue(int(std::lround(percent)));
    mLoading = false;
}

void DesignWindow::showPicture()
{
    mLoading = true;
    mUi->sldEnlarge->setValue(int(std::lround(mDocument.picture(mPart).zoom * 100.0)));
    mLoading = false;
}

void DesignWindow::enlargePicture(int percent)
{
    if (!mLoading)
        mCanvas->setPictureZoom(percent / 100.0);
}

void DesignWindow::albumTyped()
{
    CoverText text = mDocument.coverText();
    const bool wasEmpty = text.title.isEmpty() && text.artist.isEmpty();
    text.title = mUi->txtTitle->text();
    text.artist = mUi->txtArtist->text();
    text.spine = mUi->txtSpine->text();
    if (wasEmpty && mNewAlbum && !(text.title.isEmpty() && text.artist.isEmpty())) {
        mNewAlbum = false;
        for (const CoverParts::Row &row : CoverParts::all()) {
            QList<int> all;
            for (qsizetype i = 0; i < text.parts[std::size_t(CoverParts::index(row.part))].size();
                 ++i)
                all << int(i);
            makeReadable(text, row.part, all, row.carriesTracks);
        }
    }
    mDocument.setCoverText(text);
}

void DesignWindow::makeReadable(CoverText &text, CoverPart part, const QList<int> &blocks,
                                bool trackList) const
{
    const PrintJobs::Result made = DesignItems::page(mDocument, part);
    const QRectF box = DesignItems::box(mDocument, part).normalized();
    if (!made.ok() || box.isEmpty())
        return;
    const QImage under = WordContrast::region(WordContrast::underWords(made.page), box);
    WordContrast::makeReadable(text, CoverParts::index(part), blocks, trackList, under, box.size(),
                               mDocument.label());
}

void DesignWindow::addBlock()
{
    const int p = CoverParts::index(mPart);
    CoverText text = mDocument.coverText();
    text.parts[std::size_t(p)] << CoverText::freeBlock(p);
    const int added = int(text.parts[std::size_t(p)].size()) - 1;
    // A new block starts in black or white, whichever reads on the picture under it.
    makeReadable(text, mPart, {added}, false);
    mDocument.setCoverText(text);
    mCanvas->select(DesignItem{DesignItem::Kind::Words, added});
    if (QWidget *words = mWords->wordsControl())
        words->setFocus(Qt::OtherFocusReason);
}

void DesignWindow::removeBlock()
{
    const std::optional<DesignItem> chosen = mCanvas->selectedItem();
    if (!chosen || chosen->kind != DesignItem::Kind::Words)
        return;
    CoverText text = mDocument.coverText();
    QList<TextBlock> &blocks = text.parts[std::size_t(CoverParts::index(mPart))];
    if (chosen->index < 0 || chosen->index >= blocks.size() ||
        blocks[chosen->index].words != TextBlock::Words::Own)
        return;
    blocks.removeAt(chosen->index);
    mCanvas->select(std::nullopt);
    mDocument.setCoverText(text);
}
