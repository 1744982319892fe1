// A full sheet of six mini-disc labels (Rayfilm SCD1), each from its own 24-megapixel photo,
// written as a PDF through the print plan and the renderer, against one label from one such
// photo on the same sheet. Each picture is decoded once, reduced to its label's box; the
// sheet's six are read side by side. Prints the times (median of three, a fresh picture cache
// each round) and the ratio; asserts nothing.
#include "model/document/LayoutPresets.h"
#include "model/document/SheetLabels.h"
#include "model/page/PageRenderer.h"
#include "model/page/PrintPlan.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureCache.h"

#include "BenchSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::makePhoto;
using BenchSupport::median;

// Milliseconds to write the PDF of the plan made of request, with a fresh cache.
double writeOnce(const PrintPlan::Request &request, qint64 &bytes)
{
    QElapsedTimer t;
    t.start();
    const PrintPlan plan = PrintPlan::make(request);
    PictureCache cache;
    cache.setBudget(PictureBudget::commandLine());
    PageRenderer renderer(cache);
    QByteArray pdf;
    QBuffer out(&pdf);
    out.open(QIODevice::WriteOnly);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    if (renderer.writePdf(out, layout, plan.page, PageRenderer::MissingPicture::Fail)) {
        std::printf("the PDF could not be made\n");
        return -1;
    }
    bytes = pdf.size();
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds to read the pictures alone, reduced to a 78 mm label at 600 dpi, side by side.
double decodeOnce(const QStringList &photos)
{
    QElapsedTimer t;
    t.start();
    PictureCache cache;
    cache.setBudget(PictureBudget::commandLine());
    QList<QPair<QString, QSize>> wanted;
    for (const QString &photo : photos)
        wanted.append({photo, PageRenderer::picturePixels(QRectF(0, 0, 78, 78), 600 / 25.4)});
    cache.prepare(wanted);
    for (const auto &[path, pixels] : wanted)
        (void)cache.scaled(path, pixels);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (QStandardPaths::findExecutable(u"cjpeg"_s).isEmpty()) {
        std::printf("needs cjpeg (libjpeg-turbo-progs)\n");
        return 1;
    }
    QTemporaryDir dir;
    const int width = 6000, height = 4000; // 24 megapixels
    QStringList photos;
    for (int i = 0; i < 6; ++i) {
        photos << dir.filePath(u"photo%1.jpg"_s.arg(i + 1));
        if (!makePhoto(photos.last(), width, height, i)) {
            std::printf("could not make the photos\n");
            return 1;
        }
    }
    const std::optional<LayoutPreset> sheet =
        LayoutPresets::sheetOf(LayoutPresets::all(QString()), u"rayfilm-scd1"_s);
    if (!sheet) {
        std::printf("no Rayfilm SCD1 sheet in the catalogue\n");
        return 1;
    }
    const PaperFrame frame =
        PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    const PresetApplication applied =
        LayoutPresets::apply(*sheet, frame, LayoutFields::defaults(), LabelSettings());
    PrintPlan::Request one;
    one.job = PrintPlan::Job::CdLabel;
    one.fields.texts = applied.fields;
    for (std::size_t i = 0; i < LayoutFields::size; ++i)
        one.fields.fine[i] = applied.remainders[i].value_or(0.0);
    one.label = applied.label;
    one.paper = frame;
    one.pictures.label = photos.first();
    const std::optional<SheetLabels::InForce> in = SheetLabels::inForce(*sheet, frame, one.fields);
    if (!in) {
        std::printf("the fields do not hold the sheet's first label\n");
        return 1;
    }
    PrintPlan::Request six = one;
    for (int n = 1; n <= in->count(); ++n)
        six.sheet << PrintPlan::SheetLabel{n, in->offsets[n - 1]};
    six.designFor = [&photos](int n) { return PrintPlan::LabelDesign{photos.at(n - 1), {}}; };

    // The same photo on every label: one decode, six pictures drawn into the PDF.
    PrintPlan::Request same = six;
    same.designFor = {};

    constexpr int rounds = 3;
    QList<double> label, whole, alike, readOne, readSix;
    qint64 labelBytes = 0, wholeBytes = 0, alikeBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        label << writeOnce(one, labelBytes);
        whole << writeOnce(six, wholeBytes);
        alike << writeOnce(same, alikeBytes);
        readOne << decodeOnce(photos.mid(0, 1));
        readSix << decodeOnce(photos);
    }
    const double a = median(label), b = median(whole);
    std::printf("one label, one %d x %d photo:    %8.1f ms  (%lld KB PDF)\n", width, height, a,
                labelBytes / 1024);
    std::printf("six labels, six photos (a sheet): %8.1f ms  (%lld KB PDF)\n", b,
                wholeBytes / 1024);
    std::printf("six labels, one photo:            %8.1f ms  (%lld KB PDF)\n", median(alike),
                alikeBytes / 1024);
    std::printf("reading the pictures alone: one %.1f ms, six side by side %.1f ms\n",
                median(readOne), median(readSix));
    std::printf("sheet / one label: %.2f (target under 1.5)\n", b / a);
    return 0;
}
