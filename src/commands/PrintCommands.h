#pragma once

#include "commands/CommandContext.h"
#include "model/document/LayoutFields.h"
#include "model/document/PrintFields.h"
#include "model/page/PrintJobs.h"
#include "model/page/PrintPlan.h"

#include <QtGlobal>
#include <functional>

class Document;
class PreviewEngine;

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
    // What a job is made of, gathered in one place: the fields as they are now with their
    // fine parts, the working copies and their fill, the label settings, and the printer in
    // force with the job's orientation (made when there is none yet).
    [[nodiscard]] PrintPlan::Request request(PrintPlan::Job job);
    [[nodiscard]] PrintFields fields() const;

    CommandContext mContext;
    const Document &mDocument;
    Engine mEngine;
    Chosen mChosen;
};
