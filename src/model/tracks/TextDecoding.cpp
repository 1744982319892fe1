#include "model/tracks/TextDecoding.h"

#include <QLoggingCategory>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

#include <uchardet/uchardet.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEncoding, "orlenby.tracks.encoding", QtInfoMsg)

namespace {

struct Mark
{
    QByteArrayView bytes;
    const char *encoding;
};

// UTF-32 LE before UTF-16 LE: its mark begins with the other's.
constexpr Mark marks[] = {{"\xEF\xBB\xBF", "UTF-8"},
                          {QByteArrayView("\xFF\xFE\0\0", 4), "UTF-32LE"},
                          {QByteArrayView("\0\0\xFE\xFF", 4), "UTF-32BE"},
                          {"\xFF\xFE", "UTF-16LE"},
                          {"\xFE\xFF", "UTF-16BE"}};

// A track list is mostly ASCII: keywords, numbers, times, file names. In UTF-16 that makes
// every other byte zero, in UTF-32 three of every four; in any 8-bit encoding, none are.
QByteArray wideByZeros(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 4096));
    qsizetype zeros[4] = {};
    for (qsizetype i = 0; i < head.size(); ++i)
        if (head[i] == '\0')
            ++zeros[i % 4];
    const qsizetype quarter = head.size() / 4;
    if (quarter < 2)
        return {};
    const auto many = [&](qsizetype n) { return n * 10 >= quarter * 3; };
    const auto few = [&](qsizetype n) { return n * 20 <= quarter; };
    if (few(zeros[0]) && many(zeros[1]) && many(zeros[2]) && many(zeros[3]))
        return "UTF-32LE";
    if (many(zeros[0]) && many(zeros[1]) && many(zeros[2]) && few(zeros[3]))
        return "UTF-32BE";
    if (few(zeros[0]) && few(zeros[2]) && many(zeros[1]) && many(zeros[3]))
        return "UTF-16LE";
    if (many(zeros[0]) && many(zeros[2]) && few(zeros[1]) && few(zeros[3]))
        return "UTF-16BE";
    return {};
}

bool validUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() only describes the work; it is done when the result becomes a string.
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

QByteArray uchardetAnswer(QByteArrayView bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                         uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    return name ? QByteArray(name) : QByteArray();
}

// The code page Windows programs of the locale's language write: the encoding a sheet that
// says nothing of its own is most likely in.
QByteArray localCodePage(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
    case QLocale::Albanian: return "windows-1250";
    case QLocale::Serbian:
        return locale.script() == QLocale::LatinScript ? "windows-1250" : "windows-1251";
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Tatar:
    case QLocale::Kyrgyz: return "windows-1251";
    case QLocale::Greek: return "windows-1253";
    case QLocale::Turkish:
    case QLocale::Azerbaijani: return "windows-1254";
    case QLocale::Hebrew: return "windows-1255";
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu: return "windows-1256";
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian: return "windows-1257";
    case QLocale::Vietnamese: return "windows-1258";
    case QLocale::Thai: return "windows-874";
    case QLocale::Japanese: return "Shift_JIS";
    case QLocale::Korean: return "windows-949";
    case QLocale::Chinese:
        return locale.script() == QLocale::TraditionalChineseScript ? "Big5" : "GB18030";
    default: return "windows-1252";
    }
}

// uchardet's names that Qt (through ICU) spells otherwise.
QByteArray qtName(const QByteArray &name)
{
    const QByteArray upper = name.toUpper();
    if (upper == "UHC")
        return "windows-949";
    if (upper == "ISO-8859-1")
        return "windows-1252"; // as browsers read it: 0x80-0x9F are the printable ones
    if (upper == "ASCII")
        return "UTF-8";
    return name;
}

// Decoded, or none when Qt does not know the encoding. *clean: no byte failed to decode.
std::optional<QString> decodeAs(const QByteArray &encoding, QByteArrayView bytes,
                                bool *clean = nullptr)
{
    QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (clean)
        *clean = !decoder.hasError();
    // ICU marks an undecodable byte with SUB where Qt's own decoders use U+FFFD.
    if (decoder.hasError())
        text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

bool decodesCleanly(const QByteArray &encoding, QByteArrayView bytes)
{
    bool clean = false;
    return decodeAs(encoding, bytes, &clean) && clean;
}

struct Choice
{
    QByteArray encoding;
    qsizetype skip = 0; // the byte order mark's length
    const char *why = "";
};

Choice choose(QByteArrayView bytes, const QLocale &locale, bool utf8Only)
{
    for (const Mark &mark : marks)
        if (bytes.startsWith(mark.bytes))
            return {mark.encoding, mark.bytes.size(), "its byte order mark"};
    if (const QByteArray wide = wideByZeros(bytes); !wide.isEmpty())
        return {wide, 0, "its zero bytes"};
    if (utf8Only)
        return {"UTF-8", 0, "its kind"};
    if (validUtf8(bytes))
        return {"UTF-8", 0, "valid UTF-8"};
    const QByteArray found = uchardetAnswer(bytes);
    const QByteArray upper = found.toUpper();
    const bool unsure = found.isEmpty() || upper == "ISO-8859-1" || upper == "WINDOWS-1252" ||
                        upper == "ISO-8859-15";
    if (unsure) {
        const QByteArray local = localCodePage(locale);
        if (local != "windows-1252" && decodesCleanly(local, bytes))
            return {local, 0, "the locale, uchardet being unsure"};
        if (!decodesCleanly("windows-1252", bytes))
            return {"ISO-8859-1", 0, "uchardet being unsure"};
        return {"windows-1252", 0, found.isEmpty() ? "uchardet being unsure" : "uchardet"};
    }
    // Bytes 0x80-0x9F are control characters in ISO-8859-2, letters (ś, ź ...) in its
    // Windows sibling, which is what such a sheet is in.
    if (upper == "ISO-8859-2" &&
        std::any_of(bytes.begin(), bytes.end(), [](char b) { return (uchar(b) & 0xE0) == 0x80; }))
        return {"windows-1250", 0, "uchardet (its Windows form)"};
    return {qtName(found), 0, "uchardet"};
}

} // namespace

std::optional<TextDecoding::Text> TextDecoding::decodeFile(QByteArrayView bytes, QString *why,
                                                           const QLocale &locale, bool utf8Only)
{
    const Choice choice = choose(bytes, locale, utf8Only);
    const QByteArrayView body = bytes.sliced(choice.skip);
    bool clean = true;
    std::optional<QString> text = decodeAs(choice.encoding, body, &clean);
    if (!text) {
        qCWarning(lcEncoding).noquote()
            << u"the text is in %1 (by %2), which Qt cannot decode here"_s.arg(
                   QString::fromLatin1(choice.encoding), QLatin1StringView(choice.why));
        *why = u"its text is in %1, which this program cannot read here"_s.arg(
            QString::fromLatin1(choice.encoding));
        return std::nullopt;
    }
    const QStringDecoder named(choice.encoding.constData());
    const QByteArray name =
        named.name() && *named.name() ? QByteArray(named.name()) : choice.encoding;
    if (clean)
        qCInfo(lcEncoding).noquote() << "read as" << name << "by" << choice.why;
    else
        qCWarning(lcEncoding).noquote() << "read as" << name << "by" << choice.why
                                        << "with bytes that are not text in it, shown as U+FFFD";
    return Text{*text, name};
}

QString TextDecoding::decode(const QByteArray &bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(text);
    if (utf8.hasError())
        decoded = QString::fromLatin1(text);
    return decoded;
}
