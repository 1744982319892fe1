#include "app/PrintCommandLine.h"

#include "model/CalibrationPage.h"
#include "model/LayoutFields.h"
#include "model/LayoutFile.h"
#include "model/LocalText.h"
#include "model/PageGeometry.h"
#include "model/PageRenderer.h"
#include "model/PictureCache.h"
#include "model/PrintJobs.h"
#include "model/StrictNumber.h"
#include "platform/PrinterDialogState.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Layout
{
    QStringList lines; // the eleven field texts in layout file order
    QString error;
};

Layout layoutFrom(const PrintCommandLine::Options &options)
{
    Layout layout;
    if (!options.layout.isEmpty()) {
        const LayoutFile::ReadResult read = LayoutFile::read(options.layout);
        if (!read.complete()) {
            layout.error = read.lines == 0 && !read.error.isEmpty()
                               ? u"cannot read layout file %1: %2"_s.arg(options.layout, read.error)
                               : u"layout file %1 has %2 lines; it needs %3"_s.arg(options.layout)
                                     .arg(read.lines)
                                     .arg(LayoutRecord::size);
            return layout;
        }
        for (int i = 0; i < LayoutRecord::size; ++i)
            layout.lines << LocalText::decode(read.record[i]);
        return layout;
    }
    // The layout the program starts with: currentconfig.ini, defaults where it says nothing.
    for (const QString &text : LayoutFields::inForce())
        layout.lines << text;
    return layout;
}

std::optional<QPageSize> paperNamed(const QString &name)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pageId = QPageSize::PageSizeId(id);
        if (pageId == QPageSize::Custom)
            continue;
        if (QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0 ||
            QPageSize::name(pageId).compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(pageId);
    }
    return std::nullopt;
}

QString pictureProblem(const QString &path)
{
    QImageReader reader(path);
    if (reader.canRead())
        return {};
    return u"cannot read picture %1: %2"_s.arg(path, reader.errorString());
}

PrintCommandLine::Outcome failure(const QString &message)
{
    return {1, message};
}

// Where the page goes: a printer, or a PDF file with the page and printable area of a printer or
// of the whole sheet.
struct Output
{
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPdfWriter> pdf;
    QString error;
    bool begun = false; // a page was begun: the PDF file has been written to

    [[nodiscard]] QPaintDevice &device()
    {
        return printer ? static_cast<QPaintDevice &>(*printer) : *pdf;
    }
};

Output openOutput(const PrintCommandLine::Options &options)
{
    Output out;
    const QPageLayout::Orientation orientation =
        options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;

    std::optional<QPageSize> paper;
    if (!options.paper.isEmpty()) {
        paper = paperNamed(options.paper);
        if (!paper) {
            out.error = u"no such paper size: %1"_s.arg(options.paper);
            return out;
        }
    }

    std::unique_ptr<QPrinter> printer;
    if (!options.printer.isEmpty() || options.pdf.isEmpty()) {
        QPrinterInfo info;
        if (!options.printer.isEmpty()) {
            // An unknown name would silently print somewhere else.
            info = QPrinterInfo::printerInfo(options.printer);
            if (info.isNull()) {
                out.error = u"no such printer: %1"_s.arg(options.printer);
                return out;
            }
        } else {
            info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) {
                out.error =
                    u"no default printer; name one with --printer or write a PDF with --pdf"_s;
                return out;
            }
        }
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (paper) {
            bool supported = false;
            for (const QPageSize &size : info.supportedPageSizes())
                supported = supported || size.isEquivalentTo(*paper);
            if (!supported || !printer->setPageSize(*paper)) {
                out.error = u"printer %1 has no paper %2"_s.arg(info.printerName(), options.paper);
                return out;
            }
        }
        printer->setPageOrientation(orientation);
        printer->setFullPage(false);
        if (!printer->setPageMargins(printer->pageLayout().minimumMargins(),
                                     printer->pageLayout().units())) {
            out.error = u"printer %1 refuses its own printable area"_s.arg(info.printerName());
            return out;
        }
    }

    if (options.pdf.isEmpty()) {
        out.printer = std::move(printer);
        return out;
    }

    // The printer's page and printable area, or else the whole sheet of the paper asked for.
    QPageLayout layout(paper.value_or(QPageSize(QPageSize::A4)), orientation, QMarginsF(),
                       QPageLayout::Millimeter);
    if (printer) {
        const QPageLayout printerLayout = printer->pageLayout();
        layout = QPageLayout(printerLayout.pageSize(), orientation,
                             PageGeometry::printableMargins(*printer), QPageLayout::Millimeter);
    }
    out.pdf = std::make_unique<QPdfWriter>(options.pdf);
    out.pdf->setResolution(1200);
    out.pdf->setCreator(u"Orlenby"_s);
    if (!out.pdf->setPageLayout(layout))
        out.error = u"cannot lay out a PDF page of %1"_s.arg(layout.pageSize().name());
    return out;
}

