// Printing on a disc in a printer's tray: the options found in Gutenprint's own printer
// descriptions, the disc page's ink kept inside the ring, the page through the driver's filter
// chain with no printer attached, and the command line's answers.
#include "TestFolder.h"
#include "cli/AlignCommandLine.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "model/page/DiscPage.h"
#include "model/page/DiscPrinter.h"
#include "model/page/PageRenderer.h"
#include "model/pictures/PictureCache.h"
#include "model/printer/AlignmentStore.h"
#include "model/settings/IniFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QtTest>

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Options = QList<QPair<QString, QString>>;

namespace {

// The driver program itself, run by ppdOf() to write a model's PPD. initTestCase() looks for it
// first and skips the whole class when it is absent.
const QString kDriver = u"/usr/lib/cups/driver/gutenprint.5.3"_s;
// One Epson and one Canon model with a disc tray (as "gutenprint.5.3 list" names them).
const QString kEpson = u"escp2-r300"_s;
const QString kCanon = u"bjc-PIXMA-iP4200"_s;
// A PPD without a disc tray. optionsFound() reads it for the row whose model is empty, where no
// tray, page or adjustment may be found.
const QString kNoTray = u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s;

// The model's PPD as the driver writes it, into the test's folder.
QString ppdOf(const TestFolder &folder, const QString &model)
{
    const QString path = folder.file(model + u".ppd"_s);
    // A PPD is kept under its model's name, so the many rows that ask for the same model in the
    // same folder run the driver once.
    if (QFile::exists(path))
        return path;
    QProcess p;
    // The redirection has to be set before start(). The PPD then goes straight to the file and
    // never through this process's memory.
    p.setStandardOutputFile(path);
    p.start(kDriver, {u"cat"_s, u"gutenprint.5.3://%1/expert"_s.arg(model)});
    // A driver that cannot start, takes over a minute or ends with an error gives an empty path,
    // which initTestCase() checks for.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return path;
}

// Reads the first page of a CUPS raster file and returns its size in pixels. An empty size means
// the file could not be opened or held no page header; only with a size that is not empty may the
// caller use header and pixels.
QSize sizeOf(const QString &raster, cups_page_header2_t &header, QByteArray &pixels)
{
    const int fd = ::open(QFile::encodeName(raster).constData(), O_RDONLY);
    if (fd < 0)
        return {};
    // The CUPS raster calls work on a file descriptor, hence the plain open() above instead of a
    // QFile.
    cups_raster_t *r = cupsRasterOpen(fd, CUPS_RASTER_READ);
    QSize size;
    if (r && cupsRasterReadHeader2(r, &header)) {
        // The cast comes before the multiplication, so the product is not worked out in 32
        // unsigned bits, where a large page could wrap round.
        pixels.resize(qsizetype(header.cupsBytesPerLine) * header.cupsHeight);
        // The stream gives its lines in order from the top, so each goes to y * cupsBytesPerLine.
        // throughTheDriver() finds its rows with the same stride, which may be wider than the
        // visible pixels.
        for (unsigned y = 0; y < header.cupsHeight; ++y)
            cupsRasterReadPixels(r,
                                 reinterpret_cast<unsigned char *>(pixels.data()) +
                                     qsizetype(y) * header.cupsBytesPerLine,
                                 header.cupsBytesPerLine);
        size = QSize(int(header.cupsWidth), int(header.cupsHeight));
    }
    // cupsRasterClose() frees the stream but leaves the descriptor open, so both have to be
    // closed, the stream first.
    if (r)
        cupsRasterClose(r);
    ::close(fd);
    return size;
}

// A label picture of one colour, so that every pixel of the ring is inked.
QString blackPicture(const TestFolder &folder)
{
    // The name matters: the rows of commandLine_data() pass this file as {folder}/black.png.
    const QString path = folder.file(u"black.png"_s);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.save(path);
    return path;
}

// Takes the words after the program's name through parsing and printing. Words that do not parse,
// or that ask for help, end with status 2 and never reach PrintRun; any other status comes from
// carryOut().
PrintRun::Outcome print(const QByteArrayList &arguments)
{
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    if (!parsed.error.isEmpty() || parsed.help)
        return {2, parsed.error, {}};
    return PrintRun::carryOut(parsed.request);
}

} // namespace

// Qt Test runs initTestCase() first, then the other slots in order, each once per row of the _data
// slot of the same name. Rows share nothing but the PPDs in mPpds; whatever else a test writes
// goes into a folder of its own.
class TestDiscPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void optionsFound_data();
    void optionsFound();
    void jobOptions_data();
    void jobOptions();
    void driverless();
    void inkInsideTheRing_data();
    void inkInsideTheRing();
    void throughTheDriver_data();
    void throughTheDriver();
    void preview();
    void settingsKept();
    void trayAlignment();
    void alignArguments_data();
    void alignArguments();
    void commandLine_data();
    void commandLine();

