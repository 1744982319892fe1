#include "widgets/DesignWindow.h"

#include "model/settings/PaneFiles.h"
#include "platform/ColourDialog.h"
#include "platform/MessageBoxes.h"
#include "widgets/FocusStyle.h"
#include "widgets/PicturePane.h"
#include "widgets/WindowFonts.h"

#include "ui_frmDesign.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The fields that place each part's box: left, top, width, height. A disc's box is its
// diameter both ways.
struct BoxFields
{
    LayoutRecord::Line left, top, width, height;
};

BoxFields boxFields(CoverPart part)
{
    switch (part) {
    case CoverPart::Front:
        return {LayoutRecord::Fx, LayoutRecord::Fy, LayoutRecord::Fw, LayoutRecord::Fh};
    case CoverPart::Back:
        return {LayoutRecord::Rx, LayoutRecord::Ry, LayoutRecord::Rw, LayoutRecord::Rh};
    case CoverPart::Label: break;
    }
    return {LayoutRecord::Xcoord, LayoutRecord::Ycoord, LayoutRecord::Offset, LayoutRecord::Offset};
}

QString capitalised(QString words)
{
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}
} // namespace

DesignWindow::DesignWindow(Document &document, CoverPart part, MessageBoxes &messages,
                           ColourDialog *colours, const PicturePane *pane, QWidget *parent)
    : QDialog(parent), mUi(std::make_unique<Ui::frmDesign>()), mDocument(document), mPart(part),
      mMessages(messages), mColours(colours), mPane(pane), mBefore(document.content())
{
    FocusStyle::install();
    mUi->setupUi(this);
    setFont(WindowFonts::sansSerif(8.25));
    setWindowTitle(u"Design: "_s + partTitle(mPart));
    setSizeGripEnabled(true);
    // Return keeps what was done, from wherever the focus is.
    mUi->buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    mPlaceholder = new QScrollArea(mUi->canvasArea);
    mPlaceholder->setObjectName(u"canvas"_s);
    mPlaceholder->setAlignment(Qt::AlignCenter);
    mPlaceholder->setBackgroundRole(QPalette::Dark);
    mPlaceholderImage = new QLabel(mPlaceholder);
    mPlaceholder->setWidget(mPlaceholderImage);
    mUi->layCanvas->addWidget(mPlaceholder);
    mCanvas = mPlaceholder;

    // A spin box takes its value when the typing is done (Return, Tab), not at each key.
    for (QDoubleSpinBox *box :
         {mUi->spnLeft, mUi->spnTop, mUi->spnWidth, mUi->spnHeight, mUi->spnAngle})
        connect(box, &QDoubleSpinBox::valueChanged, this, &DesignWindow::itemTyped);
    connect(mUi->cboItem, &QComboBox::currentIndexChanged, this, &DesignWindow::showItem);
    connect(mUi->spnZoom, &QSpinBox::valueChanged, this, &DesignWindow::setZoom);
    connect(mUi->cmdFit, &QPushButton::clicked, this, &DesignWindow::fit);
    connect(mUi->cmdRealSize, &QPushButton::clicked, this, &DesignWindow::realSize);
    connect(mUi->cmdText, &QPushButton::clicked, this, [this] {
        if (mEditWords)
            mEditWords(mPart);
    });
    connect(mUi->cmdTurn, &QPushButton::clicked, this, &DesignWindow::turnPicture);
    connect(mUi->cmdMirror, &QPushButton::clicked, this, &DesignWindow::mirrorPicture);
    connect(mUi->cmdCentre, &QPushButton::clicked, this, &DesignWindow::centrePicture);
    connect(mUi->sldEnlarge, &QSlider::valueChanged, this, &DesignWindow::enlargePicture);
    connect(mUi->buttons, &QDialogButtonBox::accepted, this, &DesignWindow::accept);
    connect(mUi->buttons, &QDialogButtonBox::rejected, this, &DesignWindow::reject);
    // The part's colour has no place in the document yet.
    mUi->cmdBackground->setEnabled(false);

    mFollow = connect(&mDocument, &Document::changed, this, &DesignWindow::documentChanged);
    fillItems();
    showPicture();
    drawPlaceholder();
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

int DesignWindow::selected() const
{
    return mUi->cboItem->currentIndex();
}

void DesignWindow::select(int row)
{
    mUi->cboItem->setCurrentIndex(row);
}

void DesignWindow::setCanvas(QWidget *canvas)
{
    if (!canvas || canvas == mCanvas)
        return;
    canvas->setParent(mUi->canvasArea);
    mUi->layCanvas->addWidget(canvas);
    if (mPlaceholder) {
        delete mPlaceholder;
        mPlaceholder = nullptr;
        mPlaceholderImage = nullptr;
    }
    mCanvas = canvas;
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
    if (const QScreen *on = screen()) {
        const QSize room = on->availableGeometry().size() * 0.9;
        const QSize wanted = size().boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room));
        if (wanted != size())
            resize(wanted);
        const QRect area = on->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    if (!mFitted) {
        mFitted = true;
        fit();
    }
}

