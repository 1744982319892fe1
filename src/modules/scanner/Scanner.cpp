// Scans the whole bed of a scanner in grey through SANE. A module of its own, loaded only when
// the user asks to scan, so that SANE and its backends never slow the program's start.
#include "model/page/ScannerModule.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void say(OrlenbyScan &scan, const char *what, SANE_Status status)
{
    std::snprintf(scan.message, sizeof scan.message, "%s: %s", what, sane_strstatus(status));
}

int optionIndex(SANE_Handle handle, const char *name, const SANE_Option_Descriptor **found)
{
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *option = sane_get_option_descriptor(handle, i);
        if (!option)
            return -1;
        if (option->name && std::strcmp(option->name, name) == 0 &&
            SANE_OPTION_IS_ACTIVE(option->cap) && SANE_OPTION_IS_SETTABLE(option->cap)) {
            *found = option;
            return i;
        }
    }
}

// Options a scanner may lack: each is set when it is there and left as it is otherwise.
void setGrey(SANE_Handle handle)
{
    const SANE_Option_Descriptor *option = nullptr;
    const int index = optionIndex(handle, SANE_NAME_SCAN_MODE, &option);
    if (index < 0 || option->type != SANE_TYPE_STRING ||
        option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    for (const SANE_String_Const *mode = option->constraint.string_list; *mode; ++mode)
        if (std::strcmp(*mode, "Gray") == 0 || std::strcmp(*mode, "Grey") == 0) {
            std::vector<char> value(std::size_t(option->size) + 1, 0);
            std::strncpy(value.data(), *mode, value.size() - 1);
            sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
}

void setNumber(SANE_Handle handle, const char *name, double wanted, bool largest)
{
    const SANE_Option_Descriptor *option = nullptr;
    const int index = optionIndex(handle, name, &option);
    if (index < 0 || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED))
        return;
    const bool fixed = option->type == SANE_TYPE_FIXED;
    const auto real = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    double value = wanted;
    if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range *range = option->constraint.range;
        value = largest ? real(range->max) : std::clamp(wanted, real(range->min), real(range->max));
    } else if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word *list = option->constraint.word_list;
        double best = largest ? -1e300 : real(list[1]);
        for (SANE_Word i = 1; i <= list[0]; ++i) {
            const double v = real(list[i]);
            if (largest ? v > best : std::abs(v - wanted) < std::abs(best - wanted))
                best = v;
        }
        value = best;
    } else if (largest) {
        return;
    }
    SANE_Word word = fixed ? SANE_FIX(value) : SANE_Word(value + 0.5);
    sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
}

int readNumber(SANE_Handle handle, const char *name, int otherwise)
{
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *option = sane_get_option_descriptor(handle, i);
        if (!option)
            return otherwise;
        if (option->name && std::strcmp(option->name, name) == 0 &&
            (option->type == SANE_TYPE_INT || option->type == SANE_TYPE_FIXED)) {
            SANE_Word word = 0;
            if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, &word, nullptr) !=
                SANE_STATUS_GOOD)
                return otherwise;
            return option->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(word) + 0.5) : int(word);
        }
    }
}

