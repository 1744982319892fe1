/*
 * Turns a photo or scan of the alignment sheet into the four distances a ruler would give. read()
 * chooses a size, has the file decoded and passes the picture to readPicture(), which describes
 * the expected pattern to a reader function in a separately loaded module and converts its output
 * to readings, or its status to a sentence for the user. annotated() draws such a Result. Edges,
 * corners and marks are in pixels of Result::picture, so they only make sense together with that
 * picture and not with the file's full size.
 */
#include "model/page/SheetPhoto.h"

#include "model/page/AlignmentSheet.h"
#include "model/page/SheetReaderModule.h"
#include "model/pictures/PictureBudget.h"
#include "model/pictures/PictureLoader.h"
#include "platform/Logging.h"
#include "platform/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Either read is set, or problem holds the reason for the message.
struct Module
{
    OrlenbyReadSheet read = nullptr;
    QString problem;
};

// Loaded once, on the first photo; it stays loaded.
const Module &module()
{
    // A static local is initialised once, and a failed load is remembered as well: later calls
    // return the same problem without trying again.
    static const Module loaded = [] {
        Module m;
        // The cast is unchecked: the exported function must have exactly the signature of
        // OrlenbyReadSheet.
        m.read = reinterpret_cast<OrlenbyReadSheet>(
            SheetPhoto::moduleFunction(u"orlenby-sheetreader"_s, "orlenby_read_sheet", &m.problem));
        return m;
    }();
    return loaded;
}

// One decimal in the user's number format, so 215.9 may read 215,9.
QString mm(double value)
{
    return QLocale().toString(value, 'f', 1);
}

// For any status but OrlenbySheetRead. Only the wrong paper case uses out, whose paperMm must be
// set by then; the default covers OrlenbySheetInconsistent and any status not listed.
QString sentence(int status, QSizeF paper, const OrlenbySheetOutput &out)
{
    switch (status) {
    case OrlenbySheetNoPaper:
        return u"No sheet of paper was found in the photo: lay the printed alignment sheet on a "
               "darker surface and take the photo from straight above, the sheet filling most of "
               "the picture."_s;
    case OrlenbySheetEdgeCut:
        return u"All four edges of the paper must be in the photo: take it again from a little "
               "further away, with some of the darker surface showing all round the sheet."_s;
    case OrlenbySheetBlurred:
        return u"The photo is too blurred to measure: hold the camera still, let it focus on the "
               "sheet and take the photo in good, even light."_s;
    case OrlenbySheetNoPattern:
        return u"The alignment sheet's chessboard fields were not all found: print the sheet "
               "again from this version of Orlenby, make sure nothing lies on it or shades it, "
               "and take the photo in even light."_s;
    case OrlenbySheetWrongPaper:
        return u"The sheet in the photo is on paper of %1 by %2 mm, not the %3 by %4 mm of the "
               "paper this printer prints on: print the alignment sheet on this paper and "
               "photograph "
               "that."_s.arg(mm(out.paperMm[0]), mm(out.paperMm[1]), mm(paper.width()),
                             mm(paper.height()));
    default:
        return u"The sheet in the photo does not measure true (it may not lie flat, or it is "
               "creased): lay it flat, photograph it from straight above and try again."_s;
    }
}

// Takes a point on the paper (mm) to its pixel in the photo: first the homography with its
// perspective division by z, then the lens's distortion. The distortion formula runs from photo to
// corrected point and has no simple inverse, so p is found by repeated substitution.
QPointF onPhoto(const OrlenbySheetOutput &out, QPointF paper)
{
    const double *h = out.homography;
    const double z = h[6] * paper.x() + h[7] * paper.y() + h[8];
    const QPointF q((h[0] * paper.x() + h[1] * paper.y() + h[2]) / z,
                    (h[3] * paper.x() + h[4] * paper.y() + h[5]) / z);
    // The lens's distortion put back: the photo point whose correction is q.
    const QPointF c(out.centre[0], out.centre[1]);
    // Starts from the corrected point and divides by the factor at the latest guess. With q 500
    // pixels from the centre, halfDiagonal 1000, k1 -0.1 and k2 0, the distance goes 500, 512.8,
    // 513.5 and settles there. With both factors 0 the first pass already gives q.
    QPointF p = q;
    for (int i = 0; i < 30; ++i) {
        const QPointF d = p - c;
        const double r2 = (d.x() * d.x() + d.y() * d.y()) / (out.halfDiagonal * out.halfDiagonal);
        p = c + (q - c) / (1 + out.k1 * r2 + out.k2 * r2 * r2);
    }
    return p;
}

// The upright size of a picture from its header, when Qt's readers know it.
QSize uprightSize(const QString &path)
{
    // QImageReader::size() does not decode the pixels and ignores the EXIF turn even with auto
    // transform set, so the sides are swapped by hand. The Rotate90 bit is also part of the 270
    // degree and the mirrored quarter turns: 6000x4000 so marked becomes 4000x6000. An unknown
    // size stays invalid, which read() handles.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

} // namespace

