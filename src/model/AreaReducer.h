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
    struct Tap
    {
        int first = 0;  // first source pixel
        int count = 0;  // source pixels covered
        int weight = 0; // index of the first weight in mWeights
    };
    void finishRow(std::vector<float> &sums);

    QSize mSource;
    QSize mTarget;
    std::vector<Tap> mTaps;
    std::vector<float> mWeights;
    std::vector<float> mLine; // the current source row reduced across
    std::vector<float> mCurrent;
    std::vector<float> mNext;
    int mSourceRow = 0;
    int mTargetRow = 0;
    QImage mResult;
};
