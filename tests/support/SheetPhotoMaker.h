#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

// Photos of the alignment sheet as a printer with a known error prints it and a camera sees it:
// the sheet painted by the program through that error, laid on a dark surface, seen by a
// pinhole camera tilted and turned, through a lens with radial distortion, then blurred, given
// noise from a fixed seed and uneven light. Written as JPEG (optionally with an EXIF turn) or
// PNG by the caller.
struct SheetPhotoRecipe
{
    QSizeF paper{210, 297}; // what the sheet was printed on, mm
    // The printer: a point told to print at (x, y) lands at (sx x + skew y + dx, sy y + dy).
    double sx = 1, sy = 1, dx = 0, dy = 0, skew = 0;
    QSize photo{3000, 4000};
    double fill = 0.85;    // the sheet's height in the frame, upright and untilted
    double turn = 0;       // degrees, the sheet turned in the frame
    double tilt = 0;       // degrees between the camera's axis and the paper's normal
    double tiltAxis = 30;  // degrees, the direction the camera leans to
    QPointF offset;        // mm, the sheet moved in the frame
    double distortion = 0; // at the photo's corners: -0.02 barrel, 0.02 pincushion
    double blur = 1.0;     // pixels, Gaussian sigma
    double noise = 2.5;    // grey levels, sigma
    double light = 1.0;    // how brightly the scene is lit: 1 a well lit room
    unsigned seed = 1;
    bool blot = false;  // a hand-sized dark blot over the middle of the band of fields
    bool blank = false; // a page of something else: no sheet's pattern or crosses
};

class SheetPhotoMaker
{
public:
    [[nodiscard]] static QImage make(const SheetPhotoRecipe &recipe);
    // Where the printer put a point it was told to print at p.
    [[nodiscard]] static QPointF lands(const SheetPhotoRecipe &recipe, QPointF p);
    // Writes a JPEG whose EXIF asks for orientation (1 upright, 6 a quarter turn clockwise ...)
    // with the pixels stored so that a reader honouring it shows picture.
    [[nodiscard]] static bool writeJpeg(const QImage &picture, const QString &path, int quality,
                                        int orientation = 1);
};