private:
    // Lives as long as the test object, so the PPDs made in initTestCase() serve every later test.
    TestFolder mPpds{false};
};

void TestDiscPrint::initTestCase()
{
    // A skip in initTestCase() skips all the tests of the class, those that need no driver as
    // well.
    if (!QFile::exists(kDriver))
        QSKIP("Gutenprint is not installed (printer-driver-gutenprint)");
    // Both PPDs are made here, so a driver that fails stops the run at once and the later tests
    // can take the files as present.
    QVERIFY(!ppdOf(mPpds, kEpson).isEmpty());
    QVERIFY(!ppdOf(mPpds, kCanon).isEmpty());
}

void TestDiscPrint::optionsFound_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("tray");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<double>("xHigh"); // the adjustment's range in points

    // The lists are compared with their order, so these stand as the pages are expected from the
    // PPD.
    const QStringList all{u"CD5Inch"_s, u"CD3Inch"_s, u"CDCustom"_s};
    QTest::newRow("Epson") << kEpson << u"CD"_s << all << QString() << 30.0;
    QTest::newRow("Canon") << kCanon << u"CD"_s << all << u"DiscCompat"_s << 15.0;
    // An empty model stands for kNoTray. Its last column is not looked at, as there is no
    // adjustment to have a range.
    QTest::newRow("no tray") << QString() << QString() << QStringList() << QString() << 0.0;
}

void TestDiscPrint::optionsFound()
{
    QFETCH(QString, model);
    QFETCH(QString, tray);
    QFETCH(QStringList, pages);
    QFETCH(QString, mediaType);
    QFETCH(double, xHigh);

    const DiscPrinter p = DiscPrinter::fromPpdFile(model.isEmpty() ? kNoTray : ppdOf(mPpds, model));
    QCOMPARE(p.tray, tray);
    QCOMPARE(p.pageSizes, pages);
    QCOMPARE(p.mediaType, mediaType);
    // The inner radius, the custom diameters and both adjustments go together here: both disc
    // models have them all, the PPD without a tray none.
    QCOMPARE(p.innerRadius, !model.isEmpty());
    QCOMPARE(p.customDiameters, !model.isEmpty());
    QCOMPARE(p.xAdjustment.has_value(), !model.isEmpty());
    QCOMPARE(p.yAdjustment.has_value(), !model.isEmpty());
    // The range may be read only when the adjustment exists. It is the same either way from zero,
    // -30 to 30 pt for the Epson and -15 to 15 pt for the Canon, so one column is enough.
    if (p.xAdjustment) {
        QCOMPARE(p.xAdjustment->low, -xHigh);
        QCOMPARE(p.xAdjustment->high, xHigh);
    }
}