// Has to come before the first photo is read or moduleProblem() is asked, since module() keeps the
// outcome of its first load.
void SheetPhoto::setModuleFolder(const QString &folder)
{
    ProgramModules::setFolder(folder);
}

QFunctionPointer SheetPhoto::moduleFunction(const QString &name, const char *function,
                                            QString *problem)
{
    return ProgramModules::function(name, function, problem);
}

// Loads the module if that has not happened yet.
QString SheetPhoto::moduleProblem()
{
    return module().problem;
}

SheetPhoto::Result SheetPhoto::read(const QString &path, QSizeF paper)
{
    // Reduced with its proportions kept: a stretched photo would bend the lens's circles.
    const QSize size = uprightSize(path);
    // The square stands when the header gives no size. Otherwise 6000x4000 becomes 4800x3200, and
    // a photo within the limit keeps its own size, as enlarging would add no detail.
    QSize target(largestSide, largestSide);
    if (size.isValid() && std::max(size.width(), size.height()) > largestSide)
        target = size.scaled(largestSide, largestSide, Qt::KeepAspectRatio);
    else if (size.isValid())
        target = size;
    QString error;
    const QImage picture = PictureLoader::reduced(path, target, PictureBudget::window(), error);
    if (picture.isNull()) {
        Result result;
        result.error = u"The photo cannot be read: %1."_s.arg(error);
        return result;
    }
    return readPicture(picture, paper);
}

// Measures in stages: the paper must have a pattern, the module must load, the sheet is tried as
// the expected paper and, if it does not agree, as other common ones. The picture and whatever was
// found are kept on failure too, so annotated() can show them beside the error.
SheetPhoto::Result SheetPhoto::readPicture(const QImage &picture, QSizeF paper)
{
    Result result;
    // One byte a pixel, as the reader takes it. Result owns this picture, and the input below
    // points into its pixels.
    result.picture = picture.convertToFormat(QImage::Format_Grayscale8);
    // Checked before module(), so such paper does not cause the module to be loaded.
    if (!AlignmentSheet::hasPattern(paper)) {
        result.error =
            u"On paper of %1 by %2 mm the alignment sheet has no pattern for a camera "
            "to read: measure it with a ruler."_s.arg(mm(paper.width()), mm(paper.height()));
        return result;
    }
    const Module &reader = module();
    if (!reader.read) {
        result.error = u"Photos cannot be read: %1. Reinstall Orlenby, or measure the sheet with "
                       "a ruler."_s.arg(reader.problem);
        return result;
    }
    // The input holds a bare pointer to this vector's data, so it must stay alive and unchanged
    // until the last reader call.
    std::vector<OrlenbySheetField> fields;
    for (const AlignmentSheet::Field &f : AlignmentSheet::patternFields(paper))
        fields.push_back({f.topLeft.x(), f.topLeft.y(), f.columns, f.rows});
    const QRectF turn = AlignmentSheet::turnMark(paper);
    // Filled by position, so the values must follow the order of OrlenbySheetInput's members. The
    // stride is passed because QImage pads rows to 4 bytes: a row 4001 pixels wide takes 4004.
    const OrlenbySheetInput in{OrlenbySheetApiVersion,
                               result.picture.constBits(),
                               result.picture.width(),
                               result.picture.height(),
                               int(result.picture.bytesPerLine()),
                               paper.width(),
                               paper.height(),
                               AlignmentSheet::patternSquare,
                               fields.data(),
                               int(fields.size()),
                               turn.left(),
                               turn.top(),
                               turn.width()};
    // Over 9 KB of arrays, so kept off the stack. make_unique also zeroes it, so cornerCount is 0
    // if the reader returns without filling it.
    const auto out = std::make_unique<OrlenbySheetOutput>();
    int status = reader.read(&in, out.get());
    // Only these two statuses mean that a sheet was found but did not match. The retries write to
    // an output of their own, so the edges and corners of the first attempt survive for the
    // picture.
    if (status == OrlenbySheetInconsistent || status == OrlenbySheetWrongPaper) {
        // The sheet may have been printed for another paper: its pattern then lies elsewhere.
        const auto other = std::make_unique<OrlenbySheetOutput>();
        for (const QPageSize::PageSizeId id :
             {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3}) {
            const QSizeF size = QPageSize(id).size(QPageSize::Millimeter);
            // Skips the paper already tried, with 1 mm of tolerance for rounded sizes: 210 by 297
            // skips A4, while Letter, 215.9 wide, is still tried.
            if (std::abs(size.width() - paper.width()) < 1 &&
                std::abs(size.height() - paper.height()) < 1)
                continue;
            std::vector<OrlenbySheetField> otherFields;
            for (const AlignmentSheet::Field &f : AlignmentSheet::patternFields(size))
                otherFields.push_back({f.topLeft.x(), f.topLeft.y(), f.columns, f.rows});
            const QRectF otherTurn = AlignmentSheet::turnMark(size);
            // The copy keeps the pixels and the sizes of the square and the turn mark; everything
            // that depends on the paper is replaced below.
            OrlenbySheetInput again = in;
            again.paperWidth = size.width();
            again.paperHeight = size.height();
            again.fields = otherFields.data();
            again.fieldCount = int(otherFields.size());
            again.turnLeft = otherTurn.left();
            again.turnTop = otherTurn.top();
            // A clean read as another paper proves which sheet this is, so its nominal size
            // replaces the measured one in the message. If none matches, the first status and size
            // stand.
            if (reader.read(&again, other.get()) == OrlenbySheetRead) {
                status = OrlenbySheetWrongPaper;
                out->paperMm[0] = size.width();
                out->paperMm[1] = size.height();
                break;
            }
        }
    }
    qCDebug(lcAlignment,
            "sheet photo %dx%d: status %d, k1 %.4f k2 %.4f, fit %.3f mm, edges %.2f mm soft, "
            "%d corners",
            result.picture.width(), result.picture.height(), status, out->k1, out->k2, out->fitMm,
            out->edgeWidthMm, out->cornerCount);
    for (int i = 0; i < out->cornerCount; ++i)
        result.corners << QPointF(out->corners[i][0], out->corners[i][1]);
    // With the other statuses the edges are left out, and annotated() draws none.
    if (status == OrlenbySheetRead || status == OrlenbySheetWrongPaper ||
        status == OrlenbySheetInconsistent) {
        for (const auto &edge : out->edges) {
            QPolygonF line;
            for (const auto &point : edge)
                line << QPointF(point[0], point[1]);
            result.edges << line;
        }
    }
    if (status != OrlenbySheetRead) {
        result.error = sentence(status, paper, *out);
        return result;
    }
    // The affine map leads from where a point was meant to print to where it lies on the paper.
    // With {1, 0, 0.5, 0, 1, -0.3} a cross meant for (20, 30) lands at (20.5, 29.7).
    const double *a = out->affine;
    const auto lands = [a](QPointF p) {
        return QPointF(a[0] * p.x() + a[1] * p.y() + a[2], a[3] * p.x() + a[4] * p.y() + a[5]);
    };
    const QPointF markA = lands(AlignmentSheet::markA(paper));
    const QPointF markB = lands(AlignmentSheet::markB(paper));
    // Distances from the paper's left and top edges: x and y of the first cross, then of the
    // second.
    result.readings = {markA.x(), markA.y(), markB.x(), markB.y()};
    // onPhoto() takes positions on the real paper, so it gets the landed points and not the
    // designed ones.
    result.markA = onPhoto(*out, markA);
    result.markB = onPhoto(*out, markB);
    result.k1 = out->k1;
    result.k2 = out->k2;
    result.fitMm = out->fitMm;
    return result;
}

