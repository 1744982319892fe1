#include "model/page/PrintPlan.h"

#include "model/common/PageOrientation.h"
#include "model/page/CalibrationPage.h"
#include "model/page/TextSetter.h"
#include "model/page/TrackListSetter.h"
#include "model/page/WordContrast.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QList<int> PrintPlan::panes(Job job)
{
    switch (job) {
    case Job::Front: return {0};
    case Job::Back: return {1};
    case Job::FrontAndBack: return {0, 1};
    case Job::CdLabel: return {2};
    case Job::Calibration: break;
    }
    return {};
}

std::optional<PrintJobs::Job> PrintPlan::pageJob(Job job)
{
    switch (job) {
    case Job::Front: return PrintJobs::Job::Front;
    case Job::Back: return PrintJobs::Job::Back;
    case Job::FrontAndBack: return PrintJobs::Job::FrontAndBack;
    case Job::CdLabel: return PrintJobs::Job::CdLabel;
    case Job::Calibration: break;
    }
    return std::nullopt;
}

std::optional<QPointF> PrintPlan::calibrationCentre(const PrintFields &fields,
                                                    const CalibrationCircles &circles)
{
    constexpr auto x = LayoutRecord::Xcoord, y = LayoutRecord::Ycoord;
    const std::optional<QPointF> centre =
        CalibrationPage::centre(fields[x], fields[y], QLocale::system(), circles.toCentre);
    if (!centre)
        return centre;
    return *centre + QPointF(fields.fine[x], fields.fine[y]);
}

std::function<PrintPlan::LabelDesign(int)>
PrintPlan::Request::discs(const Document::Content &content)
{
    const QList<int> numbers = content.numbers(CoverPart::Label);
    if (numbers.size() < 2)
        return {};
    return [content, numbers](int label) {
        const int disc = numbers.at((std::max(label, 1) - 1) % numbers.size());
        const Document::Content shown = content.showing({CoverPart::Label, disc});
        return LabelDesign{PrintJobs::Pictures::of(shown).label, shown.text};
    };
}

// The label job once for each label of the sheet, moved by its offset through the fine parts
// of the label's position fields, so that each lands on the sheet's own figures.
QList<PageDescription::Item> PrintPlan::sheetItems(const Request &request,
                                                   PageOrientation orientation)
{
    QList<PageDescription::Item> items;
    for (const SheetLabel &label : request.sheet) {
        PrintFields fields = request.fields;
        fields.fine[std::size_t(LayoutRecord::Xcoord)] += label.offset.x();
        fields.fine[std::size_t(LayoutRecord::Ycoord)] += label.offset.y();
        PrintJobs::Pictures pictures = request.pictures;
        CoverText text = request.text;
        if (request.designFor) {
            const LabelDesign design = request.designFor(label.number);
            pictures.label = design.picture;
            text = design.text;
        }
        items += PrintJobs::page(PrintJobs::Job::CdLabel, fields, pictures, orientation,
                                 request.label, text)
                     .page.items;
    }
    return items;
}

PrintPlan PrintPlan::make(const Request &request)
{
    PrintPlan plan;
    plan.job = request.job;
    plan.alignment = request.alignment;
    const PrintFields &fields = request.fields;

    if (const std::optional<PrintJobs::Job> job = pageJob(request.job)) {
        const PageOrientation orientation =
            PageOrientations::fromPageLayout(request.paper.orientation);
        PrintJobs::Result made = PrintJobs::page(*job, fields, request.pictures, orientation,
                                                 request.label, request.text, request.tracks);
        if (*job == PrintJobs::Job::CdLabel && made.ok() && !request.sheet.isEmpty())
            made.page.items = sheetItems(request, orientation);
        plan.refused = made.error;
        if (!plan.ok())
            return plan;
        plan.page = std::move(made.page);
        plan.inked = PageFit::extents(plan.page, request.pictures);
        for (const PageDescription::Item &item : plan.page.items) {
            if (item.kind == PageDescription::Item::Kind::Picture &&
                !plan.pictures.contains(item.path))
                plan.pictures << item.path;
            if (item.kind == PageDescription::Item::Kind::Text)
                if (const TextSetter::Result set = TextSetter::set(item); !set.fits)
                    plan.unfitted << TextSetter::unfitWords(item, set);
            if (item.kind == PageDescription::Item::Kind::TrackList)
                if (const TrackListSetter::Result set = TrackListSetter::set(item); !set.fits)
                    plan.unfitted << TextSetter::unfitWords(item, set);
        }
        plan.faint = WordContrast::faintWords(plan.page);
    } else {
        plan.circles = CalibrationCircles::forDiameterField(
            fields[LayoutRecord::Offset], request.label, fields.fine[LayoutRecord::Offset]);
        if (!plan.circles) {
            plan.refused =
                PrintJobs::fieldError(LayoutRecord::Offset, fields[LayoutRecord::Offset]);
            return plan;
        }
        plan.centre = calibrationCentre(fields, *plan.circles);
        if (plan.centre) {
            plan.centres = {*plan.centre};
            if (!request.sheet.isEmpty()) {
                plan.centres.clear();
                for (const SheetLabel &label : request.sheet)
                    plan.centres << *plan.centre + label.offset;
            }
            for (const QPointF &centre : std::as_const(plan.centres))
                plan.inked << PageFit::Extent{u"calibration circle"_s,
                                              CalibrationPage::extent(centre, *plan.circles)};
        }
    }

    plan.offPrintable = PageFit::check(plan.inked, request.paper.printableRect().size());
    if (request.loaded)
        plan.offLoadedPaper =
            PaperMismatch::check(plan.inked, request.paper, *request.loaded, request.printerName);
    plan.squeezed = PictureResolution::squeezes(plan.page, request.pictures, request.counts);
    return plan;
}

QStringList PrintPlan::offPrintableWords() const
{
    return PageFit::messages(offPrintable);
}

QStringList PrintPlan::offLoadedPaperWords() const
{
    QStringList lines;
    for (const PaperMismatch::Overrun &o : offLoadedPaper)
        lines << o.message();
    return lines;
}

QStringList PrintPlan::squeezeWords(const QString &remedy) const
{
    QStringList lines;
    for (const PictureResolution::Squeeze &s : squeezed)
        lines << s.message(remedy);
    return lines;
}
