// The checks that run on a picture's bytes before any decoder sees them.
#include "FuzzInput.h"

#include "model/pictures/PictureFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzzinput::bytes(data, size);
    (void)PictureFileCheck::problem(file);
    return 0;
}