QSizeF DesignWindow::box() const
{
    const QSizeF b = mDocument.boxSize(mPart);
    return {std::abs(b.width()), std::abs(b.height())};
}

void DesignWindow::documentChanged(Document::Part part, int index)
{
    if (part == Document::Part::Text || part == Document::Part::Field)
        fillItems();
    if (part == Document::Part::Picture || part == Document::Part::Fill)
        showPicture();
    (void)index;
    drawPlaceholder();
}

void DesignWindow::fillItems()
{
    if (mLoading)
        return;
    const int keep = std::max(mUi->cboItem->currentIndex(), 0);
    mLoading = true;
    mUi->cboItem->clear();
    mUi->cboItem->addItem(mPart == CoverPart::Label ? u"Label"_s : u"Box"_s);
    const CoverText &text = mDocument.coverText();
    const int p = CoverParts::index(mPart);
    for (qsizetype i = 0; i < mDocument.words(mPart).size(); ++i)
        mUi->cboItem->addItem(capitalised(text.blockName(p, int(i))));
    mUi->cboItem->setCurrentIndex(std::min(keep, mUi->cboItem->count() - 1));
    mLoading = false;
    showItem();
}

void DesignWindow::showItem()
{
    if (mLoading)
        return;
    mLoading = true;
    const int row = mUi->cboItem->currentIndex();
    const std::array boxes{mUi->spnLeft, mUi->spnTop, mUi->spnWidth, mUi->spnHeight};
    std::array<std::optional<double>, 4> values;
    if (row == 0) {
        const BoxFields f = boxFields(mPart);
        const LayoutRecord::Line lines[4] = {f.left, f.top, f.width, f.height};
        for (std::size_t i = 0; i < 4; ++i)
            if (const std::optional<Length> l = mDocument.length(lines[i]))
                values[i] = l->toMm();
    } else if (row > 0 && row - 1 < mDocument.words(mPart).size()) {
        const TextBlock &block = mDocument.words(mPart)[row - 1];
        const QSizeF size = box();
        const bool curvedOnDisc = block.isArc() && mPart == CoverPart::Label &&
                                  mDocument.label().isDisc() && block.curved;
        // A spine or a curved line has its place from the part.
        if (!block.isSpine() && !curvedOnDisc && !size.isEmpty()) {
            values = {block.box.x() * size.width(), block.box.y() * size.height(),
                      block.box.width() * size.width(), block.box.height() * size.height()};
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setSpecialValueText(values[i] ? QString() : u"\u2014"_s);
        boxes[i]->setValue(values[i] ? *values[i] : boxes[i]->minimum());
        boxes[i]->setEnabled(values[i].has_value());
    }
    // A disc is as high as it is wide: its one diameter field sizes both.
    if (row == 0 && mPart == CoverPart::Label)
        mUi->spnHeight->setEnabled(false);
    // Nothing of the part turns yet.
    mUi->spnAngle->setSpecialValueText(u"\u2014"_s);
    mUi->spnAngle->setValue(mUi->spnAngle->minimum());
    mUi->spnAngle->setEnabled(false);
    mLoading = false;
}

void DesignWindow::itemTyped()
{
    if (mLoading)
        return;
    const int row = mUi->cboItem->currentIndex();
    if (row == 0) {
        const BoxFields f = boxFields(mPart);
        const std::pair<LayoutRecord::Line, QDoubleSpinBox *> typed[4] = {
            {f.left, mUi->spnLeft},
            {f.top, mUi->spnTop},
            {f.width, mUi->spnWidth},
            {f.height, mUi->spnHeight}};
        for (const auto &[line, spin] : typed) {
            if (!spin->isEnabled())
                continue;
            const std::optional<Length> now = mDocument.length(line);
            // Shown in tenths: a value left as it was keeps its exact length.
            if (now && std::abs(now->toMm() - spin->value()) < 0.05)
                continue;
            mDocument.setLength(line, Length::fromMm(spin->value()));
        }
        return;
    }
    if (row < 1 || row - 1 >= mDocument.words(mPart).size())
        return;
    const QSizeF size = box();
    if (size.isEmpty() || !mUi->spnLeft->isEnabled())
        return;
    CoverText text = mDocument.coverText();
    TextBlock &block = text.parts[std::size_t(CoverParts::index(mPart))][row - 1];
    const double w = std::min(mUi->spnWidth->value(), size.width());
    const double h = std::min(mUi->spnHeight->value(), size.height());
    const double x = std::clamp(mUi->spnLeft->value(), 0.0, size.width() - w);
    const double y = std::clamp(mUi->spnTop->value(), 0.0, size.height() - h);
    const QRectF shown(block.box.x() * size.width(), block.box.y() * size.height(),
                       block.box.width() * size.width(), block.box.height() * size.height());
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.05; };
    if (near(shown.x(), x) && near(shown.y(), y) && near(shown.width(), w) &&
        near(shown.height(), h))
        return;
    block.box = QRectF(x / size.width(), y / size.height(), w / size.width(), h / size.height());
    mDocument.setCoverText(text);
}

