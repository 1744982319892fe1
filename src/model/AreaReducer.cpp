/*
 * Shrinks a picture by weighted averaging while its rows arrive in batches. The constructor works
 * out which source pixels count towards each target column and by how much; addRows does the same
 * for rows and passes the shares to run, which sums rows downwards and reduces a target row across
 * once it is complete. A wide target is cut into two slices of columns, each with its own sums, so
 * two threads can work on one batch and write separate columns.
 */
#include "model/AreaReducer.h"

#include <algorithm>
#include <thread>

namespace {
// Below this width a second thread costs more than it saves.
constexpr int kSplitWidth = 512;

void addWeighted(float *sums, const uchar *row, std::size_t n, float weight)
{
    for (std::size_t i = 0; i < n; ++i)
        sums[i] += weight * float(row[i]);
}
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
        // With 5 source and 2 target pixels, target pixel 0 spans [0, 5) and each source pixel is
        // 2 wide, so pixels 0 to 2 count with weights 0.4, 0.4 and 0.2. The -1 leaves out a pixel
        // that begins exactly at end.
        tap.last = int((end - 1) / t);
        const auto share = [&](qint64 i) {
            return float(double(std::min(end, (i + 1) * t) - std::max(begin, i * t)) / double(s));
        };
        tap.firstWeight = share(tap.first);
        // Zero when first and last are the same pixel, which would otherwise count twice.
        tap.lastWeight = tap.last > tap.first ? share(tap.last) : 0.0f;
        tap.innerWeight = float(double(t) / double(s));
    }
    const int slices =
        mTarget.width() >= kSplitWidth && std::thread::hardware_concurrency() > 1 ? 2 : 1;
    for (int i = 0; i < slices; ++i) {
        Slice slice;
        slice.firstTap = int(t * i / slices);
        slice.endTap = int(t * (i + 1) / slices);
        // A source pixel that straddles the border between slices is summed by both, each into its
        // own buffer.
        slice.firstPixel = mTaps[std::size_t(slice.firstTap)].first;
        const int endPixel = mTaps[std::size_t(slice.endTap - 1)].last + 1;
        slice.current.assign(std::size_t(endPixel - slice.firstPixel) * 3, 0.0f);
        slice.next.assign(slice.current.size(), 0.0f);
        mSlices.push_back(std::move(slice));
    }
    (void)mResult.bits(); // detached here, written by the slices' threads
}

void AreaReducer::addRows(const uchar *bgr, int count, qint64 stride)
{
    // Rows beyond the source height are ignored.
    count = std::min(count, mSource.height() - mSourceRow);
    if (count <= 0)
        return;
    const qint64 s = mSource.height(), t = mTarget.height();
    // The shares are settled before a thread starts, because this loop moves the row counters; the
    // threads then only read them.
    std::vector<RowShare> rows(static_cast<std::size_t>(count));
    for (RowShare &row : rows) {
        const qint64 begin = qint64(mSourceRow) * t, end = begin + t;
        // The target is no higher than the source, so a source row touches at most two target
        // rows. Reducing 5 rows to 2, row 2 spans [4, 6) across the boundary at 5: it gives 0.2 to
        // target row 0, completes it, and gives 0.2 to row 1.
        const qint64 boundary = qint64(mTargetRow + 1) * s;
        row.here = float(double(std::min(end, boundary) - begin) / double(s));
        if (end >= boundary) {
            row.rest = float(double(end - boundary) / double(s));
            row.completes = mTargetRow++;
        }
        ++mSourceRow;
    }
    if (mSlices.size() == 1) {
        run(mSlices.front(), bgr, stride, rows);
        return;
    }
    std::thread other([&] { run(mSlices.back(), bgr, stride, rows); });
    run(mSlices.front(), bgr, stride, rows);
    // The other thread uses this call's locals and the caller's pixels, so it must end before the
    // return.
    other.join();
}

void AreaReducer::run(Slice &slice, const uchar *bgr, qint64 stride,
                      const std::vector<RowShare> &rows)
{
    const std::size_t n = slice.current.size();
    // Float weights may add up to slightly more than 1, hence the clamp after rounding.
    const auto level = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowShare &row = rows[k];
        const uchar *from = bgr + stride * qint64(k) + slice.firstPixel * 3;
        addWeighted(slice.current.data(), from, n, row.here);
        if (row.completes < 0)
            continue;
        if (row.rest > 0)
            addWeighted(slice.next.data(), from, n, row.rest);

        // When rows arrive bottom first, the first completed row belongs at the bottom of the
        // result.
        const int y = mFromBottom ? mTarget.height() - 1 - row.completes : row.completes;
        auto *out =
            reinterpret_cast<QRgb *>(mResult.bits() + qsizetype(y) * mResult.bytesPerLine());
        const float *sums = slice.current.data();
        for (int x = slice.firstTap; x < slice.endTap; ++x) {
            const Tap &tap = mTaps[std::size_t(x)];
            const float *p = sums + std::size_t(tap.first - slice.firstPixel) * 3;
            const float *q = sums + std::size_t(tap.last - slice.firstPixel) * 3;
            float b = 0, g = 0, r = 0;
            // The two end pixels are left out because they have weights of their own; with first
            // equal to last the loop does not run.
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
        // The next sums already hold the share of the row that crossed the boundary, so they
        // become the current ones.
        std::swap(slice.current, slice.next);
        std::fill(slice.next.begin(), slice.next.end(), 0.0f);
    }
}
