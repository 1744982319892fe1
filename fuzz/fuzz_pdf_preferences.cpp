// The actual-size update appended to a PDF: it parses the file's trailer and cross-reference
// table, and must refuse, never crash on, whatever a PDF writer left there.
#include "FuzzInput.h"

#include "model/page/PdfViewerPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    QString error;
    const QByteArray updated =
        PdfViewerPreferences::withActualSize(fuzzinput::bytes(data, size), &error);
    // An update of an updated file must read its own output.
    if (!updated.isEmpty())
        (void)PdfViewerPreferences::withActualSize(updated, &error);
    return 0;
}