void TestDiscPrint::jobOptions_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("dropMiniPage"); // the PPD without its CD3Inch page
    QTest::addColumn<double>("outer");      // 0: the default
    QTest::addColumn<double>("inner");
    QTest::addColumn<bool>("mini");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<Options>("expected"); // beside InputSlot=CD
    QTest::addColumn<QPointF>("pageShift");
    QTest::addColumn<QString>("error");

    // Builds the expected options from plain literals. Their order counts, since jobOptions()
    // compares whole lists: page size, then media type, inner radius, and last the custom
    // diameters or the adjustments.
    const auto o = [](std::initializer_list<std::pair<const char *, const char *>> list) {
        Options out;
        for (const auto &[k, v] : list)
            out << qMakePair(QString::fromLatin1(k), QString::fromLatin1(v));
        return out;
    };
    QTest::newRow("Epson, normal hub")
        << kEpson << false << 0.0 << 43.0 << false << QPointF()
        << o({{"PageSize", "CD5Inch"}, {"StpCDInnerRadius", "None"}}) << QPointF() << QString();
    QTest::newRow("Canon asks the disc type; print to hub")
        << kCanon << false << 0.0 << 16.0 << false << QPointF()
        << o({{"PageSize", "CD5Inch"}, {"MediaType", "DiscCompat"}, {"StpCDInnerRadius", "Small"}})
        << QPointF() << QString();
    // 119 mm is wider than the 116.06 mm page: the custom page with both diameters in points.
    QTest::newRow("wide ring") << kEpson << false << 119.0 << 20.0 << false << QPointF()
                               << o({{"PageSize", "CDCustom"},
                                     {"StpCDInnerRadius", "Small"},
                                     {"StpCDOuterDiameter", "Custom.337.32"},
                                     {"StpCDInnerDiameter", "Custom.56.69"}})
                               << QPointF() << QString();
    // 2 mm right is 5.67 pt; 3 mm up is -8.50 pt, outside Canon's 15 pt only beyond 5.29 mm.
    QTest::newRow("adjusted by the driver")
        << kCanon << false << 0.0 << 43.0 << false << QPointF(2, -3)
        << o({{"PageSize", "CD5Inch"},
              {"MediaType", "DiscCompat"},
              {"StpCDInnerRadius", "None"},
              {"StpCDXAdjustment", "Custom.5.67"},
              {"StpCDYAdjustment", "Custom.-8.50"}})
        << QPointF() << QString();
    // 7 mm is beyond Canon's 15 pt (5.29 mm): the driver takes 15 pt, the page the rest.
    QTest::newRow("beyond the driver's range")
        << kCanon << false << 0.0 << 43.0 << false << QPointF(7, 0)
        << o({{"PageSize", "CD5Inch"},
              {"MediaType", "DiscCompat"},
              {"StpCDInnerRadius", "None"},
              {"StpCDXAdjustment", "Custom.15.00"}})
        << QPointF(7 - 15 * 25.4 / 72, 0) << QString();
    // The 3-inch page is chosen by the mini flag alone; hub and ring are left as for a full-size
    // disc.
    QTest::newRow("mini disc") << kEpson << false << 0.0 << 43.0 << true << QPointF()
                               << o({{"PageSize", "CD3Inch"}, {"StpCDInnerRadius", "None"}})
                               << QPointF() << QString();
    // Same disc as the row above, but with the 3-inch page taken out of the PPD: the job is
    // refused and does not fall back on a larger page.
    QTest::newRow("mini disc, no 3-inch page")
        << kEpson << true << 0.0 << 43.0 << true << QPointF() << Options() << QPointF()
        << u"printer P has no page for mini discs (CD3Inch)"_s;
    // No model leaves the PPD text empty, so this row is about a description without any options
    // at all.
    QTest::newRow("no tray") << QString() << false << 0.0 << 43.0 << false << QPointF() << Options()
                             << QPointF()
                             << u"printer P has no disc tray among its options; print the label "
                                "on a label sheet with \"print label\" instead"_s;
}

void TestDiscPrint::jobOptions()
{
    QFETCH(QString, model);
    QFETCH(bool, dropMiniPage);
    QFETCH(double, outer);
    QFETCH(double, inner);
    QFETCH(bool, mini);
    QFETCH(QPointF, shift);
    QFETCH(Options, expected);
    QFETCH(QPointF, pageShift);
    QFETCH(QString, error);

    QByteArray ppd;
    if (!model.isEmpty()) {
        QFile file(ppdOf(mPpds, model));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ppd = file.readAll();
    }
    // Drops each line that names CD3Inch, not just the choice under PageSize, so that nothing of
    // the page is left for fromPpd() to find. It has to happen before the text is parsed.
    if (dropMiniPage) {
        QByteArrayList kept;
        for (const QByteArray &line : ppd.split('\n'))
            if (!line.contains("CD3Inch"))
                kept << line;
        ppd = kept.join('\n');
    }
    DiscSettings disc;
    disc.mini = mini;
    // 0 in the column leaves the outer diameter DiscSettings starts with; the inner one is always
    // set from the row.
    if (outer > 0)
        disc.outer = outer;
    disc.inner = inner;
    // "P" is the name the error texts give the printer, as in "printer P has no disc tray".
    const DiscPrinter::Job job = DiscPrinter::fromPpd(ppd).job(disc, shift, u"P"_s);
    QCOMPARE(job.error, error);
    // A refused job is judged by its message alone; its options and shift are not compared.
    if (!error.isEmpty())
        return;
    // The tray's option is the same for all rows and comes first in the list, so it is added here
    // and not in each row.
    QCOMPARE(job.options, Options{qMakePair(u"InputSlot"_s, u"CD"_s)} + expected);
    // The shift is worked out from points and millimetres, as in 7 - 15 * 25.4 / 72 = 1.708 mm, so
    // it is compared within a tolerance and not for exact equality.
    QVERIFY(std::abs(job.pageShift.x() - pageShift.x()) < 1e-6);
    QVERIFY(std::abs(job.pageShift.y() - pageShift.y()) < 1e-6);
}

