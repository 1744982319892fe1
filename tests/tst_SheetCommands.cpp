// Print CD Label on a whole sheet from the window's commands: the question which labels,
// the labels printed kept for the next print, the calibration circles of every label, the
// presets dialog on the sheet in force, and what printing to a file proposes and says.
#include "CommandFixture.h"
#include "PdfMarks.h"
#include "TestFolder.h"
#include "commands/LabelCommands.h"
#include "model/document/LayoutPresets.h"
#include "model/document/LoadedSheet.h"
#include "model/settings/SettingsStore.h"
#include "widgets/LabelChoiceDialog.h"
#include "widgets/PresetsDialog.h"
#include "widgets/PreviewEngine.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSheetCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelAloneAsksNothing();
    void chosenLabelsPrint_data();
    void chosenLabelsPrint();
    void printedLabelsAreOfferedNoMore();
    void calibrationDrawsEveryLabel();
    void presetsOpenOnTheSheetInForce();
    void choiceDialogOffersTheRest();
    void eachJobProposesItsOwnFile_data();
    void eachJobProposesItsOwnFile();
    void previewOpensOnTheWholePage_data();
    void previewOpensOnTheWholePage();
};

namespace {

std::shared_ptr<QPrinter> pdfPrinter(const QString &path = {})
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

const LayoutPreset &herma()
{
    static const LayoutPreset sheet =
        *LayoutPresets::sheetOf(LayoutPresets::all(QString()), u"herma-5115"_s);
    return sheet;
}

// A window's commands on an A4 PDF printer, with a label of Herma 5115 applied and, when
// whole, the sheet loaded as the presets dialog leaves it.
struct Sheet
{
    TestFolder folder;
    CommandFixture commands;
    QList<LabelChoice> asked;
    std::optional<QList<int>> answer;

    explicit Sheet(bool whole = true, const QString &label = u"herma-5115-upper"_s)
    {
        commands.printerDialog.printer = pdfPrinter();
        commands.makeEngine().setPreviewer([](PreviewEngine &) {});
        const PresetApplication a =
            LayoutPresets::apply(*LayoutPresets::find(LayoutPresets::all(QString()), label),
                                 PaperFrame::of(*commands.printerDialog.printer),
                                 commands.document.texts(), commands.document.label());
        commands.document.place(a);
        LoadedSheet loaded;
        loaded.whole = whole;
        loaded.id = whole ? herma().id : QString();
        (void)SettingsStore().write(loaded);
        commands.print->setChooseLabels([this](const LabelChoice &offer) {
            asked << offer;
            return answer;
        });
    }
    [[nodiscard]] QList<QRectF> labelsDrawn() const
    {
        QList<QRectF> out;
        for (const PageDescription::Item &item : commands.engine()->page().items)
            if (item.kind == PageDescription::Item::Kind::Picture)
                out << item.mm;
        return out;
    }
    // Prints from the preview to a PDF of the folder, as the user would choose it there.
    void printToFile(const QString &name)
    {
        PreviewEngine &engine = commands.makeEngine();
        engine.setPreviewer([this, name](PreviewEngine &e) {
            const std::unique_ptr<QPrintPreviewDialog> shown = e.createPreviewDialog(nullptr);
            e.setAskPrinter([this, name](QPrinter &printer, QWidget *) {
                proposed << printer.outputFileName();
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(folder.file(name));
                return true;
            });
            e.printFromPreview(*shown);
            note = shown->findChild<QLabel *>(u"lblPageNote"_s)
                       ? shown->findChild<QLabel *>(u"lblPageNote"_s)->text()
                       : QString();
        });
    }
    QStringList proposed;
    QString note;
};

bool at(const QRectF &drawn, const QRectF &place)
{
    return std::abs(drawn.left() - place.left()) < 0.001 &&
           std::abs(drawn.top() - place.top()) < 0.001 &&
           std::abs(drawn.width() - place.width()) < 0.001;
}

} // namespace

// A label alone, or a label of a sheet applied without the whole sheet, prints as before:
// one label, no question.
void TestSheetCommands::labelAloneAsksNothing()
{
    for (const bool whole : {false, true}) {
        Sheet s(whole);
        if (whole) {
            // The label moved since: no longer on the sheet.
            LayoutFields::Texts texts = s.commands.document.texts();
            texts[LayoutRecord::Xcoord] = u"30"_s;
            s.commands.document.setTexts(texts);
        }
        s.commands.print->printCdLabel();
        QVERIFY(s.asked.isEmpty());
        QCOMPARE(s.labelsDrawn().size(), 1);
    }
}

void TestSheetCommands::chosenLabelsPrint_data()
{
    QTest::addColumn<QList<int>>("answer"); // empty: cancelled
    QTest::newRow("both") << QList<int>{1, 2};
    QTest::newRow("the lower") << QList<int>{2};
    QTest::newRow("cancelled") << QList<int>();
}

