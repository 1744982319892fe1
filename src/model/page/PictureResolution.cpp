#include "model/page/PictureResolution.h"

#include "model/page/PageFit.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMillimetresPerInch = 25.4;

QString whole(double value)
{
    return QString::number(qRound64(value));
}

QString millimetres(double value)
{
    return QLocale::c().toString(value, 'g', 6);
}

} // namespace

PictureResolution PictureResolution::of(PictureFill::Mode mode, QSize pixels, QSizeF boxMm,
                                        int quarterTurns, double zoom)
{
    if (quarterTurns % 2)
        pixels.transpose();
    PictureResolution r;
    const QSizeF box(std::abs(boxMm.width()), std::abs(boxMm.height()));
    if (pixels.isEmpty() || box.isEmpty())
        return r;
    r.known = true;
    const double across = pixels.width() * kMillimetresPerInch / box.width();
    const double down = pixels.height() * kMillimetresPerInch / box.height();
    switch (mode) {
    case PictureFill::Mode::Stretch:
        r.across = across;
        r.down = down;
        // The axis given fewer pixels per inch is the one drawn wider than its proportions.
        if (across > down)
            r.squeezedAcross = 1.0 - down / across;
        else
            r.squeezedDown = 1.0 - across / down;
        break;
    case PictureFill::Mode::Fit:
        // The axis that touches the box sets the scale: the larger figure.
        r.across = r.down = std::max(across, down);
        break;
    case PictureFill::Mode::Crop:
        // The axis that just covers the box sets the scale: the smaller figure.
        r.across = r.down = std::min(across, down);
        break;
    }
    if (zoom > 1.0) {
        r.across /= zoom;
        r.down /= zoom;
    }
    return r;
}

QString PictureResolution::describe(PictureFill::Mode mode, QSize pixels, QSizeF boxMm,
                                    int quarterTurns, double zoom)
{
    if (pixels.isEmpty())
        return {};
    QString text = u"%1 x %2 pixels"_s.arg(pixels.width()).arg(pixels.height());
    const PictureResolution r = of(mode, pixels, boxMm, quarterTurns, zoom);
    if (!r.known)
        return text + u'.';
    QString box = u"%1 x %2 mm"_s.arg(millimetres(std::abs(boxMm.width())),
                                      millimetres(std::abs(boxMm.height())));
    if (zoom > 1.0)
        box += u", zoomed %1x"_s.arg(QLocale::c().toString(zoom, 'g', 3));
    const QString ppi = whole(r.across) == whole(r.down)
                            ? u"%1 ppi"_s.arg(whole(r.across))
                            : u"%1 x %2 ppi"_s.arg(whole(r.across), whole(r.down));
    switch (mode) {
    case PictureFill::Mode::Stretch: text += u"; prints at %1 at %2."_s.arg(ppi, box); break;
    case PictureFill::Mode::Fit:
        text += u"; fitted inside %1, it prints at %2."_s.arg(box, ppi);
        break;
    case PictureFill::Mode::Crop:
        text += u"; cropped to fill %1, it prints at %2."_s.arg(box, ppi);
        break;
    }
    if (r.soft())
        text += u"\nBelow %1 ppi the print will look soft."_s.arg(whole(softBelow));
    if (r.squeezed())
        text += u"\nStretched: the picture is %1."_s.arg(r.squeezeText());
    return text;
}

QString PictureResolution::squeezeText() const
{
    return squeezedAcross >= squeezedDown
               ? u"squeezed %1 % across"_s.arg(whole(squeezedAcross * 100))
               : u"squeezed %1 % top to bottom"_s.arg(whole(squeezedDown * 100));
}

QString PictureResolution::Squeeze::message(const QString &remedy) const
{
    static const QString owners[PictureFill::paneCount] = {u"front cover"_s, u"back cover"_s,
                                                           u"CD label"_s};
    return u"The %1's picture is %2: %3"_s.arg(owners[pane], squeezed, remedy);
}

QList<PictureResolution::Squeeze>
PictureResolution::squeezes(const PageDescription &page, const PrintJobs::Pictures &pictures,
                            const std::function<bool(int pane)> &counts)
{
    QList<Squeeze> out;
    const QList<int> panes = PageFit::picturePanes(page, pictures);
    qsizetype index = 0;
    for (const PageDescription::Item &item : page.items) {
        if (item.kind != PageDescription::Item::Kind::Picture)
            continue;
        const int pane = panes.value(index++, -1);
        if (pane < 0 || pictures.fill.mode(pane) != PictureFill::Mode::Stretch ||
            (counts && !counts(pane)))
            continue;
        const PictureResolution r =
            of(PictureFill::Mode::Stretch, PictureFill::pixelSize(item.path), item.mm.size(),
               item.quarterTurns);
        if (r.squeezed())
            out << Squeeze{pane, r.squeezeText()};
    }
    return out;
}

QStringList PictureResolution::squeezeWarnings(const PageDescription &page,
                                               const PrintJobs::Pictures &pictures,
                                               const QString &remedy,
                                               const std::function<bool(int pane)> &counts)
{
    QStringList lines;
    for (const Squeeze &s : squeezes(page, pictures, counts))
        lines << s.message(remedy);
    return lines;
}