void TestDiscPrint::driverless()
{
    // A printer without a PPD is known by two lists, its paper sources and its media names. The
    // disc is found in both, and the job then speaks of media-source and media in place of
    // InputSlot and PageSize.
    const DiscPrinter p = DiscPrinter::fromIpp(
        {u"main"_s, u"disc"_s}, {u"iso_a4_210x297mm"_s, u"disc_80mm"_s, u"disc_120mm"_s});
    const DiscPrinter::Job job = p.job(DiscSettings(), {1, 0});
    QCOMPARE(job.error, QString());
    QCOMPARE(job.value(u"media-source"_s), u"disc"_s);
    QCOMPARE(job.value(u"media"_s), u"disc_120mm"_s);
    QCOMPARE(job.pageShift, QPointF(1, 0)); // no driver adjustment: the page moves
    DiscSettings mini;
    mini.mini = true;
    QCOMPARE(p.job(mini).value(u"media"_s), u"disc_80mm"_s);
    // A4 alone, with no disc source, must not count as a disc tray.
    QVERIFY(!DiscPrinter::fromIpp({u"main"_s}, {u"iso_a4_210x297mm"_s}).hasTray());
    // The description CUPS makes for such a printer: its tray and PWG's disc sizes, whose
    // outer diameter is the page's side.
    const QByteArray ppd = "*OpenUI *PageSize: PickOne\n"
                           "*PageSize iso_a4_210x297mm/A4: \"\"\n"
                           "*PageSize disc_standard_40x118mm/Disc: \"\"\n"
                           "*CloseUI: *PageSize\n"
                           "*OpenUI *InputSlot: PickOne\n"
                           "*InputSlot Tray1/Tray 1: \"\"\n"
                           "*InputSlot Disc/Disc: \"\"\n"
                           "*CloseUI: *InputSlot\n";
    const DiscPrinter::Job generated = DiscPrinter::fromPpd(ppd).job(DiscSettings());
    // The options carry the PPD's own keywords: "Disc" with its capital, and the size's name
    // without the text after the slash, which is only for display.
    QCOMPARE(generated.options, (Options{qMakePair(u"InputSlot"_s, u"Disc"_s),
                                         qMakePair(u"PageSize"_s, u"disc_standard_40x118mm"_s)}));
    // The name holds both diameters, 40 and 118 mm. The page takes the larger one: 118 * 72 / 25.4
    // = 334.49 pt.
    QCOMPARE(generated.pagePoints, 118 * 72 / 25.4);
}

void TestDiscPrint::inkInsideTheRing_data()
{
    QTest::addColumn<double>("inner");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QPointF>("shift");
    QTest::newRow("normal hub, default margin") << 43.0 << 0.5 << QPointF();
    QTest::newRow("print to hub, no margin") << 16.0 << 0.0 << QPointF();
    // 1.5 mm right and 2 mm up. The ring has to move as a whole, so inkInsideTheRing() moves its
    // centre by the same shift.
    QTest::newRow("moved page") << 43.0 << 2.0 << QPointF(1.5, -2);
}

// Paints the disc page into an image and measures each sampled pixel's distance from the ring's
// centre: white inside the hub and beyond the edge, black between them. The label is all black, so
// a gap in the ring shows as surely as ink outside it.
void TestDiscPrint::inkInsideTheRing()
{
    QFETCH(double, inner);
    QFETCH(double, margin);
    QFETCH(QPointF, shift);

    TestFolder folder(false);
    DiscSettings disc;
    disc.inner = inner;
    disc.margin = margin;
    // From points to millimetres, 72 points being 25.4 mm; the page and all the distances below
    // are in millimetres.
    const double side = DiscPrinter::cd5InchPoints * 25.4 / 72;
    PrintJobs::Pictures pictures;
    pictures.label = blackPicture(folder);
    // A label far off the disc page: the disc job places it itself.
    PrintFields fields = PrintFields::defaults();
    fields[LayoutRecord::Xcoord] = u"300"_s;
    const PrintJobs::Result page =
        DiscPage::make(fields, pictures, LabelSettings(), CoverText(), disc, side, shift);
    QVERIFY(page.ok());

    constexpr int perMm = 10;
    QImage image(qRound(side * perMm), qRound(side * perMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    // 10 pixels per mm are 10000 per metre. With this the image's stated resolution agrees with
    // its size, so what is painted in real units fills it at the right scale.
    image.setDotsPerMeterX(perMm * 1000);
    image.setDotsPerMeterY(perMm * 1000);
    {
        // The block ends the painter before the image's pixels are read.
        PictureCache cache;
        PageRenderer renderer(cache);
        QPainter painter(&image);
        QVERIFY(renderer.paint(painter, page.page).isEmpty());
    }
    const QPointF c = QPointF(side / 2, side / 2) + shift;
    const double outerR = disc.inkOuter() / 2, innerR = disc.inkInner() / 2;
    int inked = 0;
    // Every second pixel both ways, a quarter of them all, is close enough at 0.2 mm steps and
    // keeps the test quick.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            // The half moves from a pixel's corner to its middle: pixel 0 lies 0.05 mm from the
            // page's edge.
            const double r = std::hypot((x + 0.5) / perMm - c.x(), (y + 0.5) / perMm - c.y());
            const bool ink = qGray(image.pixel(x, y)) < 128;
            // Half a pixel of antialiasing either side of each edge.
            if (r < innerR - 0.1 || r > outerR + 0.1)
                QVERIFY2(!ink, qPrintable(u"ink at %1 mm from the centre"_s.arg(r)));
            else if (r > innerR + 0.1 && r < outerR - 0.1)
                QVERIFY2(ink, qPrintable(u"no ink at %1 mm from the centre"_s.arg(r)));
            inked += ink;
        }
    // If no sample fell within the ring, the checks in the loop could all pass on an empty page;
    // this one would not.
    QVERIFY(inked > 0);
}

void TestDiscPrint::throughTheDriver_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QPointF>("measured"); // the tray's stored alignment
    // Both offsets stay within the drivers' ranges, 2 mm being 5.67 pt of the Canon's 15. Both
    // also have a sideways part, as the test looks for StpCDXAdjustment in the log.
    QTest::newRow("Epson") << kEpson << QPointF(1, 0.5);
    QTest::newRow("Canon") << kCanon << QPointF(-2, 0);
}

