#include "model/PrintJobs.h"

#include "model/DiscLabel.h"
#include "platform/ProgramFolder.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

struct Field
{
    const QString PrintFields::*text;
    const char *name;
    const char *owner; // how the window names the field: owner, then the field's label
    const char *label;
};

constexpr char kFront[] = "The front cover's";
constexpr char kBack[] = "The back cover's";
constexpr char kLabel[] = "The CD label's";
constexpr Field kFx{&PrintFields::txtFx, "txtFx", kFront, "Left (mm)"};
constexpr Field kFy{&PrintFields::txtFy, "txtFy", kFront, "Top (mm)"};
constexpr Field kFw{&PrintFields::txtFw, "txtFw", kFront, "Width (mm)"};
constexpr Field kFh{&PrintFields::txtFh, "txtFh", kFront, "Height (mm)"};
constexpr Field kRx{&PrintFields::txtRx, "txtRx", kBack, "Left (mm)"};
constexpr Field kRy{&PrintFields::txtRy, "txtRy", kBack, "Top (mm)"};
constexpr Field kRw{&PrintFields::txtRw, "txtRw", kBack, "Width (mm)"};
constexpr Field kRh{&PrintFields::txtRh, "txtRh", kBack, "Height (mm)"};
constexpr Field kXcoord{&PrintFields::txtXcoord, "txtXcoord", kLabel, "Left (mm)"};
constexpr Field kYcoord{&PrintFields::txtYcoord, "txtYcoord", kLabel, "Top (mm)"};
constexpr Field kOffset{&PrintFields::txtOffset, "txtOffset", kLabel, "Diameter"};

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

    qint16 operator()(const Field &field)
    {
        if (mError)
            return 0;
        const LenientNumber n = LenientNumber::convert(mFields.*field.text);
        if (!n.ok())
            mError = PrintJobs::Error{
                n.status, QString::fromLatin1(field.name),
                u"%1 %2 value is out of range: %3"_s.arg(
                    QString::fromLatin1(field.owner), QString::fromLatin1(field.label), range())};
        return n.value;
    }

    // A box's far edge: position plus size, as a 16-bit addition.
    qint16 sum(qint16 a, const Field &fa, qint16 b, const Field &fb, const char *edge)
    {
        if (mError)
            return 0;
        const LenientNumber n = LenientNumber::sum(a, b);
        if (!n.ok())
            mError = PrintJobs::Error{
                n.status, QString::fromLatin1(fa.name) + u'+' + QString::fromLatin1(fb.name),
                u"%1 %2 edge (%3 + %4) is out of range: %5"_s.arg(
                    QString::fromLatin1(fa.owner), QString::fromLatin1(edge),
                    QString::fromLatin1(fa.label), QString::fromLatin1(fb.label), range())};
        return n.value;
    }

    std::optional<PrintJobs::Error> mError;

private:
    const PrintFields &mFields;
};

} // namespace

PrintJobs::Pictures PrintJobs::Pictures::workingCopies()
{
    return {ProgramFolder::file(u"tmp1"_s), ProgramFolder::file(u"tmp2"_s),
            ProgramFolder::file(u"tmp3"_s)};
}

QString PrintJobs::title(Job job)
{
    switch (job) {
    case Job::Front: return u"Orlenby - Front Cover"_s;
    case Job::Back: return u"Orlenby - Back Cover"_s;
    case Job::FrontAndBack: return u"Orlenby - Front & Back Covers"_s;
    case Job::CdLabel: return u"Orlenby - CD Label"_s;
    }
    return {};
}

PrintJobs::Result PrintJobs::page(Job job, const PrintFields &fields, const Pictures &pictures,
                                  int orientation)
{
    return page(job, fields, pictures, orientation, LabelSettings());
}

PrintJobs::Result PrintJobs::page(Job job, const PrintFields &fields, const Pictures &pictures,
                                  int orientation, const LabelSettings &label)
{
    Result result;
    PageDescription &page = result.page;
    page.title = title(job);
    page.orientation = orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
    Reader read(fields);

    const auto cover = [&page](qint16 x, qint16 y, qint16 right, qint16 bottom) {
        page.addBox(x, y, right, bottom);
    };

    switch (job) {
    case Job::Front:
    case Job::Back: {
        const bool front = job == Job::Front;
        const Field &fx = front ? kFx : kRx, &fy = front ? kFy : kRy;
        const Field &fw = front ? kFw : kRw, &fh = front ? kFh : kRh;
        const qint16 x = read(fx), y = read(fy), w = read(fw), h = read(fh);
        const qint16 right = read.sum(x, fx, w, fw, "right");
        const qint16 bottom = read.sum(y, fy, h, fh, "bottom");
        if (read.mError)
            break;
        cover(x, y, right, bottom);
        page.addPicture(front ? pictures.front : pictures.back, x, y, w, h);
        if (!front)
            DiscLabel::addFoldLines(page, QRectF(x, y, w, h), label);
        break;
    }
    case Job::FrontAndBack: {
        const qint16 fx = read(kFx), rx = read(kRx), fy = read(kFy), ry = read(kRy);
        const qint16 fw = read(kFw), fh = read(kFh), rw = read(kRw), rh = read(kRh);
        const qint16 fRight = read.sum(fx, kFx, fw, kFw, "right");
        const qint16 fBottom = read.sum(fy, kFy, fh, kFh, "bottom");
        const qint16 rRight = read.sum(rx, kRx, rw, kRw, "right");
        const qint16 rBottom = read.sum(ry, kRy, rh, kRh, "bottom");
        if (read.mError)
            break;
        cover(fx, fy, fRight, fBottom);
        cover(rx, ry, rRight, rBottom);
        page.addPicture(pictures.front, fx, fy, fw, fh);
        page.addPicture(pictures.back, rx, ry, rw, rh);
        DiscLabel::addFoldLines(page, QRectF(rx, ry, rw, rh), label);
        break;
    }
    case Job::CdLabel: {
        const qint16 x = read(kXcoord), y = read(kYcoord), d = read(kOffset);
        if (read.mError)
            break;
        DiscLabel::addLabel(page, pictures.label, x, y, d, label);
        break;
    }
    }
    if (read.mError) {
        result.error = read.mError;
        page.items.clear();
    }
    return result;
}
