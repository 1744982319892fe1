#pragma once

#include <QImage>
#include <QString>

// A scan of the alignment sheet through SANE, for a scanner whose bed holds the paper under a
// dark lid or on a dark backing: the whole bed in grey, at the scanner's resolution nearest the
// one asked for. SANE is loaded (through the program's scanner module) only when asked.
class SheetScanner
{
public:
    static constexpr int defaultDpi = 300;
    static constexpr qint64 mostBytes = qint64(400) << 20;

    struct Result
    {
        QImage picture; // grey; null when nothing was scanned
        QString device; // the scanner used
        int dpi = 0;
        QString error; // one sentence for the user
        [[nodiscard]] bool ok() const { return !picture.isNull(); }
    };

    // device: SANE's name for the scanner, empty for the first one SANE finds.
    [[nodiscard]] static Result scan(const QString &device = {}, int dpi = defaultDpi);
};
