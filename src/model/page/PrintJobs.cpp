#include "model/page/PrintJobs.h"

#include "BuildInfo.h"
#include "model/document/PicturePlacement.h"
#include "model/page/DiscLabel.h"
#include "model/page/TextItems.h"
#include "model/settings/PaneFiles.h"
#include "platform/Logging.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

using Field = LayoutField;
constexpr auto kFx = LayoutRecord::Fx, kFy = LayoutRecord::Fy, kFw = LayoutRecord::Fw,
               kFh = LayoutRecord::Fh, kRx = LayoutRecord::Rx, kRy = LayoutRecord::Ry,
               kRw = LayoutRecord::Rw, kRh = LayoutRecord::Rh, kXcoord = LayoutRecord::Xcoord,
               kYcoord = LayoutRecord::Ycoord, kOffset = LayoutRecord::Offset;

QString range()
{
    return u"it must lie between %1 and %2."_s.arg(LenientNumber::minimum)
        .arg(LenientNumber::maximum);
}

// Converts fields in the order given and stops at the first one out of range.
class Reader
{
public:
    explicit Reader(const PrintFields &fields) : mFields(fields) {}

    qint16 operator()(LayoutRecord::Line line)
    {
        if (mError)
            return 0;
        const Field &field = LayoutFields::at(line);
        const LenientNumber n = LenientNumber::convert(mFields[line]);
        if (!n.ok())
            mError = PrintJobs::Error{
                n.status, field.widget,
                u"%1 value is out of range: %2"_s.arg(LayoutFields::messageName(field), range())};
        return n.value;
    }

    // A box's far edge: position plus size, as a 16-bit addition.
    qint16 sum(qint16 a, LayoutRecord::Line la, qint16 b, LayoutRecord::Line lb,
               QLatin1StringView edge)
    {
        if (mError)
            return 0;
        const Field &fa = LayoutFields::at(la), &fb = LayoutFields::at(lb);
        const LenientNumber n = LenientNumber::sum(a, b);
        if (!n.ok())
            mError = PrintJobs::Error{n.status, QString(fa.widget) + u'+' + QString(fb.widget),
                                      u"%1 %2 edge (%3 + %4) is out of range: %5"_s.arg(
                                          fa.owner, edge, fa.caption, fb.caption, range())};
        return n.value;
    }

    std::optional<PrintJobs::Error> mError;

private:
    const PrintFields &mFields;
};

} // namespace

PrintJobs::Pictures PrintJobs::Pictures::workingCopies(const PictureFill &fill)
{
    return {PaneFiles::workingCopy(0), PaneFiles::workingCopy(1), PaneFiles::workingCopy(2), fill};
}

void PrintJobs::Pictures::placeAs(const Document::Content &content)
{
    fill = content.fill();
    // The rows in the panes' places: a further row of a kind is placed once it is shown.
    for (const Document::PartContent &part :
         content.parts.first(std::min<qsizetype>(CoverParts::count, content.parts.size()))) {
        const int pane = CoverParts::index(part.part);
        if (pane < 0 || pane >= PictureFill::paneCount)
            continue;
        placed[std::size_t(pane)] = part.picture;
        colours[std::size_t(pane)] = part.background;
    }
}

PrintJobs::Pictures PrintJobs::Pictures::of(const Document::Content &content)
{
    Pictures pictures;
    pictures.placeAs(content);
    // The rows in the panes' places; a job prints another row once it is put in its place.
    for (const Document::PartContent &part : content.parts.first(CoverParts::count)) {
        const int pane = CoverParts::index(part.part);
        if (pane >= PaneFiles::count)
            continue;
        const QString &file = part.picture.workingCopy;
        pictures.path(pane) = file.isEmpty() ? PaneFiles::workingCopy(pane) : file;
    }
    return pictures;
}

