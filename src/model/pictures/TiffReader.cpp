#include "model/pictures/TiffReader.h"

#include "platform/LateLibrary.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// libtiff is loaded on the first TIFF file (see LateLibrary): few covers are TIFF files.
#define ORLENBY_TIFF_FUNCTIONS(F)                                                                  \
    F(TIFFClientOpenExt)                                                                           \
    F(TIFFClose)                                                                                   \
    F(TIFFGetField)                                                                                \
    F(TIFFGetFieldDefaulted)                                                                       \
    F(TIFFIsTiled)                                                                                 \
    F(TIFFOpenOptionsAlloc)                                                                        \
    F(TIFFOpenOptionsFree)                                                                         \
    F(TIFFOpenOptionsSetErrorHandlerExtR)                                                          \
    F(TIFFOpenOptionsSetMaxSingleMemAlloc)                                                         \
    F(TIFFOpenOptionsSetWarningHandlerExtR)                                                        \
    F(TIFFRGBAImageOK)                                                                             \
    F(TIFFReadRGBAStripExt)                                                                        \
    F(TIFFReadRGBATileExt)                                                                         \
    F(TIFFSetErrorHandler)                                                                         \
    F(TIFFSetWarningHandler)

struct Tiff
{
    ORLENBY_TIFF_FUNCTIONS(ORLENBY_LATE_POINTER)
};

void logGlobal(const char *module, const char *format, va_list ap);

struct LoadedTiff
{
    Tiff functions;
    QString why;
    bool ok = false;
};

const LoadedTiff &loadedTiff()
{
    static const LoadedTiff once = [] {
        LoadedTiff l;
        static constexpr const char *names[] = {ORLENBY_TIFF_FUNCTIONS(ORLENBY_LATE_NAME)};
        QFunctionPointer slots[std::size(names)] = {};
        l.ok = LateLibrary::resolve(ORLENBY_LIBTIFF_SONAME, names, slots, int(std::size(names)),
                                    &l.why);
        Tiff &functions = l.functions;
        int i = 0;
        ORLENBY_TIFF_FUNCTIONS(ORLENBY_LATE_TAKE)
        if (l.ok) {
            // What libtiff says outside a file of ours goes to the log from the start.
            functions.TIFFSetErrorHandler(logGlobal);
            functions.TIFFSetWarningHandler(logGlobal);
        }
        return l;
    }();
    return once;
}

const Tiff *tiffLibrary()
{
    return loadedTiff().ok ? &loadedTiff().functions : nullptr;
}
} // namespace

struct TiffReader::Private
{
    QByteArrayView file;
    toff_t position = 0;
    const Tiff *lib = nullptr; // null when libtiff is missing: message says so
    TIFF *tiff = nullptr;
    qint64 memoryLimit = 0;
    QString message;
    QSize size;
    bool tiled = false;
    int bandRows = 0;  // rows of a strip, or of a band of tiles
    int tileWidth = 0; // tiled only
    std::vector<quint32> band;
    std::vector<quint32> tile;
    int bandTop = 0;
    int bandCount = 0; // rows loaded in band
    int nextRow = 0;
};

