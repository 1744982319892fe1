#pragma once

#include <QImage>
#include <QSize>
#include <vector>

// Reduces a picture by area averaging while it is read a few rows at a time, so a picture far
// larger than memory can be brought down to a pane or a printed box: every target pixel is the
// mean of the source area it covers, partly covered source pixels counting by their share.
// Rows come in as 3 bytes a pixel, blue first (a bitmap's and the decoder's order).
class AreaReducer
{
public:
    // target is at most source on each axis. fromBottom: rows come bottom row first, as a
    // bitmap stores them; the result is upright all the same.
    AreaReducer(QSize source, QSize target, bool fromBottom = false);

    void addRow(const uchar *bgr) { addRows(bgr, 1, 0); }
    // count rows, each stride bytes after the one before.
    void addRows(const uchar *bgr, int count, qint64 stride);
    [[nodiscard]] int rowsAdded() const { return mSourceRow; }
    // Format_RGB32, complete once every source row was added.
    [[nodiscard]] const QImage &result() const { return mResult; }

private:
    // A target pixel across: its first and last source pixels count by the share they cover,
    // those between in full.
    struct Tap
    {
        int first = 0; // first source pixel
        int last = 0;  // last source pixel (first when the target pixel lies within one)
        float firstWeight = 0;
        float lastWeight = 0;
        float innerWeight = 0;
    };
    // What one source row gives: its share of the target row it falls in, and of the next one
    // when a boundary between target rows crosses it.
    struct RowShare
    {
        float here = 0;
        float rest = 0;
        int completes = -1; // the target row this source row completes, or -1
    };
    // Target columns [firstTap, endTap), fed by source pixels from firstPixel on. Source rows
    // are summed down first, whole rows at a time (the cheap, even work), into the target row
    // they fall in and the next; each target row is then reduced across once.
    struct Slice
    {
        int firstTap = 0;
        int endTap = 0;
        int firstPixel = 0;
        int pixels = 0; // source pixels across
        std::vector<float> current;
        std::vector<float> next;
        bool fresh = true; // current holds nothing yet: the next row is written, not added
    };
    void run(Slice &slice, const uchar *bgr, qint64 stride, const std::vector<RowShare> &rows);

    QSize mSource;
    QSize mTarget;
    std::vector<Tap> mTaps;
    int mSpan = 1; // the most source pixels a target pixel takes across
    // mSpan weights a target pixel, when mSpan is small: see reduceSpan().
    std::vector<float> mSpanWeights;
    Slice mSlice;
    std::vector<RowShare> mRows;
    int mSourceRow = 0;
    int mTargetRow = 0;
    bool mFromBottom = false;
    QImage mResult;
};
