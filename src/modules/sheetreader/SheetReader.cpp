// Reads a photo or a scan of the alignment sheet: the paper's four edges as lines fitted along
// each whole edge, the chessboard fields' corners, the lens's radial distortion and the view's
// perspective, and from them where the sheet's pattern landed on the paper. Built as a module
// of its own and loaded only when a photo is read, so that OpenCV never slows the start.
#include "model/page/SheetReaderModule.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

using Point = cv::Point2d;

struct Lens
{
    Point centre;
    double halfDiagonal = 1;
    double k1 = 0, k2 = 0;

    [[nodiscard]] Point undistort(Point p) const
    {
        const Point d = p - centre;
        const double r2 = (d.x * d.x + d.y * d.y) / (halfDiagonal * halfDiagonal);
        return centre + d * (1 + k1 * r2 + k2 * r2 * r2);
    }
    [[nodiscard]] Point distort(Point q) const
    {
        Point p = q;
        for (int i = 0; i < 30; ++i) {
            const Point d = p - centre;
            const double r2 = (d.x * d.x + d.y * d.y) / (halfDiagonal * halfDiagonal);
            p = centre + (q - centre) * (1.0 / (1 + k1 * r2 + k2 * r2 * r2));
        }
        return p;
    }
};

Point apply(const cv::Matx33d &h, Point p)
{
    const cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1);
    return {v[0] / v[2], v[1] / v[2]};
}

double sample(const cv::Mat &grey, double x, double y)
{
    x = std::clamp(x, 0.0, grey.cols - 1.001);
    y = std::clamp(y, 0.0, grey.rows - 1.001);
    const int x0 = int(x), y0 = int(y);
    const double fx = x - x0, fy = y - y0;
    const uchar *r0 = grey.ptr<uchar>(y0), *r1 = grey.ptr<uchar>(y0 + 1);
    return (r0[x0] * (1 - fx) + r0[x0 + 1] * fx) * (1 - fy) +
           (r1[x0] * (1 - fx) + r1[x0 + 1] * fx) * fy;
}

// A line a x + b y = c with (a, b) of unit length, fitted across the points (total least
// squares), and the points' distances from it.
struct Line
{
    double a = 0, b = 0, c = 0;
    [[nodiscard]] double distance(Point p) const { return a * p.x + b * p.y - c; }
};

Line fitLine(const std::vector<Point> &points)
{
    Point mean(0, 0);
    for (const Point &p : points)
        mean += p;
    mean *= 1.0 / double(points.size());
    double sxx = 0, sxy = 0, syy = 0;
    for (const Point &p : points) {
        const Point d = p - mean;
        sxx += d.x * d.x;
        sxy += d.x * d.y;
        syy += d.y * d.y;
    }
    // The normal is the direction of least spread.
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const double a = -std::sin(angle), b = std::cos(angle);
    return {a, b, a * mean.x + b * mean.y};
}

// Fitted twice: points far off the first line (a speck, a shadow) are left out of the second.
Line robustLine(const std::vector<Point> &points)
{
    Line line = fitLine(points);
    std::vector<double> off;
    for (const Point &p : points)
        off.push_back(std::abs(line.distance(p)));
    std::vector<double> sorted = off;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double limit = std::max(0.5, 4.0 * sorted[sorted.size() / 2]);
    std::vector<Point> kept;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (off[i] <= limit)
            kept.push_back(points[i]);
    return kept.size() >= 6 ? fitLine(kept) : line;
}

Point intersect(const Line &l, const Line &m)
{
    const double det = l.a * m.b - l.b * m.a;
    return {(l.c * m.b - l.b * m.c) / det, (l.a * m.c - l.c * m.a) / det};
}

struct Edge
{
    std::vector<Point> points; // in the photo
};

struct Reading
{
    const OrlenbySheetInput &in;
    cv::Mat grey;
    double background = 0, paper = 255;
    std::array<Point, 4> quad; // the sheet's corners, top-left first, clockwise
    std::array<Edge, 4> edges; // top, right, bottom, left
    double perMm = 1;          // photo pixels per millimetre, roughly
    double edgeWidth = 0;      // px
    std::vector<Point> corners, nominal;
    Lens lens;
};

