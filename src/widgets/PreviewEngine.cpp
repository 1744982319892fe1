#include "widgets/PreviewEngine.h"

#include "model/PageRenderer.h"

#include <QAction>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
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
} // namespace

PreviewEngine::PreviewEngine(QObject *parent)
    : QObject(parent), mPreviewer([](PreviewEngine &engine) { engine.showDialog(); })
{}

PreviewEngine::~PreviewEngine()
{
    delete mOpenPreview.data();
}

void PreviewEngine::log(const QString &call)
{
    mCalls.append(call);
}

double PreviewEngine::toMillimetres(double value) const
{
    switch (mSettings.scaleMode) {
    case 1: return value * 25.4 / 1440.0;
    case 2: return value * 25.4 / 72.0;
    case 3: return value * 25.4 / 96.0;
    case 5: return value * 25.4;
    case 7: return value * 10.0;
    default: return value;
    }
}

void PreviewEngine::drawBox(double x1, double y1, double x2, double y2)
{
    log(u"drawBox(%1, %2, %3, %4)"_s.arg(number(x1), number(y1), number(x2), number(y2)));
    mPage.addBox(toMillimetres(x1), toMillimetres(y1), toMillimetres(x2), toMillimetres(y2));
}

void PreviewEngine::drawPicture(const QString &path, double x, double y, double width,
                                double height)
{
    log(u"drawPicture(%1, %2, %3, %4, %5)"_s.arg(quoted(path), number(x), number(y), number(width),
                                                 number(height)));
    mPage.addPicture(path, toMillimetres(x), toMillimetres(y), toMillimetres(width),
                     toMillimetres(height));
}

void PreviewEngine::drawItem(const PageDescription::Item &item)
{
    const QRectF &r = item.mm;
    log(u"drawItem(%1, %2, %3, %4, %5)"_s.arg(number(int(item.kind)), number(r.x()), number(r.y()),
                                              number(r.width()), number(r.height())));
    mPage.items.append(item);
}

void PreviewEngine::setPageNote(const QString &note)
{
    log(u"setPageNote(%1)"_s.arg(quoted(note)));
    mPageNote = note;
}

void PreviewEngine::beginDocument()
{
    log(u"beginDocument()"_s);
    mPageNote.clear();
    const QString title = mPage.title;
    const auto orientation = mPage.orientation;
    mPage = PageDescription();
    mPage.title = title;
    mPage.orientation = orientation;
    Q_EMIT OnNewPage(1);
}

void PreviewEngine::endDocument()
{
    log(u"endDocument()"_s);
}

void PreviewEngine::showPreview()
{
    log(u"showPreview()"_s);
    if (mClosed || !mPreviewer)
        return;
    mPreviewer(*this);
}

void PreviewEngine::closeEngine()
{
    log(u"closeEngine()"_s);
    mClosed = true;
    if (mOpenPreview)
        mOpenPreview->close();
    delete mOpenPreview.data();
    mPictures.clear();
}

void PreviewEngine::setTitle(const QString &title)
{
    log(u"setTitle(%1)"_s.arg(quoted(title)));
    mSettings.title = title;
    mPage.title = title;
}

void PreviewEngine::setPageValue(double value)
{
    log(u"setPageValue(%1)"_s.arg(number(value)));
    mSettings.pageValue = value;
}

void PreviewEngine::setOrientation(qint16 orientation)
{
    log(u"setOrientation(%1)"_s.arg(orientation));
    mPage.orientation = orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
}

void PreviewEngine::setScaleMode(qint16 mode)
{
    log(u"setScaleMode(%1)"_s.arg(mode));
    mSettings.scaleMode = mode;
}

void PreviewEngine::setDocumentOption1(bool on)
{
    log(u"setDocumentOption1(%1)"_s.arg(flag(on)));
    mSettings.documentOption1 = on;
    mPage.fullPage = on;
}

void PreviewEngine::setDocumentOption2(bool on)
{
    log(u"setDocumentOption2(%1)"_s.arg(flag(on)));
    mSettings.documentOption2 = on;
}

void PreviewEngine::setDocumentOption3(bool on)
{
    log(u"setDocumentOption3(%1)"_s.arg(flag(on)));
    mSettings.documentOption3 = on;
}

void PreviewEngine::setPreviewOption1(bool on)
{
    log(u"setPreviewOption1(%1)"_s.arg(flag(on)));
    mSettings.previewOption1 = on;
}

void PreviewEngine::setPreviewOption2(bool on)
{
    log(u"setPreviewOption2(%1)"_s.arg(flag(on)));
    mSettings.previewOption2 = on;
}

