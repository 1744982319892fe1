#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

// A label sheet drawn to scale: the paper, and each label as a numbered circle with its hole;
// the marked labels filled, the used ones greyed. Shows nothing without a sheet.
class SheetDrawing : public QWidget
{
    Q_OBJECT

public:
    explicit SheetDrawing(QWidget *parent = nullptr);

    // places: each label's square on the paper, mm; hole: its diameter, none for full face.
    void setSheet(QSizeF paper, const QList<QRectF> &places, std::optional<double> hole);
    void clear();
    // Label numbers from 1.
    void setMarked(const QList<int> &labels);
    void setUsed(const QList<int> &labels);
    [[nodiscard]] const QList<int> &marked() const { return mMarked; }
    [[nodiscard]] const QList<QRectF> &places() const { return mPlaces; }

    [[nodiscard]] QSize sizeHint() const override { return {180, 250}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {90, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF mPaper;
    QList<QRectF> mPlaces;
    std::optional<double> mHole;
    QList<int> mMarked, mUsed;
};