// Sends a black label through the filters as a print would go, but stops at the raster, and then
// checks three things: the options arrived, the driver chose its disc page, and the ink lies in a
// ring centred on that page.
void TestDiscPrint::throughTheDriver()
{
    QFETCH(QString, model);
    QFETCH(QPointF, measured);
    if (QStandardPaths::findExecutable(u"cupsfilter"_s).isEmpty())
        QSKIP("cupsfilter is not installed (cups)");

    TestFolder folder(false);
    const DiscSettings disc;
    const DiscPrinter printer = DiscPrinter::fromPpdFile(ppdOf(mPpds, model));
    // The correction is the opposite of what was measured: a print found 1 mm right and 0.5 mm
    // down has to move by -1 and -0.5.
    const DiscPrinter::Job job = printer.job(disc, -measured);
    QVERIFY(job.ok());
    QCOMPARE(job.pageShift, QPointF()); // the driver moves the print
    PrintJobs::Pictures pictures;
    pictures.label = blackPicture(folder);
    const double side = job.pagePoints * 25.4 / 72;
    const PrintJobs::Result page =
        DiscPage::make(PrintFields::defaults(), pictures, LabelSettings(), CoverText(), disc, side);
    QVERIFY(page.ok());
    const QString pdf = folder.file(u"disc.pdf"_s);
    {
        // The block closes the file, so that the whole PDF is on disk before cupsfilter reads it.
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        PictureCache cache;
        PageRenderer renderer(cache);
        // ExactMatch keeps the square as it is; otherwise Qt could swap it for a standard size
        // close to it.
        const QPageLayout layout(QPageSize(QSizeF(job.pagePoints, job.pagePoints), QPageSize::Point,
                                           {}, QPageSize::ExactMatch),
                                 QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
        QVERIFY(!renderer.writePdf(out, layout, page.page, PageRenderer::MissingPicture::Fail));
    }

    // The target type ends the chain at the raster, before it is turned into the printer's own
    // language, so the pixels can be measured. The PDF's name has to come after the options.
    QStringList arguments{u"-p"_s, ppdOf(mPpds, model), u"-m"_s, u"application/vnd.cups-raster"_s};
    for (const auto &[name, value] : job.options)
        arguments << u"-o"_s << name + u'=' + value;
    arguments << pdf;
    const QString raster = folder.file(u"disc.ras"_s);
    QProcess filter;
    // The raster comes on standard output and the log on standard error. They are kept apart,
    // since any log text among the pixels would spoil the raster.
    filter.setStandardOutputFile(raster);
    filter.start(u"cupsfilter"_s, arguments);
    QVERIFY(filter.waitForFinished(120000));
    const QString log = QString::fromUtf8(filter.readAllStandardError());
    QVERIFY2(filter.exitCode() == 0, qPrintable(log));
    // The options reached the driver, the alignment among them.
    for (const auto &[name, value] : job.options)
        QVERIFY2(log.contains(name + u'=' + value), qPrintable(name + u'=' + value));
    // The loop only asks for the options the job has, so it would pass even if the job had left
    // the alignment out.
    QVERIFY(log.contains(u"StpCDXAdjustment=Custom."_s));

    cups_page_header2_t header{};
    QByteArray pixels;
    const QSize size = sizeOf(raster, header, pixels);
    QVERIFY(!size.isEmpty());
    QCOMPARE(QByteArray(header.MediaClass), QByteArray("CD"));
    QCOMPARE(QByteArray(header.cupsPageSizeName), QByteArray("CD5Inch"));
    // The header gives the page in points: 329 pt are 116.06 mm.
    QCOMPARE(header.PageSize[0], 329u);
    QCOMPARE(header.PageSize[1], 329u);
    // The loop below takes each byte as one colour of a pixel, which holds only at 8 bits per
    // colour.
    QCOMPARE(header.cupsBitsPerColor, 8u);

    // Ink only inside the ring, and the ring centred on the page.
    const double dpiX = header.HWResolution[0], dpiY = header.HWResolution[1];
    const int bytes = int(header.cupsBitsPerPixel / 8);
    // In the RGB and white-based colour spaces paper is 255 and ink is low; in the others, such as
    // black or CMYK, the bytes count ink and paper is 0. The test for ink has to turn round
    // accordingly.
    const bool whiteIsFull =
        header.cupsColorSpace == CUPS_CSPACE_RGB || header.cupsColorSpace == CUPS_CSPACE_SRGB ||
        header.cupsColorSpace == CUPS_CSPACE_W || header.cupsColorSpace == CUPS_CSPACE_SW;
    // The page's middle, without the measured offset: the driver is told to move the print by
    // option, and the raster itself stays centred.
    const double centreX = side / 2, centreY = side / 2;
    // The limits start the wrong way round so that the first inked pixel sets all four. On a page
    // without ink they would stay so, and the middle would come out as 0, far from the page's
    // centre.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (int y = 0; y < size.height(); ++y) {
        const auto *row = reinterpret_cast<const unsigned char *>(pixels.constData()) +
                          qsizetype(y) * header.cupsBytesPerLine;
        for (int x = 0; x < size.width(); ++x) {
            bool ink = false;
            // One strong colour is enough to count a pixel as inked.
            for (int b = 0; b < bytes; ++b)
                ink = ink || (whiteIsFull ? row[x * bytes + b] < 128 : row[x * bytes + b] > 127);
            if (!ink)
                continue;
            // Each axis uses its own resolution, as a driver may print at different ones across
            // and down. The half again means the pixel's middle.
            const double mx = (x + 0.5) * 25.4 / dpiX, my = (y + 0.5) * 25.4 / dpiY;
            const double r = std::hypot(mx - centreX, my - centreY);
            QVERIFY2(r <= disc.inkOuter() / 2 + 0.1 && r >= disc.inkInner() / 2 - 0.1,
                     qPrintable(u"ink %1 mm from the centre"_s.arg(r)));
            left = std::min(left, mx);
            right = std::max(right, mx);
            top = std::min(top, my);
            bottom = std::max(bottom, my);
        }
    }
    QVERIFY2(std::abs((left + right) / 2 - centreX) <= 0.1, qPrintable(QString::number(left)));
    QVERIFY2(std::abs((top + bottom) / 2 - centreY) <= 0.1, qPrintable(QString::number(top)));
    // Being inside and centred would also hold for a ring printed too small; this asks that it
    // reach the full inked width, within 0.2 mm.
    QVERIFY(right - left > disc.inkOuter() - 0.2);
}

