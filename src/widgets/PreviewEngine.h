#pragma once

#include "model/PageDescription.h"
#include "model/PictureCache.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// The print preview engine: a print job builds its page with the drawing calls below, then
// showPreview shows the page in a preview window, from which the user prints to the printer
// settings in force. Preview and print paint the same recorded page through PageRenderer.
//
// What the settings do here:
// - setScaleMode: the unit of the drawing calls: 1 twips, 2 points, 3 pixels (1/96 inch),
//   5 inches, 6 millimetres, 7 centimetres; anything else counts as millimetres. The page is
//   kept in millimetres from the top-left corner of the printable area.
// - setOrientation: 1 portrait, anything else landscape; the page prints that way round.
// - setDocumentOption1: true measures from the paper's corner instead of the printable area.
// - setDocumentOption2: kept and logged; it changes nothing on the page.
// - setDocumentOption3: true names the print job after the title (what a print queue shows);
//   false names it "Orlenby".
// - setPageValue (the answer to OnNewPage): kept and logged; pages always print at true size.
// - setPreviewOption1: true shows the preview as a modal window (showPreview returns when it
//   closes); false leaves it open beside the main window.
// - setPreviewOption2: true shows pages side by side as facing pages, false one page.
// - setPreviewOption3: true offers the print command in the preview; false hides it.
// - setPreviewOption4: non-zero opens the preview fitted to the page's width; zero, or never
//   set, shows the whole page.
// - setPreviewOption5: non-zero centres the preview on the screen.
// - setPreviewOption6: the page the preview opens at, counted from 0 (pages beyond the last
//   show the last).
// - setPreviewHeight/Width: the preview window's size in twips (15 twips to a pixel); zero or
//   less keeps the window's own size.
// - setCloseCaption: the caption of the preview's close command.
// Every operation is logged by name and arguments (calls()), so tests compare whole jobs.
class PreviewEngine : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString title;
        QString closeCaption = QStringLiteral("Close");
        int scaleMode = 6;
        double pageValue = 1.0;
        bool documentOption1 = false, documentOption2 = false, documentOption3 = false;
        bool previewOption1 = true, previewOption2 = false, previewOption3 = true;
        qint32 previewOption4 = 0, previewOption5 = 0, previewOption6 = 0;
        qint32 previewHeight = 0, previewWidth = 0; // twips
    };
    // Shows the finished page; the default one opens the preview dialog.
    using Previewer = std::function<void(PreviewEngine &engine)>;

    explicit PreviewEngine(QObject *parent = nullptr);
    ~PreviewEngine() override;

    void drawBox(double x1, double y1, double x2, double y2);
    void drawPicture(const QString &path, double x, double y, double width, double height);
    // What the drawing calls cannot say (a clipped round label, cut circles, fold lines): the
    // item as the page description holds it, in millimetres whatever the scale mode.
    void drawItem(const PageDescription::Item &item);
    // A line shown above the page in the preview, such as what runs off the printable area;
    // beginDocument clears it.
    void setPageNote(const QString &note);
    [[nodiscard]] const QString &pageNote() const { return mPageNote; }
    void showPreview();
    void beginDocument();
    void endDocument();
    void closeEngine();
    void setTitle(const QString &title);
    void setPageValue(double value);
    void setOrientation(qint16 orientation);
    void setScaleMode(qint16 mode);
    void setDocumentOption1(bool on);
    void setDocumentOption2(bool on);
    void setDocumentOption3(bool on);
    void setPreviewOption1(bool on);
    void setPreviewOption2(bool on);
    void setPreviewOption3(bool on);
    void setCloseCaption(const QString &caption);
    void setPreviewHeight(qint32 twips);
    void setPreviewWidth(qint32 twips);
    void setPreviewOption4(qint32 value);
    void setPreviewOption5(qint32 value);
    void setPreviewOption6(qint32 value);

    // The printer settings the preview prints with; a default printer when none is set.
    void setPrinter(std::shared_ptr<QPrinter> printer);
    [[nodiscard]] std::shared_ptr<QPrinter> printer();
    void setPreviewer(Previewer previewer) { mPreviewer = std::move(previewer); }

    [[nodiscard]] const QStringList &calls() const { return mCalls; }
    void clearCalls() { mCalls.clear(); }
    [[nodiscard]] const PageDescription &page() const { return mPage; }
    [[nodiscard]] const Settings &settings() const { return mSettings; }
    [[nodiscard]] PictureCache &pictures() { return mPictures; }
    [[nodiscard]] bool isClosed() const { return mClosed; }

    // The preview window for the recorded page, set up as the settings say, not yet shown.
    [[nodiscard]] std::unique_ptr<QPrintPreviewDialog> createPreviewDialog(QWidget *parent);
    // Paints the recorded page on a printer: the preview's and the print's one path.
    void paintPage(QPrinter *printer);

Q_SIGNALS:
    void OnNewPage(int page);

private:
    void log(const QString &call);
    [[nodiscard]] double toMillimetres(double value) const;
    void showDialog();

    Settings mSettings;
    PageDescription mPage;
    QString mPageNote;
    PictureCache mPictures;
    QStringList mCalls;
    std::shared_ptr<QPrinter> mPrinter;
    Previewer mPreviewer;
    QPointer<QPrintPreviewDialog> mOpenPreview;    // a preview left open (not modal)
    std::shared_ptr<QPrinter> mOpenPreviewPrinter; // and the printer it prints on
    bool mClosed = false;
};