namespace {
using Private = TiffReader::Private;

tmsize_t readProc(thandle_t h, void *out, tmsize_t size)
{
    auto *d = static_cast<Private *>(h);
    const qint64 left =
        d->file.size() - qint64(std::min<toff_t>(d->position, toff_t(d->file.size())));
    const tmsize_t n = tmsize_t(std::min<qint64>(size, left));
    if (n > 0)
        std::memcpy(out, d->file.data() + d->position, std::size_t(n));
    d->position += toff_t(std::max<tmsize_t>(n, 0));
    return n;
}

tmsize_t writeProc(thandle_t, void *, tmsize_t)
{
    return -1;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence)
{
    auto *d = static_cast<Private *>(h);
    const toff_t base = whence == SEEK_CUR   ? d->position
                        : whence == SEEK_END ? toff_t(d->file.size())
                                             : 0;
    d->position = base + offset;
    return d->position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t h)
{
    return toff_t(static_cast<Private *>(h)->file.size());
}

QString formatted(const char *module, const char *format, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    return module && *module ? u"%1: %2"_s.arg(QString::fromUtf8(module), QString::fromUtf8(text))
                             : QString::fromUtf8(text);
}

int onError(TIFF *, void *user, const char *module, const char *format, va_list ap)
{
    auto *d = static_cast<Private *>(user);
    const QString text = formatted(module, format, ap);
    qCInfo(lcPictures).noquote() << "libtiff:" << text;
    if (d->message.isEmpty())
        d->message = u"the TIFF data is damaged (%1)"_s.arg(text);
    return 1; // handled: libtiff's own handler prints nothing
}

int onWarning(TIFF *, void *, const char *module, const char *format, va_list ap)
{
    qCInfo(lcPictures).noquote() << "libtiff:" << formatted(module, format, ap);
    return 1;
}

// What libtiff says before a file has its own handlers, or through Qt's TIFF reader.
void logGlobal(const char *module, const char *format, va_list ap)
{
    qCInfo(lcPictures).noquote() << "libtiff:" << formatted(module, format, ap);
}
} // namespace

void TiffReader::routeLibraryMessages()
{
    // Loading libtiff sets its handlers; until it is in the process it says nothing. Qt's TIFF
    // reader loads it on its own: a file about to go there is first named to loadLibrary().
    if (LateLibrary::isLoaded(ORLENBY_LIBTIFF_SONAME))
        (void)tiffLibrary();
}

void TiffReader::loadLibrary()
{
    (void)tiffLibrary();
}

TiffReader::TiffReader(QByteArrayView file) : d(std::make_unique<Private>())
{
    d->file = file;
    d->lib = tiffLibrary();
    if (!d->lib)
        d->message =
            u"TIFF pictures need libtiff, which could not be loaded (%1)"_s.arg(loadedTiff().why);
}

TiffReader::~TiffReader()
{
    if (d->tiff)
        d->lib->TIFFClose(d->tiff);
}

void TiffReader::limitMemory(qint64 bytes)
{
    d->memoryLimit = bytes;
}

bool TiffReader::readHeader()
{
    if (!d->lib)
        return false;
    const Tiff *lib = d->lib;
    TIFFOpenOptions *options = lib->TIFFOpenOptionsAlloc();
    lib->TIFFOpenOptionsSetErrorHandlerExtR(options, onError, d.get());
    lib->TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, d.get());
    if (d->memoryLimit > 0)
        lib->TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(d->memoryLimit));
    // "m": no memory mapping of its own, the bytes are already in memory.
    d->tiff = lib->TIFFClientOpenExt("picture", "rm", d.get(), readProc, writeProc, seekProc,
                                     closeProc, sizeProc, nullptr, nullptr, options);
    lib->TIFFOpenOptionsFree(options);
    if (!d->tiff) {
        if (d->message.isEmpty())
            d->message = u"the TIFF data is damaged"_s;
        return false;
    }
    quint32 width = 0, height = 0;
    lib->TIFFGetField(d->tiff, TIFFTAG_IMAGEWIDTH, &width);
    lib->TIFFGetField(d->tiff, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX)) {
        d->message = u"the TIFF picture has no size"_s;
        return false;
    }
    d->size = QSize(int(width), int(height));
    d->tiled = lib->TIFFIsTiled(d->tiff);
    if (d->tiled) {
        quint32 tw = 0, th = 0;
        lib->TIFFGetField(d->tiff, TIFFTAG_TILEWIDTH, &tw);
        lib->TIFFGetField(d->tiff, TIFFTAG_TILELENGTH, &th);
        if (tw == 0 || th == 0 || tw > width + 16 || th > height + 16) {
            d->message = u"the TIFF data is damaged (tile size)"_s;
            return false;
        }
        d->tileWidth = int(tw);
        d->bandRows = int(th);
    } else {
        quint32 rows = 0;
        lib->TIFFGetFieldDefaulted(d->tiff, TIFFTAG_ROWSPERSTRIP, &rows);
        d->bandRows = int(std::clamp<quint32>(rows, 1, height));
    }
    return d->message.isEmpty();
}

