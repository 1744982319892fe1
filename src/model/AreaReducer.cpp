#include "model/AreaReducer.h"

#include <algorithm>

namespace {
void addWeighted(float *sums, const uchar *row, std::size_t n, float weight)
{
    for (std::size_t i = 0; i < n; ++i)
        sums[i] += weight * float(row[i]);
}
} // namespace

// Positions are counted in exact fractions: a source pixel i spans [i * t, (i + 1) * t) and a
// target pixel o spans [o * s, (o + 1) * s), both in units of 1 / (s * t) of the picture.
AreaReducer::AreaReducer(QSize source, QSize target)
    : mSource(source), mTarget(target.boundedTo(source).expandedTo(QSize(1, 1))),
      mResult(mTarget, QImage::Format_RGB32)
{
    const qint64 s = mSource.width(), t = mTarget.width();
    mTaps.resize(std::size_t(t));
    for (qint64 o = 0; o < t; ++o) {
        const qint64 begin = o * s, end = (o + 1) * s;
        Tap &tap = mTaps[std::size_t(o)];
        tap.first = int(begin / t);
        tap.last = int((end - 1) / t);
        const auto share = [&](qint64 i) {
            return float(double(std::min(end, (i + 1) * t) - std::max(begin, i * t)) / double(s));
        };
        tap.firstWeight = share(tap.first);
        tap.lastWeight = tap.last > tap.first ? share(tap.last) : 0.0f;
        tap.innerWeight = float(double(t) / double(s));
    }
    const std::size_t sums = std::size_t(mSource.width()) * 3;
    mCurrent.assign(sums, 0.0f);
    mNext.assign(sums, 0.0f);
}

void AreaReducer::addRow(const uchar *bgr)
{
    if (mSourceRow >= mSource.height())
        return;
    // The row's share of the target row it falls in, and of the next one when a boundary
    // between target rows crosses it.
    const qint64 s = mSource.height(), t = mTarget.height();
    const qint64 begin = qint64(mSourceRow) * t, end = begin + t;
    const qint64 boundary = qint64(mTargetRow + 1) * s;
    const std::size_t n = mCurrent.size();
    addWeighted(mCurrent.data(), bgr, n,
                float(double(std::min(end, boundary) - begin) / double(s)));
    if (end >= boundary) {
        if (end > boundary)
            addWeighted(mNext.data(), bgr, n, float(double(end - boundary) / double(s)));
        finishRow();
        std::swap(mCurrent, mNext);
        std::fill(mNext.begin(), mNext.end(), 0.0f);
    }
    ++mSourceRow;
}

void AreaReducer::finishRow()
{
    if (mTargetRow >= mTarget.height())
        return;
    auto *out = reinterpret_cast<QRgb *>(mResult.scanLine(mTargetRow));
    const float *sums = mCurrent.data();
    const auto level = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
    for (std::size_t x = 0; x < mTaps.size(); ++x) {
        const Tap &tap = mTaps[x];
        const float *p = sums + std::size_t(tap.first) * 3;
        const float *q = sums + std::size_t(tap.last) * 3;
        float b = 0, g = 0, r = 0;
        for (const float *i = p + 3; i < q; i += 3) {
            b += i[0];
            g += i[1];
            r += i[2];
        }
        b = tap.firstWeight * p[0] + tap.lastWeight * q[0] + tap.innerWeight * b;
        g = tap.firstWeight * p[1] + tap.lastWeight * q[1] + tap.innerWeight * g;
        r = tap.firstWeight * p[2] + tap.lastWeight * q[2] + tap.innerWeight * r;
        out[x] = qRgb(level(r), level(g), level(b));
    }
    ++mTargetRow;
}
