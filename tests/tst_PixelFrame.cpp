// Frames and outlines keep an even width on every side at the usual scale factors.
#include "widgets/PicturePane.h"
#include "widgets/ShapeWidget.h"

#include <QImage>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The widths in device pixels of the dark band on each side, measured along the middle row and
// column of the rendered widget: left, top, right, bottom.
QList<int> bands(QWidget &w, qreal dpr)
{
    // The image is in device pixels, so the widget's size is scaled and rounded to whole ones: 185
    // at 1.25 is 231.25 and becomes 231, 185 at 1.5 is 277.5 and becomes 278.
    QImage image((QSizeF(w.size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    // A new QImage has undefined pixels, so the white must be laid down before the widget paints.
    image.fill(Qt::white);
    w.render(&image);
    // A pixel lighter than mid grey ends the band, so an edge smeared over two pixels shows up as
    // a different count.
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const int mx = image.width() / 2, my = image.height() / 2;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Stopping at the middle bounds the scan when the whole row is dark.
    while (left < mx && dark(left, my))
        ++left;
    while (top < my && dark(mx, top))
        ++top;
    while (right < mx && dark(image.width() - 1 - right, my))
        ++right;
    while (bottom < my && dark(mx, image.height() - 1 - bottom))
        ++bottom;
    return {left, top, right, bottom};
}
} // namespace

class TestPixelFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evenOnEverySide_data();
    void evenOnEverySide();
};

void TestPixelFrame::evenOnEverySide_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("width");

    // The expected width is the scale factor rounded down: 1.75 gives 1 and 2.5 gives 2.
    QTest::newRow("100 %") << 1.0 << QSize(185, 185) << 1;
    QTest::newRow("125 %") << 1.25 << QSize(185, 185) << 1;
    QTest::newRow("150 %, odd size") << 1.5 << QSize(185, 185) << 1;
    QTest::newRow("150 %, even size") << 1.5 << QSize(221, 184) << 1;
    QTest::newRow("175 %") << 1.75 << QSize(181, 185) << 1;
    QTest::newRow("200 %") << 2.0 << QSize(185, 185) << 2;
    QTest::newRow("250 %") << 2.5 << QSize(185, 185) << 2;
}

void TestPixelFrame::evenOnEverySide()
{
    QFETCH(qreal, dpr);
    QFETCH(QSize, size);
    QFETCH(int, width);
    const QList<int> expected{width, width, width, width};

    PicturePane pane;
    pane.resize(size);
    pane.setFramed(true);
    QPalette pal = pane.palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pane.setPalette(pal);
    QCOMPARE(bands(pane, dpr), expected);

    ShapeWidget plate;
    plate.resize(size);
    plate.setForm(ShapeWidget::Rectangle);
    // With a fill, the dark run could go on past the border and be counted as part of it.
    plate.setFilled(false);
    plate.setBorderColor(Qt::black);
    QCOMPARE(bands(plate, dpr), expected);
}

QTEST_MAIN(TestPixelFrame)
#include "tst_PixelFrame.moc"
