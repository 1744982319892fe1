#include "model/pictures/AreaReducer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// sums += weight * row, or sums = weight * row when the sums are fresh (no clearing needed).
void addWeighted(float *__restrict sums, const uchar *__restrict row, std::size_t n, float weight,
                 bool fresh)
{
    if (fresh) {
        for (std::size_t i = 0; i < n; ++i)
            sums[i] = weight * float(row[i]);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        sums[i] += weight * float(row[i]);
}

// A row across a boundary between target rows, in one pass: its share of the row it completes
// added to sums, the rest starting the next row's sums.
void splitWeighted(float *__restrict sums, float *__restrict next, const uchar *__restrict row,
                   std::size_t n, float here, float rest, bool fresh)
{
    if (fresh) {
        for (std::size_t i = 0; i < n; ++i) {
            const float v = float(row[i]);
            sums[i] = here * v;
            next[i] = rest * v;
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const float v = float(row[i]);
        sums[i] += here * v;
        next[i] = rest * v;
    }
}

// Up to this many source pixels across a target pixel, every target pixel takes the same
// number of weights (zero past its last pixel): a loop of fixed length, which the processor
// predicts, where a varying one costs a misprediction on about every other pixel.
constexpr int kMaxFixedSpan = 8;

#if defined(__SSE2__)
// One target pixel from the column sums of the span source pixels from p on, three channels at
// once, as reduceAcross() below.
inline QRgb reduceSpan(const float *p, const float *weights, int span)
{
    __m128 v = _mm_setzero_ps();
    for (int j = 0; j < span; ++j)
        v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(weights[j]), _mm_loadu_ps(p + 3 * j)));
    __m128i levels = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
    levels = _mm_packs_epi32(levels, levels);
    levels = _mm_packus_epi16(levels, levels);
    return QRgb(_mm_cvtsi128_si32(levels)) | 0xff000000u;
}

// One target pixel from its column sums, the three channels at once: a pixel's sums are read
// four floats wide (the fourth, the next pixel's blue or the padding, ends up in the alpha byte,
// which is set). Rounds and clamps as the plain version does.
inline QRgb reduceAcross(const float *p, const float *q, float firstWeight, float lastWeight,
                         float innerWeight)
{
    __m128 inner = _mm_setzero_ps();
    for (const float *i = p + 3; i < q; i += 3)
        inner = _mm_add_ps(inner, _mm_loadu_ps(i));
    __m128 v = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(firstWeight), _mm_loadu_ps(p)),
                          _mm_mul_ps(_mm_set1_ps(lastWeight), _mm_loadu_ps(q)));
    v = _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(innerWeight), inner)), _mm_set1_ps(0.5f));
    __m128i levels = _mm_cvttps_epi32(v);
    levels = _mm_packs_epi32(levels, levels);
    levels = _mm_packus_epi16(levels, levels);
    return QRgb(_mm_cvtsi128_si32(levels)) | 0xff000000u;
}
#else
inline int level(float v)
{
    return std::clamp(int(v + 0.5f), 0, 255);
}

inline QRgb reduceSpan(const float *p, const float *weights, int span)
{
    float b = 0, g = 0, r = 0;
    for (int j = 0; j < span; ++j) {
        b += weights[j] * p[3 * j];
        g += weights[j] * p[3 * j + 1];
        r += weights[j] * p[3 * j + 2];
    }
    return qRgb(level(r), level(g), level(b));
}

inline QRgb reduceAcross(const float *p, const float *q, float firstWeight, float lastWeight,
                         float innerWeight)
{
    float b = 0, g = 0, r = 0;
    for (const float *i = p + 3; i < q; i += 3) {
        b += i[0];
        g += i[1];
        r += i[2];
    }
    b = firstWeight * p[0] + lastWeight * q[0] + innerWeight * b;
    g = firstWeight * p[1] + lastWeight * q[1] + innerWeight * g;
    r = firstWeight * p[2] + lastWeight * q[2] + innerWeight * r;
    return qRgb(level(r), level(g), level(b));
}
#endif
} // namespace

