#pragma once

// The plain interface between the program and its scanner module (SANE), loaded only when the
// user asks to scan: nothing here needs Qt or SANE.
extern "C" {

enum { OrlenbyScanApiVersion = 1 };

enum OrlenbyScanStatus {
    OrlenbyScanDone = 0,
    OrlenbyScanNoScanner = 1, // SANE found no scanner
    OrlenbyScanFailed = 2,    // the scanner was found but did not scan; message says why
};

struct OrlenbyScanRequest
{
    int version;         // OrlenbyScanApiVersion
    const char *device;  // SANE's name for the scanner; null or empty for the first one
    int dpi;             // asked for; the scanner may give another, which the scan tells
    long long mostBytes; // a scan larger than this is refused
};

struct OrlenbyScan
{
    int status;
    char message[512]; // what went wrong, in SANE's words
    char device[256];  // the scanner used
    int width, height, dpi;
    unsigned char *pixels; // grey, width bytes a row; free with OrlenbyFreeScan
};

typedef int (*OrlenbyScanSheet)(const OrlenbyScanRequest *request, OrlenbyScan *scan);
typedef void (*OrlenbyFreeScan)(OrlenbyScan *scan);
}