int scanWith(SANE_Handle handle, const OrlenbyScanRequest &request, OrlenbyScan &scan)
{
    setGrey(handle);
    setNumber(handle, SANE_NAME_SCAN_RESOLUTION, request.dpi, false);
    // The whole bed: the paper's edges are measured, so all of them must be in the scan.
    setNumber(handle, SANE_NAME_SCAN_TL_X, 0, false);
    setNumber(handle, SANE_NAME_SCAN_TL_Y, 0, false);
    setNumber(handle, SANE_NAME_SCAN_BR_X, 0, true);
    setNumber(handle, SANE_NAME_SCAN_BR_Y, 0, true);
    scan.dpi = readNumber(handle, SANE_NAME_SCAN_RESOLUTION, request.dpi);

    SANE_Status status = sane_start(handle);
    if (status != SANE_STATUS_GOOD) {
        say(scan, "the scanner did not start", status);
        return OrlenbyScanFailed;
    }
    SANE_Parameters p;
    status = sane_get_parameters(handle, &p);
    if (status != SANE_STATUS_GOOD || p.pixels_per_line <= 0 || p.bytes_per_line <= 0 ||
        (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) ||
        (p.depth != 8 && p.depth != 16 && !(p.depth == 1 && p.format == SANE_FRAME_GRAY))) {
        sane_cancel(handle);
        std::snprintf(scan.message, sizeof scan.message,
                      "the scanner gives pictures of a kind this program does not read");
        return OrlenbyScanFailed;
    }
    std::vector<unsigned char> raw;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        SANE_Int got = 0;
        status = sane_read(handle, buffer.data(), SANE_Int(buffer.size()), &got);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD) {
            sane_cancel(handle);
            say(scan, "the scan stopped", status);
            return OrlenbyScanFailed;
        }
        if (static_cast<long long>(raw.size()) + got > request.mostBytes) {
            sane_cancel(handle);
            std::snprintf(scan.message, sizeof scan.message, "the scan is too large");
            return OrlenbyScanFailed;
        }
        raw.insert(raw.end(), buffer.begin(), buffer.begin() + got);
    }
    sane_cancel(handle);
    const int rows = int(raw.size() / std::size_t(p.bytes_per_line));
    if (rows <= 0) {
        std::snprintf(scan.message, sizeof scan.message, "the scanner gave an empty picture");
        return OrlenbyScanFailed;
    }
    const int width = p.pixels_per_line;
    auto *grey = static_cast<unsigned char *>(std::malloc(std::size_t(width) * rows));
    if (!grey) {
        std::snprintf(scan.message, sizeof scan.message, "not enough memory for the scan");
        return OrlenbyScanFailed;
    }
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    for (int y = 0; y < rows; ++y) {
        const unsigned char *line = raw.data() + std::size_t(y) * std::size_t(p.bytes_per_line);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) {
                const int i = x * channels + c;
                if (p.depth == 8)
                    sum += line[i];
                else if (p.depth == 16)
                    sum += line[2 * i + 1]; // the high byte, as most scanners send little-endian
                else
                    sum += (line[i / 8] >> (7 - i % 8) & 1) ? 0 : 255; // 1 is black
            }
            grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                static_cast<unsigned char>(sum / channels);
        }
    }
    scan.pixels = grey;
    scan.width = width;
    scan.height = rows;
    return OrlenbyScanDone;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
orlenby_scan_sheet(const OrlenbyScanRequest *request, OrlenbyScan *scan)
{
    *scan = OrlenbyScan{};
    if (!request || request->version != OrlenbyScanApiVersion)
        return scan->status = OrlenbyScanFailed;
    SANE_Int version = 0;
    SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        say(*scan, "SANE did not start", status);
        return scan->status = OrlenbyScanFailed;
    }
    const char *device = request->device;
    const SANE_Device **devices = nullptr;
    if (!device || !*device) {
        status = sane_get_devices(&devices, SANE_TRUE);
        if (status != SANE_STATUS_GOOD || !devices || !devices[0]) {
            sane_exit();
            return scan->status = OrlenbyScanNoScanner;
        }
        device = devices[0]->name;
    }
    std::snprintf(scan->device, sizeof scan->device, "%s", device);
    SANE_Handle handle = nullptr;
    status = sane_open(device, &handle);
    if (status != SANE_STATUS_GOOD) {
        say(*scan, "the scanner did not open", status);
        sane_exit();
        return scan->status = OrlenbyScanFailed;
    }
    scan->status = scanWith(handle, *request, *scan);
    sane_close(handle);
    sane_exit();
    return scan->status;
}

extern "C" __attribute__((visibility("default"))) void orlenby_free_scan(OrlenbyScan *scan)
{
    if (scan) {
        std::free(scan->pixels);
        scan->pixels = nullptr;
    }
}
