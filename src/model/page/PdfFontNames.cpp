#include "model/page/PdfFontNames.h"

#include "model/page/PdfTextMap.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Characters a font's text map may name for a glyph that stands for a more usual character:
// CJK radicals, and the Hebrew and Arabic presentation forms.
bool compatibilityForm(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

std::optional<QString> fromHex(const QByteArray &hex)
{
    if (hex.size() % 4 != 0 || hex.isEmpty())
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        const uint unit = hex.mid(i, 4).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out += QChar(char16_t(unit));
    }
    return out;
}

QByteArray toHex(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// The text of a character code as the map says it, mended.
QString mendedText(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() != 1 || !compatibilityForm(points.first()))
        return text;
    // Radicals by Unicode's table of equivalents: most have no compatibility decomposition.
    if (points.first() >= 0x2E80 && points.first() <= 0x2FDF) {
        const char16_t ideograph = PdfTextMap::ideograph(char16_t(points.first()));
        return ideograph == points.first() ? text : QString(QChar(ideograph));
    }
    const QString normal = text.normalized(QString::NormalizationForm_KC);
    return normal.isEmpty() ? text : normal;
}

struct Object
{
    qint64 number = 0;
    qsizetype start = 0; // of the body, after "obj"
    qsizetype end = 0;   // of the body, at "endobj"
};

} // namespace

QByteArray PdfFontNames::mendedCMap(const QByteArray &cmap)
{
    // Every code's text, in the map's order of codes.
    QMap<uint, QString> map;
    static const QRegularExpression hexes(u"<([0-9A-Fa-f]*)>|\\[|\\]"_s);
    const QString text = QString::fromLatin1(cmap);
    const auto tokens = [&](qsizetype from, qsizetype to) {
        QStringList out;
        auto it = hexes.globalMatch(text.mid(from, to - from));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out << (m.captured(0).startsWith(u'<') ? m.captured(1) : m.captured(0));
        }
        return out;
    };
    qsizetype at = 0;
    bool changed = false;
    for (;;) {
        const qsizetype range = text.indexOf(u"beginbfrange"_s, at);
        const qsizetype chars = text.indexOf(u"beginbfchar"_s, at);
        if (range < 0 && chars < 0)
            break;
        const bool isRange = range >= 0 && (chars < 0 || range < chars);
        const qsizetype begin = isRange ? range : chars;
        const qsizetype end = text.indexOf(isRange ? u"endbfrange"_s : u"endbfchar"_s, begin);
        if (end < 0)
            return cmap;
        const QStringList t = tokens(begin, end);
        qsizetype i = 0;
        while (i < t.size()) {
            bool ok1 = false, ok2 = true;
            const uint first = t[i].toUInt(&ok1, 16);
            uint last = first;
            if (isRange && i + 1 < t.size())
                last = t[i + 1].toUInt(&ok2, 16);
            if (!ok1 || !ok2 || last < first || last - first > 0xFFFF)
                return cmap;
            i += isRange ? 2 : 1;
            if (i >= t.size())
                return cmap;
            if (t[i] == u"["_s) {
                for (uint code = first; code <= last; ++code) {
                    const std::optional<QString> s = fromHex(t.value(++i).toLatin1());
                    if (!s)
                        return cmap;
                    map[code] = *s;
                }
                if (t.value(++i) != u"]"_s)
                    return cmap;
                ++i;
            } else {
                std::optional<QString> s = fromHex(t[i].toLatin1());
                if (!s)
                    return cmap;
                for (uint code = first; code <= last; ++code) {
                    map[code] = *s;
                    // A range's text counts up in its last unit.
                    QString &next = *s;
                    next.back() = QChar(char16_t(next.back().unicode() + 1));
                }
                ++i;
            }
        }
        at = end + 1;
    }
    for (QString &value : map) {
        const QString mended = mendedText(value);
        changed = changed || mended != value;
        value = mended;
    }
    if (!changed)
        return cmap;

    QByteArray entries;
    qsizetype inBlock = 0;
    QByteArray block;
    const auto flush = [&] {
        if (inBlock == 0)
            return;
        entries += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
        block.clear();
        inBlock = 0;
    };
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        block += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <" +
                 toHex(it.value()) + ">\n";
        if (++inBlock == 100)
            flush();
    }
    flush();
    const qsizetype firstBlock = cmap.indexOf("beginbf");
    // Back to the start of the line that opens the first block ("2 beginbfrange").
    const qsizetype lineStart = cmap.lastIndexOf('\n', firstBlock) + 1;
    const qsizetype endmap = cmap.indexOf("endcmap");
    if (firstBlock < 0 || endmap < 0 || lineStart <= 0 || lineStart > endmap)
        return cmap;
    return cmap.left(lineStart) + entries + cmap.mid(endmap);
}