PrintCommandLine::Outcome printCalibration(Output &out, const QStringList &fields,
                                           const QString &pdfFile)
{
    constexpr int x = LayoutRecord::Xcoord, y = LayoutRecord::Ycoord;
    for (const int line : {x, y})
        if (!StrictNumber::toDouble(fields[line]))
            return failure(u"%1 is not a number: \"%2\""_s.arg(
                LayoutFields::at(LayoutRecord::Line(line)).widget, fields[line]));
    const auto readCentre = [&] { return CalibrationPage::centre(fields[x], fields[y]); };
    out.begun = true;
    switch (CalibrationPage::print(out.device(), readCentre)) {
    case CalibrationPage::Result::Printed: return {};
    case CalibrationPage::Result::NotANumber:
        return failure(u"the label position is not a number"_s);
    case CalibrationPage::Result::DeviceFailed:
    case CalibrationPage::Result::Aborted: break;
    }
    return failure(out.printer ? u"printing on %1 failed"_s.arg(out.printer->printerName())
                               : u"cannot write PDF %1"_s.arg(pdfFile));
}

// The job's picture files: the options, or else the working copies.
PrintJobs::Pictures picturesFor(const PrintCommandLine::Options &options)
{
    PrintJobs::Pictures pictures = PrintJobs::Pictures::workingCopies();
    if (!options.front.isEmpty())
        pictures.front = options.front;
    if (!options.back.isEmpty())
        pictures.back = options.back;
    if (!options.label.isEmpty())
        pictures.label = options.label;
    return pictures;
}

PrintCommandLine::Outcome printPage(Output &out, const PrintCommandLine::Options &options,
                                    const QStringList &fields)
{
    using Job = PrintCommandLine::Job;
    const PrintJobs::Job job = options.job == Job::Front  ? PrintJobs::Job::Front
                               : options.job == Job::Back ? PrintJobs::Job::Back
                               : options.job == Job::Both ? PrintJobs::Job::FrontAndBack
                                                          : PrintJobs::Job::CdLabel;
    const PrintJobs::Pictures pictures = picturesFor(options);
    const PrintJobs::Result result = PrintJobs::page(
        job, PrintFields::fromLines(fields), pictures,
        options.landscape ? PrinterDialogState::Landscape : PrinterDialogState::Portrait);
    if (!result.ok())
        return failure(result.error->message);
    // On paper a missing picture would leave a hole; here it is an error before anything
    // prints.
    for (const PageDescription::Item &item : result.page.items)
        if (item.kind == PageDescription::Item::Kind::Picture)
            if (const QString problem = pictureProblem(item.path); !problem.isEmpty())
                return failure(problem);

    PictureCache cache;
    PageRenderer renderer(cache);
    if (out.printer) {
        if (const QString problem = renderer.print(*out.printer, result.page); !problem.isEmpty())
            return failure(problem);
        return {};
    }
    out.pdf->setTitle(result.page.title);
    QPainter painter;
    out.begun = true;
    if (!painter.begin(out.pdf.get()))
        return failure(u"cannot write PDF %1"_s.arg(options.pdf));
    renderer.paint(painter, result.page);
    if (!painter.end())
        return failure(u"cannot write PDF %1"_s.arg(options.pdf));
    return {};
}

} // namespace

QString PrintCommandLine::usage(const QString &indent)
{
    return indent +
           u"orlenby [--folder DIR] print JOB [--layout FILE] [--front PICTURE] [--back PICTURE] "
           "[--label PICTURE]\n"_s +
           indent + QString(33, u' ') +
           u"[--pdf FILE | --printer NAME] [--paper SIZE] [--landscape]\n"_s;
}