double DesignWindow::realPixelsPerMm() const
{
    const QScreen *on = screen();
    // Physical dots per inch in device pixels; the widget's pixels are device-independent.
    const double dpi = on ? on->physicalDotsPerInch() : 96.0;
    const double ratio = on ? on->devicePixelRatio() : 1.0;
    return dpi / 25.4 / std::max(ratio, 0.01);
}

void DesignWindow::setZoom(int percent)
{
    (void)percent;
    drawPlaceholder();
}

void DesignWindow::fit()
{
    const QSizeF size = box();
    if (size.isEmpty() || !mCanvas)
        return;
    const QSize room = mCanvas->size() - QSize(8, 8);
    const double perMm = std::min(room.width() / size.width(), room.height() / size.height());
    const int percent = int(std::floor(perMm / realPixelsPerMm() * 100.0));
    mUi->spnZoom->setValue(std::clamp(percent, mUi->spnZoom->minimum(), mUi->spnZoom->maximum()));
    drawPlaceholder();
}

void DesignWindow::realSize()
{
    mUi->spnZoom->setValue(100);
}

void DesignWindow::drawPlaceholder()
{
    if (!mPlaceholderImage)
        return;
    const QSizeF size = box();
    if (size.isEmpty() || !mPane) {
        mPlaceholderImage->setText(u"The layout fields give this part no size."_s);
        mPlaceholderImage->adjustSize();
        return;
    }
    const double perMm = realPixelsPerMm() * mUi->spnZoom->value() / 100.0;
    const double ratio = devicePixelRatioF();
    const QSize pixels = (size * perMm * ratio).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(mPart == CoverPart::Label && mDocument.label().isDisc()
                   ? palette().color(QPalette::Dark)
                   : QColor(Qt::white));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(pixels));
        p.drawImage(target, mPane->shownImage());
        PicturePane::paintWords(p, mPane->words(), size, target);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    mPlaceholderImage->setPixmap(pixmap);
    mPlaceholderImage->adjustSize();
}

void DesignWindow::showPicture()
{
    const PartPicture &picture = mDocument.picture(mPart);
    mLoading = true;
    mUi->sldEnlarge->setValue(int(std::lround(picture.zoom * 100.0)));
    mLoading = false;
}

void DesignWindow::turnPicture()
{
    PartPicture picture = mDocument.picture(mPart);
    picture.quarterTurns = (picture.quarterTurns + 1) % 4;
    mDocument.setPicture(mPart, picture);
}

void DesignWindow::mirrorPicture()
{
    PartPicture picture = mDocument.picture(mPart);
    picture.mirrored = !picture.mirrored;
    mDocument.setPicture(mPart, picture);
}

void DesignWindow::centrePicture()
{
    PartPicture picture = mDocument.picture(mPart);
    picture.cropOffset = QPointF();
    picture.zoom = 1.0;
    mDocument.setPicture(mPart, picture);
}

void DesignWindow::enlargePicture(int percent)
{
    if (mLoading)
        return;
    PartPicture picture = mDocument.picture(mPart);
    picture.zoom = percent / 100.0;
    mDocument.setPicture(mPart, picture);
}