void PreviewEngine::setPreviewOption3(bool on)
{
    log(u"setPreviewOption3(%1)"_s.arg(flag(on)));
    mSettings.previewOption3 = on;
}

void PreviewEngine::setCloseCaption(const QString &caption)
{
    log(u"setCloseCaption(%1)"_s.arg(quoted(caption)));
    mSettings.closeCaption = caption;
}

void PreviewEngine::setPreviewHeight(qint32 twips)
{
    log(u"setPreviewHeight(%1)"_s.arg(twips));
    mSettings.previewHeight = twips;
}

void PreviewEngine::setPreviewWidth(qint32 twips)
{
    log(u"setPreviewWidth(%1)"_s.arg(twips));
    mSettings.previewWidth = twips;
}

void PreviewEngine::setPreviewOption4(qint32 value)
{
    log(u"setPreviewOption4(%1)"_s.arg(value));
    mSettings.previewOption4 = value;
}

void PreviewEngine::setPreviewOption5(qint32 value)
{
    log(u"setPreviewOption5(%1)"_s.arg(value));
    mSettings.previewOption5 = value;
}

void PreviewEngine::setPreviewOption6(qint32 value)
{
    log(u"setPreviewOption6(%1)"_s.arg(value));
    mSettings.previewOption6 = value;
}

void PreviewEngine::setPrinter(std::shared_ptr<QPrinter> printer)
{
    mPrinter = std::move(printer);
}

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
    printer->setDocName(mSettings.documentOption3 && !mPage.title.isEmpty() ? mPage.title
                                                                            : u"Orlenby"_s);
    PageDescription page = mPage;
    page.title.clear(); // the document name is set above
    // The preview opens in the job's orientation; the user may turn the page in the preview.
    page.orientation = printer->pageLayout().orientation();
    PageRenderer renderer(mPictures);
    (void)renderer.print(*printer, page);
}

std::unique_ptr<QPrintPreviewDialog> PreviewEngine::createPreviewDialog(QWidget *parent)
{
    const std::shared_ptr<QPrinter> target = printer();
    // The preview lays out the page with the job's orientation and printable area.
    PageRenderer::preparePrinter(*target, mPage);
    auto dialog = std::make_unique<QPrintPreviewDialog>(target.get(), parent);
    dialog->setWindowTitle(mSettings.title);
    connect(dialog.get(), &QPrintPreviewDialog::paintRequested, this, &PreviewEngine::paintPage);

    if (mSettings.previewWidth > 0 && mSettings.previewHeight > 0)
        dialog->resize(mSettings.previewWidth / 15, mSettings.previewHeight / 15);

    if (auto *toolBar = dialog->findChild<QToolBar *>()) {
        if (!mSettings.previewOption3) {
            for (QAction *action : toolBar->actions())
                if (action->text().remove(u'&') == "Print"_L1)
                    action->setVisible(false);
        }
        toolBar->addSeparator();
        QAction *close = toolBar->addAction(mSettings.closeCaption);
        close->setObjectName(u"closeAction"_s);
        connect(close, &QAction::triggered, dialog.get(), &QDialog::reject);
    }
    if (!mPageNote.isEmpty()) {
        if (auto *layout = qobject_cast<QBoxLayout *>(dialog->layout())) {
            auto *note = new QLabel(mPageNote, dialog.get());
            note->setObjectName(u"lblPageNote"_s);
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            note->setStyleSheet(u"QLabel { color: #8a1c00; font-weight: bold; padding: 4px; }"_s);
            // The tool bar is the layout's menu bar: the page is the first item.
            layout->insertWidget(0, note);
        }
    }
    if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
        view->setViewMode(mSettings.previewOption2 ? QPrintPreviewWidget::FacingPagesView
                                                   : QPrintPreviewWidget::SinglePageView);
        if (mSettings.previewOption4 != 0)
            view->fitToWidth();
        else
            view->fitInView();
        // Pages are counted from 1 by the preview widget.
        QObject::connect(view, &QPrintPreviewWidget::previewChanged, view,
                         [view, first = mSettings.previewOption6 + 1]() mutable {
                             if (first > 0)
                                 view->setCurrentPage(std::min(first, view->pageCount()));
                             first = 0;
                         });
    }
    if (mSettings.previewOption5 != 0) {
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
    delete mOpenPreview.data();
    QWidget *parentWidget = qobject_cast<QWidget *>(parent());
    std::unique_ptr<QPrintPreviewDialog> dialog = createPreviewDialog(parentWidget);
    if (mSettings.previewOption1) {
        dialog->exec();
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    mOpenPreviewPrinter = printer();
    mOpenPreview = dialog.release();
    mOpenPreview->show();
}