void TestSheetCommands::chosenLabelsPrint()
{
    QFETCH(QList<int>, answer);
    Sheet s;
    if (!answer.isEmpty())
        s.answer = answer;
    s.commands.print->printCdLabel();
    QCOMPARE(s.asked.size(), 1);
    QCOMPARE(s.asked[0].sheet.sheet.id, herma().id);
    QCOMPARE(s.asked[0].sheet.count(), 2);
    QVERIFY(s.asked[0].used.isEmpty());
    if (answer.isEmpty()) {
        QVERIFY(s.commands.engine()->calls().isEmpty());
        return;
    }
    const QList<QRectF> drawn = s.labelsDrawn();
    QCOMPARE(drawn.size(), answer.size());
    for (qsizetype i = 0; i < answer.size(); ++i)
        QVERIFY(at(drawn[i], herma().places[answer[i] - 1]));
    // Only shown, not printed: nothing is remembered as used.
    QVERIFY(SettingsStore().read<LoadedSheet>().used.isEmpty());
}

// Printed from the preview to a file: the labels are kept as used, the next print offers the
// rest, the preview says where the PDF went and the next job proposes its own name there.
void TestSheetCommands::printedLabelsAreOfferedNoMore()
{
    Sheet s;
    s.answer = QList<int>{2};
    s.printToFile(u"mine.pdf"_s);
    s.commands.print->printCdLabel();
    QVERIFY(QFile::exists(s.folder.file(u"mine.pdf"_s)));
    QVERIFY2(s.note.contains(QDir::toNativeSeparators(s.folder.file(u"mine.pdf"_s))),
             qPrintable(s.note));
    QCOMPARE(s.commands.engine()->printed().pdf, s.folder.file(u"mine.pdf"_s));
    QCOMPARE(s.commands.fileDialog.lastPdf, s.folder.file(u"mine.pdf"_s));
    QCOMPARE(SettingsStore().read<LoadedSheet>().usedOf(herma().id), QList<int>{2});
    // Print to File proposed the job's own name, never another job's file.
    QCOMPARE(s.proposed.size(), 1);

    s.answer = QList<int>{1};
    s.commands.print->printCdLabel();
    QCOMPARE(s.asked.size(), 2);
    QCOMPARE(s.asked[1].used, QList<int>{2});
    QCOMPARE(s.proposed.last(), s.folder.file(u"cover-label.pdf"_s));
    // The sheet is used up: the next one starts afresh.
    QVERIFY(SettingsStore().read<LoadedSheet>().usedOf(herma().id).isEmpty());

    s.commands.print->printFront();
    QCOMPARE(s.proposed.last(), s.folder.file(u"cover-front.pdf"_s));
}

// Calibrate Printer on a loaded sheet draws the circles of every label of it.
void TestSheetCommands::calibrationDrawsEveryLabel()
{
    Sheet s;
    const QString pdf = s.folder.file(u"calibration.pdf"_s);
    s.commands.printerDialog.printer = pdfPrinter(pdf);
    s.commands.fake.printers.answers = {true};
    s.commands.print->calibratePrinter();
    const PdfMarks marks = PdfMarks::trace(pdf);
    QVERIFY(marks.read);
    for (const QRectF &place : herma().places) {
        int around = 0;
        for (const QRectF &m : marks.paths)
            around += std::abs(m.center().x() - place.center().x()) < 0.05 &&
                      std::abs(m.center().y() - place.center().y()) < 0.05;
        QVERIFY2(around >= 2, qPrintable(u"%1 circles at a label"_s.arg(around)));
    }
}

// The presets dialog opens on the label of the sheet in force, its whole-sheet choice as
// left; applying another label of a sheet with it ticked loads that sheet.
void TestSheetCommands::presetsOpenOnTheSheetInForce()
{
    Sheet s(true, u"herma-5115-lower"_s);
    const Platform platform = s.commands.fake.platform();
    const CommandContext context{s.commands.window, platform, s.commands.fileDialog,
                                 s.commands.printerDialog};
    LabelCommands label(context, s.commands.document);
    QString opened;
    bool ticked = false;
    label.setShow([&](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(u"lstPresets"_s);
        opened = list->currentItem()->text();
        auto *whole = dialog.findChild<QCheckBox *>(u"chkWholeSheet"_s);
        ticked = whole->isChecked();
        list->setCurrentItem(
            list->findItems(u"Rayfilm SCD1, label 1, top left"_s, Qt::MatchEndsWith).first());
        dialog.findChild<QPushButton *>(u"cmdApply"_s)->click();
        return dialog.result() == QDialog::Accepted;
    });
    QVERIFY(!label.layoutPresets().failed());
    QCOMPARE(opened, u"A4 sheet: Herma 5115, lower label"_s);
    QVERIFY(ticked);
    QCOMPARE(SettingsStore().read<LoadedSheet>().id, u"rayfilm-scd1"_s);
}

