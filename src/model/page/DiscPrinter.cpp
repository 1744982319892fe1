/*
 * Collects what a printer offers for discs and turns a ring and a shift into one job's options and
 * page size. fromPpd, which fromPpdFile feeds, and fromIpp fill the same kind of record, so job
 * works from its fields whatever the source. Without a tray job stops at once; otherwise it picks
 * the nearest PWG disc size or builds a Gutenprint page with the driver's adjustments. The shift
 * is split between driver options and pageShift, so both have to be applied for the print to land
 * where it was asked.
 */
#include "model/page/DiscPrinter.h"

#include "platform/Logging.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// 16 MiB. fromPpdFile reads no further, so choices listed beyond this are not found.
constexpr qint64 kPpdCap = 16 << 20;

// "*Keyword Choice/Label: ..." as (keyword, choice, label); translations ("*fr.InputSlot")
// and other lines give nothing.
struct PpdLine
{
    QString keyword, choice, label;
};

std::optional<PpdLine> ppdLine(const QString &line)
{
    // "*InputSlot CDTray/CD Tray: ..." gives InputSlot, CDTray and "CD Tray"; without the slash
    // part the label is empty. "*DefaultInputSlot: Auto" does not match, because a choice must
    // stand before the colon.
    static const QRegularExpression re(
        uR"(^\*([A-Za-z][A-Za-z0-9]*)\s+([^/:\s]+)(?:/([^:]*))?:)"_s);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return PpdLine{m.captured(1), m.captured(2), m.captured(3).trimmed()};
}

bool isDiscTray(const QString &choice, const QString &label)
{
    // Whole words only, so "Discount" is no disc tray. The boundary also rules out "CDTray", where
    // no word ends after "CD", which is why that choice is compared by itself below.
    static const QRegularExpression word(uR"(\b(cd|dvd|disc|disk)\b)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(choice).hasMatch() || word.match(label).hasMatch() ||
           choice.compare("CDTray"_L1, Qt::CaseInsensitive) == 0;
}

QString points(double value)
{
    // The C locale keeps the decimal point a point whatever the user's language. The rounding to
    // hundredths has to match the one in job's adjust, which works out the remainder from the
    // value sent.
    return QLocale::c().toString(std::round(value * 100) / 100, 'f', 2);
}

} // namespace

QString DiscPrinter::Job::value(const QString &name) const
{
    for (const auto &[key, v] : options)
        if (key == name)
            return v;
    return {};
}

DiscPrinter DiscPrinter::fromPpd(const QByteArray &text)
{
    DiscPrinter p;
    // Takes the two bounds after the order number and the unit: "*ParamCustomStpCDXAdjustment
    // Value: 1 points -15 15" gives -15 to 15. A range in another unit does not match and leaves
    // the field empty.
    static const QRegularExpression param(
        uR"(^\*ParamCustom(StpCD[XY]Adjustment|StpCDInnerDiameter)\s+\S+:\s*\d+\s+points\s+(-?[\d.]+)\s+(-?[\d.]+))"_s);
    bool outer = false, inner = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (const QRegularExpressionMatch m = param.match(line); m.hasMatch()) {
            const Range r{m.captured(2).toDouble(), m.captured(3).toDouble()};
            const QString what = m.captured(1);
            (what == "StpCDXAdjustment"_L1   ? p.xAdjustment
             : what == "StpCDYAdjustment"_L1 ? p.yAdjustment
                                             : p.innerDiameterRange) = r;
            continue;
        }
        const std::optional<PpdLine> l = ppdLine(line);
        if (!l)
            continue;
        // The first disc tray listed wins. For MediaType the first choice starting with Disc is
        // kept until DiscCompat turns up, which replaces it and is not replaced by later ones.
        if (l->keyword == "InputSlot"_L1 && p.tray.isEmpty() && isDiscTray(l->choice, l->label))
            p.tray = l->choice;
        else if (l->keyword == "PageSize"_L1 &&
                 (l->choice == "CD5Inch"_L1 || l->choice == "CD3Inch"_L1 ||
                  l->choice == "CDCustom"_L1) &&
                 !p.pageSizes.contains(l->choice))
            p.pageSizes << l->choice;
        else if (l->keyword == "PageSize"_L1 &&
                 l->choice.startsWith("disc"_L1, Qt::CaseInsensitive) &&
                 !p.discMedia.contains(l->choice))
            p.discMedia << l->choice;
        else if (l->keyword == "MediaType"_L1 && l->choice.startsWith("Disc"_L1) &&
                 (p.mediaType.isEmpty() || l->choice == "DiscCompat"_L1))
            p.mediaType = l->choice;
        else if (l->keyword == "StpCDInnerRadius"_L1)
            p.innerRadius = true;
        else if (l->keyword == "StpCDOuterDiameter"_L1)
            outer = true;
        else if (l->keyword == "StpCDInnerDiameter"_L1)
            inner = true;
    }
    // One diameter option alone is not enough, since job sends the two together.
    p.customDiameters = outer && inner;
    return p;
}

DiscPrinter DiscPrinter::fromPpdFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcPrint) << "printer description not read:" << path << file.errorString();
        return {};
    }
    return fromPpd(file.read(kPpdCap));
}

DiscPrinter DiscPrinter::fromIpp(const QStringList &mediaSources, const QStringList &media)
{
    DiscPrinter p;
    p.driverless = true;
    for (const QString &source : mediaSources)
        if (source == "disc"_L1 || source.startsWith("disc"_L1)) {
            p.tray = source;
            break;
        }
    for (const QString &size : media)
        if (size.startsWith("disc_"_L1))
            p.discMedia << size;
    // Disc sizes without a disc source still name the tray the printer feeds them from.
    if (p.tray.isEmpty() && !p.discMedia.isEmpty())
        p.tray = u"disc"_s;
    return p;
}

