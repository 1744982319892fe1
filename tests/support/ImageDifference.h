#pragma once

#include <QImage>

// The largest difference of any colour channel over all pixels of two pictures; -1 when their
// sizes differ. How the pictures' decoders and reductions are compared with Qt's.
int maxDifference(const QImage &a, const QImage &b);
