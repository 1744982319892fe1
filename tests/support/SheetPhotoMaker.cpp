/*
 * Makes a synthetic grey photo by working backwards from it: for points of the photo, Camera finds
 * the paper point seen there, and the sheet painted by printedSheet() is sampled at that place.
 * Lighting, surface, blur and noise are then applied to the sampled picture in floating point, and
 * rounded to bytes last. writeJpeg() is a separate step that can store the pixels turned, with an
 * EXIF tag to match.
 */
#include "SheetPhotoMaker.h"

#include "model/page/AlignmentSheet.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTransform>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double perMm = 16.0; // the printed sheet's pixels per millimetre
constexpr int grid = 8;        // the photo's mapping is computed every so many pixels

// Paints the sheet at 16 pixels per millimetre, so 210 x 297 mm becomes 3360 x 4752 pixels. The
// printer's error is in the painter's transform and thus moves everything drawn under it; it must
// stay the same mapping as lands().
QImage printedSheet(const SheetPhotoRecipe &recipe)
{
    QImage sheet(qRound(recipe.paper.width() * perMm), qRound(recipe.paper.height() * perMm),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    // The printer's error, then millimetres to pixels.
    painter.setTransform(QTransform(recipe.sx, 0, recipe.skew, recipe.sy, recipe.dx, recipe.dy) *
                         QTransform::fromScale(perMm, perMm));
    if (recipe.blank) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 40, 40));
        for (int line = 0; line < 40; ++line)
            painter.drawRect(QRectF(25, 30 + line * 6.2, 120 + (line * 37) % 40, 2.5));
    } else {
        AlignmentSheet::paint(painter, 1.0, recipe.paper, u"Test printer"_s, QDate(2027, 1, 4));
    }
    if (recipe.blot) {
        // Drops the printer's error, so the blot lies in true paper millimetres.
        painter.setTransform(QTransform::fromScale(perMm, perMm));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 55, 50));
        painter.drawEllipse(QPointF(recipe.paper.width() / 2, recipe.paper.height() - 88), 45, 55);
    }
    painter.end();
    return sheet.convertToFormat(QImage::Format_Grayscale8);
}

// A pinhole camera looking along z: r turns paper axes into camera axes and t is the sheet's
// middle as the camera sees it, in mm. With the default recipe f is 0.85 * 4000 = 3400 pixels and
// the distance 3400 * 297 / (0.85 * 4000) = 297 mm, so the sheet's height covers 3400 of 4000
// pixels.
struct Camera
{
    cv::Matx33d r;
    cv::Vec3d t;
    double f, cx, cy, halfDiagonal, k;

    explicit Camera(const SheetPhotoRecipe &recipe)
    {
        const double turn = recipe.turn * M_PI / 180, tilt = recipe.tilt * M_PI / 180,
                     axis = recipe.tiltAxis * M_PI / 180;
        const cv::Matx33d z(std::cos(turn), -std::sin(turn), 0, std::sin(turn), std::cos(turn), 0,
                            0, 0, 1);
        cv::Matx33d lean;
        cv::Rodrigues(cv::Vec3d(std::cos(axis), std::sin(axis), 0) * tilt, lean);
        // The sheet is first turned in its own plane, then leaned; the other order would turn the
        // lean's axis too.
        r = lean * z;
        f = 0.85 * std::max(recipe.photo.width(), recipe.photo.height());
        cx = (recipe.photo.width() - 1) / 2.0;
        cy = (recipe.photo.height() - 1) / 2.0;
        // Scales the radius to 1 at the photo's corners, so k is the relative shift there.
        halfDiagonal = std::hypot(recipe.photo.width(), recipe.photo.height()) / 2;
        k = recipe.distortion;
        // fill: the sheet's long side over the photo's long side.
        t = cv::Vec3d(recipe.offset.x(), recipe.offset.y(),
                      f * recipe.paper.height() /
                          (recipe.fill * std::max(recipe.photo.width(), recipe.photo.height())));
    }

    // The paper point (mm from the sheet's middle) a photo pixel shows.
    [[nodiscard]] cv::Point2d paperAt(double px, double py) const
    {
        // Out of the lens: the ideal pixel whose distorted place is (px, py).
        double x = px, y = py;
        // The distortion has no simple inverse, so each round divides by the factor found at the
        // last estimate. For k = 0.02 at a corner the radius goes 1, 0.9804, 0.9811 and settles;
        // with k = 0 the first round is exact.
        for (int i = 0; i < 8; ++i) {
            const double r2 =
                ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (halfDiagonal * halfDiagonal);
            x = cx + (px - cx) / (1 + k * r2);
            y = cy + (py - cy) / (1 + k * r2);
        }
        const cv::Vec3d ray((x - cx) / f, (y - cy) / f, 1);
        const cv::Vec3d normal = r * cv::Vec3d(0, 0, 1);
        // Where the ray meets the paper's plane: along * ray - t must be perpendicular to the
        // normal. The transposed rotation, which is its inverse, then brings that point into paper
        // axes.
        const double along = normal.dot(t) / normal.dot(ray);
        const cv::Vec3d local = r.t() * (ray * along - t);
        return {local[0], local[1]};
    }
};

} // namespace

