#pragma once

#include <QByteArrayView>
#include <QString>

// Checks that a JPEG, BMP or GIF file holds all the data its headers promise, before anything
// is decoded. The decoders fill a cut-off file up with grey or black and call it a picture;
// a cut-off file is refused instead. Other formats are left to their decoders.
class PictureFileCheck
{
public:
    // Empty when the file looks whole, otherwise what is wrong with it.
    [[nodiscard]] static QString problem(QByteArrayView file);

private:
    static QString jpegProblem(QByteArrayView file);
    static QString bmpProblem(QByteArrayView file);
    static QString gifProblem(QByteArrayView file);
};