// The disc on its tray, the page as it prints, the ring and the hole as guides.
void TestDiscPrint::preview()
{
    TestFolder folder(false);
    PrintJobs::Pictures pictures;
    pictures.label = blackPicture(folder);
    const DiscSettings disc; // 116 mm ring from 43 mm, 0.5 mm margin
    const double side = DiscPrinter::cd5InchPoints * 25.4 / 72;
    const PrintJobs::Result page =
        DiscPage::make(PrintFields::defaults(), pictures, LabelSettings(), CoverText(), disc, side);
    PictureCache cache;
    constexpr int perMm = 4;
    const QImage image = DiscPage::preview(page.page, disc, side, cache, perMm);
    // The view is the disc and 5 mm of tray around it, the disc at its centre.
    QCOMPARE(image.size(), QSize(130 * perMm, 130 * perMm));
    // Takes an offset from the disc's centre in millimetres. The centre lies at 65 mm, half of the
    // 130 mm view, so at(-63, 0) is pixel 8, 260: 2 mm in from the left, still on the tray.
    const auto at = [&](double dx, double dy) {
        return image.pixelColor(qRound((65 + dx) * perMm), qRound((65 + dy) * perMm));
    };
    const QColor tray(0x40, 0x40, 0x44), disc0(0xf4, 0xf4, 0xf0);
    QCOMPARE(at(-63, 0), tray);         // beyond the disc's edge
    QCOMPARE(at(0, 59.5), disc0);       // the disc, outside the ring
    QCOMPARE(at(0, 40).lightness(), 0); // the page's ink in the ring
    QCOMPARE(at(0, 21), disc0);         // between the ring and the hole
    QCOMPARE(at(0, 0), tray);           // the hole
    // The ring's outer and inner guides, in blue.
    for (const QColor &guide : {at(58, 0), at(-21.5, 0)})
        QVERIFY(guide.blue() > 0xc0 && guide.red() < 0x80);
}

