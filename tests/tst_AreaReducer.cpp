// The area-averaging reduction against the exact mean of the area each target pixel covers,
// worked out here in whole numbers, on noise (every pixel different, so a weight given to the
// wrong pixel or row shows): within one level per channel, whatever the ratio, the order of the
// rows and the number of rows given at a time.
#include "model/pictures/AreaReducer.h"

#include <QtTest>
#include <vector>

namespace {

// Bytes in the order the reducer takes them: rows of blue, green, red, top row first.
std::vector<uchar> noise(QSize size)
{
    std::vector<uchar> bytes(std::size_t(size.width()) * size.height() * 3);
    quint32 state = 12345;
    for (uchar &b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = uchar(state >> 24);
    }
    return bytes;
}

// How much of source pixel i (of s) the target pixel o (of t) covers, in units of 1 / (s * t).
qint64 overlap(qint64 i, qint64 o, qint64 s, qint64 t)
{
    return std::max<qint64>(0, std::min((i + 1) * t, (o + 1) * s) - std::max(i * t, o * s));
}

int exactLevel(const std::vector<uchar> &bytes, QSize source, QSize target, int x, int y, int c)
{
    const qint64 sw = source.width(), sh = source.height(), tw = target.width(),
                 th = target.height();
    qint64 sum = 0;
    for (qint64 j = y * sh / th; j <= std::min(sh - 1, (y + 1) * sh / th); ++j) {
        const qint64 down = overlap(j, y, sh, th);
        for (qint64 i = x * sw / tw; i <= std::min(sw - 1, (x + 1) * sw / tw); ++i)
            sum += down * overlap(i, x, sw, tw) * bytes[std::size_t((j * sw + i) * 3 + c)];
    }
    return int(double(sum) / double(sw * sh) + 0.5);
}

} // namespace

class TestAreaReducer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesExactMean_data();
    void matchesExactMean();
};

void TestAreaReducer::matchesExactMean_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("fromBottom");
    QTest::addColumn<int>("rowsAtATime");
    QTest::newRow("whole ratios") << QSize(600, 400) << QSize(200, 100) << false << 64;
    QTest::newRow("uneven") << QSize(601, 403) << QSize(250, 170) << false << 64;
    QTest::newRow("uneven, a row at a time") << QSize(601, 403) << QSize(250, 170) << false << 1;
    QTest::newRow("uneven, bottom row first") << QSize(601, 403) << QSize(250, 170) << true << 7;
    QTest::newRow("a print's ratio") << QSize(1200, 800) << QSize(567, 567) << true << 233;
    QTest::newRow("more than 8 pixels across") << QSize(997, 61) << QSize(97, 7) << false << 5;
    QTest::newRow("width kept") << QSize(300, 200) << QSize(300, 77) << false << 64;
    QTest::newRow("height kept") << QSize(300, 200) << QSize(131, 200) << false << 64;
    QTest::newRow("to one pixel") << QSize(37, 23) << QSize(1, 1) << false << 64;
    QTest::newRow("one column") << QSize(1, 500) << QSize(1, 33) << true << 64;
}

void TestAreaReducer::matchesExactMean()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, fromBottom);
    QFETCH(int, rowsAtATime);
    const std::vector<uchar> bytes = noise(source);
    const qint64 stride = qint64(source.width()) * 3;

    AreaReducer reducer(source, target, fromBottom);
    for (int fed = 0; fed < source.height();) {
        const int count = std::min(rowsAtATime, source.height() - fed);
        if (fromBottom) {
            // The same picture given bottom row first, as a bitmap stores it.
            std::vector<uchar> block;
            for (int k = 0; k < count; ++k) {
                const uchar *row = bytes.data() + (source.height() - 1 - fed - k) * stride;
                block.insert(block.end(), row, row + stride);
            }
            reducer.addRows(block.data(), count, stride);
        } else {
            reducer.addRows(bytes.data() + fed * stride, count, stride);
        }
        fed += count;
    }
    QCOMPARE(reducer.rowsAdded(), source.height());

    const QImage &result = reducer.result();
    QCOMPARE(result.size(), target);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QRgb got = result.pixel(x, y);
            const int levels[3] = {qBlue(got), qGreen(got), qRed(got)};
            for (int c = 0; c < 3; ++c) {
                const int want = exactLevel(bytes, source, target, x, y, c);
                if (std::abs(levels[c] - want) > 1)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 channel %3: %4, exactly %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(c)
                                         .arg(levels[c])
                                         .arg(want)));
            }
            QCOMPARE(qAlpha(got), 255);
        }
}

QTEST_GUILESS_MAIN(TestAreaReducer)
#include "tst_AreaReducer.moc"
