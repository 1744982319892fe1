/*
 * Recognises HEIF data and decodes its primary picture into a QImage, with alpha if the file has
 * it. read goes from context to handle, size check and decoding, and a step that fails returns an
 * empty picture with the reason. Smart pointers free the context and the handle, while the decoded
 * pixels pass to the returned QImage.
 */
#include "model/HeifReader.h"

#include "model/BitmapWriter.h"

#include <libheif/heif.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString why(const heif_error &e)
{
    return e.message && *e.message ? QString::fromUtf8(e.message) : u"the HEIF file is damaged"_s;
}

struct ContextFree
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
} // namespace

bool HeifReader::isHeif(QByteArrayView file)
{
    // The type of the first box stands in bytes 4 to 7, followed by the four bytes of its main
    // brand.
    if (file.size() < 12 || file.sliced(4, 4) != "ftyp")
        return false;
    // The start of the file is enough here, and the cap keeps the size within an int.
    const heif_filetype_result type = heif_check_filetype(
        reinterpret_cast<const uint8_t *>(file.data()), int(std::min<qsizetype>(file.size(), 64)));
    // An unsupported kind still counts as HEIF, so that read can report libheif's reason.
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

HeifReader::Result HeifReader::read(QByteArrayView file)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return {{}, u"out of memory"_s};
    // libheif goes on pointing into file, so the bytes must stay valid until the context is freed
    // at the end of this call.
    heif_error e = heif_context_read_from_memory_without_copy(context.get(), file.data(),
                                                              std::size_t(file.size()), nullptr);
    if (e.code != heif_error_Ok)
        return {{}, why(e)};
    heif_image_handle *rawHandle = nullptr;
    e = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (e.code != heif_error_Ok)
        return {{}, why(e)};
    // Declared after the context and therefore released before it.
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);

    // The size as shown, turned or not: both must fit.
    const QSize size(heif_image_handle_get_width(handle.get()),
                     heif_image_handle_get_height(handle.get()));
    if (!BitmapWriter::fits(size) || !BitmapWriter::fits(size.transposed()))
        return {
            {},
            u"a picture of %1 x %2 pixels does not fit in a working copy (4 GB)"_s.arg(size.width())
                .arg(size.height())};

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image *image = nullptr;
    e = heif_decode_image(handle.get(), &image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          nullptr);
    if (e.code != heif_error_Ok)
        return {{}, why(e)};
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    // Taken from the decoded image, because the QImage must match the buffer it wraps.
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        // No QImage owns the pixels yet, so they are released by hand.
        heif_image_release(image);
        return {{}, u"the HEIF picture could not be decoded"_s};
    }
    // The image keeps libheif's pixels and releases them when the last copy goes.
    QImage picture(
        pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
        [](void *p) { heif_image_release(static_cast<heif_image *>(p)); }, image);
    return {picture, {}};
}
