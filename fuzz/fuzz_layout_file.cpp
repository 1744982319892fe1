// Layout files (currentconfig.ini, *.cfg, default.cfg) come from anywhere a user picks.
#include "FuzzInput.h"

#include "model/common/LenientNumber.h"
#include "model/common/LocalText.h"
#include "model/common/StrictNumber.h"
#include "model/document/LayoutFile.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const LayoutFile::ReadResult read = LayoutFile::parse(fuzzinput::bytes(data, size));
    // Every line read goes through both number conversions, as the print jobs and the
    // calibration take them.
    for (int i = 0; i < read.lines; ++i) {
        const QString line = LocalText::decode(read.record[i]);
        (void)LenientNumber::convert(line);
        (void)StrictNumber::toDouble(line, QLocale::c());
    }
    // What was read writes back to the same lines.
    if (read.complete())
        (void)LayoutFile::parse(LayoutFile::format(read.record));
    return 0;
}
