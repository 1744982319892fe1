// A test-only tool for the alignment's end-to-end test: what the command line does not show
// (the options a job gives CUPS, whether the preview is corrected), the dialog for a look, and
// the sheet as a PDF with a fixed date for the help page's picture.
//
//   alignprint --folder DIR pdf-sheet FILE
//   alignprint --folder DIR preview PRINTER   (prints whether the preview would be corrected)
//   alignprint --folder DIR options PRINTER   (prints the CUPS options a job is given)
//   alignprint --folder DIR dialog PRINTER [AX AY BX BY]  (shows the dialog for 8 s)
#include "model/page/AlignmentSheet.h"
#include "model/page/PageRenderer.h"
#include "model/printer/AlignmentStore.h"
#include "model/printer/PageGeometry.h"
#include "model/printer/PrintScaling.h"
#include "platform/ProgramFolder.h"
#include "widgets/AlignmentDialog.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "alignprint: %s\n", qPrintable(why));
    return 1;
}

std::unique_ptr<QPrinter> printerNamed(const QString &name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

} // namespace

int main(int argc, char **argv)
{
    // No window is shown: the preview widget is only asked to paint.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == "--folder"_L1) {
        ProgramFolder::setPath(args[1]);
        args = args.mid(2);
    }
    if (args.size() < 2)
        return fail(u"usage: see the source"_s);
    const QString what = args[0];
    if (what == "pdf-sheet"_L1) {
        QFile file(args[1]);
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        const QString error = AlignmentSheet::writePdf(file, QPageSize(QPageSize::A4),
                                                       u"Office Laser"_s, QDate(2026, 12, 15));
        return error.isEmpty() ? 0 : fail(error);
    }
    const QString name = args[1];
    if (what == "dialog"_L1) {
        AlignmentStore store;
        AlignmentDialog dialog(name, QSizeF(210, 297), store, [] { return QString(); });
        const char *fields[] = {"txtALeft", "txtATop", "txtBLeft", "txtBTop"};
        for (int i = 0; i < 4 && i + 2 < args.size(); ++i)
            dialog.findChild<QLineEdit *>(QLatin1StringView(fields[i]))->setText(args[i + 2]);
        dialog.show();
        QTimer::singleShot(8000, &app, &QApplication::quit);
        return app.exec();
    }
    std::unique_ptr<QPrinter> printer = printerNamed(name);
    if (!printer)
        return fail(u"no such printer: %1"_s.arg(name));
    if (what == "options"_L1) {
        PageDescription page;
        (void)PageRenderer::preparePrinter(*printer, page);
        std::printf("%s\n", qPrintable(PrintScaling::cupsOptions(*printer).join(u' ')));
        return 0;
    }
    if (what == "preview"_L1) {
        // The preview paints through the printer with its recording engine in place.
        QPrintPreviewWidget preview(printer.get());
        int corrected = -1;
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter *p) {
            corrected = AlignmentStore().forDevice(*p).has_value() ? 1 : 0;
            QPainter painter(p);
        });
        preview.updatePreview();
        std::printf("preview %s; printer %s\n", corrected == 1 ? "corrected" : "as designed",
                    AlignmentStore().forDevice(*printer) ? "corrected" : "as designed");
        return 0;
    }
    return fail(u"unknown: %1"_s.arg(what));
}
