#include "model/pictures/PngReader.h"

#include "platform/Logging.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

using namespace Qt::StringLiterals;

struct PngReader::Private
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    QByteArrayView file;
    qsizetype position = 0;
    QString message;
    bool failed = false;
    bool alpha = false;
    bool interlaced = false;
    QSize size;
    int rowsRead = 0;
    std::vector<uchar> row;           // BGRA, when there is alpha to lay on white
    std::vector<uchar> whole;         // an interlaced picture
    std::vector<png_bytep> wholeRows; // its rows, for libpng
};

namespace {
void readData(png_structp png, png_bytep out, png_size_t length)
{
    auto *d = static_cast<PngReader::Private *>(png_get_io_ptr(png));
    if (qsizetype(length) > d->file.size() - d->position) {
        if (d->message.isEmpty())
            d->message = u"the PNG data is cut off"_s;
        png_error(png, "cut off");
    }
    std::memcpy(out, d->file.data() + d->position, length);
    d->position += qsizetype(length);
}

[[noreturn]] void onError(png_structp png, png_const_charp text)
{
    auto *d = static_cast<PngReader::Private *>(png_get_error_ptr(png));
    qCInfo(lcPictures) << "libpng:" << text;
    if (d->message.isEmpty())
        d->message = u"the PNG data is damaged (%1)"_s.arg(QString::fromUtf8(text));
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp text)
{
    qCInfo(lcPictures) << "libpng:" << text;
}
} // namespace

// Every call into libpng sits right after a setjmp in a function that keeps nothing on its
// stack that a long jump would have to clean up.
#define PNG_GUARD(onFailure)                                                                       \
    if (d->failed || !d->png)                                                                      \
        return onFailure;                                                                          \
    if (setjmp(png_jmpbuf(d->png))) {                                                              \
        d->failed = true;                                                                          \
        return onFailure;                                                                          \
    }

PngReader::PngReader(QByteArrayView file) : d(std::make_unique<Private>())
{
    d->file = file;
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d.get(), onError, onWarning);
    if (d->png)
        d->info = png_create_info_struct(d->png);
    if (!d->info) {
        d->message = u"out of memory"_s;
        d->failed = true;
        return;
    }
    png_set_read_fn(d->png, d.get(), readData);
}

PngReader::~PngReader()
{
    if (d->png)
        png_destroy_read_struct(&d->png, d->info ? &d->info : nullptr, nullptr);
}

namespace {
// Whether every chunk up to the end marker lies inside the file. libpng allocates a chunk's
// claimed length before reading it, up to 2 GB for a few damaged bytes.
bool chunksFit(QByteArrayView file)
{
    qsizetype at = 8; // after the signature
    while (at + 12 <= file.size()) {
        const auto *p = reinterpret_cast<const uchar *>(file.data() + at);
        const quint32 length =
            quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        if (qint64(length) > qint64(file.size() - at - 12))
            return false;
        if (std::memcmp(p + 4, "IEND", 4) == 0)
            return true;
        at += 12 + qsizetype(length);
    }
    return false;
}
} // namespace

bool PngReader::readHeader()
{
    if (!d->failed && d->png && !chunksFit(d->file)) {
        d->message = u"the PNG data is cut off"_s;
        d->failed = true;
        return false;
    }
    PNG_GUARD(false)
    png_read_info(d->png, d->info);
    d->size = QSize(int(png_get_image_width(d->png, d->info)),
                    int(png_get_image_height(d->png, d->info)));
    d->interlaced = png_get_interlace_type(d->png, d->info) != PNG_INTERLACE_NONE;
    const int type = png_get_color_type(d->png, d->info);
    d->alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(d->png, d->info, PNG_INFO_tRNS);
    return true;
}

QSize PngReader::size() const
{
    return d->size;
}

bool PngReader::interlaced() const
{
    return d->interlaced;
}

qint64 PngReader::decoderBytes(QString &how) const
{
    if (!d->interlaced) {
        how.clear();
        return 0;
    }
    how = u"an interlaced PNG is decoded whole, which"_s;
    return qint64(d->size.width()) * d->size.height() * (d->alpha ? 4 : 3);
}

bool PngReader::start()
{
    PNG_GUARD(false)
    png_set_expand(d->png); // palette and low depths to 8 bits, tRNS to alpha
    png_set_strip_16(d->png);
    png_set_gray_to_rgb(d->png);
    png_set_bgr(d->png);
    png_read_update_info(d->png, d->info);
    const png_size_t rowBytes = png_get_rowbytes(d->png, d->info);
    const int channels = png_get_channels(d->png, d->info);
    if (channels != (d->alpha ? 4 : 3) || rowBytes != png_size_t(d->size.width()) * channels)
        png_error(d->png, "unexpected row layout");
    if (d->interlaced) {
        // Each pass covers the whole picture: it is decoded whole, then handed out by rows.
        // The row list is kept with the reader: a long jump out of libpng would skip a local's
        // destructor.
        d->whole.resize(rowBytes * png_size_t(d->size.height()));
        d->wholeRows.resize(static_cast<std::size_t>(d->size.height()));
        for (std::size_t y = 0; y < d->wholeRows.size(); ++y)
            d->wholeRows[y] = d->whole.data() + y * rowBytes;
        png_read_image(d->png, d->wholeRows.data());
    } else if (d->alpha) {
        d->row.resize(rowBytes);
    }
    return true;
}

int PngReader::read(unsigned char *const *rows, int count)
{
    PNG_GUARD(-1)
    const int width = d->size.width();
    count = std::min(count, d->size.height() - d->rowsRead);
    for (int i = 0; i < count; ++i, ++d->rowsRead) {
        const uchar *in = nullptr;
        if (d->interlaced) {
            in = d->whole.data() +
                 std::size_t(d->rowsRead) * std::size_t(width) * (d->alpha ? 4 : 3);
            if (!d->alpha) {
                std::memcpy(rows[i], in, std::size_t(width) * 3);
                continue;
            }
        } else if (!d->alpha) {
            png_read_row(d->png, rows[i], nullptr);
            continue;
        } else {
            png_read_row(d->png, d->row.data(), nullptr);
            in = d->row.data();
        }
        uchar *out = rows[i];
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            const int a = in[3], w = (255 - a) * 255;
            out[0] = uchar((in[0] * a + w + 127) / 255);
            out[1] = uchar((in[1] * a + w + 127) / 255);
            out[2] = uchar((in[2] * a + w + 127) / 255);
        }
    }
    return count;
}

bool PngReader::finish()
{
    PNG_GUARD(false)
    png_read_end(d->png, nullptr);
    return true;
}

QString PngReader::error() const
{
    return d->message;
}
