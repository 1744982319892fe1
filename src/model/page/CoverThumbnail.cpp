#include "model/page/CoverThumbnail.h"

#include "model/document/PrintFields.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintJobs.h"
#include "model/pictures/PictureCache.h"
#include "platform/NativePath.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

CoverThumbnail::Result CoverThumbnail::draw(const Document::Content &content,
                                            const QString &picture, int size, PictureCache &cache)
{
    if (size < 1 || size > largest)
        return {{}, u"the size is %1 pixels; it may be 1 to %2"_s.arg(size).arg(largest)};
    Document document;
    document.setContent(content);
    PrintJobs::Pictures pictures(picture, {}, {});
    pictures.placeAs(content);
    const PrintJobs::Result made =
        PrintJobs::page(PrintJobs::Job::Front, document.printFields(), pictures,
                        PageOrientation::Portrait, content.label, content.text, content.tracks);
    if (!made.ok())
        return {{}, made.error->message};

    // The box as the front job places it; its outline is for the scissors, not the thumbnail.
    const auto box = std::find_if(made.page.items.cbegin(), made.page.items.cend(),
                                  [](const PageDescription::Item &item) {
                                      return item.kind == PageDescription::Item::Kind::Box;
                                  });
    if (box == made.page.items.cend())
        return {{}, u"the front cover has no box"_s};
    const QRectF mm = box->mm.normalized();
    if (mm.isEmpty())
        return {{}, u"the front cover's box is empty"_s};
    PageDescription cover;
    for (const PageDescription::Item &item : made.page.items)
        if (item.kind != PageDescription::Item::Kind::Box)
            cover.items << item;

    const double scale = size / std::max(mm.width(), mm.height()); // pixels a millimetre
    const QSize pixels(std::clamp(int(std::lround(mm.width() * scale)), 1, size),
                       std::clamp(int(std::lround(mm.height() * scale)), 1, size));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The renderer scales millimetres by the image's whole dots per metre; what that rounds
    // off is put back here, and the box's corner moved to the image's.
    const int dotsPerMetre = std::max(1, int(std::lround(scale * 1000)));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const double perMm = dotsPerMetre / 1000.0;
    QStringList missing;
    {
        QPainter painter(&image);
        painter.scale(scale / perMm, scale / perMm);
        painter.translate(-mm.left() * perMm, -mm.top() * perMm);
        PageRenderer renderer(cache);
        missing = renderer.paint(painter, cover);
    }
    if (!missing.isEmpty()) {
        const QString why = cache.error(missing.first());
        return {{},
                u"front cover picture %1: %2"_s.arg(NativePath::display(missing.first()),
                                                    why.isEmpty() ? u"cannot be read"_s : why)};
    }
    return {image, {}};
}