QString PrintJobs::title(Job job)
{
    const QString product = QString::fromLatin1(BuildInfo::productName);
    switch (job) {
    case Job::Front: return product + u" - Front Cover"_s;
    case Job::Back: return product + u" - Back Cover"_s;
    case Job::FrontAndBack: return product + u" - Front & Back Covers"_s;
    case Job::CdLabel: return product + u" - CD Label"_s;
    }
    return {};
}

std::optional<PrintJobs::Error> PrintJobs::fieldError(LayoutRecord::Line line, const QString &text)
{
    PrintFields fields;
    fields[line] = text;
    Reader read(fields);
    (void)read(line);
    return read.mError;
}

PrintJobs::Result PrintJobs::page(Job job, const PrintFields &fields, const Pictures &pictures,
                                  PageOrientation orientation)
{
    return page(job, fields, pictures, orientation, LabelSettings());
}

PrintJobs::Result PrintJobs::page(Job job, const PrintFields &fields, const Pictures &pictures,
                                  PageOrientation orientation, const LabelSettings &label)
{
    return page(job, fields, pictures, orientation, label, CoverText());
}

PrintJobs::Result PrintJobs::page(Job job, const PrintFields &fields, const Pictures &pictures,
                                  PageOrientation orientation, const LabelSettings &label,
                                  const CoverText &text, const TrackList &tracks)
{
    Result result;
    PageDescription &page = result.page;
    page.title = title(job);
    page.orientation = orientation;
    Reader read(fields);

    const auto cover = [&page](double x, double y, double right, double bottom) {
        page.addBox(x, y, right, bottom);
    };
    // The first picture drawn from item `from` on refitted as its pane's fill says and placed
    // as its pane's picture was placed by hand, with the pane's colour under it. Stretch,
    // placed as it always was, reads nothing and changes nothing.
    const auto fill = [&page, &pictures](int pane, const QString &path, qsizetype from) {
        const PictureFill::Mode mode = pictures.fill.mode(pane);
        const QColor colour = pictures.colours[std::size_t(pane)];
        PartPicture placed = PicturePlacement::bounded(pictures.placed[std::size_t(pane)]);
        placed.fill = mode;
        const bool byHand = !PicturePlacement::isDefault(placed);
        if (mode == PictureFill::Mode::Stretch && !byHand && !colour.isValid())
            return;
        for (qsizetype i = from; i < page.items.size(); ++i) {
            if (page.items[i].kind != PageDescription::Item::Kind::Picture)
                continue;
            if (colour.isValid()) {
                PageDescription::Item under = page.items[i];
                under.kind = PageDescription::Item::Kind::Colour;
                under.mm = under.mm.normalized();
                under.path.clear();
                under.colour = colour;
                page.items.insert(i++, under);
            }
            PageDescription::Item &item = page.items[i];
            if (mode == PictureFill::Mode::Stretch && !byHand)
                return;
            const QSize pixels = PictureFill::pixelSize(path);
            if (pixels.isEmpty())
                qCInfo(lcPrint) << "picture stretched to its box, its size is unknown:" << path;
            if (!byHand || pixels.isEmpty()) {
                PictureFill::apply(item.mm, item.crop, mode, pixels);
                return;
            }
            // A box drawn from its right or bottom edge mirrors the picture in it, as ever.
            if (item.mm.width() < 0) {
                placed.mirrored = !placed.mirrored;
                placed.cropOffset.rx() = -placed.cropOffset.x();
            }
            if (item.mm.height() < 0) {
                placed.mirrored = !placed.mirrored;
                placed.quarterTurns = (placed.quarterTurns + 2) % 4;
                placed.cropOffset.ry() = -placed.cropOffset.y();
            }
            const PicturePlacement placement(item.mm, pixels, placed);
            item.mm = placement.visible();
            item.source = placement.source();
            item.quarterTurns = placed.quarterTurns;
            item.mirrored = placed.mirrored;
            return;
        }
    };
    // A field's value in mm as drawn: the 16-bit value the checks read plus its fine part.
    const auto mm = [&fields](qint16 value, LayoutRecord::Line line) {
        return value + fields.fine[std::size_t(line)];
    };

    switch (job) {
    case Job::Front:
    case Job::Back: {
        const bool front = job == Job::Front;
        const auto fx = front ? kFx : kRx, fy = front ? kFy : kRy;
        const auto fw = front ? kFw : kRw, fh = front ? kFh : kRh;
        const qint16 x = read(fx), y = read(fy), w = read(fw), h = read(fh);
        const qint16 right = read.sum(x, fx, w, fw, "right"_L1);
        const qint16 bottom = read.sum(y, fy, h, fh, "bottom"_L1);
        if (read.mError)
            break;
        const QRectF box(mm(x, fx), mm(y, fy), mm(w, fw), mm(h, fh));
        cover(box.x(), box.y(), mm(right, fx) + fields.fine[std::size_t(fw)],
              mm(bottom, fy) + fields.fine[std::size_t(fh)]);
        const QString &path = front ? pictures.front : pictures.back;
        page.addPicture(path, box.x(), box.y(), box.width(), box.height());
        fill(front ? 0 : 1, path, page.items.size() - 1);
        if (!front)
            DiscLabel::addFoldLines(page, box, label);
        TextItems::add(page, text, front ? 0 : 1, box, label);
        if (!front)
            TextItems::addTracks(page, tracks, text, box);
        break;
    }
    case Job::FrontAndBack: {
        const qint16 fx = read(kFx), rx = read(kRx), fy = read(kFy), ry = read(kRy);
        const qint16 fw = read(kFw), fh = read(kFh), rw = read(kRw), rh = read(kRh);
        const qint16 fRight = read.sum(fx, kFx, fw, kFw, "right"_L1);
        const qint16 fBottom = read.sum(fy, kFy, fh, kFh, "bottom"_L1);
        const qint16 rRight = read.sum(rx, kRx, rw, kRw, "right"_L1);
        const qint16 rBottom = read.sum(ry, kRy, rh, kRh, "bottom"_L1);
        if (read.mError)
            break;
        const QRectF front(mm(fx, kFx), mm(fy, kFy), mm(fw, kFw), mm(fh, kFh));
        const QRectF back(mm(rx, kRx), mm(ry, kRy), mm(rw, kRw), mm(rh, kRh));
        cover(front.x(), front.y(), mm(fRight, kFx) + fields.fine[kFw],
              mm(fBottom, kFy) + fields.fine[kFh]);
        cover(back.x(), back.y(), mm(rRight, kRx) + fields.fine[kRw],
              mm(rBottom, kRy) + fields.fine[kRh]);
        page.addPicture(pictures.front, front.x(), front.y(), front.width(), front.height());
        fill(0, pictures.front, page.items.size() - 1);
        page.addPicture(pictures.back, back.x(), back.y(), back.width(), back.height());
        fill(1, pictures.back, page.items.size() - 1);
        DiscLabel::addFoldLines(page, back, label);
        TextItems::add(page, text, 0, front, label);
        TextItems::add(page, text, 1, back, label);
        TextItems::addTracks(page, tracks, text, back);
        break;
    }
    case Job::CdLabel: {
        const qint16 x = read(kXcoord), y = read(kYcoord), d = read(kOffset);
        if (read.mError)
            break;
        const qsizetype from = page.items.size();
        DiscLabel::addLabel(page, pictures.label, mm(x, kXcoord), mm(y, kYcoord), mm(d, kOffset),
                            label);
        fill(2, pictures.label, from);
        TextItems::add(page, text, 2,
                       QRectF(mm(x, kXcoord), mm(y, kYcoord), mm(d, kOffset), mm(d, kOffset)),
                       label);
        break;
    }
    }
    if (read.mError) {
        result.error = read.mError;
        page.items.clear();
    }
    return result;
}
