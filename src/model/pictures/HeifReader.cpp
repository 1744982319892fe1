#include "model/pictures/HeifReader.h"

#include "model/pictures/BitmapWriter.h"

#include <QLibrary>
#include <algorithm>
#include <libheif/heif.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// libheif and its codecs (x265, aom, de265, dav1d) are loaded on the first HEIF file, not at
// start-up: linked in, they cost the start every time a few megabytes and the time to map,
// relocate and initialise them.
#define ORLENBY_HEIF_FUNCTIONS(F)                                                                  \
    F(heif_check_filetype)                                                                         \
    F(heif_context_alloc)                                                                          \
    F(heif_context_free)                                                                           \
    F(heif_context_get_primary_image_handle)                                                       \
    F(heif_context_read_from_memory_without_copy)                                                  \
    F(heif_context_set_maximum_image_size_limit)                                                   \
    F(heif_decode_image)                                                                           \
    F(heif_image_get_height)                                                                       \
    F(heif_image_get_plane_readonly)                                                               \
    F(heif_image_get_width)                                                                        \
    F(heif_image_handle_get_height)                                                                \
    F(heif_image_handle_get_width)                                                                 \
    F(heif_image_handle_has_alpha_channel)                                                         \
    F(heif_image_handle_release)                                                                   \
    F(heif_image_release)

struct Heif
{
#define ORLENBY_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    ORLENBY_HEIF_FUNCTIONS(ORLENBY_HEIF_POINTER)
#undef ORLENBY_HEIF_POINTER
    bool loaded = false;
};