void TestDiscPrint::settingsKept()
{
    TestFolder folder(false);
    const QString ini = folder.file(u"orlenby.ini"_s);
    // The file starts with another group in it, to show that saving the disc's settings leaves
    // that one alone.
    folder.write(u"orlenby.ini"_s, "[label]\nshape=disc\n");
    DiscSettings disc;
    disc.outer = 118;
    disc.inner = 16;
    disc.margin = 1;
    QVERIFY(disc.save(ini).ok);
    QCOMPARE(DiscSettings::load(ini), disc);
    const QByteArray text = folder.read(u"orlenby.ini"_s);
    QVERIFY(text.contains("[label]\nshape=disc"));
    QVERIFY(text.contains("[disc]"));
    // A ring that cannot be is not taken: the defaults print instead.
    folder.write(u"orlenby.ini"_s, "[disc]\nouter=300\ninner=10\nmargin=5\n");
    // Each of the three values is out of range by itself: the command line allows 116 to 120, 15
    // to 46 and 0 to 2 mm.
    QCOMPARE(DiscSettings::load(ini), DiscSettings());
}

// A tray's offset is kept beside the printer's paper alignment, each in a group of its own.
void TestDiscPrint::trayAlignment()
{
    // The store is given no path and its alignment.ini is read back from this folder, so the
    // folder is set up before it.
    TestFolder folder;
    AlignmentStore store;
    const AlignmentStore::Entry paper{{21, 19, 191, 278}, {210, 297}, QDate(2026, 12, 1)};
    // save() answers with an error text, empty when all went well.
    QCOMPARE(store.save(u"Photo R300"_s, paper), QString());
    const AlignCommandLine::Outcome saved =
        AlignCommandLine::alignDisc(u"Photo R300"_s, u"CD"_s, u"1.5,-0.8"_s, false);
    QCOMPARE(saved.status, 0);
    // The output tells the correction, not the measurement, so both signs are turned: 1.5 mm right
    // becomes -1.50 and 0.8 mm up becomes 0.80 down.
    QCOMPARE(saved.output,
             u"Photo R300, tray CD: discs print moved -1.50 mm right, 0.80 mm down\n"_s);
    QCOMPARE(store.discMeasured(u"Photo R300"_s, u"CD"_s), QPointF(1.5, -0.8));
    QCOMPARE(store.discMeasured(u"Photo R300"_s, u"Other"_s), std::nullopt);
    QCOMPARE(store.entry(u"Photo R300"_s), paper);
    // The group's name joins printer and tray, with the space written as %20. The file keeps the
    // offset as measured, so the sign is turned only when it is used.
    QVERIFY(folder.read(u"alignment.ini"_s).contains("[disc:Photo%20R300:CD]\nmeasured=1.5,-0.8"));
    // Forgetting the tray's leaves the paper's.
    QCOMPARE(AlignCommandLine::alignDisc(u"Photo R300"_s, u"CD"_s, std::nullopt, true).output,
             u"Photo R300, tray CD: no correction\n"_s);
    QCOMPARE(store.discMeasured(u"Photo R300"_s, u"CD"_s), std::nullopt);
    QCOMPARE(store.entry(u"Photo R300"_s), paper);
}

void TestDiscPrint::alignArguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error");
    // The first number is to the right and the second down, so this offset is 1.5 mm right and 2
    // mm up.
    QTest::newRow("offset") << u"--printer P --disc --measured 1.5,-2"_s << QString();
    QTest::newRow("one number")
        << u"--printer P --disc --measured 1.5"_s
        << u"--measured 1.5: with --disc, two numbers DX,DY in millimetres from -40 to 40 (right "
           "and down positive, \".\" as the decimal point)"_s;
    // One past the limit of 40 mm; a single number out of range refuses the whole offset.
    QTest::newRow("too far") << u"--printer P --disc --measured 41,0"_s
                             << u"--measured 41,0: with --disc, two numbers DX,DY in millimetres "
                                "from -40 to 40 (right and down positive, \".\" as the decimal "
                                "point)"_s;
    QTest::newRow("reset too") << u"--printer P --disc --measured 1,1 --reset"_s
                               << u"--measured and --reset cannot go together"_s;
    QTest::newRow("photo") << u"--printer P --disc --photo x.jpg"_s
                           << u"--photo reads the paper sheet; it cannot go with --disc"_s;
}

