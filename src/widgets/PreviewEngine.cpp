#include "widgets/PreviewEngine.h"

#include "BuildInfo.h"
#include "model/page/PageRenderer.h"
#include "model/printer/AlignmentStore.h"
#include "platform/Logging.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
// Twelve significant digits without trailing zeros: 10.0 is logged as 10, and 0.1 + 0.2 as 0.3,
// free of binary rounding noise.
QString number(double v)
{
    return QString::number(v, 'g', 12);
}
QString flag(bool on)
{
    return on ? u"true"_s : u"false"_s;
}
QString quoted(const QString &s)
{
    return u'"' + s + u'"';
}
// The preview window's size is asked for in twips; 15 twips make a pixel.
constexpr int kTwipsPerPixel = 15;
} // namespace

namespace {
// Qt's print dialog, whose Print to File proposes the job's own file: for a printer in force,
// the dialog's file field shows it, so that the printer chosen stays the one selected.
bool askWithQt(QPrinter &printer, QWidget *parent, const QString &proposed)
{
    QPrintDialog dialog(&printer, parent);
    if (!proposed.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        if (auto *file = dialog.findChild<QLineEdit *>(u"filename"_s))
            file->setText(proposed);
    return dialog.exec() == QDialog::Accepted;
}

void showNote(QDialog &dialog, const QString &text)
{
    auto *note = dialog.findChild<QLabel *>(u"lblPageNote"_s);
    if (!note) {
        auto *layout = qobject_cast<QBoxLayout *>(dialog.layout());
        if (!layout)
            return;
        note = new QLabel(&dialog);
        note->setObjectName(u"lblPageNote"_s);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setStyleSheet(u"QLabel { color: #8a1c00; font-weight: bold; padding: 4px; }"_s);
        // The tool bar is the layout's menu bar: the page is the first item.
        layout->insertWidget(0, note);
    }
    note->setText(text);
}
} // namespace

PreviewEngine::PreviewEngine(QObject *parent)
    : QObject(parent), mPreviewer([](PreviewEngine &engine) { engine.showDialog(); }),
      mAskPrinter([this](QPrinter &printer, QWidget *parent) {
          return askWithQt(printer, parent, mProposedFile);
      })
{}

void PreviewEngine::printFromPreview(QDialog &preview)
{
    const std::shared_ptr<QPrinter> target = printer();
    // The printer keeps the last job's file: each job proposes its own instead.
    if (!mProposedFile.isEmpty() && target->outputFormat() == QPrinter::PdfFormat)
        target->setOutputFileName(mProposedFile);
    if (!mAskPrinter || !mAskPrinter(*target, &preview))
        return;
    paintPage(target.get());
    mPrinted.printed = true;
    if (target->outputFormat() != QPrinter::PdfFormat || target->outputFileName().isEmpty()) {
        preview.accept();
        return;
    }
    // A file is easily lost: the preview stays to say where it went.
    mPrinted.pdf = target->outputFileName();
    qCInfo(lcPrint) << "PDF written:" << mPrinted.pdf;
    const QString note = mPageNote.isEmpty() ? QString() : mPageNote + u'\n';
    showNote(preview,
             note + u"The PDF is written to %1."_s.arg(QDir::toNativeSeparators(mPrinted.pdf)));
}

PreviewEngine::~PreviewEngine() = default;

void PreviewEngine::log(const QString &call)
{
    mCalls.append(call);
}

// Each unit goes through the inch of 25.4 mm where it is defined by one: 1440 twips, 72 points or
// 96 pixels all give 25.4. Centimetres are multiplied by 10, and millimetres pass unchanged.
double PreviewEngine::toMillimetres(double value) const
{
    switch (mRequest.unit) {
    case PreviewRequest::Twips: return value * 25.4 / 1440.0;
    case PreviewRequest::Points: return value * 25.4 / 72.0;
    case PreviewRequest::Pixels: return value * 25.4 / 96.0;
    case PreviewRequest::Inches: return value * 25.4;
    case PreviewRequest::Centimetres: return value * 10.0;
    case PreviewRequest::Millimetres: break;
    }
    return value;
}

// Works on a copy, so mDrawing keeps only what was drawn and a setter called after the drawing
// still takes effect.
PageDescription PreviewEngine::page() const
{
    PageDescription page = mDrawing;
    page.title = mRequest.title;
    page.orientation = mRequest.orientation;
    page.fullPage = mRequest.measureFromPaperCorner;
    return page;
}

// The log keeps the caller's figures and the page the millimetres: in centimetres, x1 = 2 is
// logged as 2 and stored as 20. A later change of scale mode does not move the box.
void PreviewEngine::drawBox(double x1, double y1, double x2, double y2)
{
    log(u"drawBox(%1, %2, %3, %4)"_s.arg(number(x1), number(y1), number(x2), number(y2)));
    mDrawing.addBox(toMillimetres(x1), toMillimetres(y1), toMillimetres(x2), toMillimetres(y2));
}

void PreviewEngine::drawPicture(const QString &path, double x, double y, double width,
                                double height)
{
    log(u"drawPicture(%1, %2, %3, %4, %5)"_s.arg(quoted(path), number(x), number(y), number(width),
                                                 number(height)));
    mDrawing.addPicture(path, toMillimetres(x), toMillimetres(y), toMillimetres(width),
                        toMillimetres(height));
}

void PreviewEngine::drawItem(const PageDescription::Item &item)
{
    const QRectF &r = item.mm;
    log(u"drawItem(%1, %2, %3, %4, %5)"_s.arg(number(int(item.kind)), number(r.x()), number(r.y()),
                                              number(r.width()), number(r.height())));
    mDrawing.items.append(item);
}

void PreviewEngine::setPageNote(const QString &note)
{
    log(u"setPageNote(%1)"_s.arg(quoted(note)));
    mPageNote = note;
}

void PreviewEngine::beginDocument()
{
    log(u"beginDocument()"_s);
    mDrawing = PageDescription();
    mPageNote.clear();
    mPrinted = {};
    Q_EMIT OnNewPage(1);
}

void PreviewEngine::endDocument()
{
    log(u"endDocument()"_s);
}

void PreviewEngine::showPreview()
{
    log(u"showPreview()"_s);
    // The call is logged even when nothing is shown, after closeEngine or without a previewer.
    if (mClosed || !mPreviewer)
        return;
    qCDebug(lcPrint).noquote() << "preview:" << mRequest.toText();
    mPreviewer(*this);
}

// Final for this engine: mClosed is not set back anywhere in the class, so later calls to
// showPreview show nothing.
void PreviewEngine::closeEngine()
{
    log(u"closeEngine()"_s);
    mClosed = true;
    mPictures.clear();
}

// The setters: the one place that says what each of the engine's numbered settings means.

void PreviewEngine::setTitle(const QString &title)
{
    log(u"setTitle(%1)"_s.arg(quoted(title)));
    mRequest.title = title;
}

// The answer to OnNewPage. Pages here always print at their true size, so the value changes
// nothing; only the call is recorded.
void PreviewEngine::setPageValue(double value)
{
    log(u"setPageValue(%1)"_s.arg(number(value)));
}

void PreviewEngine::setOrientation(qint16 orientation)
{
    log(u"setOrientation(%1)"_s.arg(orientation));
    mRequest.orientation = PageOrientations::fromCode(orientation);
}

// Applies to the drawing calls that follow; what is already drawn is in millimetres. Numbers other
// than the five listed fall back to millimetres.
void PreviewEngine::setScaleMode(qint16 mode)
{
    log(u"setScaleMode(%1)"_s.arg(mode));
    switch (mode) {
    case PreviewRequest::Twips:
    case PreviewRequest::Points:
    case PreviewRequest::Pixels:
    case PreviewRequest::Inches:
    case PreviewRequest::Centimetres: mRequest.unit = PreviewRequest::Unit(mode); break;
    default: mRequest.unit = PreviewRequest::Millimetres; break;
    }
}

void PreviewEngine::setDocumentOption1(bool on)
{
    log(u"setDocumentOption1(%1)"_s.arg(flag(on)));
    mRequest.measureFromPaperCorner = on;
}

void PreviewEngine::setDocumentOption2(bool on)
{
    log(u"setDocumentOption2(%1)"_s.arg(flag(on)));
    mRequest.documentOption2 = on;
}

// Takes effect in paintPage, and only if the title is not empty; otherwise the job carries the
// product name.
void PreviewEngine::setDocumentOption3(bool on)
{
    log(u"setDocumentOption3(%1)"_s.arg(flag(on)));
    mRequest.nameJobAfterTitle = on;
}

// Turning this off does not give a window beside the main one: showDialog notes the wish in the
// log and still runs the dialog modal.
void PreviewEngine::setPreviewOption1(bool on)
{
    log(u"setPreviewOption1(%1)"_s.arg(flag(on)));
    mRequest.modal = on;
}

void PreviewEngine::setPreviewOption2(bool on)
{
    log(u"setPreviewOption2(%1)"_s.arg(flag(on)));
    mRequest.facingPages = on;
}

void PreviewEngine::setPreviewOption3(bool on)
{
    log(u"setPreviewOption3(%1)"_s.arg(flag(on)));
    mRequest.offersPrint = on;
}

void PreviewEngine::setCloseCaption(const QString &caption)
{
    log(u"setCloseCaption(%1)"_s.arg(quoted(caption)));
    mRequest.closeCaption = caption;
}

// Height and width arrive in separate calls, and the window is resized only once both are above
// zero.
void PreviewEngine::setPreviewHeight(qint32 twips)
{
    log(u"setPreviewHeight(%1)"_s.arg(twips));
    mRequest.windowTwips.setHeight(twips);
}

void PreviewEngine::setPreviewWidth(qint32 twips)
{
    log(u"setPreviewWidth(%1)"_s.arg(twips));
    mRequest.windowTwips.setWidth(twips);
}

// Any value but 0 switches it on, so the engine's -1 for true works as well as 1.
void PreviewEngine::setPreviewOption4(qint32 value)
{
    log(u"setPreviewOption4(%1)"_s.arg(value));
    mRequest.fitToWidth = value != 0;
}

void PreviewEngine::setPreviewOption5(qint32 value)
{
    log(u"setPreviewOption5(%1)"_s.arg(value));
    mRequest.centred = value != 0;
}

// Counted from 0, unlike the preview widget: 0 opens page 1, and a negative value leaves the page
// alone.
void PreviewEngine::setPreviewOption6(qint32 value)
{
    log(u"setPreviewOption6(%1)"_s.arg(value));
    mRequest.firstPage = value;
}

void PreviewEngine::setPrinter(std::shared_ptr<QPrinter> printer)
{
    mPrinter = std::move(printer);
}

// Creates the default printer on first use and keeps it, so that later calls see the same
// settings. Setting a null printer brings back this default.
std::shared_ptr<QPrinter> PreviewEngine::printer()
{
    if (!mPrinter)
        mPrinter = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return mPrinter;
}

void PreviewEngine::paintPage(QPrinter *printer)
{
    if (!printer)
        return;
    printer->setDocName(mRequest.nameJobAfterTitle && !mRequest.title.isEmpty()
                            ? mRequest.title
                            : QString::fromLatin1(BuildInfo::productName));
    // A copy, so clearing the title and turning the page below leave the request as the job set
    // it.
    PageDescription page = this->page();
    page.title.clear(); // the document name is set above
    // The preview opens in the job's orientation; the user may turn the page in the preview.
    page.orientation = PageOrientations::fromPageLayout(printer->pageLayout().orientation());
    // A print from the preview is the job: a real printer's alignment is read once for it.
    const std::optional<PrinterAlignment> alignment = AlignmentStore().forDevice(*printer);
    // The picture cache belongs to the engine and is shared by successive paints until closeEngine
    // empties it.
    PageRenderer renderer(mPictures);
    (void)renderer.print(*printer, page, PageRenderer::MissingPicture::LeaveEmpty, alignment);
}

std::unique_ptr<QPrintPreviewDialog> PreviewEngine::createPreviewDialog(QWidget *parent)
{
    const std::shared_ptr<QPrinter> target = printer();
    // The preview lays out the page with the job's orientation and printable area.
    PageRenderer::preparePrinter(*target, page());
    auto dialog = std::make_unique<QPrintPreviewDialog>(target.get(), parent);
    dialog->setWindowTitle(mRequest.title);
    connect(dialog.get(), &QPrintPreviewDialog::paintRequested, this, &PreviewEngine::paintPage);

    const QSize twips = mRequest.windowTwips;
    if (twips.width() > 0 && twips.height() > 0)
        dialog->resize(twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);

    if (auto *toolBar = dialog->findChild<QToolBar *>()) {
        // Qt's preview puts its Print action last on the tool bar, whatever language its
        // caption is in. It prints through printFromPreview, which knows the job's file name.
        if (!toolBar->actions().isEmpty()) {
            QAction *print = toolBar->actions().constLast();
            if (!mRequest.offersPrint)
                print->setVisible(false);
            QObject::disconnect(print, nullptr, dialog.get(), nullptr);
            connect(print, &QAction::triggered, this,
                    [this, shown = dialog.get()] { printFromPreview(*shown); });
        }
        toolBar->addSeparator();
        QAction *close = toolBar->addAction(mRequest.closeCaption);
        close->setObjectName(u"closeAction"_s);
        connect(close, &QAction::triggered, dialog.get(), &QDialog::reject);
    }
    if (!mPageNote.isEmpty())
        showNote(*dialog, mPageNote);
    if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
        view->setViewMode(mRequest.facingPages ? QPrintPreviewWidget::FacingPagesView
                                               : QPrintPreviewWidget::SinglePageView);
        // Through the dialog's own actions, so that its tool bar shows the fit in force.
        const auto fit = [shown = dialog.get(), view](bool toWidth) {
            if (auto *action =
                    shown->findChild<QAction *>(toWidth ? u"fitWidthAction"_s : u"fitPageAction"_s))
                action->trigger();
            else if (toWidth)
                view->fitToWidth();
            else
                view->fitInView();
        };
        fit(mRequest.fitToWidth);
        // The preview opens on the whole page: fitting the width is kept only where it shows
        // the whole page too (a landscape page in a tall window).
        const auto wholePage = [shown = dialog.get(), target, fit] {
            const QSizeF page = target->pageLayout().fullRect(QPageLayout::Point).size();
            int bars = 0;
            if (const auto *toolBar = shown->findChild<QToolBar *>())
                bars += toolBar->sizeHint().height();
            if (const auto *note = shown->findChild<QLabel *>(u"lblPageNote"_s))
                bars += note->sizeHint().height();
            const QSize room = shown->size() - QSize(0, bars);
            if (!page.isEmpty() && room.width() * page.height() / page.width() > room.height())
                fit(false);
        };
        // Pages are counted from 1 by the preview widget.
        QObject::connect(view, &QPrintPreviewWidget::previewChanged, view,
                         [view, wholePage, toWidth = mRequest.fitToWidth,
                          first = mRequest.firstPage + 1]() mutable {
                             if (first > 0) {
                                 view->setCurrentPage(std::min(first, view->pageCount()));
                                 if (toWidth)
                                     wholePage();
                             }
                             first = 0;
                         });
    }
    if (mRequest.centred) {
        QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = dialog->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            dialog->move(frame.topLeft());
        }
    }
    return dialog;
}

void PreviewEngine::showDialog()
{
    if (!mRequest.modal)
        qCInfo(lcPrint) << "a preview beside the main window is not offered; shown modal";
    // If the engine's parent is not a widget, the cast gives null and the dialog opens without a
    // parent.
    const std::unique_ptr<QPrintPreviewDialog> dialog =
        createPreviewDialog(qobject_cast<QWidget *>(parent()));
    // Blocks until the user closes the preview, so showPreview returns only then; the dialog is
    // destroyed on leaving.
    dialog->exec();
}
