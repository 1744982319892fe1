#pragma once

#include "commands/CommandContext.h"
#include "model/document/LayoutFields.h"
#include "model/document/PrintFields.h"
#include "model/page/PrintJobs.h"
#include "model/page/PrintPlan.h"
#include "widgets/LabelChoiceDialog.h"

#include <QtGlobal>
#include <functional>

class Document;
class PreviewEngine;
struct FileDialogState;

// The four print jobs, Printer Setup and Calibrate Printer.
class PrintCommands
{
public:
    // The print preview engine, or null while there is none.
    using Engine = std::function<PreviewEngine *()>;

    // Whether a pane holds a picture the user chose, not one of the program's blank
    // placeholders, whose proportions are no matter.
    using Chosen = std::function<bool(int pane)>;

    // Every job prints the document as it stands. Without chosen, every picture counts as
    // chosen.
    PrintCommands(const CommandContext &context, const Document &document, Engine engine,
                  Chosen chosen = {});

    // Which labels of the sheet in force Print CD Label prints: the offer (every label, the
    // ones printed before unticked), and the numbers chosen; none when the user cancels. The
    // default asks with LabelChoiceDialog; tests answer it.
    using ChooseLabels = std::function<std::optional<QList<int>>(const LabelChoice &offer)>;
    void setChooseLabels(ChooseLabels choose) { mChooseLabels = std::move(choose); }

    // The file Print to File proposes for a job: its own name in the folder of the PDF
    // written last (else the file dialog's folder, else the home folder).
    [[nodiscard]] static QString proposedPdf(PrintPlan::Job job, const FileDialogState &state);

    void printFront();
    void printBack();
    void printFrontAndBack();
    void printCdLabel();
    void printerSetup();
    void calibratePrinter();
    void closeEngine();

    // A screen size in twips (single precision) times a factor, to the nearest whole twip,
    // halves to the even neighbour: the preview window's size.
    [[nodiscard]] static qint32 previewTwips(float screenTwips, double factor);

private:
    void runPrintJob(PrintPlan::Job job);
    // The sheet whose label the fields hold, for the printer in force; none for a label alone.
    [[nodiscard]] std::optional<SheetLabels::InForce> sheetInForce();
    // What a job is made of, gathered in one place: the fields as they are now with their
    // fine parts, the working copies and their fill, the label settings, and the printer in
    // force with the job's orientation (made when there is none yet).
    [[nodiscard]] PrintPlan::Request request(PrintPlan::Job job);
    [[nodiscard]] PrintFields fields() const;

    CommandContext mContext;
    const Document &mDocument;
    Engine mEngine;
    Chosen mChosen;
    ChooseLabels mChooseLabels;
    // The labels the running job prints, of a sheet; empty for a label alone.
    QList<PrintPlan::SheetLabel> mSheet;
};
