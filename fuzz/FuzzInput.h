#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "model/pictures/RowReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What every reader's fuzz target needs: the input as bytes, a Qt application object for the
// readers that look at the locale or log, and a private folder for readers that take a path.
namespace fuzzinput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    (void)app;
}

// A folder that lives as long as the fuzzing run.
inline const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A row reader's header, then all its rows, as a working copy and a print read them. Pictures
// larger than a fuzzing run can afford stop after the header, as a small budget would refuse
// them.
inline void readRows(RowReader &reader)
{
    if (!reader.readHeader())
        return;
    (void)reader.orientation();
    const QSize picture = reader.size();
    QString how;
    if (picture.isEmpty() || qint64(picture.width()) * picture.height() > 4'000'000 ||
        reader.decoderBytes(how) > (64 << 20) || !reader.start())
        return;
    const std::size_t rowBytes = std::size_t(picture.width()) * 3;
    std::vector<unsigned char> buffer(rowBytes * 8);
    unsigned char *rows[8];
    for (std::size_t i = 0; i < 8; ++i)
        rows[i] = buffer.data() + i * rowBytes;
    for (int done = 0; done < picture.height();) {
        const int got = reader.read(rows, 8);
        if (got <= 0)
            break;
        done += got;
    }
    (void)reader.finish();
}

} // namespace fuzzinput
