#include "model/pictures/JpegReader.h"

#include "platform/Logging.h"

#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

using namespace Qt::StringLiterals;

namespace {
// Progressive pictures keep every coefficient until the last scan: about 3 bytes a pixel.
// Beyond this the decoder refuses instead of taking the machine's memory.
constexpr long kMaxDecoderMemory = 1200L << 20;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    QString *message;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    if (err->message->isEmpty())
        *err->message = QString::fromLocal8Bit(text);
    std::longjmp(err->jump, 1);
}

// Warnings that say nothing about the pixels; every other one means damaged data, which the
// decoder would fill with grey and call a picture. Padding between the last scan and the end
// marker, which some cameras write, is skipped after every pixel has been decoded.
bool harmless(const jpeg_error_mgr &err)
{
    const int code = err.msg_code;
    return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC ||
           (code == JWRN_EXTRANEOUS_DATA && err.msg_parm.i[1] == 0xD9);
}

// libjpeg's own lines go to the log, never to standard error.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level > 0)
        return; // trace messages
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    qCInfo(lcPictures) << "libjpeg:" << text;
    if (level < 0) {
        ++cinfo->err->num_warnings;
        if (!harmless(*cinfo->err)) {
            auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
            if (err->message->isEmpty())
                *err->message =
                    u"the JPEG data is damaged (%1)"_s.arg(QString::fromLocal8Bit(text));
            std::longjmp(err->jump, 1);
        }
    }
}

// The orientation entry (0x0112) of the first IFD of an EXIF block.
int exifOrientation(const uchar *data, unsigned length)
{
    if (length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const uchar *tiff = data + 6;
    const qsizetype size = qsizetype(length) - 6;
    const bool big = tiff[0] == 'M';
    if (!(big ? tiff[1] == 'M' : tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    const auto u16 = [&](qsizetype at) -> quint32 {
        return big ? qFromBigEndian<quint16>(tiff + at) : qFromLittleEndian<quint16>(tiff + at);
    };
    const auto u32 = [&](qsizetype at) -> quint32 {
        return big ? qFromBigEndian<quint32>(tiff + at) : qFromLittleEndian<quint32>(tiff + at);
    };
    const qsizetype ifd = u32(4);
    if (ifd < 8 || ifd + 2 > size)
        return 1;
    const qsizetype entries = u16(ifd);
    for (qsizetype i = 0; i < entries; ++i) {
        const qsizetype at = ifd + 2 + i * 12;
        if (at + 12 > size)
            break;
        if (u16(at) == 0x0112 && u16(at + 2) == 3) {
            const int value = int(u16(at + 8));
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}
} // namespace

struct JpegReader::Private
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    QString message;
    bool failed = false;
    bool created = false;
    bool cmyk = false;
    int orientation = 1;
    std::vector<uchar> cmykRows;
    std::vector<uchar *> cmykPointers;
};

// Every call into libjpeg sits right after a setjmp in a function that keeps nothing on its
// stack that a long jump would have to clean up.
#define JPEG_GUARD(onError)                                                                        \
    if (d->failed)                                                                                 \
        return onError;                                                                            \
    if (setjmp(d->err.jump)) {                                                                     \
        d->failed = true;                                                                          \
        return onError;                                                                            \
    }

JpegReader::JpegReader(QByteArrayView file) : d(std::make_unique<Private>())
{
    d->cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = errorExit;
    d->err.pub.emit_message = emitMessage;
    d->err.pub.output_message = [](j_common_ptr) {};
    d->err.message = &d->message;
    JPEG_GUARD()
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&d->cinfo, reinterpret_cast<const unsigned char *>(file.data()),
                 static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 1, 0xFFFF);
}

JpegReader::~JpegReader()
{
    if (d->created)
        jpeg_destroy_decompress(&d->cinfo);
}

bool JpegReader::readHeader()
{
    JPEG_GUARD(false)
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) {
        d->message = u"the JPEG file holds no picture"_s;
        d->failed = true;
        return false;
    }
    for (jpeg_saved_marker_ptr m = d->cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            d->orientation = exifOrientation(m->data, m->data_length);
            break;
        }
    }
    return true;
}

QSize JpegReader::size() const
{
    return {int(d->cinfo.image_width), int(d->cinfo.image_height)};
}

int JpegReader::orientation() const
{
    return d->orientation;
}

bool JpegReader::progressive() const
{
    return d->cinfo.progressive_mode;
}

qint64 JpegReader::decoderBytes(QString &how) const
{
    how.clear();
    const jpeg_decompress_struct &c = d->cinfo;
    if (!c.progressive_mode && c.comps_in_scan >= c.num_components)
        return 0;
    qint64 bytes = 0;
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info &comp = c.comp_info[i];
        const auto roundUp = [](qint64 v, qint64 m) { return (v + m - 1) / m * m; };
        bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) *
                 roundUp(comp.height_in_blocks, comp.v_samp_factor) * DCTSIZE2 *
                 qint64(sizeof(JCOEF));
    }
    how = c.progressive_mode
              ? u"a progressive JPEG keeps every coefficient until its last scan, which"_s
              : u"a JPEG in several scans keeps every coefficient until its last scan, which"_s;
    return bytes;
}

void JpegReader::scaleFor(QSize target)
{
    const qint64 w = d->cinfo.image_width, h = d->cinfo.image_height;
    unsigned denom = 1;
    for (unsigned next : {2u, 4u, 8u})
        if ((w + next - 1) / next >= target.width() && (h + next - 1) / next >= target.height())
            denom = next;
    d->cinfo.scale_num = 1;
    d->cinfo.scale_denom = denom;
}

QSize JpegReader::outputSize() const
{
    if (d->cinfo.output_width > 0)
        return {int(d->cinfo.output_width), int(d->cinfo.output_height)};
    return size();
}

bool JpegReader::start()
{
    JPEG_GUARD(false)
    d->cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    d->cinfo.out_color_space = d->cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&d->cinfo);
    return true;
}

int JpegReader::read(unsigned char *const *rows, int count)
{
    JPEG_GUARD(-1)
    const JDIMENSION width = d->cinfo.output_width;
    int done = 0;
    if (!d->cmyk) {
        while (done < count && d->cinfo.output_scanline < d->cinfo.output_height)
            done += int(jpeg_read_scanlines(&d->cinfo, const_cast<JSAMPARRAY>(rows + done),
                                            JDIMENSION(count - done)));
        return done;
    }
    if (d->cmykRows.size() < std::size_t(count) * width * 4) {
        d->cmykRows.resize(std::size_t(count) * width * 4);
        d->cmykPointers.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            d->cmykPointers[std::size_t(i)] = d->cmykRows.data() + std::size_t(i) * width * 4;
    }
    while (done < count && d->cinfo.output_scanline < d->cinfo.output_height)
        done += int(jpeg_read_scanlines(&d->cinfo, d->cmykPointers.data() + done,
                                        JDIMENSION(count - done)));
    // Adobe's files store the inks inverted, as the amount of paper left showing.
    const bool inverted = d->cinfo.saw_Adobe_marker;
    for (int i = 0; i < done; ++i) {
        const uchar *in = d->cmykPointers[std::size_t(i)];
        uchar *out = rows[i];
        for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
            int c = in[0], m = in[1], y = in[2], k = in[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            out[0] = uchar(y * k / 255);
            out[1] = uchar(m * k / 255);
            out[2] = uchar(c * k / 255);
        }
    }
    return done;
}

bool JpegReader::finish()
{
    JPEG_GUARD(false)
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

QString JpegReader::error() const
{
    return d->message;
}
