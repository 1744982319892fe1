#pragma once

#include "model/document/LabelSettings.h"
#include "model/document/PrintFields.h"
#include "model/page/CalibrationCircles.h"
#include "model/page/PageDescription.h"
#include "model/page/PageFit.h"
#include "model/page/PaperMismatch.h"
#include "model/page/PictureResolution.h"
#include "model/page/PrintJobs.h"
#include "model/printer/PaperFrame.h"
#include "model/printer/PrinterAlignment.h"

#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The one way from a print request to what is printed. The window's print commands and the
// command line each gather their inputs into a Request (the job, the layout fields with their
// fine parts, the pictures and how they fill their boxes, the label settings, the paper and the
// printer) and print the Plan made of it: the page description, the warnings as values, the
// calibration circles and their centre, and the pictures the page reads. Nothing here reads a
// settings file or shows anything; each caller words the warnings where it shows them.
class PrintPlan
{
public:
    enum class Job { Front, Back, FrontAndBack, CdLabel, Calibration };

    // What one label of a sheet prints: its picture file and its words.
    struct LabelDesign
    {
        QString picture;
        CoverText text;
    };
    // A label of a whole sheet: its number on the sheet (from 1) and how far it lies from the
    // label the fields place, mm.
    struct SheetLabel
    {
        int number = 1;
        QPointF offset;
        friend bool operator==(const SheetLabel &, const SheetLabel &) = default;
    };

    struct Request
    {
        Job job = Job::Front;
        PrintFields fields; // the field texts and their fine parts (FinePositions)
        PrintJobs::Pictures pictures;
        LabelSettings label;
        // The words over the pictures; none by default.
        CoverText text = CoverText();
        TrackList tracks; // set on the back cover
        // The job's paper, orientation and printable area; the page lies as it says.
        PaperFrame paper;
        // The paper the printer holds, when the job goes to a printer that can say, and the
        // printer's name: a page laid out for other paper is said to run off it.
        std::optional<QPageSize> loaded;
        QString printerName;
        // A real printer's own error, read once for the job (AlignmentStore::forDevice); the
        // page and the calibration circles are painted corrected by it.
        std::optional<PrinterAlignment> alignment;
        // Whether a pane's picture counts for the stretch warning (a placeholder does not);
        // every one when not set.
        std::function<bool(int pane)> counts;
        // A whole sheet, for the label job and the calibration page: the labels printed, in
        // order. Empty: the label the fields place, alone, as designed.
        QList<SheetLabel> sheet;
        // What label n of the sheet prints; the document's one label (pictures.label and
        // text) on every label unless set.
        std::function<LabelDesign(int number)> designFor;
        // For an album of several discs: label n of the sheet prints disc n, and past the
        // last disc disc 1 again, in order; none for one disc (every label the same).
        [[nodiscard]] static std::function<LabelDesign(int number)>
        discs(const Document::Content &content);
    };

    Job job = Job::Front;
    // Empty for the calibration page, which CalibrationPage draws.
    PageDescription page;
    // The field that stops the job before anything is drawn (out of range; for calibration,
    // the label's diameter), as the job words it.
    std::optional<PrintJobs::Error> refused;
    // Calibration: the circles of the label as it will print, none when its diameter is
    // refused; their centre, none when the label position is not a number.
    std::optional<CalibrationCircles> circles;
    std::optional<QPointF> centre;
    // Calibration of a whole sheet: the centre of each label's circles (centre first); just
    // centre otherwise.
    QList<QPointF> centres;
    // What the page puts ink on, part by part, mm from the printable area's corner.
    QList<PageFit::Extent> inked;
    // Warnings as values: what runs off the printable area, what would fall off the paper the
    // printer holds, what a stretch bends.
    QList<PageFit::Overrun> offPrintable;
    QList<PaperMismatch::Overrun> offLoadedPaper;
    QList<PictureResolution::Squeeze> squeezed;
    // Words that do not fit their place even at their smallest size, one sentence each.
    QStringList unfitted;
    // Words that hardly stand out of what is under them (WordContrast::faintWords).
    QStringList faint;
    // The picture files the page reads, in the order it draws them.
    QStringList pictures;
    std::optional<PrinterAlignment> alignment;

    [[nodiscard]] bool ok() const { return !refused; }

    [[nodiscard]] static PrintPlan make(const Request &request);

    // The panes whose pictures a job draws, in the order drawn (0 front, 1 back, 2 label).
    [[nodiscard]] static QList<int> panes(Job job);
    // The print job that draws the page of a job; none for calibration.
    [[nodiscard]] static std::optional<PrintJobs::Job> pageJob(Job job);
    // Where the calibration circles are centred, as the label position fields read now.
    [[nodiscard]] static std::optional<QPointF>
    calibrationCentre(const PrintFields &fields, const CalibrationCircles &circles);

    // The warnings in words, one sentence each, as the preview's note and the command line say
    // them. remedy: where Fit and Crop are chosen, for a stretch.
    [[nodiscard]] QStringList offPrintableWords() const;
    [[nodiscard]] QStringList offLoadedPaperWords() const;
    [[nodiscard]] QStringList squeezeWords(const QString &remedy) const;

private:
    [[nodiscard]] static QList<PageDescription::Item> sheetItems(const Request &request,
                                                                 PageOrientation orientation);
};
