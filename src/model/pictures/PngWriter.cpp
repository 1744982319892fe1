/*
 * Encodes an image as an opaque 8-bit RGB PNG held in memory. One local record serves libpng as
 * both its write target and its error slot, so the callbacks need no globals. A failure inside
 * libpng jumps back into writeRows, whose false result makes encode free the structs and return
 * empty bytes with a reason.
 */
#include "model/pictures/PngWriter.h"

#include <csetjmp>
#include <png.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
struct Output
{
    QByteArray bytes;
    QString error;
};

void writeData(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<Output *>(png_get_io_ptr(png));
    out->bytes.append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Not null: libpng would then install its own flush, which takes the io pointer for a FILE.
void flushData(png_structp) {}

// Must not return: libpng does not expect to go on after an error.
[[noreturn]] void onError(png_structp png, png_const_charp text)
{
    auto *out = static_cast<Output *>(png_get_error_ptr(png));
    out->error = QString::fromLatin1(text);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's errors come back here by longjmp: nothing in this frame has a destructor.
bool writeRows(png_structp png, png_infop info, const png_const_bytep *rows, int width, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Fastest deflate and no row filter: speed is bought with a larger file.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows[y]);
    png_write_end(png, info);
    return true;
}
} // namespace

QByteArray PngWriter::encode(const QImage &image, QString &error)
{
    if (image.isNull()) {
        error = u"there is no picture"_s;
        return {};
    }
    // Rows are padded to 4 bytes (width 5: 15 bytes used of 16), hence a pointer for each.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Output out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = u"out of memory"_s;
        return {};
    }
    // Kept out of writeRows, where a longjmp would skip its destructor.
    std::vector<png_const_bytep> rows(std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        rows[std::size_t(y)] = rgb.constScanLine(y);
    png_set_write_fn(png, &out, writeData, flushData);
    const bool written = writeRows(png, info, rows.data(), rgb.width(), rgb.height());
    png_destroy_write_struct(&png, &info);
    if (!written) {
        error = out.error.isEmpty() ? u"libpng failed"_s : out.error;
        return {};
    }
    return std::move(out.bytes);
}