void TestDiscPrint::alignArguments()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    QByteArrayList words;
    // Words are split at each space, so no argument in the rows may contain one.
    for (const QString &w : arguments.split(u' '))
        words << w.toUtf8();
    const AlignCommandLine::Parsed parsed = AlignCommandLine::parse(words);
    QCOMPARE(parsed.error, error);
    // Holds for the refused rows too: --disc is noted even when another argument is in error.
    QVERIFY(parsed.disc);
}

// The status tells how far a command came: 2 when its arguments are refused, 1 when the printing
// fails, 0 when it is done.
void TestDiscPrint::commandLine_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("inner over the range")
        << u"disc --disc-inner 50"_s << 2
        << u"--disc-inner 50: the printable inner diameter is 15 to 46 mm"_s;
    QTest::newRow("outer under the range")
        << u"disc --disc-outer 100"_s << 2
        << u"--disc-outer 100: the printable outer diameter is 116 to 120 mm"_s;
    // 80 mm is the whole mini disc, not its printable part. With --mini another range applies, and
    // the message names it.
    QTest::newRow("mini's outer") << u"disc --mini --disc-outer 80"_s << 2
                                  << u"--disc-outer 80: the mini disc's printable outer diameter "
                                     "is 50 to 64.9 mm"_s;
    // Each number is allowed by itself, but 2 mm of margin on each side takes 50 down to 46 and 46
    // up to 50, so no ring is left.
    QTest::newRow("inner over the outer")
        << u"disc --mini --disc-outer 50 --disc-inner 46 --disc-margin 2"_s << 2
        << u"the printable ring's inner diameter (46 mm) must be less than its outer diameter "
           "(50 mm), margins included"_s;
    QTest::newRow("margin") << u"disc --disc-margin 3"_s << 2
                            << u"--disc-margin 3: the margin inside the ring is 0 to 2 mm"_s;
    QTest::newRow("disc option on another job")
        << u"label --mini"_s << 2 << u"--mini is for \"print disc\" only"_s;
    QTest::newRow("paper") << u"disc --paper A4"_s << 2
                           << u"the disc job prints on the printer's disc page, not with --paper"_s;
    // The arguments are in order, so this fails only when the job is carried out: status 1, not 2.
    QTest::newRow("no such printer") << u"disc --printer orlenby-no-such-disc-printer"_s << 1
                                     << u"no such printer: orlenby-no-such-disc-printer"_s;
    QTest::newRow("PDF") << u"disc --pdf {folder}/d.pdf --label {folder}/black.png"_s << 0
                         << QString();
    // 119 mm are 337.32 pt, more than the usual 329 pt page holds, so this PDF has the larger
    // page.
    QTest::newRow("wide ring PDF")
        << u"disc --disc-outer 119 --pdf {folder}/d.pdf --label {folder}/black.png"_s << 0
        << QString();
    // Needs no label: the alignment page is drawn without one.
    QTest::newRow("alignment PDF")
        << u"disc-alignment --mini --pdf {folder}/d.pdf"_s << 0 << QString();
}

void TestDiscPrint::commandLine()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);

    TestFolder folder;
    (void)blackPicture(folder);
    // Done before the split into words, so the folder's own path must be free of spaces too.
    arguments.replace(u"{folder}"_s, folder.path());
    QByteArrayList words;
    for (const QString &w : arguments.split(u' '))
        words << w.toUtf8();
    const PrintRun::Outcome outcome = print(words);
    // The message is compared before the status, so a failing row shows what the program said and
    // not just a number.
    QCOMPARE(outcome.message, says);
    QCOMPARE(outcome.status, status);
    // Refused and failed commands leave no PDF to measure.
    if (status != 0)
        return;
    // The PDF's page is the driver's disc page: 329 pt, 340 pt for a wide ring, 184 pt mini.
    QProcess info;
    info.start(u"pdfinfo"_s, {folder.file(u"d.pdf"_s)});
    QVERIFY(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QString page = arguments.contains(u"119"_s)    ? u"340 x 340 pts"_s
                         : arguments.contains(u"mini"_s) ? u"184 x 184 pts"_s
                                                         : u"329 x 329 pts"_s;
    QVERIFY2(text.contains(page), qPrintable(text));
}

// Makes main() with the application object that fonts and painting need. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDiscPrint)
#include "tst_DiscPrint.moc"