int findSheet(Reading &r)
{
    const cv::Mat &grey = r.grey;
    const double scale = std::min(1.0, 1000.0 / std::max(grey.cols, grey.rows));
    cv::Mat small, mask;
    cv::resize(grey, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(5, 5), 0);
    // Nothing stands out (a dark room, the inside of a closed scanner): no sheet at all.
    cv::Scalar mean, spread;
    cv::meanStdDev(small, mean, spread);
    if (spread[0] < 12)
        return OrlenbySheetNoPaper;
    cv::threshold(small, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty())
        return OrlenbySheetNoPaper;
    const auto largest =
        std::max_element(contours.begin(), contours.end(), [](const auto &a, const auto &b) {
            return cv::contourArea(a) < cv::contourArea(b);
        });
    const double area = cv::contourArea(*largest);
    if (area < 0.08 * small.total())
        return OrlenbySheetNoPaper;
    cv::Mat inside = cv::Mat::zeros(small.size(), CV_8U);
    cv::drawContours(inside, contours, int(largest - contours.begin()), cv::Scalar(255),
                     cv::FILLED);
    r.background = cv::mean(small, ~inside)[0];
    // The paper's own white, not its print: the upper quarter of what lies inside.
    std::vector<uchar> values;
    for (int y = 0; y < small.rows; y += 2)
        for (int x = 0; x < small.cols; x += 2)
            if (inside.at<uchar>(y, x))
                values.push_back(small.at<uchar>(y, x));
    std::nth_element(values.begin(), values.begin() + long(values.size() * 3 / 4), values.end());
    r.paper = values[values.size() * 3 / 4];
    if (r.paper - r.background < 30)
        return OrlenbySheetNoPaper;

    int atBorder = 0;
    for (const cv::Point &p : *largest)
        if (p.x <= 1 || p.y <= 1 || p.x >= small.cols - 2 || p.y >= small.rows - 2)
            ++atBorder;
    if (atBorder > 2)
        return OrlenbySheetEdgeCut;

    std::vector<cv::Point> hull, quad;
    cv::convexHull(*largest, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (double share = 0.01; share <= 0.1 && quad.size() != 4; share += 0.01)
        cv::approxPolyDP(hull, quad, share * perimeter, true);
    if (quad.size() != 4 || area < 0.85 * cv::contourArea(quad))
        return OrlenbySheetNoPaper;
    std::array<Point, 4> q;
    for (int i = 0; i < 4; ++i)
        q[std::size_t(i)] = Point((quad[std::size_t(i)].x + 0.5) / scale - 0.5,
                                  (quad[std::size_t(i)].y + 0.5) / scale - 0.5);
    // Clockwise as the photo is seen (y down).
    double signedArea = 0;
    for (std::size_t i = 0; i < 4; ++i)
        signedArea += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    if (signedArea < 0)
        std::reverse(q.begin(), q.end());
    const auto side = [&](std::size_t i) { return cv::norm(q[(i + 1) % 4] - q[i]); };
    // A portrait sheet's top edge is a short one: two ways up, which the turn mark decides.
    const std::size_t first = side(0) + side(2) < side(1) + side(3) ? 0 : 1;
    const double w = r.in.paperWidth, h = r.in.paperHeight;
    const std::vector<cv::Point2f> paperCorners = {
        {0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    double darkness[2] = {};
    std::array<Point, 4> ways[2];
    for (std::size_t way = 0; way < 2; ++way) {
        std::vector<cv::Point2f> photo;
        for (std::size_t i = 0; i < 4; ++i) {
            ways[way][i] = q[(first + 2 * way + i) % 4];
            photo.emplace_back(ways[way][i]);
        }
        const cv::Matx33d toPhoto = cv::getPerspectiveTransform(paperCorners, photo);
        // How much of the mark's place and a few millimetres round it is dark: the printer's
        // shift and scale may have moved the mark there.
        int dark = 0, all = 0;
        const double reach = 6.0, size = r.in.turnSize + 2 * reach;
        for (double u = 0.5; u < size; u += 1.0)
            for (double v = 0.5; v < size; v += 1.0) {
                const Point p =
                    apply(toPhoto, Point(r.in.turnLeft - reach + u, r.in.turnTop - reach + v));
                dark += sample(grey, p.x, p.y) < (r.paper + r.background) / 2;
                ++all;
            }
        darkness[way] = double(dark) / all;
    }
    const std::size_t way = darkness[1] > darkness[0] ? 1 : 0;
    // The mark fills a quarter of the place looked at; half turned round, blank paper lies there.
    if (darkness[way] < 0.12 || darkness[way] - darkness[1 - way] < 0.08)
        return OrlenbySheetNoPattern;
    r.quad = ways[way];
    r.perMm = (side(0) + side(1) + side(2) + side(3)) / (2 * (w + h));
    return OrlenbySheetRead;
}

// Each edge found along lines across it: coming from the darker surface, the first rise to the
// paper's white, placed where the rise is steepest (the centroid of the slope), which no
// symmetric blur moves.
int findEdges(Reading &r)
{
    const double diagonal = std::hypot(r.grey.cols, r.grey.rows);
    const double reach = 0.025 * diagonal;
    const int across = 60;
    const int window = 10;
    std::vector<double> widths;
    for (std::size_t e = 0; e < 4; ++e) {
        const Point from = r.quad[e], to = r.quad[(e + 1) % 4];
        const Point along = (to - from) * (1.0 / cv::norm(to - from));
        const Point out(along.y, -along.x);
        const int length = int(2 * reach);
        std::vector<double> profile(static_cast<std::size_t>(length));
        for (int m = 0; m < across; ++m) {
            const Point base = from + (to - from) * (0.07 + 0.86 * m / (across - 1));
            for (int s = 0; s < length; ++s) {
                double sum = 0;
                for (int t = -2; t <= 2; t += 2) {
                    const Point p = base + out * (reach - s) + along * t;
                    sum += sample(r.grey, p.x, p.y);
                }
                profile[std::size_t(s)] = sum / 3;
            }
            const double outside = std::accumulate(profile.begin(), profile.begin() + 8, 0.0) / 8;
            const double middle = (outside + r.paper) / 2;
            int n = 0;
            while (n < length && profile[std::size_t(n)] < middle)
                ++n;
            if (n < window + 1 || n >= length - window - 1)
                continue;
            double weight = 0, moment = 0, steepest = 0;
            for (int i = n - window; i <= n + window; ++i) {
                const double g =
                    std::max(0.0, profile[std::size_t(i + 1)] - profile[std::size_t(i - 1)]);
                weight += g;
                moment += g * i;
                steepest = std::max(steepest, g / 2);
            }
            if (weight <= 0)
                continue;
            const double s = moment / weight;
            r.edges[e].points.push_back(base + out * (reach - s));
            widths.push_back((profile[std::size_t(n + window)] - profile[std::size_t(n - window)]) /
                             steepest);
        }
        if (int(r.edges[e].points.size()) < across / 2)
            return OrlenbySheetNoPaper;
    }
    std::nth_element(widths.begin(), widths.begin() + long(widths.size() / 2), widths.end());
    r.edgeWidth = widths[widths.size() / 2];
    if (r.edgeWidth / r.perMm > 1.0)
        return OrlenbySheetBlurred;
    return OrlenbySheetRead;
}

// Corners of the lines through each edge's points as the lens shows them.
std::array<Point, 4> sheetCorners(const Reading &r, const Lens &lens, std::array<Line, 4> *out)
{
    std::array<Line, 4> lines;
    for (std::size_t e = 0; e < 4; ++e) {
        std::vector<Point> points;
        for (const Point &p : r.edges[e].points)
            points.push_back(lens.undistort(p));
        lines[e] = robustLine(points);
    }
    std::array<Point, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = intersect(lines[(i + 3) % 4], lines[i]); // left and top meet top-left
    if (out)
        *out = lines;
    return corners;
}

cv::Matx33d paperToPhoto(const OrlenbySheetInput &in, const std::array<Point, 4> &corners)
{
    const double w = in.paperWidth, h = in.paperHeight;
    const std::vector<cv::Point2f> paper = {
        {0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    std::vector<cv::Point2f> photo(corners.begin(), corners.end());
    return cv::getPerspectiveTransform(paper, photo);
}

int findPattern(Reading &r)
{
    const cv::Matx33d toPhoto = paperToPhoto(r.in, sheetCorners(r, Lens{}, nullptr));
    const cv::Matx33d toPaper = toPhoto.inv();
    for (int f = 0; f < r.in.fieldCount; ++f) {
        const OrlenbySheetField &field = r.in.fields[f];
        const double sq = r.in.square;
        const double margin = 10.0; // the printer's shift and, far out, its scale
        std::vector<cv::Point2f> outline;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
                outline.emplace_back(apply(
                    toPhoto, Point(field.left - margin + (field.columns * sq + 2 * margin) * i / 4,
                                   field.top - margin + (field.rows * sq + 2 * margin) * j / 4)));
        const cv::Rect box = cv::boundingRect(outline) & cv::Rect(0, 0, r.grey.cols, r.grey.rows);
        if (box.width < 20 || box.height < 20)
            return OrlenbySheetNoPattern;
        const Point a = apply(toPhoto, Point(field.left, field.top));
        const Point b = apply(toPhoto, Point(field.left + sq, field.top + sq));
        const double squarePx = cv::norm(b - a) / std::sqrt(2.0);
        // The search is quickest with squares of some twenty pixels; the corners are then
        // placed on the whole photo.
        const double scale = std::min(1.0, 22.0 / squarePx);
        cv::Mat part;
        cv::resize(r.grey(box), part, cv::Size(), scale, scale, cv::INTER_AREA);
        const cv::Size inner(field.columns - 1, field.rows - 1);
        std::vector<cv::Point2f> found;
        if (!cv::findChessboardCornersSB(part, inner, found, cv::CALIB_CB_NORMALIZE_IMAGE) &&
            !cv::findChessboardCornersSB(part, inner, found,
                                         cv::CALIB_CB_NORMALIZE_IMAGE | cv::CALIB_CB_EXHAUSTIVE))
            return OrlenbySheetNoPattern;
        if (int(found.size()) != inner.area())
            return OrlenbySheetNoPattern;
        for (cv::Point2f &p : found)
            p = cv::Point2f(float((p.x + 0.5) / scale - 0.5 + box.x),
                            float((p.y + 0.5) / scale - 0.5 + box.y));
        const auto at = [&](int i, int j) -> Point {
            return apply(toPaper, Point(found[std::size_t(j * inner.width + i)]));
        };
        const bool rowsBack = (at(inner.width - 1, 0) - at(0, 0)).x < 0;
        const bool columnsBack = (at(0, inner.height - 1) - at(0, 0)).y < 0;
        if (std::abs((at(inner.width - 1, 0) - at(0, 0)).y) >
            std::abs((at(inner.width - 1, 0) - at(0, 0)).x))
            return OrlenbySheetNoPattern;
        const int window = std::clamp(int(squarePx * 0.3), 3, 15);
        cv::cornerSubPix(
            r.grey, found, cv::Size(window, window), cv::Size(-1, -1),
            cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 40, 0.005));
        for (int j = 0; j < inner.height; ++j)
            for (int i = 0; i < inner.width; ++i) {
                const int fi = rowsBack ? inner.width - 1 - i : i;
                const int fj = columnsBack ? inner.height - 1 - j : j;
                r.corners.emplace_back(found[std::size_t(fj * inner.width + fi)]);
                r.nominal.emplace_back(field.left + (i + 1) * sq, field.top + (j + 1) * sq);
            }
    }
    return OrlenbySheetRead;
}

// How far the corners lie from a plane seen in perspective and the edges from straight lines,
// in millimetres, with this lens.
std::vector<double> misfit(const Reading &r, const Lens &lens, cv::Matx33d *toSheet = nullptr)
{
    std::vector<cv::Point2d> photo, sheet(r.nominal.begin(), r.nominal.end());
    for (const Point &p : r.corners)
        photo.push_back(lens.undistort(p));
    cv::Mat h = cv::findHomography(photo, sheet, 0);
    std::vector<double> residuals;
    if (h.empty())
        return std::vector<double>(2 * r.corners.size() + 4 * 60, 1e3);
    const cv::Matx33d g(h);
    if (toSheet)
        *toSheet = g;
    for (std::size_t i = 0; i < photo.size(); ++i) {
        const Point d = apply(g, photo[i]) - Point(sheet[i]);
        residuals.push_back(d.x);
        residuals.push_back(d.y);
    }
    for (const Edge &edge : r.edges) {
        std::vector<Point> points;
        for (const Point &p : edge.points)
            points.push_back(lens.undistort(p));
        const Line line = fitLine(points);
        for (std::size_t i = 0; i < 60; ++i)
            residuals.push_back(i < points.size() ? line.distance(points[i]) / r.perMm : 0.0);
    }
    return residuals;
}

double sumOfSquares(const std::vector<double> &v)
{
    double sum = 0;
    for (double x : v)
        sum += x * x;
    return sum;
}

// The two radial terms that make the corners a plane in perspective and the edges straight,
// by Gauss-Newton steps on numerical derivatives.
void fitLens(Reading &r)
{
    Lens lens = r.lens;
    std::vector<double> now = misfit(r, lens);
    double cost = sumOfSquares(now);
    for (int step = 0; step < 12; ++step) {
        const double h = 1e-5;
        Lens l1 = lens, l2 = lens;
        l1.k1 += h;
        l2.k2 += h;
        const std::vector<double> d1 = misfit(r, l1), d2 = misfit(r, l2);
        double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            const double j1 = (d1[i] - now[i]) / h, j2 = (d2[i] - now[i]) / h;
            a11 += j1 * j1;
            a12 += j1 * j2;
            a22 += j2 * j2;
            b1 -= j1 * now[i];
            b2 -= j2 * now[i];
        }
        const double det = a11 * a22 - a12 * a12;
        if (std::abs(det) < 1e-30)
            break;
        double dk1 = (b1 * a22 - b2 * a12) / det, dk2 = (a11 * b2 - a12 * b1) / det;
        bool better = false;
        for (int halve = 0; halve < 6 && !better; ++halve, dk1 /= 2, dk2 /= 2) {
            Lens trial = lens;
            trial.k1 += dk1;
            trial.k2 += dk2;
            std::vector<double> t = misfit(r, trial);
            const double c = sumOfSquares(t);
            if (c < cost) {
                lens = trial;
                now = std::move(t);
                cost = c;
                better = true;
            }
        }
        // Done when no step helps or the one taken moved the lens by next to nothing.
        if (!better || (std::abs(dk1) < 1e-7 && std::abs(dk2) < 1e-7))
            break;
    }
    r.lens = lens;
}

int read(const OrlenbySheetInput &in, OrlenbySheetOutput &out)
{
    Reading r{
        in,
        cv::Mat(in.height, in.width, CV_8U, const_cast<uchar *>(in.pixels), std::size_t(in.stride)),
        0,
        255,
        {},
        {},
        1,
        0,
        {},
        {},
        {}};
    r.lens.centre = Point((in.width - 1) / 2.0, (in.height - 1) / 2.0);
    r.lens.halfDiagonal = std::hypot(in.width, in.height) / 2;
    if (const int status = findSheet(r))
        return status;
    if (const int status = findEdges(r))
        return status;
    out.edgeWidthMm = r.edgeWidth / r.perMm;
    if (const int status = findPattern(r))
        return status;
    fitLens(r);
    cv::Matx33d toSheet;
    misfit(r, r.lens, &toSheet);

    std::array<Line, 4> lines;
    const std::array<Point, 4> corners = sheetCorners(r, r.lens, &lines);
    const cv::Matx33d toPhoto = paperToPhoto(in, corners);
    const cv::Matx33d toPaper = toPhoto.inv();

    // The sheet's size measured in its own pattern's millimetres.
    const auto onSheet = [&](std::size_t i) { return apply(toSheet, corners[i]); };
    out.paperMm[0] = (cv::norm(onSheet(1) - onSheet(0)) + cv::norm(onSheet(2) - onSheet(3))) / 2;
    out.paperMm[1] = (cv::norm(onSheet(3) - onSheet(0)) + cv::norm(onSheet(2) - onSheet(1))) / 2;

    // From the sheet as meant to the paper as found: the printer's error, least squares.
    const int n = int(r.corners.size());
    cv::Mat a(2 * n, 6, CV_64F, cv::Scalar(0)), b(2 * n, 1, CV_64F);
    for (int i = 0; i < n; ++i) {
        const Point s = r.nominal[std::size_t(i)];
        const Point p = apply(toPaper, r.lens.undistort(r.corners[std::size_t(i)]));
        double *row = a.ptr<double>(2 * i);
        row[0] = s.x;
        row[1] = s.y;
        row[2] = 1;
        row = a.ptr<double>(2 * i + 1);
        row[3] = s.x;
        row[4] = s.y;
        row[5] = 1;
        b.at<double>(2 * i) = p.x;
        b.at<double>(2 * i + 1) = p.y;
    }
    cv::Mat x;
    cv::solve(a, b, x, cv::DECOMP_SVD);
    const cv::Mat residual = a * x - b;
    out.fitMm = std::sqrt(residual.dot(residual) / n);
    for (int i = 0; i < 6; ++i)
        out.affine[i] = x.at<double>(i);
    out.k1 = r.lens.k1;
    out.k2 = r.lens.k2;
    for (int i = 0; i < 9; ++i)
        out.homography[i] = toPhoto(i / 3, i % 3);
    out.centre[0] = r.lens.centre.x;
    out.centre[1] = r.lens.centre.y;
    out.halfDiagonal = r.lens.halfDiagonal;
    for (std::size_t e = 0; e < 4; ++e)
        for (int i = 0; i < OrlenbySheetEdgePoints; ++i) {
            const Point p =
                r.lens.distort(corners[e] + (corners[(e + 1) % 4] - corners[e]) *
                                                (double(i) / (OrlenbySheetEdgePoints - 1)));
            out.edges[e][i][0] = p.x;
            out.edges[e][i][1] = p.y;
        }
    out.cornerCount = std::min(n, int(OrlenbySheetMostCorners));
    for (int i = 0; i < out.cornerCount; ++i) {
        out.corners[i][0] = r.corners[std::size_t(i)].x;
        out.corners[i][1] = r.corners[std::size_t(i)].y;
    }
    const double wrongBy = std::max(std::abs(out.paperMm[0] / in.paperWidth - 1),
                                    std::abs(out.paperMm[1] / in.paperHeight - 1));
    if (wrongBy > 0.035)
        return OrlenbySheetWrongPaper;
    if (out.fitMm > 0.3)
        return OrlenbySheetInconsistent;
    return OrlenbySheetRead;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
orlenby_read_sheet(const OrlenbySheetInput *input, OrlenbySheetOutput *output)
{
    *output = OrlenbySheetOutput{};
    if (!input || input->version != OrlenbySheetApiVersion || !input->pixels || input->width < 16 ||
        input->height < 16 || input->fieldCount < 1)
        return output->status = OrlenbySheetNoPaper;
    try {
        output->status = read(*input, *output);
    } catch (const cv::Exception &) {
        output->status = OrlenbySheetNoPattern;
    }
    return output->status;
}
