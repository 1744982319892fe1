#pragma once

#include "model/page/PageDescription.h"
#include "model/printer/PrinterAlignment.h"
#include "platform/Problem.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <functional>
#include <optional>

class PictureCache;
class QIODevice;
class QPageLayout;
class QPageSize;
class QPainter;
class QPdfWriter;
class QPrinter;

// Paints a page description on any device: the preview's printer, a real printer, a PDF writer
// or an image. Boxes are thin black outlines whose line runs along the millimetre values;
// pictures are scaled once to their box at the device's resolution, at most 600 dpi, and taken
// from the cache when the same picture is painted again at the same size.
class PageRenderer
{
public:
    // Outline width of a box: thin, yet visible on any printer. The line is centred on the
    // box's edges, so a picture drawn into the same box covers its inner half.
    static constexpr double boxPenMillimetres = 0.2;
    // Pictures never carry more detail than this, however fine the printer.
    static constexpr double maximumPictureDpi = 600.0;

    // A picture that cannot be read: the window prints its box empty, as the engine it stands
    // for did; the command line refuses the page instead.
    enum class MissingPicture { LeaveEmpty, Fail };

    explicit PageRenderer(PictureCache &cache) : mCache(cache) {}

    // Paints on a painter begun on its device, whose origin is where millimetres start,
    // corrected by alignment (a real printer's, read by the caller for the job). Returns the
    // pictures that could not be read, whose places stay empty.
    QStringList paint(QPainter &painter, const PageDescription &page,
                      const std::optional<PrinterAlignment> &alignment = std::nullopt);
    // Sets the printer's orientation and its margins to the printable area (or the whole
    // paper for a full-page description), so that a painter begun on it starts at the corner
    // millimetres are measured from, and asks the print system for actual size. Returns false
    // when the printer refuses the margins.
    static bool preparePrinter(QPrinter &printer, const PageDescription &page);
    // preparePrinter, then one page painted and sent. Returns none on success, else what went
    // wrong. With MissingPicture::Fail, a picture that cannot be read cancels the job before
    // it reaches the printer (Problem::Kind::PictureUnreadable, the picture's file).
    [[nodiscard]] std::optional<Problem>
    print(QPrinter &printer, const PageDescription &page,
          MissingPicture missing = MissingPicture::LeaveEmpty,
          const std::optional<PrinterAlignment> &alignment = std::nullopt);

    // Several pages as one job, each laid out as the first (a booklet's sheet sides), in the
    // printer's two-sided mode as the caller set it.
    [[nodiscard]] std::optional<Problem>
    print(QPrinter &printer, const QList<PageDescription> &pages,
          MissingPicture missing = MissingPicture::LeaveEmpty,
          const std::optional<PrinterAlignment> &alignment = std::nullopt);

    // The one way a PDF is made: a one-page document on the given page layout (its margins
    // are the printable area) written to device; paintPage draws on the writer and returns
    // what went wrong, or an empty text. Returns an empty text on success.
    [[nodiscard]] static QString writePdf(QIODevice &device, const QPageLayout &layout,
                                          const QString &title,
                                          const std::function<QString(QPdfWriter &)> &paintPage,
                                          int dpi = 1200);
    // The page on that layout; none on success.
    [[nodiscard]] std::optional<Problem> writePdf(QIODevice &device, const QPageLayout &layout,
                                                  const PageDescription &page,
                                                  MissingPicture missing, int dpi = 1200);
    // Pages of the whole sheet (full-page descriptions), one PDF page each, on paper turned as
    // the first page lies.
    [[nodiscard]] std::optional<Problem> writePdf(QIODevice &device, const QPageSize &paper,
                                                  const QList<PageDescription> &pages,
                                                  MissingPicture missing, int dpi = 1200);
    // Pages of one frame, one PDF page each, on the given page layout.
    [[nodiscard]] std::optional<Problem> writePdf(QIODevice &device, const QPageLayout &layout,
                                                  const QList<PageDescription> &pages,
                                                  MissingPicture missing, int dpi = 1200);

    // The page as a PDF file of the given paper, whose printable area is the whole sheet, a
    // picture that cannot be read left empty. The file is replaced whole or not at all. Never
    // corrected for a printer's alignment.
    [[nodiscard]] QString writePdf(const QString &file, const QPageSize &paper,
                                   const PageDescription &page, int dpi = 1200);

    // The pixel size a picture box gets on a device with unitsPerMillimetre.
    [[nodiscard]] static QSize picturePixels(const QRectF &mm, double unitsPerMillimetre);

    // What painting said of the pictures it could not read, as the job's problem: none unless
    // missing pictures fail the job.
    [[nodiscard]] std::optional<Problem> unread(const QStringList &paths,
                                                MissingPicture missing) const;

    // Where a picture placed by hand lands: its file's pixels onto the page's millimetres.
    [[nodiscard]] static QTransform placedTransform(const PageDescription::Item &item);

private:
    // Draws a picture placed by hand from the part of its file it shows; false when the file
    // cannot be read.
    bool paintPlaced(QPainter &painter, const PageDescription::Item &item, double perMm);

    PictureCache &mCache;
};
