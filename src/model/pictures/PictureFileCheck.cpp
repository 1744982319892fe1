#include "model/pictures/PictureFileCheck.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
quint32 le16(QByteArrayView d, qsizetype at)
{
    return quint32(uchar(d[at])) | quint32(uchar(d[at + 1])) << 8;
}

quint32 le32(QByteArrayView d, qsizetype at)
{
    return le16(d, at) | le16(d, at + 2) << 16;
}

quint32 be16(QByteArrayView d, qsizetype at)
{
    return quint32(uchar(d[at])) << 8 | quint32(uchar(d[at + 1]));
}
} // namespace

QString PictureFileCheck::problem(QByteArrayView file)
{
    if (file.isEmpty())
        return u"the file is empty"_s;
    if (file.startsWith("\xFF\xD8\xFF"))
        return jpegProblem(file);
    if (file.startsWith("BM"))
        return bmpProblem(file);
    if (file.startsWith("GIF8"))
        return gifProblem(file);
    return {};
}

// Walks the markers from SOI to EOI. Inside the entropy-coded data of a scan a 0xFF byte is
// followed by 0x00 (a stuffed byte) or a restart marker; anything else is the next marker.
QString PictureFileCheck::jpegProblem(QByteArrayView d)
{
    const qsizetype n = d.size();
    const auto *p = reinterpret_cast<const uchar *>(d.data());
    qsizetype pos = 2;
    bool scanned = false;
    for (;;) {
        // Stray bytes before a marker are skipped, as the decoder does.
        if (pos < n && p[pos] != 0xFF) {
            const void *ff = std::memchr(p + pos, 0xFF, std::size_t(n - pos));
            pos = ff ? static_cast<const uchar *>(ff) - p : n;
        }
        if (pos >= n)
            return u"the JPEG data is cut off"_s;
        while (pos < n && p[pos] == 0xFF)
            ++pos;
        if (pos >= n)
            return u"the JPEG data is cut off"_s;
        const uchar marker = p[pos++];
        if (marker == 0xD9)
            return scanned ? QString() : u"the JPEG file holds no picture"_s;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (pos + 2 > n)
            return u"the JPEG data is cut off"_s;
        const qsizetype length = be16(d, pos);
        if (length < 2)
            return u"the JPEG data is damaged"_s;
        if (pos + length > n)
            return u"the JPEG data is cut off"_s;
        pos += length;
        if (marker != 0xDA)
            continue;
        scanned = true;
        for (;;) {
            const void *ff = std::memchr(p + pos, 0xFF, std::size_t(n - pos));
            if (!ff)
                return u"the JPEG data is cut off"_s;
            pos = static_cast<const uchar *>(ff) - p;
            if (pos + 1 >= n)
                return u"the JPEG data is cut off"_s;
            const uchar next = p[pos + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos += 2;
                continue;
            }
            break;
        }
    }
}

// Uncompressed bitmaps must hold every row; run-length coded ones the size the header gives.
QString PictureFileCheck::bmpProblem(QByteArrayView d)
{
    const qsizetype n = d.size();
    if (n < 14 + 12)
        return u"the bitmap header is cut off"_s;
    const quint32 offset = le32(d, 10);
    const quint32 headerSize = le32(d, 14);
    qint64 width = 0, height = 0;
    quint32 bits = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) { // OS/2 1.x
        width = le16(d, 18);
        height = le16(d, 20);
        bits = le16(d, 24);
    } else if (headerSize >= 40 && n >= 14 + 40) {
        width = qint32(le32(d, 18));
        height = qint32(le32(d, 22));
        bits = le16(d, 28);
        compression = le32(d, 30);
        imageSize = le32(d, 34);
    } else {
        return u"the bitmap header is cut off or unknown"_s;
    }
    if (width <= 0 || height == 0)
        return u"the bitmap has no size"_s;
    // Every size here comes from the file: widths and heights up to 2^31 and depths up to
    // 65535 stay far inside 64 bits, and the product with the height is only formed once the
    // row is known to fit in the file.
    height = height < 0 ? -height : height;
    qint64 needed = -1;
    if (compression == 0 || compression == 3 || compression == 6) {
        if (bits == 0 || bits > 32)
            return u"the bitmap's depth is unknown"_s;
        const qint64 rowBytes = (width * qint64(bits) + 31) / 32 * 4;
        if (rowBytes > n || height > n / rowBytes)
            return u"the bitmap data is cut off"_s;
        needed = rowBytes * height;
    } else if ((compression == 1 || compression == 2) && imageSize > 0) {
        needed = imageSize;
    }
    if (needed >= 0 && needed > n - qint64(offset))
        return u"the bitmap data is cut off"_s;
    return {};
}

// Follows the blocks up to the end of the first picture's data, the one that is shown.
QString PictureFileCheck::gifProblem(QByteArrayView d)
{
    const qsizetype n = d.size();
    const auto *p = reinterpret_cast<const uchar *>(d.data());
    const QString cut = u"the GIF data is cut off"_s;
    qsizetype pos = 13;
    if (pos > n)
        return cut;
    if (p[10] & 0x80)
        pos += 3 * (qsizetype(2) << (p[10] & 7));
    const auto skipSubBlocks = [&]() {
        while (pos < n) {
            const uchar len = p[pos++];
            if (len == 0)
                return true;
            pos += len;
        }
        return false;
    };
    for (;;) {
        if (pos >= n)
            return cut;
        const uchar block = p[pos++];
        if (block == 0x21) {
            ++pos; // label
            if (!skipSubBlocks())
                return cut;
        } else if (block == 0x2C) {
            if (pos + 9 > n)
                return cut;
            const uchar packed = p[pos + 8];
            pos += 9;
            if (packed & 0x80)
                pos += 3 * (qsizetype(2) << (packed & 7));
            ++pos; // LZW code size
            return skipSubBlocks() ? QString() : cut;
        } else if (block == 0x3B) {
            return u"the GIF file holds no picture"_s;
        } else {
            return u"the GIF data is damaged"_s;
        }
    }
}