double DiscPrinter::pagePointsFor(const DiscSettings &disc)
{
    if (disc.mini)
        return cd3InchPoints;
    // A 116 mm ring is 328.8 points and fits the 329 point page; 118 mm is 334.5 points and needs
    // the custom one. The hundredth of a point allows for rounding in the conversion.
    return disc.outerDiameter() * kPointsPerMm <= cd5InchPoints + 0.01 ? cd5InchPoints
                                                                       : cdCustomPoints;
}

DiscPrinter::Job DiscPrinter::job(const DiscSettings &disc, QPointF shift,
                                  const QString &printer) const
{
    Job job;
    const QString name = printer.isEmpty() ? u"the printer"_s : u"printer %1"_s.arg(printer);
    if (!hasTray()) {
        job.error = u"%1 has no disc tray among its options; print the label on a label sheet "
                    "with \"print label\" instead"_s.arg(name);
        return job;
    }
    job.pagePoints = pagePointsFor(disc);
    // Driverless printers (and the descriptions CUPS makes for them) name their disc sizes as
    // PWG does, "disc_standard_40x118mm": the nearest to the disc, and its page the disc's.
    const bool pwgSizes = !discMedia.isEmpty() && pageSizes.isEmpty();
    if (driverless || pwgSizes) {
        job.options << qMakePair(driverless ? u"media-source"_s : u"InputSlot"_s, tray);
        if (!discMedia.isEmpty()) {
            // Reads the number right before "mm", so "disc_standard_40x118mm" gives 118, the outer
            // diameter. That is 2 away from the 120 of a full-size disc and 38 from the 80 of a
            // mini one. A size without a number counts as 1e8 away: it is taken only when no
            // listed size can be measured.
            static const QRegularExpression size(uR"((\d+(?:\.\d+)?)mm)"_s);
            QString best = discMedia.first();
            double bestOff = 1e9, bestMm = 0;
            for (const QString &m : discMedia) {
                const QRegularExpressionMatch found = size.match(m);
                const double mm = found.hasMatch() ? found.captured(1).toDouble() : 0;
                const double off = mm > 0 ? std::abs(mm - (disc.mini ? 80.0 : 120.0)) : 1e8;
                if (off < bestOff) {
                    bestOff = off;
                    best = m;
                    bestMm = mm;
                }
            }
            job.options << qMakePair(driverless ? u"media"_s : u"PageSize"_s, best);
            // A size smaller than the ring, or one that could not be measured, leaves the page at
            // pagePointsFor's side.
            if (bestMm >= disc.outerDiameter())
                job.pagePoints = bestMm * kPointsPerMm;
        }
        // No driver adjustment is used on this path, so the page takes the whole shift.
        job.pageShift = shift;
        return job;
    }
    // Comparing doubles exactly works here because pagePoints still holds one of the three
    // constants, unchanged since pagePointsFor returned it.
    const QString page = job.pagePoints == cd3InchPoints   ? u"CD3Inch"_s
                         : job.pagePoints == cd5InchPoints ? u"CD5Inch"_s
                                                           : u"CDCustom"_s;
    if (!pageSizes.contains(page)) {
        job.error = disc.mini ? u"%1 has no page for mini discs (CD3Inch)"_s.arg(name)
                              : u"%1 has no disc page %2 for a %3 mm ring"_s.arg(
                                    name, page, QLocale::c().toString(disc.outerDiameter()));
        return job;
    }
    job.options << qMakePair(u"InputSlot"_s, tray) << qMakePair(u"PageSize"_s, page);
    if (!mediaType.isEmpty())
        job.options << qMakePair(u"MediaType"_s, mediaType);
    if (innerRadius)
        job.options << qMakePair(u"StpCDInnerRadius"_s,
                                 disc.inner < smallHubBelow ? u"Small"_s : u"None"_s);
    if (page == "CDCustom"_L1 && customDiameters) {
        // A 120 mm ring would be 340.16 points, just over the page, so it is held at 340. The
        // inner diameter is held to the driver's range where the PPD gives one.
        const double outerPt = std::min(disc.outerDiameter() * kPointsPerMm, cdCustomPoints);
        double innerPt = disc.inner * kPointsPerMm;
        if (innerDiameterRange)
            innerPt = std::clamp(innerPt, innerDiameterRange->low, innerDiameterRange->high);
        job.options << qMakePair(u"StpCDOuterDiameter"_s, u"Custom."_s + points(outerPt))
                    << qMakePair(u"StpCDInnerDiameter"_s, u"Custom."_s + points(innerPt));
    }
    // The driver moves the print by whole hundredths of a point within its range; what the
    // range cannot take moves the page.
    const auto adjust = [&](const std::optional<Range> &range, double mm, const QString &option,
                            double &rest) {
        rest = mm;
        if (!range || mm == 0)
            return;
        // With a range up to 3 points, a 2 mm shift (5.67 points) sends Custom.3.00, which is 1.06
        // mm, and leaves 0.94 mm for the page. With a range up to 15 it sends Custom.5.67 and the
        // tiny remainder becomes 0.
        const double pt = std::clamp(mm * kPointsPerMm, range->low, range->high);
        job.options << qMakePair(option, u"Custom."_s + points(pt));
        rest = mm - std::round(pt * 100) / 100 / kPointsPerMm;
        // What the hundredths round off is far below what any printer places.
        if (std::abs(rest) < 0.01)
            rest = 0;
    };
    double restX = 0, restY = 0;
    adjust(xAdjustment, shift.x(), u"StpCDXAdjustment"_s, restX);
    adjust(yAdjustment, shift.y(), u"StpCDYAdjustment"_s, restY);
    job.pageShift = {restX, restY};
    return job;
}
