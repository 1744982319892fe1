#include "model/pictures/PictureBudget.h"

using namespace Qt::StringLiterals;

namespace {
QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}
} // namespace

QString PictureBudget::pixelProblem(QSize size) const
{
    if (size.width() <= 0 || size.height() <= 0)
        return u"the picture has no size"_s;
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= mMegapixels * 1000000)
        return {};
    return u"too large: %1 x %2 pixels (%3 megapixels); the budget is %4 megapixels"_s
        .arg(size.width())
        .arg(size.height())
        .arg((pixels + 999999) / 1000000)
        .arg(mMegapixels);
}

QString PictureBudget::memoryProblem(QSize size, qint64 bytes, const QString &how) const
{
    if (bytes <= memoryBytes())
        return {};
    return u"too large for the memory budget: %1 x %2 pixels, %3 needs %4 MB; the budget is %5 MB"_s
        .arg(size.width())
        .arg(size.height())
        .arg(how, megabytes(bytes))
        .arg(mMemoryMB);
}

qint64 PictureBudget::wholeBytes(QSize size, bool alpha)
{
    return qint64(size.width()) * size.height() * (alpha ? 8 : 4);
}
