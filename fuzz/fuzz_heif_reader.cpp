// HEIC and AVIF files through libheif, as the picture panes and the print read them.
#include "FuzzInput.h"

#include "model/pictures/HeifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray file = fuzzinput::bytes(data, size);
    if (HeifReader::isHeif(file))
        (void)HeifReader::read(file, PictureBudget::commandLine());
    return 0;
}
