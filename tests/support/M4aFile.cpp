#include "M4aFile.h"

#include <QtEndian>

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Atom names are four bytes of Latin-1: "\xa9nam" is ©nam.
QByteArray atom(const QByteArray &type, const QByteArray &body)
{
    Q_ASSERT(type.size() == 4);
    return be32(quint32(8 + body.size())) + type + body;
}

// An atom whose body starts with a version byte and three bytes of flags.
QByteArray fullAtom(const QByteArray &type, quint32 flags, const QByteArray &body)
{
    return atom(type, be32(flags) + body);
}

const QByteArray unityMatrix = be32(0x10000) + be32(0) + be32(0) + be32(0) + be32(0x10000) +
                               be32(0) + be32(0) + be32(0) + be32(0x40000000);

// An ilst item: its value in a "data" atom of the given well-known type (1: UTF-8 text,
// 0: binary numbers).
QByteArray item(const QByteArray &type, quint32 dataType, const QByteArray &value)
{
    return atom(type, atom("data", be32(dataType) + be32(0) + value));
}

QByteArray esds()
{
    // ES descriptor > decoder config (AAC, audio stream, 128 kbit/s) > AAC LC 44.1 kHz stereo;
    // then the sync layer config.
    const QByteArray decoderInfo = QByteArray("\x05\x02\x12\x10", 4);
    const QByteArray decoderConfig =
        QByteArray("\x40\x15", 2) + QByteArray(3, '\0') + be32(128000) + be32(128000) + decoderInfo;
    const QByteArray es = be16(1) + QByteArray(1, '\0') + char(0x04) + char(decoderConfig.size()) +
                          decoderConfig + QByteArray("\x06\x01\x02", 3);
    return fullAtom("esds", 0, char(0x03) + QByteArray(1, char(es.size())) + es);
}

QByteArray stbl()
{
    const QByteArray mp4a =
        atom("mp4a", QByteArray(6, '\0') + be16(1) + QByteArray(8, '\0') + be16(2) + be16(16) +
                         be16(0) + be16(0) + be32(44100u << 16) + esds());
    return atom("stbl", fullAtom("stsd", 0, be32(1) + mp4a) + fullAtom("stts", 0, be32(0)) +
                            fullAtom("stsc", 0, be32(0)) + fullAtom("stsz", 0, be32(0) + be32(0)) +
                            fullAtom("stco", 0, be32(0)));
}

} // namespace

QByteArray M4aFile::bytes() const
{
    const QByteArray ftyp = atom("ftyp", "M4A " + be32(0) + "M4A mp42isom");
    const QByteArray mvhd = fullAtom("mvhd", 0,
                                     be32(0) + be32(0) + be32(timescale) + be32(duration) +
                                         be32(0x10000) + be16(0x100) + QByteArray(10, '\0') +
                                         unityMatrix + QByteArray(24, '\0') + be32(2));
    const QByteArray tkhd =
        fullAtom("tkhd", 7,
                 be32(0) + be32(0) + be32(1) + be32(0) + be32(duration) + QByteArray(8, '\0') +
                     be16(0) + be16(0) + be16(0x100) + be16(0) + unityMatrix + be32(0) + be32(0));
    // Language "und", packed as three five-bit letters.
    const QByteArray mdhd = fullAtom(
        "mdhd", 0, be32(0) + be32(0) + be32(timescale) + be32(duration) + be16(0x55c4) + be16(0));
    const QByteArray hdlr =
        fullAtom("hdlr", 0, be32(0) + "soun" + QByteArray(12, '\0') + "SoundHandler" + '\0');
    const QByteArray dinf =
        atom("dinf", fullAtom("dref", 0, be32(1) + fullAtom("url ", 1, QByteArray())));
    const QByteArray minf = atom("minf", fullAtom("smhd", 0, be32(0)) + dinf + stbl());
    const QByteArray trak = atom("trak", tkhd + atom("mdia", mdhd + hdlr + minf));

    QByteArray moovBody = mvhd + trak;
    if (tags) {
        QByteArray ilst;
        const auto addText = [&ilst](const QByteArray &type, const QString &value) {
            if (!value.isEmpty())
                ilst += item(type, 1, value.toUtf8());
        };
        const QByteArray c("\xa9"); // ©, apart: "\xa9ART" would read as one escape
        addText(c + "nam", title);
        addText(c + "ART", artist);
        addText(c + "alb", album);
        addText("aART", albumArtist);
        if (track > 0)
            ilst +=
                item("trkn", 0, be16(0) + be16(quint16(track)) + be16(quint16(tracks)) + be16(0));
        if (disc > 0)
            ilst += item("disk", 0, be16(0) + be16(quint16(disc)) + be16(quint16(discs)));
        const QByteArray metaHdlr =
            fullAtom("hdlr", 0, be32(0) + "mdir" + "appl" + QByteArray(8, '\0') + '\0');
        moovBody += atom("udta", fullAtom("meta", 0, metaHdlr + atom("ilst", ilst)));
    }
    return ftyp + atom("moov", moovBody) + atom("mdat", QByteArray(64, '\0'));
}