// Positions are counted in exact fractions: a source pixel i spans [i * t, (i + 1) * t) and a
// target pixel o spans [o * s, (o + 1) * s), both in units of 1 / (s * t) of the picture.
AreaReducer::AreaReducer(QSize source, QSize target, bool fromBottom)
    : mSource(source), mTarget(target.boundedTo(source).expandedTo(QSize(1, 1))),
      mFromBottom(fromBottom), mResult(mTarget, QImage::Format_RGB32)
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
        mSpan = std::max(mSpan, tap.last - tap.first + 1);
    }
    if (mSpan <= kMaxFixedSpan) {
        mSpanWeights.assign(std::size_t(t * mSpan), 0.0f);
        for (qint64 o = 0; o < t; ++o) {
            const Tap &tap = mTaps[std::size_t(o)];
            float *w = mSpanWeights.data() + o * mSpan;
            w[0] = tap.firstWeight;
            for (int j = 1; j < tap.last - tap.first; ++j)
                w[j] = tap.innerWeight;
            if (tap.last > tap.first)
                w[tap.last - tap.first] = tap.lastWeight;
        }
    }
    // One thread: a second one, joined after every block of rows, was slower on a busy
    // machine (and no faster on a 200-megapixel picture) than the work it took over.
    Slice &slice = mSlice;
    slice.firstTap = 0;
    slice.endTap = int(t);
    slice.firstPixel = 0;
    slice.pixels = mTaps.back().last + 1;
    // Room past the sums: the last pixel's sums are read four wide, and a fixed span reads
    // (with zero weights) up to span - 1 pixels past a target pixel's last.
    slice.current.assign(std::size_t(slice.pixels + mSpan) * 3 + 1, 0.0f);
    slice.next.assign(slice.current.size(), 0.0f);
}

void AreaReducer::addRows(const uchar *bgr, int count, qint64 stride)
{
    count = std::min(count, mSource.height() - mSourceRow);
    if (count <= 0)
        return;
    const qint64 s = mSource.height(), t = mTarget.height();
    std::vector<RowShare> &rows = mRows; // kept: rows often come one at a time
    rows.assign(static_cast<std::size_t>(count), RowShare());
    for (RowShare &row : rows) {
        const qint64 begin = qint64(mSourceRow) * t, end = begin + t;
        const qint64 boundary = qint64(mTargetRow + 1) * s;
        row.here = float(double(std::min(end, boundary) - begin) / double(s));
        if (end >= boundary) {
            row.rest = float(double(end - boundary) / double(s));
            row.completes = mTargetRow++;
        }
        ++mSourceRow;
    }
    run(mSlice, bgr, stride, rows);
}

void AreaReducer::run(Slice &slice, const uchar *bgr, qint64 stride,
                      const std::vector<RowShare> &rows)
{
    const std::size_t n = std::size_t(slice.pixels) * 3;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowShare &row = rows[k];
        const uchar *from = bgr + stride * qint64(k) + slice.firstPixel * 3;
        if (row.completes < 0) {
            addWeighted(slice.current.data(), from, n, row.here, slice.fresh);
            slice.fresh = false;
            continue;
        }
        const bool spills = row.rest > 0;
        if (spills)
            splitWeighted(slice.current.data(), slice.next.data(), from, n, row.here, row.rest,
                          slice.fresh);
        else
            addWeighted(slice.current.data(), from, n, row.here, slice.fresh);

        const int y = mFromBottom ? mTarget.height() - 1 - row.completes : row.completes;
        auto *out =
            reinterpret_cast<QRgb *>(mResult.bits() + qsizetype(y) * mResult.bytesPerLine());
        const float *sums = slice.current.data();
        if (!mSpanWeights.empty()) {
            for (int x = slice.firstTap; x < slice.endTap; ++x) {
                const Tap &tap = mTaps[std::size_t(x)];
                out[x] =
                    reduceSpan(sums + std::size_t(tap.first - slice.firstPixel) * 3,
                               mSpanWeights.data() + std::size_t(x) * std::size_t(mSpan), mSpan);
            }
        } else {
            for (int x = slice.firstTap; x < slice.endTap; ++x) {
                const Tap &tap = mTaps[std::size_t(x)];
                const float *p = sums + std::size_t(tap.first - slice.firstPixel) * 3;
                const float *q = sums + std::size_t(tap.last - slice.firstPixel) * 3;
                out[x] = reduceAcross(p, q, tap.firstWeight, tap.lastWeight, tap.innerWeight);
            }
        }
        std::swap(slice.current, slice.next);
        slice.fresh = !spills;
    }
}