QString PrintCommandLine::help()
{
    return u"Printing (\"print\"):\n"
           "  JOB            front, back, both (front and back on one page), label or calibration\n"
           "  --layout FILE  the eleven lines of a layout file, instead of the layout the\n"
           "                 program starts with (currentconfig.ini, defaults where it is empty)\n"
           "  --front, --back, --label PICTURE\n"
           "                 pictures instead of the working copies tmp1, tmp2, tmp3\n"
           "  --pdf FILE     write the page to a PDF file: A4 unless --paper says otherwise; the\n"
           "                 whole sheet is printable unless --printer names a printer, whose\n"
           "                 paper and printable area are then used\n"
           "  --printer NAME print on this printer instead of the default one\n"
           "  --paper SIZE   paper by name: A4, Letter, Legal, A5 ...\n"
           "  --landscape    landscape instead of portrait\n"
           "  Exit status: 0 printed; 1 a problem, named on one line of standard error;\n"
           "  2 wrong usage.\n"_s;
}

PrintCommandLine::Parsed PrintCommandLine::parse(const QStringList &arguments)
{
    Parsed parsed;
    Options &o = parsed.options;
    bool haveJob = false;
    const struct
    {
        QLatin1StringView name;
        QString Options::*member;
    } valued[] = {{"--layout"_L1, &Options::layout}, {"--front"_L1, &Options::front},
                  {"--back"_L1, &Options::back},     {"--label"_L1, &Options::label},
                  {"--pdf"_L1, &Options::pdf},       {"--printer"_L1, &Options::printer},
                  {"--paper"_L1, &Options::paper}};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == "--help"_L1 || a == "-h"_L1) {
            parsed.help = true;
            return parsed;
        }
        if (a == "--landscape"_L1) {
            o.landscape = true;
            continue;
        }
        if (a.startsWith("--"_L1)) {
            const qsizetype equals = a.indexOf(u'=');
            const QString name = equals < 0 ? a : a.left(equals);
            bool known = false;
            for (const auto &option : valued) {
                if (name != option.name)
                    continue;
                known = true;
                QString value;
                if (equals >= 0)
                    value = a.mid(equals + 1);
                else if (i + 1 < arguments.size())
                    value = arguments.at(++i);
                if (value.isEmpty()) {
                    parsed.error = u"%1 needs a value"_s.arg(name);
                    return parsed;
                }
                o.*option.member = value;
            }
            if (!known) {
                parsed.error = u"unknown option: "_s + a;
                return parsed;
            }
            continue;
        }
        if (haveJob) {
            parsed.error = u"one job at a time: "_s + a;
            return parsed;
        }
        static const QHash<QString, Job> jobs = {{u"front"_s, Job::Front},
                                                 {u"back"_s, Job::Back},
                                                 {u"both"_s, Job::Both},
                                                 {u"label"_s, Job::Label},
                                                 {u"calibration"_s, Job::Calibration}};
        const auto job = jobs.constFind(a);
        if (job == jobs.cend()) {
            parsed.error = u"no such job: %1 (front, back, both, label or calibration)"_s.arg(a);
            return parsed;
        }
        o.job = *job;
        haveJob = true;
    }
    if (!haveJob)
        parsed.error = u"which job? front, back, both, label or calibration"_s;
    return parsed;
}

PrintCommandLine::Outcome PrintCommandLine::print(const Options &options)
{
    const Layout layout = layoutFrom(options);
    if (!layout.error.isEmpty())
        return failure(layout.error);

    Output out = openOutput(options);
    if (!out.error.isEmpty())
        return failure(out.error);

    const Outcome outcome = options.job == Job::Calibration
                                ? printCalibration(out, layout.lines, options.pdf)
                                : printPage(out, options, layout.lines);
    if (outcome.status != 0 && out.pdf && out.begun) {
        out.pdf.reset();
        QFile::remove(options.pdf); // no half page left behind
    }
    return outcome;
}

int PrintCommandLine::run(const QStringList &arguments, int &argc, char **argv)
{
    const Parsed parsed = parse(arguments);
    if (parsed.help) {
        std::fputs(qPrintable(u"Usage:\n"_s + usage(u"  "_s) + u'\n' + help()), stdout);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "orlenby: %s\nUsage:\n%s", qPrintable(parsed.error),
                     qPrintable(usage(u"  "_s)));
        return 2;
    }
    // Printing needs no screen; a platform named by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error holds the one line that says what went wrong, not Qt's chatter.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"orlenby"_s);
    const Outcome outcome = print(parsed.options);
    if (outcome.status != 0)
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(outcome.message));
    return outcome.status;
}
