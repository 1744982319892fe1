/*
 * Picks the middle of a list of timings, and makes test JPEGs by piping computed pixels to a cjpeg
 * child process.
 */
#include "BenchSupport.h"

#include <QByteArray>
#include <QProcess>

#include <algorithm>

using namespace Qt::StringLiterals;

double BenchSupport::median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // The list must not be empty; five values give index 2, an even count the upper middle one.
    return values.at(values.size() / 2);
}

bool BenchSupport::makePhoto(const QString &path, int width, int height, int seed)
{
    QProcess cjpeg;
    cjpeg.start(u"cjpeg"_s, {u"-quality"_s, u"85"_s, u"-outfile"_s, path});
    if (!cjpeg.waitForStarted())
        return false;
    cjpeg.write(QByteArrayLiteral("P6\n") + QByteArray::number(width) + ' ' +
                QByteArray::number(height) + "\n255\n");
    QByteArray row(qsizetype(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[x * 3] = char((x * 255 / width + (y & 31) + seed * 40) & 0xff);
            row[x * 3 + 1] = char((y * 255 / height + ((x ^ y) & 15)) & 0xff);
            row[x * 3 + 2] = char(((x + y) / 64 + seed * 17) & 0xff);
        }
        cjpeg.write(row);
        // Writes only queue in QProcess, so without this wait the whole picture could pile up in
        // memory.
        while (cjpeg.bytesToWrite() > (8 << 20))
            cjpeg.waitForBytesWritten(60000);
    }
    // The channel closes once the queued rows are written.
    cjpeg.closeWriteChannel();
    return cjpeg.waitForFinished(600000) && cjpeg.exitCode() == 0;
}
