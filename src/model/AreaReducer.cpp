#include "model/AreaReducer.h"

#include <algorithm>

// Positions are counted in exact fractions: a source pixel i spans [i * t, (i + 1) * t) and a
// target pixel o spans [o * s, (o + 1) * s), both in units of 1 / (s * t) of the picture.
AreaReducer::AreaReducer(QSize source, QSize target)
    : mSource(source), mTarget(target.boundedTo(source).expandedTo(QSize(1, 1))),
      mResult(mTarget, QImage::Format_RGB32)
{
    const qint64 s = mSource.width(), t = mTarget.width();
    mTaps.resize(std::size_t(t));
    for (qint64 o = 0; o < t; ++o) {
        const qint64 begin = o * s, end = (o + 1) * s; // in units of 1 / t source pixels
        Tap &tap = mTaps[std::size_t(o)];
        tap.first = int(begin / t);
        tap.weight = int(mWeights.size());
        for (qint64 i = tap.first; i * t < end; ++i) {
            const qint64 covered = std::min(end, (i + 1) * t) - std::max(begin, i * t);
            mWeights.push_back(float(double(covered) / double(s)));
            ++tap.count;
        }
    }
    const std::size_t line = std::size_t(mTarget.width()) * 3;
    mLine.assign(line, 0.0f);
    mCurrent.assign(line, 0.0f);
    mNext.assign(line, 0.0f);
}

void AreaReducer::addRow(const uchar *bgr)
{
    if (mSourceRow >= mSource.height())
        return;
    float *line = mLine.data();
    const float *weights = mWeights.data();
    for (const Tap &tap : mTaps) {
        float b = 0, g = 0, r = 0;
        const uchar *p = bgr + std::size_t(tap.first) * 3;
        const float *w = weights + tap.weight;
        for (int k = 0; k < tap.count; ++k, p += 3) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        *line++ = b;
        *line++ = g;
        *line++ = r;
    }

    // The row's share of the target row it falls in, and of the next one when a boundary
    // between target rows crosses it.
    const qint64 s = mSource.height(), t = mTarget.height();
    const qint64 begin = qint64(mSourceRow) * t, end = begin + t;
    const qint64 boundary = qint64(mTargetRow + 1) * s;
    const float here = float(double(std::min(end, boundary) - begin) / double(s));
    const std::size_t n = mLine.size();
    for (std::size_t i = 0; i < n; ++i)
        mCurrent[i] += here * mLine[i];
    if (end >= boundary) {
        const float rest = float(double(end - boundary) / double(s));
        if (rest > 0)
            for (std::size_t i = 0; i < n; ++i)
                mNext[i] += rest * mLine[i];
        finishRow(mCurrent);
        std::swap(mCurrent, mNext);
    }
    ++mSourceRow;
}

void AreaReducer::finishRow(std::vector<float> &sums)
{
    if (mTargetRow >= mTarget.height())
        return;
    auto *out = reinterpret_cast<QRgb *>(mResult.scanLine(mTargetRow));
    const auto level = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
    for (int x = 0; x < mTarget.width(); ++x) {
        const float *v = sums.data() + std::size_t(x) * 3;
        out[x] = qRgb(level(v[2]), level(v[1]), level(v[0]));
    }
    std::fill(sums.begin(), sums.end(), 0.0f);
    ++mTargetRow;
}