void TestSheetCommands::choiceDialogOffersTheRest()
{
    const LayoutPreset rayfilm =
        *LayoutPresets::sheetOf(LayoutPresets::all(QString()), u"rayfilm-scd1"_s);
    const std::optional<SheetLabels::InForce> in = SheetLabels::inForce(
        rayfilm, PaperFrame::wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait),
        PrintFields{{u"17"_s, u"22"_s, u"15"_s, u"15"_s, u"15"_s, u"140"_s, u"150"_s, u"118"_s,
                     u"120"_s, u"120"_s, u"78"_s},
                    {0, -0.5}});
    QVERIFY(in);
    LabelChoiceDialog dialog({*in, {1, 2}});
    QCOMPARE(dialog.chosen(), (QList<int>{3, 4, 5, 6}));
    dialog.findChild<QCheckBox *>(u"chkLabel4"_s)->click();
    QCOMPARE(dialog.chosen(), (QList<int>{3, 5, 6}));
    for (const int n : {3, 5, 6})
        dialog.findChild<QCheckBox *>(u"chkLabel%1"_s.arg(n))->click();
    QVERIFY(!dialog.findChild<QPushButton *>(u"cmdPrint"_s)->isEnabled());
}

void TestSheetCommands::eachJobProposesItsOwnFile_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("lastPdf");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("proposed");
    using J = PrintPlan::Job;
    QTest::newRow("front, beside the last PDF")
        << int(J::Front) << u"/data/out/cover-label.pdf"_s << u"/data/layouts"_s
        << u"/data/out/cover-front.pdf"_s;
    QTest::newRow("back") << int(J::Back) << u"/data/out/x.pdf"_s << QString()
                          << u"/data/out/cover-back.pdf"_s;
    QTest::newRow("front and back") << int(J::FrontAndBack) << u"/data/out/x.pdf"_s << QString()
                                    << u"/data/out/cover-front-back.pdf"_s;
    QTest::newRow("label, no PDF yet: the file dialog's folder")
        << int(J::CdLabel) << QString() << u"/data/layouts"_s << u"/data/layouts/cover-label.pdf"_s;
    QTest::newRow("the label's own last PDF is not proposed again")
        << int(J::CdLabel) << u"/data/out/mine.pdf"_s << QString()
        << u"/data/out/cover-label.pdf"_s;
}

void TestSheetCommands::eachJobProposesItsOwnFile()
{
    QFETCH(int, job);
    QFETCH(QString, lastPdf);
    QFETCH(QString, directory);
    QFETCH(QString, proposed);
    FileDialogState state;
    state.lastPdf = lastPdf;
    state.directory = directory;
    state.fileName = u"/data/layouts/mine.cfg"_s; // the dialog's last file stays its own
    QCOMPARE(PrintCommands::proposedPdf(PrintPlan::Job(job), state), proposed);
    QCOMPARE(state.fileName, u"/data/layouts/mine.cfg"_s);
}

void TestSheetCommands::previewOpensOnTheWholePage_data()
{
    QTest::addColumn<QString>("job");
    QTest::newRow("front") << u"front"_s;
    QTest::newRow("back") << u"back"_s;
    QTest::newRow("label") << u"label"_s;
}

// Each job's preview opens with the whole page in view, the tool bar saying so.
void TestSheetCommands::previewOpensOnTheWholePage()
{
    QFETCH(QString, job);
    TestFolder folder;
    CommandFixture commands;
    commands.printerDialog.printer = pdfPrinter();
    bool whole = false;
    commands.makeEngine().setPreviewer([&whole](PreviewEngine &engine) {
        const std::unique_ptr<QPrintPreviewDialog> shown = engine.createPreviewDialog(nullptr);
        shown->resize(960, 1080); // as the job asks on a 1600 x 1200 screen
        shown->show();
        auto *view = shown->findChild<QPrintPreviewWidget *>();
        QTRY_VERIFY(view->pageCount() == 1);
        QTest::qWait(50);
        whole = view->zoomMode() == QPrintPreviewWidget::FitInView &&
                shown->findChild<QAction *>(u"fitPageAction"_s)->isChecked();
    });
    if (job == "front"_L1)
        commands.print->printFront();
    else if (job == "back"_L1)
        commands.print->printBack();
    else
        commands.print->printCdLabel();
    QVERIFY(whole);
}

QTEST_MAIN(TestSheetCommands)
#include "tst_SheetCommands.moc"
