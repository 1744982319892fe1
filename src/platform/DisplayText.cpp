#include "platform/DisplayText.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

bool shownAsEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) ||
           (c >= 0xd800 && c <= 0xdfff);
}

void append(QString &out, char32_t c)
{
    if (!shownAsEscape(c)) {
        out += QStringView(QChar::fromUcs4(c));
        return;
    }
    switch (c) {
    case U'\n': out += u"\\n"_s; return;
    case U'\r': out += u"\\r"_s; return;
    case U'\t': out += u"\\t"_s; return;
    default: break;
    }
    if (c < 0x80)
        out += u"\\x%1"_s.arg(uint(c), 2, 16, QChar(u'0'));
    else
        out += u"\\u%1"_s.arg(uint(c), 4, 16, QChar(u'0'));
}

// The length of the valid UTF-8 sequence at bytes[i], or 0; its code point in c.
int utf8Sequence(const QByteArray &bytes, qsizetype i, char32_t &c)
{
    const auto at = [&bytes](qsizetype k) { return uchar(bytes.at(k)); };
    const uchar lead = at(i);
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        c = lead & 0x1f;
        min = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        c = lead & 0x0f;
        min = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (at(i + k) & 0x3f);
    }
    // Overlong forms, encoded surrogates and code points past Unicode's end are not UTF-8.
    if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0;
    return length;
}

} // namespace

QString DisplayText::of(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            append(out, QChar::surrogateToUcs4(ch, text.at(i + 1)));
            ++i;
        } else {
            append(out, ch.unicode()); // a lone surrogate is escaped
        }
    }
    return out;
}

QString DisplayText::lines(QStringView text)
{
    QString out;
    bool first = true;
    for (const QStringView line : text.split(u'\n')) {
        if (!first)
            out += u'\n';
        first = false;
        out += of(line);
    }
    return out;
}

QString DisplayText::of(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        if (const int length = utf8Sequence(bytes, i, c); length > 0) {
            append(out, c);
            i += length;
        } else {
            out += u"\\x%1"_s.arg(uint(uchar(bytes.at(i))), 2, 16, QChar(u'0'));
            ++i;
        }
    }
    return out;
}
