#pragma once

#include "model/page/PageDescription.h"
#include "model/pictures/PictureCache.h"
#include "widgets/PreviewRequest.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// The print preview engine: a print job builds its page with the drawing calls below, then
// showPreview shows the page in a modal preview window, from which the user prints to the
// printer settings in force. Preview and print paint the same page through PageRenderer.
//
// The setters keep the engine's designed names and arguments (numbered options, 1/2 for the
// orientation, -1 for true); each turns its call into a field of one PreviewRequest, and what
// each number means is written there and nowhere else. Every operation is also logged by name
// and arguments (calls()), for the one test that checks the order of a job's calls.
class PreviewEngine : public QObject
{
    Q_OBJECT

public:
    // Shows the finished page; the default one opens the preview dialog.
    using Previewer = std::function<void(PreviewEngine &engine)>;
    // The print dialog the preview's Print opens on its printer; true when the user prints.
    // The default one is Qt's, with the job's own file name in its Print to File.
    using AskPrinter = std::function<bool(QPrinter &printer, QWidget *parent)>;
    // What became of the page shown last: printed or not, and the PDF file it went to.
    struct Printed
    {
        bool printed = false;
        QString pdf;
    };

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
    void setAskPrinter(AskPrinter ask) { mAskPrinter = std::move(ask); }
    // The file Print to File proposes for this page (each job its own); beginDocument keeps it.
    void setProposedFile(const QString &path) { mProposedFile = path; }
    [[nodiscard]] const QString &proposedFile() const { return mProposedFile; }
    // Since beginDocument.
    [[nodiscard]] const Printed &printed() const { return mPrinted; }
    // The preview's Print: asks through AskPrinter, paints the page on the printer and, for a
    // PDF, says in the preview's note where it went and leaves the preview open; a printer
    // closes it.
    void printFromPreview(QDialog &preview);

    [[nodiscard]] const PreviewRequest &request() const { return mRequest; }
    // The page as the preview and the print paint it: the drawing so far, with the title,
    // orientation and corner the request holds.
    [[nodiscard]] PageDescription page() const;
    [[nodiscard]] const QStringList &calls() const { return mCalls; }
    void clearCalls() { mCalls.clear(); }
    [[nodiscard]] PictureCache &pictures() { return mPictures; }
    [[nodiscard]] bool isClosed() const { return mClosed; }

    // The preview window for the page, set up as the request says, not yet shown.
    [[nodiscard]] std::unique_ptr<QPrintPreviewDialog> createPreviewDialog(QWidget *parent);
    // Paints the page on a printer: the preview's and the print's one path.
    void paintPage(QPrinter *printer);

Q_SIGNALS:
    void OnNewPage(int page);

private:
    void log(const QString &call);
    [[nodiscard]] double toMillimetres(double value) const;
    void showDialog();

    PreviewRequest mRequest;
    PageDescription mDrawing; // its items only: what was drawn since beginDocument, in mm
    QString mPageNote;
    PictureCache mPictures;
    QStringList mCalls;
    std::shared_ptr<QPrinter> mPrinter;
    Previewer mPreviewer;
    AskPrinter mAskPrinter;
    QString mProposedFile;
    Printed mPrinted;
    bool mClosed = false;
};
