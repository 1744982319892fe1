#pragma once

// The plain interface between the program and its photo reading module (OpenCV), which is
// loaded only when a photo of the alignment sheet is read: nothing here needs Qt or OpenCV.
// Every length on the paper is in millimetres from its top-left corner, the paper portrait;
// every point in the photo is in pixels, (0, 0) the centre of the top-left pixel.
extern "C" {

enum OrlenbySheetStatus {
    OrlenbySheetRead = 0,
    OrlenbySheetNoPaper = 1,      // no bright sheet on a darker surface
    OrlenbySheetEdgeCut = 2,      // the sheet runs out of the photo
    OrlenbySheetBlurred = 3,      // its edges are too soft to measure
    OrlenbySheetNoPattern = 4,    // a chessboard field or the turn mark was not found
    OrlenbySheetWrongPaper = 5,   // the sheet's size is not the paper's
    OrlenbySheetInconsistent = 6, // found, but the parts do not agree (not flat, damaged)
};

struct OrlenbySheetField
{
    double left, top;  // mm, the field's top-left corner
    int columns, rows; // squares; the top-left one black
};

enum { OrlenbySheetApiVersion = 1, OrlenbySheetMostCorners = 512, OrlenbySheetEdgePoints = 24 };

struct OrlenbySheetInput
{
    int version;                 // OrlenbySheetApiVersion
    const unsigned char *pixels; // grey, one byte a pixel
    int width, height, stride;
    double paperWidth, paperHeight; // mm, portrait
    double square;                  // mm, a chessboard square
    const OrlenbySheetField *fields;
    int fieldCount;
    double turnLeft, turnTop, turnSize; // mm, the solid square that tells the sheet's turn
};

struct OrlenbySheetOutput
{
    int status;
    // From the sheet as it was meant to print to the paper as the photo shows it (mm):
    // x' = affine[0] x + affine[1] y + affine[2], y' = affine[3] x + affine[4] y + affine[5].
    double affine[6];
    double k1, k2;      // radial distortion, the radius a fraction of the half diagonal
    double fitMm;       // root mean square distance of the corners from the fitted sheet
    double edgeWidthMm; // how soft the paper's edges are
    double paperMm[2];  // the sheet's size as its own pattern measures it
    // From the paper (mm) to the photo with the lens's distortion taken out (pixels); a point q
    // so found lies in the photo at p where q = c + (p - c)(1 + k1 r^2 + k2 r^4), c the
    // photo's centre and r = |p - c| / halfDiagonal.
    double homography[9];
    double centre[2];
    double halfDiagonal;
    // For the picture drawn over the photo: each paper edge (top, right, bottom, left of the
    // upright sheet) as points along it, and the chessboard corners found.
    double edges[4][OrlenbySheetEdgePoints][2];
    int cornerCount;
    double corners[OrlenbySheetMostCorners][2];
};

// Fills output; returns output->status.
typedef int (*OrlenbyReadSheet)(const OrlenbySheetInput *input, OrlenbySheetOutput *output);
}
