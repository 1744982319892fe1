#pragma once

#include <QImage>
#include <QSize>
#include <vector>

// Reduces a picture by area averaging while it is read one row at a time, so a picture far
// larger than memory can be brought down to a pane or a printed box: every target pixel is the
// mean of the source area it covers, partly covered source pixels counting by their share.
// Rows come in as 3 bytes a pixel, blue first (a bitmap's and the decoder's order).
class AreaReducer
{
public:
    // target is at most source on each axis.
    AreaReducer(QSize source, QSize target);

    void addRow(const uchar *bgr);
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
    void finishRow();

    QSize mSource;
    QSize mTarget;
    std::vector<Tap> mTaps;
    // Source rows are summed down first, whole rows at a time (the cheap, even work), into the
    // target row they fall in and the next; each target row is then reduced across once.
    std::vector<float> mCurrent;
    std::vector<float> mNext;
    int mSourceRow = 0;
    int mTargetRow = 0;
    QImage mResult;
};
