#pragma once

#include <QList>
#include <QString>

// What the benchmarks share: the median of a few runs, and the photos they are timed on.
namespace BenchSupport {

// The middle of the values: one slow run of a loaded machine does not move it.
[[nodiscard]] double median(QList<double> values);

// A photo-sized JPEG with some detail, fed to cjpeg a row at a time so nothing holds it whole;
// seed varies the photo, so that photos of one run are not the same.
[[nodiscard]] bool makePhoto(const QString &path, int width, int height, int seed = 0);

} // namespace BenchSupport
