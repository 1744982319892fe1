#pragma once

#include "model/pictures/PictureBudget.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QStringList>

// Reads the main picture of a HEIF file (HEIC from phones, AVIF) with libheif, turned and
// mirrored as the file says. The size is checked against the budget before anything is decoded:
// libheif decodes a picture whole.
class HeifReader
{
public:
    struct Result
    {
        QImage picture; // RGB888, or RGBA8888 when the file has alpha; null when refused
        QString error;
    };

    // Whether the bytes start like a HEIF file (an ISO box "ftyp" with a HEIF or AVIF brand).
    [[nodiscard]] static bool isHeif(QByteArrayView file);
    // The file name extensions these pictures come with, lower case.
    [[nodiscard]] static QStringList suffixes();
    [[nodiscard]] static Result read(QByteArrayView file, const PictureBudget &budget);
    // What read() would refuse from the header alone; empty when it may be decoded.
    [[nodiscard]] static QString check(QByteArrayView file, const PictureBudget &budget);
};