QPointF SheetPhotoMaker::lands(const SheetPhotoRecipe &recipe, QPointF p)
{
    return {recipe.sx * p.x() + recipe.skew * p.y() + recipe.dx, recipe.sy * p.y() + recipe.dy};
}

QImage SheetPhotoMaker::make(const SheetPhotoRecipe &recipe)
{
    const QImage sheet = printedSheet(recipe);
    // Wraps the sheet's pixels without copying, so sheet must outlive source.
    const cv::Mat source(sheet.height(), sheet.width(), CV_8U,
                         const_cast<uchar *>(sheet.constBits()), std::size_t(sheet.bytesPerLine()));
    const Camera camera(recipe);
    // The photo's sides should be multiples of grid, as 3000 / 8 = 375 is; a remainder would be
    // cut off here and the map stretched over it by the resize.
    const int gw = recipe.photo.width() / grid, gh = recipe.photo.height() / grid;
    cv::Mat mapX(gh, gw, CV_32F), mapY(gh, gw, CV_32F);
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) {
            // Taken at the middle of each 8-pixel cell, 3.5 for the first, because that is where
            // cv::resize places a coarse sample when it enlarges the maps.
            const cv::Point2d p =
                camera.paperAt(grid * i + (grid - 1) / 2.0, grid * j + (grid - 1) / 2.0);
            // A sheet pixel's centre is half a pixel in from its top-left corner.
            mapX.at<float>(j, i) = float((p.x + recipe.paper.width() / 2) * perMm - 0.5);
            mapY.at<float>(j, i) = float((p.y + recipe.paper.height() / 2) * perMm - 0.5);
        }
    const cv::Size size(recipe.photo.width(), recipe.photo.height());
    cv::resize(mapX, mapX, size, 0, 0, cv::INTER_LINEAR);
    cv::resize(mapY, mapY, size, 0, 0, cv::INTER_LINEAR);
    cv::Mat photo;
    cv::remap(source, photo, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    // The paper white, the surface dark: the border above marks what is not paper.
    cv::Mat paperMask;
    {
        // An all-white sheet sent through the same maps gives the share of paper in each pixel,
        // with in-between values along the edges.
        cv::Mat ones(source.size(), CV_8U, cv::Scalar(255));
        cv::remap(ones, paperMask, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                  cv::Scalar(0));
    }
    // Uneven light: brighter to the right and the bottom.
    cv::Mat light = (cv::Mat_<float>(2, 2) << 0.82f, 0.95f, 0.87f, 1.0f);
    cv::resize(light, light, size, 0, 0, cv::INTER_LINEAR);
    cv::Mat value, cover;
    photo.convertTo(value, CV_32F);
    paperMask.convertTo(cover, CV_32F, 1.0 / 255);
    cv::Mat surface(size, CV_32F, cv::Scalar(45));
    value = value.mul(light) * 0.95;
    // Blends paper and surface by that share. White paper in the bottom right corner is 255 * 1.0
    // * 0.95 = 242, the surface 45, and a pixel half on each about 144, before the scene's light
    // scales them.
    value = (value.mul(cover) + surface.mul(1 - cover)) * recipe.light;
    // Blurred before the noise is added, so the grain stays sharp from pixel to pixel. The empty
    // size lets OpenCV derive the kernel from sigma, which must then be above zero.
    if (recipe.blur > 0)
        cv::GaussianBlur(value, value, cv::Size(0, 0), recipe.blur);
    cv::Mat noise(size, CV_32F);
    cv::RNG random(recipe.seed);
    random.fill(noise, cv::RNG::NORMAL, 0, recipe.noise);
    value += noise;
    QImage result(recipe.photo, QImage::Format_Grayscale8);
    // Shares result's memory; convertTo() keeps it because size and type already match, and clamps
    // values to 0 to 255.
    cv::Mat out(size, CV_8U, result.bits(), std::size_t(result.bytesPerLine()));
    value.convertTo(out, CV_8U);
    return result;
}

bool SheetPhotoMaker::writeJpeg(const QImage &picture, const QString &path, int quality,
                                int orientation)
{
    // The pixels as a camera that records its turn in EXIF stores them.
    QTransform stored;
    // The inverse of the turn a reader will make: for 6 it turns a quarter clockwise, so the
    // pixels are stored a quarter anticlockwise and a 3000 x 4000 picture becomes 4000 x 3000.
    if (orientation == 6)
        stored.rotate(-90);
    else if (orientation == 3)
        stored.rotate(180);
    else if (orientation == 8)
        stored.rotate(90);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.transformed(stored)
                 .convertToFormat(QImage::Format_RGB888)
                 .save(&buffer, "JPEG", quality))
            return false;
    }
    if (orientation != 1) {
        // APP1 "Exif": a big-endian TIFF header and one entry, Orientation (0x0112), a SHORT.
        const char exif[] = {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
                             8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, char(orientation),
                             0,   0,   0,   0,    0,    0};
        QByteArray segment("\xff\xe1", 2);
        // A segment's length counts its own two bytes but not the marker: 32 + 2 = 34, high byte
        // first.
        const int length = int(sizeof exif) + 2;
        segment.append(char(length >> 8)).append(char(length & 0xff));
        segment.append(exif, sizeof exif);
        // Right after the two-byte start-of-image marker, ahead of the encoder's own segments.
        jpeg.insert(2, segment);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}