QByteArray PdfFontNames::mended(const QByteArray &pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    static const QRegularExpression number(u"^\\s*(\\d+)"_s);
    if (!pdf.startsWith("%PDF-") || startxref < 0)
        return pdf;
    const QRegularExpressionMatch last =
        number.match(QString::fromLatin1(pdf.mid(startxref + 9, 32)));
    if (!last.hasMatch())
        return pdf;
    const qint64 lastSection = last.captured(1).toLongLong();
    const qsizetype trailerAt = pdf.indexOf("trailer", lastSection);
    if (lastSection <= 0 || lastSection >= pdf.size() || !pdf.mid(lastSection).startsWith("xref") ||
        trailerAt < 0 || trailerAt > startxref)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxref - trailerAt));

    // The objects as they stand, each once: a file with updates already is left alone.
    QHash<qint64, Object> objects;
    static const QRegularExpression header(u"(?:^|[\\r\\n])(\\d+) 0 obj\\b"_s);
    const QString latin = QString::fromLatin1(pdf.left(lastSection));
    auto it = header.globalMatch(latin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Object o{m.captured(1).toLongLong(), m.capturedEnd(0), 0};
        o.end = pdf.indexOf("endobj", o.start);
        if (o.end < 0 || objects.contains(o.number))
            return pdf;
        objects.insert(o.number, o);
    }
    const auto body = [&](qint64 n) -> QByteArray {
        const auto found = objects.constFind(n);
        return found == objects.cend() ? QByteArray()
                                       : pdf.mid(found->start, found->end - found->start);
    };

    static const QRegularExpression fontName(u"/FontName\\s*/([A-Z]{6})\\+([^\\s/<>\\[\\]()]+)"_s);
    static const QRegularExpression baseFont(u"/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"_s);
    static const QRegularExpression descriptor(u"/FontDescriptor\\s+(\\d+)\\s+0\\s+R"_s);
    static const QRegularExpression descendant(u"/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R"_s);
    static const QRegularExpression toUnicode(u"/ToUnicode\\s+(\\d+)\\s+0\\s+R"_s);

    QMap<qint64, QByteArray> replaced;
    // The subset tag of a font dictionary's descriptor, directly or through its descendant.
    const auto tagOf = [&](const QString &dict) -> QString {
        QRegularExpressionMatch d = descriptor.match(dict);
        if (!d.hasMatch()) {
            const QRegularExpressionMatch c = descendant.match(dict);
            if (!c.hasMatch())
                return {};
            d = descriptor.match(QString::fromLatin1(body(c.captured(1).toLongLong())));
            if (!d.hasMatch())
                return {};
        }
        const QRegularExpressionMatch f =
            fontName.match(QString::fromLatin1(body(d.captured(1).toLongLong())));
        const QRegularExpressionMatch b = baseFont.match(dict);
        if (!f.hasMatch() || !b.hasMatch() || f.captured(2) != b.captured(1))
            return {};
        return f.captured(1);
    };
    for (auto o = objects.cbegin(); o != objects.cend(); ++o) {
        const QByteArray raw = body(o.key());
        if (!raw.contains("/Type /Font") || raw.contains("stream"))
            continue;
        QString dict = QString::fromLatin1(raw);
        if (const QString tag = tagOf(dict); !tag.isEmpty()) {
            const QRegularExpressionMatch b = baseFont.match(dict);
            dict.replace(b.capturedStart(1), b.capturedLength(1), tag + u'+' + b.captured(1));
            replaced[o.key()] = dict.toLatin1();
        }
        if (const QRegularExpressionMatch u = toUnicode.match(dict); u.hasMatch()) {
            const qint64 n = u.captured(1).toLongLong();
            const QByteArray stream = body(n);
            const qsizetype s = stream.indexOf("stream");
            const qsizetype e = stream.lastIndexOf("endstream");
            // Only a map stored plainly, as Qt stores it.
            if (s < 0 || e < s || stream.left(s).contains("/Filter"))
                continue;
            qsizetype dataStart = s + 6;
            if (stream.mid(dataStart, 2) == "\r\n")
                dataStart += 2;
            else if (stream.mid(dataStart, 1) == "\n")
                dataStart += 1;
            const QByteArray cmap = stream.mid(dataStart, e - dataStart);
            const QByteArray mended = mendedCMap(cmap);
            if (mended == cmap)
                continue;
            replaced[n] = "\n<< /Length " + QByteArray::number(mended.size()) + " >>\nstream\n" +
                          mended + "\nendstream\n";
        }
    }
    if (replaced.isEmpty())
        return pdf;

    static const QRegularExpression size(u"/Size\\s+(\\d+)"_s);
    static const QRegularExpression root(u"/Root\\s+(\\d+\\s+\\d+\\s+R)"_s);
    static const QRegularExpression info(u"/Info\\s+(\\d+\\s+\\d+\\s+R)"_s);
    const QRegularExpressionMatch sizeMatch = size.match(trailer), rootMatch = root.match(trailer);
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch())
        return pdf;

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QList<std::pair<qint64, qint64>> offsets;
    for (auto r = replaced.cbegin(); r != replaced.cend(); ++r) {
        offsets.append({r.key(), pdf.size() + update.size()});
        update += QByteArray::number(r.key()) + " 0 obj" + r.value() + "endobj\n";
    }
    const qint64 xrefAt = pdf.size() + update.size();
    update += "xref\n";
    for (const auto &[n, offset] : offsets)
        update += QByteArray::number(n) + " 1\n" +
                  QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + sizeMatch.captured(1).toLatin1() + "\n/Root " +
              rootMatch.captured(1).toLatin1() + '\n';
    if (const QRegularExpressionMatch i = info.match(trailer); i.hasMatch())
        update += "/Info " + i.captured(1).toLatin1() + '\n';
    update += "/Prev " + QByteArray::number(lastSection) + "\n>>\nstartxref\n" +
              QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf + update;
}