// The library once per process; null when it is missing or lacks a function.
const Heif *heif()
{
    static const Heif functions = [] {
        Heif f;
        QLibrary library(u"heif"_s, ORLENBY_LIBHEIF_MAJOR);
        if (!library.load())
            return f;
        bool all = true;
#define ORLENBY_HEIF_RESOLVE(name)                                                                 \
    f.name = reinterpret_cast<decltype(f.name)>(library.resolve(#name));                           \
    all = all && f.name;
        ORLENBY_HEIF_FUNCTIONS(ORLENBY_HEIF_RESOLVE)
#undef ORLENBY_HEIF_RESOLVE
        f.loaded = all; // the library stays loaded: QLibrary does not unload on destruction
        return f;
    }();
    return functions.loaded ? &functions : nullptr;
}

QString why(const heif_error &e)
{
    // libheif ends some of its messages with a newline.
    const QString said = e.message ? QString::fromUtf8(e.message).trimmed() : QString();
    return said.isEmpty() ? u"the HEIF file is damaged"_s : said;
}

struct ContextFree
{
    void operator()(heif_context *c) const { heif()->heif_context_free(c); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *h) const { heif()->heif_image_handle_release(h); }
};
} // namespace

QStringList HeifReader::suffixes()
{
    // "hif" is what some cameras write.
    return {u"heic"_s, u"heif"_s, u"hif"_s, u"avif"_s};
}

bool HeifReader::isHeif(QByteArrayView file)
{
    if (file.size() < 12 || file.sliced(4, 4) != "ftyp")
        return false;
    const Heif *lib = heif();
    if (!lib)
        return true; // read() says why it cannot be opened
    const heif_filetype_result type = lib->heif_check_filetype(
        reinterpret_cast<const uint8_t *>(file.data()), int(std::min<qsizetype>(file.size(), 64)));
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

namespace {
struct Opened
{
    std::unique_ptr<heif_context, ContextFree> context;
    std::unique_ptr<heif_image_handle, HandleRelease> handle;
    QString error;
};

// The file's primary picture, its header checked against the budget.
Opened openPrimary(QByteArrayView file, const PictureBudget &budget)
{
    Opened o;
    const Heif *lib = heif();
    if (!lib) {
        o.error = u"HEIC and AVIF pictures need libheif, which is not installed"_s;
        return o;
    }
    o.context.reset(lib->heif_context_alloc());
    if (!o.context) {
        o.error = u"out of memory"_s;
        return o;
    }
    heif_error e = lib->heif_context_read_from_memory_without_copy(
        o.context.get(), file.data(), std::size_t(file.size()), nullptr);
    if (e.code != heif_error_Ok) {
        o.error = why(e);
        return o;
    }
    heif_image_handle *rawHandle = nullptr;
    e = lib->heif_context_get_primary_image_handle(o.context.get(), &rawHandle);
    if (e.code != heif_error_Ok) {
        o.error = why(e);
        return o;
    }
    o.handle.reset(rawHandle);

    // The size as shown, turned or not: both must fit.
    const QSize size(lib->heif_image_handle_get_width(o.handle.get()),
                     lib->heif_image_handle_get_height(o.handle.get()));
    if (!BitmapWriter::fits(size) || !BitmapWriter::fits(size.transposed())) {
        o.error =
            u"a picture of %1 x %2 pixels does not fit in a working copy (4 GB)"_s.arg(size.width())
                .arg(size.height());
        return o;
    }
    // The checks above go by the size the file declares for its picture. A grid picture is
    // put together at the size its grid says, which may be far larger (a 521-byte file that
    // declares 16 x 16 pixels asked for a grid of 24950 x 26982); the decoder refuses any
    // picture or tile larger on a side than the declared one.
    lib->heif_context_set_maximum_image_size_limit(o.context.get(),
                                                   std::max(size.width(), size.height()) + 1);
    if ((o.error = budget.pixelProblem(size)).isEmpty()) {
        // The decoder's planes (4:2:0, up to 16 bits a sample) and the colour picture made
        // from them.
        const bool alpha = lib->heif_image_handle_has_alpha_channel(o.handle.get());
        const qint64 perPixel = alpha ? 8 : 6;
        o.error = budget.memoryProblem(size, qint64(size.width()) * size.height() * perPixel,
                                       u"decoding it whole"_s);
        // The decoder is held to the longer side only, so a grid may come out that long in
        // both directions: that too must fit, counted at 8-bit planes and the colour picture
        // (4 bytes a pixel), so that a 48-megapixel phone photo still opens everywhere.
        const qint64 side = std::max(size.width(), size.height());
        if (o.error.isEmpty())
            o.error = budget.memoryProblem(
                size, side * side * 4, u"a HEIF grid may come out as high as it is wide, which"_s);
    }
    return o;
}
} // namespace

QString HeifReader::check(QByteArrayView file, const PictureBudget &budget)
{
    return openPrimary(file, budget).error;
}

HeifReader::Result HeifReader::read(QByteArrayView file, const PictureBudget &budget)
{
    Opened opened = openPrimary(file, budget);
    if (!opened.error.isEmpty())
        return {{}, opened.error};
    const Heif *lib = heif();
    const auto &handle = opened.handle;
    heif_error e{};

    const bool alpha = lib->heif_image_handle_has_alpha_channel(handle.get());
    heif_image *image = nullptr;
    e = lib->heif_decode_image(handle.get(), &image, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                               nullptr);
    if (e.code == heif_error_Memory_allocation_error &&
        e.subcode == heif_suberror_Security_limit_exceeded)
        return {
            {},
            u"the HEIF data is damaged: its grid is larger than the %1 x %2 pixels it declares"_s
                .arg(lib->heif_image_handle_get_width(handle.get()))
                .arg(lib->heif_image_handle_get_height(handle.get()))};
    if (e.code != heif_error_Ok)
        return {{}, why(e)};
    int stride = 0;
    const uint8_t *pixels =
        lib->heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = lib->heif_image_get_width(image, heif_channel_interleaved);
    const int height = lib->heif_image_get_height(image, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        lib->heif_image_release(image);
        return {{}, u"the HEIF picture could not be decoded"_s};
    }
    // The image keeps libheif's pixels and releases them when the last copy goes.
    QImage picture(
        pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
        [](void *p) { heif()->heif_image_release(static_cast<heif_image *>(p)); }, image);
    return {picture, {}};
}