QSize TiffReader::size() const
{
    return d->size;
}

qint64 TiffReader::decoderBytes(QString &how) const
{
    how = d->tiled ? u"a band of its tiles decoded at once"_s : u"a strip decoded at once"_s;
    qint64 bytes = qint64(d->size.width()) * d->bandRows * 4;
    if (d->tiled)
        bytes = qint64(d->tileWidth) * d->bandRows * 4 +
                qint64(d->size.width() + d->tileWidth) * d->bandRows * 4;
    return bytes;
}

bool TiffReader::start()
{
    if (!d->tiff || !d->message.isEmpty())
        return false;
    const Tiff *lib = d->lib;
    char why[1024] = {};
    if (!lib->TIFFRGBAImageOK(d->tiff, why)) {
        d->message = u"this kind of TIFF cannot be read (%1)"_s.arg(QString::fromUtf8(why));
        return false;
    }
    const int width = d->tiled ? (d->size.width() + d->tileWidth - 1) / d->tileWidth * d->tileWidth
                               : d->size.width();
    d->band.assign(std::size_t(width) * std::size_t(d->bandRows), 0);
    if (d->tiled)
        d->tile.assign(std::size_t(d->tileWidth) * std::size_t(d->bandRows), 0);
    return true;
}

int TiffReader::read(unsigned char *const *rows, int count)
{
    if (!d->tiff || !d->message.isEmpty() || d->band.empty())
        return -1;
    const Tiff *lib = d->lib;
    const int width = d->size.width(), height = d->size.height();
    const int stride = d->tiled ? int(d->band.size() / std::size_t(d->bandRows)) : width;
    count = std::min(count, height - d->nextRow);
    for (int i = 0; i < count; ++i, ++d->nextRow) {
        if (d->nextRow >= d->bandTop + d->bandCount) {
            d->bandTop = d->nextRow;
            d->bandCount = std::min(d->bandRows, height - d->bandTop);
            if (!d->tiled) {
                if (!lib->TIFFReadRGBAStripExt(d->tiff, quint32(d->bandTop), d->band.data(), 1) &&
                    d->message.isEmpty())
                    d->message = u"the TIFF data is damaged"_s;
            } else {
                for (int x = 0; x < width && d->message.isEmpty(); x += d->tileWidth) {
                    if (!lib->TIFFReadRGBATileExt(d->tiff, quint32(x), quint32(d->bandTop),
                                                  d->tile.data(), 1)) {
                        if (d->message.isEmpty())
                            d->message = u"the TIFF data is damaged"_s;
                        break;
                    }
                    // The tile's rows from the top, into the band the same way up as a strip.
                    for (int r = 0; r < d->bandCount; ++r)
                        std::memcpy(d->band.data() + std::size_t(d->bandCount - 1 - r) * stride + x,
                                    d->tile.data() + std::size_t(d->bandRows - 1 - r) *
                                                         std::size_t(d->tileWidth),
                                    std::size_t(d->tileWidth) * sizeof(quint32));
                }
            }
            if (!d->message.isEmpty())
                return -1;
        }
        // A band holds its rows lowest first.
        const quint32 *in =
            d->band.data() + std::size_t(d->bandCount - 1 - (d->nextRow - d->bandTop)) * stride;
        uchar *out = rows[i];
        for (int x = 0; x < width; ++x, out += 3) {
            const quint32 p = in[x];
            const int white = 255 - int(TIFFGetA(p)); // premultiplied: what shows through
            out[0] = uchar(std::min(255, int(TIFFGetB(p)) + white));
            out[1] = uchar(std::min(255, int(TIFFGetG(p)) + white));
            out[2] = uchar(std::min(255, int(TIFFGetR(p)) + white));
        }
    }
    return count;
}

bool TiffReader::finish()
{
    return d->tiff && d->message.isEmpty() && d->nextRow == d->size.height();
}

QString TiffReader::error() const
{
    return d->message;
}