QImage SheetPhoto::annotated(const Result &result, QSize limit)
{
    if (result.picture.isNull())
        return {};
    // Fits limit in both directions, and enlarges a smaller picture too. 4800x3200 in 1200x1200
    // gives 1200x800.
    const QSize size = result.picture.size().scaled(limit, Qt::KeepAspectRatio);
    // The target already has the right proportions, so they are not worked out again. RGB32 is
    // needed because a grey image cannot hold the coloured lines.
    QImage image = result.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    const double scale = double(size.width()) / result.picture.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, drawing uses the measured picture's pixels, so found points need no
    // conversion. Pen widths and radii are multiplied by px to keep their size on screen: at scale
    // 0.25, px is 4 and a pen of 2 * px shows 2 pixels wide.
    painter.scale(scale, scale);
    const double px = 1.0 / scale; // one pixel of the picture shown
    painter.setPen(QPen(QColor(0, 170, 255), 2 * px));
    for (const QPolygonF &edge : result.edges)
        painter.drawPolyline(edge);
    painter.setPen(QPen(QColor(255, 140, 0), 1.5 * px));
    for (const QPointF &corner : result.corners)
        painter.drawEllipse(corner, 3 * px, 3 * px);
    // The marks are set only by a successful reading; otherwise both would be drawn at the
    // top-left corner.
    if (result.ok()) {
        painter.setPen(QPen(QColor(220, 0, 0), 2 * px));
        for (const QPointF &mark : {result.markA, result.markB}) {
            painter.drawLine(mark - QPointF(12 * px, 0), mark + QPointF(12 * px, 0));
            painter.drawLine(mark - QPointF(0, 12 * px), mark + QPointF(0, 12 * px));
            painter.drawEllipse(mark, 8 * px, 8 * px);
        }
    }
    return image;
}
