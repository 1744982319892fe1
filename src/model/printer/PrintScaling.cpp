/*
 * Reads and rewrites the CUPS job options held as a flat string list in the print engine's
 * property.
 */
#include "model/printer/PrintScaling.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const auto key = QPrintEngine::PrintEnginePropertyKey(PrintScaling::cupsOptionsKey);

} // namespace

QStringList PrintScaling::cupsOptions(QPrinter &printer)
{
    QPrintEngine *engine = printer.printEngine();
    return engine ? engine->property(key).toStringList() : QStringList();
}

void PrintScaling::requestActualSize(QPrinter &printer)
{
    QPrintEngine *engine = printer.printEngine();
    if (printer.outputFormat() != QPrinter::NativeFormat || !engine)
        return;
    const QStringList old = engine->property(key).toStringList();
    QStringList options;
    // Steps over name and value pairs; a last name without a value is dropped, since it would
    // shift every pair appended after it.
    for (qsizetype i = 0; i + 1 < old.size(); i += 2) {
        // The older ways of asking for a page fitted to the paper go too.
        const QString &name = old[i];
        if (name == "print-scaling"_L1 || name == "fit-to-page"_L1 || name == "fitplot"_L1 ||
            name == "scaling"_L1)
            continue;
        options << name << old[i + 1];
    }
    // Added after the filter, so the list holds one scaling request however often this runs.
    options << u"print-scaling"_s << u"none"_s;
    engine->setProperty(key, options);
}
