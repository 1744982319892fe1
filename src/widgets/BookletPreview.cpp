/*
 * Shows a list of page descriptions in Qt's print preview, with Qt's own print action hidden
 * behind one that only emits a signal. createDialog readies the printer, builds the dialog on it
 * and remembers it in mDialog; the dialog then asks for its pages through paintRequested, and
 * paint answers by printing the sides to the printer it is handed. say writes into the note label
 * that createDialog made, finding it by object name. This object has to live as long as the dialog
 * is in use, since it holds the sides, the pictures and a share of the printer.
 */
#include "widgets/BookletPreview.h"

#include "model/page/PageRenderer.h"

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

BookletPreview::BookletPreview(QList<PageDescription> sides, std::shared_ptr<QPrinter> printer,
                               QString note, QObject *parent)
    : QObject(parent), mSides(std::move(sides)), mPrinter(std::move(printer)),
      mNote(std::move(note))
{}

BookletPreview::~BookletPreview() = default;

void BookletPreview::paint(QPrinter *printer)
{
    if (printer)
        (void)PageRenderer(mPictures).print(*printer, mSides);
}

void BookletPreview::say(const QString &words)
{
    if (!mDialog)
        return;
    if (auto *note = mDialog->findChild<QLabel *>(u"lblPageNote"_s)) {
        // The fixed note stays above the new words, and a second call replaces the first call's
        // words instead of adding to them.
        note->setText(mNote.isEmpty() ? words : mNote + u'\n' + words);
        note->setVisible(true);
    }
}

std::unique_ptr<QPrintPreviewDialog> BookletPreview::createDialog(QWidget *parent)
{
    // The first side alone sets up the printer, before the dialog is built on it and can ask for
    // pages.
    if (!mSides.isEmpty())
        PageRenderer::preparePrinter(*mPrinter, mSides.first());
    auto dialog = std::make_unique<QPrintPreviewDialog>(mPrinter.get(), parent);
    dialog->setObjectName(u"dlgBookletPreview"_s);
    dialog->setWindowTitle(mSides.isEmpty() ? QString() : mSides.first().title);
    connect(dialog.get(), &QPrintPreviewDialog::paintRequested, this, &BookletPreview::paint);
    if (auto *toolBar = dialog->findChild<QToolBar *>()) {
        // Qt's Print is last on its tool bar; the booklet prints its own way.
        if (!toolBar->actions().isEmpty())
            toolBar->actions().constLast()->setVisible(false);
        toolBar->addSeparator();
        QAction *print = toolBar->addAction(u"Print"_s);
        print->setObjectName(u"printBookletAction"_s);
        // The caller prints, then closes the preview or says where the PDF went.
        connect(print, &QAction::triggered, this, &BookletPreview::printRequested);
        QAction *close = toolBar->addAction(u"Close"_s);
        close->setObjectName(u"closeAction"_s);
        connect(close, &QAction::triggered, dialog.get(), &QDialog::reject);
    }
    if (auto *layout = qobject_cast<QBoxLayout *>(dialog->layout())) {
        auto *note = new QLabel(mNote, dialog.get());
        note->setObjectName(u"lblPageNote"_s);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setStyleSheet(u"QLabel { padding: 4px; }"_s);
        note->setVisible(!mNote.isEmpty());
        layout->insertWidget(0, note);
    }
    mDialog = dialog.get();
    // The caller owns the dialog; once it is deleted, say finds a null pointer and does nothing.
    connect(dialog.get(), &QObject::destroyed, this, [this] { mDialog = nullptr; });
    // As tall as the covers' preview: most of the screen's height, the sides whole in view.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableGeometry().size();
        dialog->resize(int(available.width() * 0.6), int(available.height() * 0.9));
    }
    if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
        view->setViewMode(QPrintPreviewWidget::SinglePageView);
        view->fitInView();
    }
    return dialog;
}
