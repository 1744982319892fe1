// The updates appended to a PDF (the fonts' names and text maps, then the actual-size request):
// they parse the file's trailer, objects and cross-reference table, and must refuse, never
// crash on, whatever a PDF writer left there.
#include "FuzzInput.h"

#include "model/page/PdfFontNames.h"
#include "model/page/PdfViewerPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    QString error;
    const QByteArray input = fuzzinput::bytes(data, size);
    (void)PdfFontNames::mendedCMap(input);
    const QByteArray updated =
        PdfViewerPreferences::withActualSize(PdfFontNames::mended(input), &error);
    // An update of an updated file must read its own output.
    if (!updated.isEmpty())
        (void)PdfViewerPreferences::withActualSize(updated, &error);
    return 0;
}
