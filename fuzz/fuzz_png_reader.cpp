// The PNG row reader on a file in memory: header, its budget, then the rows, as a working copy
// and a print read them. Pictures larger than a fuzzing run can afford are read as far as the
// header, as a small budget would refuse them.
#include "FuzzInput.h"

#include "model/pictures/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray file = fuzzinput::bytes(data, size);
    if (!PngReader::isPng(file))
        return 0;
    PngReader reader(file);
    fuzzinput::readRows(reader);
    return 0;
}
